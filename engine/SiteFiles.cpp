/*
 * Writes what a compile puts beside its pages: copies of shipped files, sitemaps and robots.txt,
 * each through OutputFiles as a Create followed by a Commit. The copies share one routine that
 * evens out line ends. The two sitemap writers do nothing without an absolute root address;
 * otherwise they build the text with the functions that only return strings, commit it, and finish
 * in WithRobots. The SiteMapWritten they return is what RobotsAdvice later reads to decide whether
 * the user needs telling. PagesThatRemain touches no file and only filters names.
 */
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

// Copies a shipped file of the program folder into the output folder, its lines ending in CR LF:
// every file a compile writes ends its lines so, whatever the editor of the copy used.
void CopyShippedFile(const CompileOptions& options, OutputFiles& files, const std::string& name) {
    std::string content;
    int errnoValue = 0;
    // Reading comes before Create, so a shipped file that cannot be read throws before an output
    // file is asked for.
    if (!ReadWholeFile(options.ProgramFolder + "/" + name, content, errnoValue))
        throw FailureFromErrno(errnoValue);
    std::string copy;
    // Room for one added CR in every 16 characters; shorter lines only make the string grow.
    copy.reserve(content.size() + content.size() / 16);
    for (size_t i = 0; i < content.size(); ++i) {
        // Looks back in the source, not in the copy: "a\nb\r\n" becomes "a\r\nb\r\n", and each LF
        // of "\n\n" gets its own CR. The test for 0 keeps the look back inside the string.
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

bool CopyModernIcon(const CompileOptions& options, OutputFiles& files) {
    // The icon is the program folder's choice: a folder without one gives pages without one.
    if (!FileExists(options.ProgramFolder + "/" + std::string(ModernIconName))) return false;
    CopyShippedFile(options, files, std::string(ModernIconName));
    return true;
}

std::vector<std::string> PagesThatRemain(const CompileOptions& options,
                                         const std::vector<std::string>& written) {
    // The names the clean-up removes, made as it makes them.
    std::unordered_set<std::string> removed;
    PageFileNamer names;
    // With StartBook 3 this visits books 1 and 2; with 1 it visits none and every page remains.
    for (int book = 1; book < options.StartBook && book < BookTableSize; ++book) {
        // BookList counts from 0 and BookChapters from 1, so book 1 has its name at index 0 and
        // its chapter count at index 1.
        const bool named = static_cast<size_t>(book - 1) < options.BookList.size();
        // A book beyond the list still has pages to name under Use83, with an empty book name;
        // otherwise it is passed over.
        if (!named && !options.Use83) continue;
        const std::string bookName = named ? options.BookList[static_cast<size_t>(book - 1)] : std::string();
        for (int chapter = 1; chapter <= options.BookChapters[static_cast<size_t>(book)]; ++chapter)
            removed.insert(names.Name(bookName, book, chapter, options.Use83));
    }
    std::vector<std::string> remain;
    // The order of `written` is kept, and so is a name that occurs twice.
    for (const auto& name : written)
        if (!removed.count(name)) remain.push_back(name);
    return remain;
}

std::string SiteMapText(const std::string& rootAddress, const std::vector<std::string>& pages) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + CRLF +
                       "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">" + CRLF;
    // Pages are names here, made into addresses first and escaped for XML last, so an "&" left in
    // an address cannot break the markup.
    for (const auto& page : pages)
        text += "<url><loc>" + EscapeMarkup(AddressInSite(rootAddress, page)) + "</loc></url>" + CRLF;
    return text + "</urlset>" + CRLF;
}

std::string SiteMapIndexText(const std::vector<std::string>& siteMaps) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + CRLF +
                       "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">" + CRLF;
    // Unlike the pages of SiteMapText, these are full addresses already and are only escaped.
    for (const auto& siteMap : siteMaps)
        text += "<sitemap><loc>" + EscapeMarkup(siteMap) + "</loc></sitemap>" + CRLF;
    return text + "</sitemapindex>" + CRLF;
}

std::string RobotsText(const std::string& siteMapAddress) {
    // An empty Disallow forbids nothing, so crawlers may read the whole site.
    return "User-agent: *" + CRLF + "Disallow:" + CRLF + "Sitemap: " + siteMapAddress + CRLF;
}

std::string RobotsAdvice(const SiteMapWritten& written) {
    // Silent in two cases: no sitemap was written, or robots.txt already names it.
    if (written.siteMap.empty() || written.robots) return {};
    return "No robots.txt written: search engines read it only at the root of the host, " +
           AddressAtHostRoot(written.siteMap, "robots.txt") + "; add this line to that file:" + CRLF +
           "Sitemap: " + written.siteMap;
}

namespace {

// robots.txt beside a sitemap, where search engines read it: only at a host's root.
SiteMapWritten WithRobots(const CompileOptions& options, OutputFiles& files, std::string siteMap) {
    // `siteMap` is moved from here, so the lines below read the address from `written`.
    SiteMapWritten written{std::move(siteMap), IsAtHostRoot(options.RootAddress)};
    if (written.robots) files.Create(options.OutputFolder, "robots.txt")->Commit(RobotsText(written.siteMap));
    return written;
}

}  // namespace

SiteMapWritten WriteSiteMap(const CompileOptions& options, OutputFiles& files,
                            const std::vector<std::string>& pages) {
    // The empty result, without address or robots, also keeps RobotsAdvice silent.
    if (!IsAbsoluteWebAddress(options.RootAddress)) return {};
    files.Create(options.OutputFolder, "sitemap.xml")->Commit(SiteMapText(options.RootAddress, pages));
    return WithRobots(options, files, AddressInSite(options.RootAddress, "sitemap.xml"));
}

SiteMapWritten WriteLibrarySiteMap(const CompileOptions& options, OutputFiles& files,
                                   const std::vector<LibraryEntry>& entries) {
    const std::string& root = options.RootAddress;
    if (!IsAbsoluteWebAddress(root)) return {};
    const std::string topPage = IndexFileName(root);
    files.Create(options.OutputFolder, std::string(SiteMapOfTopPageName))
        ->Commit(SiteMapText(root, {topPage}));
    // Each translation's sitemap, where its compile wrote it: in its folder below the top page.
    std::vector<std::string> siteMaps;
    // Only the folder name is encoded; the slash is joined on afterwards and stays a separator.
    // Folder "kjv" gives "kjv/sitemap.xml" below the root.
    for (const LibraryEntry& entry : entries)
        siteMaps.push_back(AddressInSite(root, "") + PercentEncodeName(entry.folder) + "/sitemap.xml");
    // Added last and unconditionally, so the index has an entry even for a library without
    // translations.
    siteMaps.push_back(AddressInSite(root, SiteMapOfTopPageName));
    files.Create(options.OutputFolder, "sitemap.xml")->Commit(SiteMapIndexText(siteMaps));
    return WithRobots(options, files, AddressInSite(root, "sitemap.xml"));
}

}  // namespace quillpress
