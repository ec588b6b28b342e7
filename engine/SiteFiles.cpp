#include "engine/SiteFiles.h"

#include <unordered_set>

#include "engine/ModernParts.h"
#include "engine/PageNames.h"
#include "errors/Failure.h"
#include "platform/FileSystem.h"
#include "platform/Markup.h"
#include "platform/TextPieces.h"

namespace quillpress {

namespace {

// Copies a shipped file of the program folder into the output folder, its lines ending in CR LF.
void CopyShippedFile(const CompileOptions& options, OutputFiles& files, const std::string& name) {
    std::string content;
    int errnoValue = 0;
    if (!ReadWholeFile(options.ProgramFolder + "/" + name, content, errnoValue))
        throw FailureFromErrno(errnoValue);
    // Every file a compile writes ends its lines with CR LF, whatever the editor of the copy used.
    std::string copy;
    copy.reserve(content.size() + content.size() / 16);
    for (size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '\n' && (i == 0 || content[i - 1] != '\r')) copy += '\r';
        copy += content[i];
    }
    files.Create(options.OutputFolder, name)->Commit(copy);
}

}  // namespace

void CopyModernCSS(const CompileOptions& options, OutputFiles& files) {
    CopyShippedFile(options, files, std::string(ModernStyleSheetName));
}

void CopyModernScript(const CompileOptions& options, OutputFiles& files) {
    CopyShippedFile(options, files, std::string(ModernScriptName));
}

std::vector<std::string> PagesThatRemain(const CompileOptions& options,
                                         const std::vector<std::string>& written) {
    // The names the clean-up removes, made as it makes them.
    std::unordered_set<std::string> removed;
    PageFileNamer names;
    for (int book = 1; book < options.StartBook && book < BookTableSize; ++book) {
        const bool named = static_cast<size_t>(book - 1) < options.BookList.size();
        if (!named && !options.Use83) continue;
        const std::string bookName = named ? options.BookList[static_cast<size_t>(book - 1)] : std::string();
        for (int chapter = 1; chapter <= options.BookChapters[static_cast<size_t>(book)]; ++chapter)
            removed.insert(names.Name(bookName, book, chapter, options.Use83));
    }
    std::vector<std::string> remain;
    for (const auto& name : written)
        if (!removed.count(name)) remain.push_back(name);
    return remain;
}

std::string SiteMapText(const std::string& rootAddress, const std::vector<std::string>& pages) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + CRLF +
                       "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">" + CRLF;
    for (const auto& page : pages)
        text += "<url><loc>" + EscapeMarkup(AddressInSite(rootAddress, page)) + "</loc></url>" + CRLF;
    return text + "</urlset>" + CRLF;
}

std::string RobotsText(const std::string& rootAddress) {
    return "User-agent: *" + CRLF + "Disallow:" + CRLF +
           "Sitemap: " + AddressInSite(rootAddress, "sitemap.xml") + CRLF;
}

void WriteSiteMap(const CompileOptions& options, OutputFiles& files, const std::vector<std::string>& pages) {
    if (!IsAbsoluteWebAddress(options.RootAddress)) return;
    files.Create(options.OutputFolder, "sitemap.xml")->Commit(SiteMapText(options.RootAddress, pages));
    files.Create(options.OutputFolder, "robots.txt")->Commit(RobotsText(options.RootAddress));
}

}  // namespace quillpress
