/*
 * Names a translation's folder and derives the addresses around it: the root address with the
 * folder inserted, and the percent-encoded relative link by which a library's top page reaches it.
 */
#include "engine/Library.h"

#include "engine/PageNames.h"
#include "platform/TextCase.h"

namespace quillpress {
namespace {

// A colon before the first "/" ends a scheme ("https:", "mailto:").
bool HasScheme(std::string_view address) {
    const size_t colon = address.find(':');
    // Without a "/" find gives npos, which is above any colon's position, so "mailto:x" still has
    // a scheme.
    return colon != std::string_view::npos && colon > 0 && colon < address.find('/');
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string TranslationFolderName(std::string_view fileBaseName) { return ToLowerText(fileBaseName); }

bool IsSafeFolderName(std::string_view folder) {
    if (folder.empty() || folder == "." || folder == "..") return false;
    // The explicit length 3 keeps the NUL in the set; a plain literal would end before it.
    return folder.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string TranslationRootAddress(std::string_view rootAddress, std::string_view folder) {
    const bool absolute = HasScheme(rootAddress) || (!rootAddress.empty() && rootAddress.front() == '/');
    const size_t slash = rootAddress.rfind('/');
    // A relative address comes back unchanged; "/bible/index.html" with folder "kjv" becomes
    // "/bible/kjv/index.html".
    if (!absolute || slash == std::string_view::npos) return std::string(rootAddress);
    return std::string(rootAddress.substr(0, slash + 1)) + std::string(folder) + "/" +
           std::string(rootAddress.substr(slash + 1));
}

std::string LibraryLink(std::string_view folder, std::string_view rootAddress) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string link;
    for (char c : folder) {
        // A plain char may be negative and would then index outside hex.
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte)) {
            link += c;
        } else {
            link += '%';
            link += hex[byte >> 4];
            link += hex[byte & 15];
        }
    }
    return link + "/" + IndexFileName(rootAddress);
}

}  // namespace quillpress
