#pragma once

// The files of a modern compile beside its pages: the shared stylesheet and script and the icon,
// and, for a site with an absolute root address, the sitemap and, at a host's root, the robots
// file that points search engines at it.

#include <string>
#include <vector>

#include "engine/CompileOptions.h"
#include "engine/Library.h"
#include "engine/OutputFiles.h"

namespace quillpress {

// Copies ProgramFolder + "/modern.css" to OutputFolder + "modern.css" as it is, replacing any copy
// there. Throws Failure when it cannot be read (53 when missing) or the copy cannot be written.
void CopyModernCSS(const CompileOptions& options, OutputFiles& files);

// Likewise ProgramFolder + "/modern.js", the script of the go-to box.
void CopyModernScript(const CompileOptions& options, OutputFiles& files);
// Copies ProgramFolder + "/favicon.svg" beside the pages when the program folder has one, and
// says whether it did. Throws Failure when it is there but cannot be read, or the copy cannot be
// written.
bool CopyModernIcon(const CompileOptions& options, OutputFiles& files);

// The pages that remain of those written: `written` less the chapter pages of books before
// StartBook, which the clean-up removes.
std::vector<std::string> PagesThatRemain(const CompileOptions& options,
                                         const std::vector<std::string>& written);

// What a compile wrote for search engines: the address of its sitemap (empty: none) and whether
// a robots.txt naming it was written too.
struct SiteMapWritten {
    std::string siteMap;
    bool robots = false;
    bool operator==(const SiteMapWritten&) const = default;
};

// sitemap.xml listing the pages (names in the output folder) at their absolute addresses, and,
// when the root address is at its host's root, robots.txt naming it. Only for an absolute http or
// https root address; otherwise writes nothing. Throws Failure when a file cannot be written.
SiteMapWritten WriteSiteMap(const CompileOptions& options, OutputFiles& files,
                            const std::vector<std::string>& pages);

// A library's files for search engines, for an absolute root address: its top page's own sitemap
// (SiteMapOfTopPageName) and sitemap.xml as an index of it and of each translation's sitemap,
// and robots.txt naming the index when the top page is at its host's root. Throws Failure when a
// file cannot be written.
SiteMapWritten WriteLibrarySiteMap(const CompileOptions& options, OutputFiles& files,
                                   const std::vector<LibraryEntry>& entries);

// The sitemap that lists a library's top page, which a sitemap index cannot list itself.
inline constexpr std::string_view SiteMapOfTopPageName = "sitemap-top.xml";

// The texts of the files, CR LF line ends; every address percent-encoded as WebAddress does.
std::string SiteMapText(const std::string& rootAddress, const std::vector<std::string>& pages);
std::string SiteMapIndexText(const std::vector<std::string>& siteMaps);
std::string RobotsText(const std::string& siteMapAddress);

// What the completion output says when a sitemap was written without robots.txt: where the
// robots file that search engines read is, and the line it needs. Lines joined by CR LF; empty
// when there is nothing to say.
std::string RobotsAdvice(const SiteMapWritten& written);

}  // namespace quillpress
