#pragma once

// A library: every translation of the catalogue compiled into a folder of its own below one
// output folder, and a top page there that links to each translation's index page.

#include <string>
#include <string_view>
#include <vector>

namespace quillpress {

// The caption of the top page, where an index page has the translation's name.
inline constexpr std::string_view LibraryCaption = "Bibles";

// One translation on the top page: its display name, its folder below the top page, and its own
// short copyright line (empty when its licence states none), shown under its link on a modern top
// page.
struct LibraryEntry {
    std::string displayName;
    std::string folder;
    std::string copyright;
};

// A translation's folder: its file base name in lower case.
std::string TranslationFolderName(std::string_view fileBaseName);

// False for a folder name that could reach outside the output folder or name no folder of its
// own: empty, ".", "..", or holding "/", "\" or a NUL byte. The host's catalogue is outside
// input, so such a translation is never compiled.
bool IsSafeFolderName(std::string_view folder);

// Why `folder` cannot be a translation's folder beside the top page `topPageName`, as words that
// follow "it": not a safe folder name (above); holding a control character (a line break in a
// base name would add lines to the files that list addresses); one of the names of the
// library's own files ("index.html" or the top page's name, the stylesheets and scripts, the
// icon, the sitemaps, "robots.txt", "search", "search.html"), which its files would take, or
// theirs it; a name of the
// program's hidden files and folders (".quillpress-"...), which its clean-up removes. Empty when
// the name is fine.
std::string FolderNameProblem(std::string_view folder, std::string_view topPageName);

// The folder as a part of an address: every byte other than a letter, a digit or one of "-._~"
// written as %XX.
std::string FolderAddress(std::string_view folder);

// The root address of a translation compiled into `folder`. A relative address ("index.html",
// "site/index.html") stays as it is, since it is read from the translation's own pages; an
// absolute one (with a scheme, as "https://example.org/bible/index.html", or beginning with "/")
// gets the folder (as FolderAddress writes it) before its last part:
// "https://example.org/bible/kjv/index.html".
std::string TranslationRootAddress(std::string_view rootAddress, std::string_view folder);

// The link of the top page to a translation's index page: FolderAddress, then "/" and the index
// page's name.
std::string LibraryLink(std::string_view folder, std::string_view rootAddress);

}  // namespace quillpress
