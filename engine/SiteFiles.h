#pragma once

// The files of a modern compile beside its pages: the shared stylesheet and script, and, for a site with an
// absolute root address, the sitemap and the robots file that points search engines at it.

#include <string>
#include <vector>

#include "engine/CompileOptions.h"
#include "engine/OutputFiles.h"

namespace quillpress {

// Copies ProgramFolder + "/modern.css" to OutputFolder + "modern.css" as it is, replacing any copy
// there. Throws Failure when it cannot be read (53 when missing) or the copy cannot be written.
void CopyModernCSS(const CompileOptions& options, OutputFiles& files);

// Likewise ProgramFolder + "/modern.js", the script of the go-to box.
void CopyModernScript(const CompileOptions& options, OutputFiles& files);

// The pages that remain of those written: `written` less the chapter pages of books before
// StartBook, which the clean-up removes.
std::vector<std::string> PagesThatRemain(const CompileOptions& options,
                                         const std::vector<std::string>& written);

// sitemap.xml listing the pages (names in the output folder) at their absolute addresses, and
// robots.txt naming it. Only for an absolute http or https root address; otherwise writes
// nothing. Throws Failure when a file cannot be written.
void WriteSiteMap(const CompileOptions& options, OutputFiles& files, const std::vector<std::string>& pages);

// The texts of the two files, CR LF line ends.
std::string SiteMapText(const std::string& rootAddress, const std::vector<std::string>& pages);
std::string RobotsText(const std::string& rootAddress);

}  // namespace quillpress
