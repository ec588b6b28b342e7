/*
 * Turns a translation's file base name into a folder name, tests whether that name can stand
 * beside the library's own files, and builds the addresses that lead into the folder. The
 * functions keep no state; both address builders percent-encode the folder through FolderAddress,
 * so links and root addresses spell it alike.
 */
#include "engine/Library.h"

#include "engine/ModernParts.h"
#include "engine/PageNames.h"
#include "platform/TextCase.h"

namespace quillpress {
namespace {

// A colon before the first "/" ends a scheme ("https:", "mailto:").
bool HasScheme(std::string_view address) {
    // Without a "/" the second find gives npos, which is above any colon's place, so "mailto:x"
    // counts as having a scheme.
    const size_t colon = address.find(':');
    return colon != std::string_view::npos && colon > 0 && colon < address.find('/');
}

}  // namespace

std::string TranslationFolderName(std::string_view fileBaseName) { return ToLowerText(fileBaseName); }

bool IsSafeFolderName(std::string_view folder) {
    if (folder.empty() || folder == "." || folder == "..") return false;
    // The explicit length 3 keeps the NUL in the set; a plain literal would end before it.
    return folder.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string FolderNameProblem(std::string_view folder, std::string_view topPageName) {
    if (folder.empty() || folder == "." || folder == "..") return "names no folder of its own";
    if (!IsSafeFolderName(folder)) return "holds a \"/\", a \"\\\" or a NUL byte";
    for (char c : folder) {
        // Where char is signed, bytes of UTF-8 letters would be negative and pass for control
        // characters without the cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return "holds a control character";
    }
    static constexpr std::string_view ownFiles[] = {
        "index.html",  "default.css", "modern.css",      "sitemap.xml", "robots.txt", "search",
        "search.html", "favicon.svg", "sitemap-top.xml", "modern.js",   "books.js"};
    for (std::string_view own : ownFiles)
        if (folder == own) return "is the name of one of the library's own files";
    if (folder == topPageName) return "is the name of the library's top page";
    if (folder.starts_with(".quillpress-")) return "is a name of the program's hidden files";
    return {};
}

std::string FolderAddress(std::string_view folder) { return PercentEncodeName(folder); }

std::string TranslationRootAddress(std::string_view rootAddress, std::string_view folder) {
    const bool absolute = HasScheme(rootAddress) || (!rootAddress.empty() && rootAddress.front() == '/');
    const size_t slash = rootAddress.rfind('/');
    // A scheme without any "/" leaves no last part to split off, so the address stays as it is.
    if (!absolute || slash == std::string_view::npos) return std::string(rootAddress);
    // "/index.html" with folder "kjv" splits after place 0 and gives "/kjv/index.html".
    return std::string(rootAddress.substr(0, slash + 1)) + FolderAddress(folder) + "/" +
           std::string(rootAddress.substr(slash + 1));
}

std::string LibraryLink(std::string_view folder, std::string_view rootAddress) {
    return FolderAddress(folder) + "/" + IndexFileName(rootAddress);
}

}  // namespace quillpress
