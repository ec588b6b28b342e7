#pragma once

// The names of the files a compile writes into the output folder. The page writers, the links
// inside the pages and the clean-up all take their names from here, so they always agree.

#include <string>
#include <string_view>

namespace quillpress {

// The text with every blank (code 32) replaced by "_"; nothing else changes.
std::string ReplaceSpaces(std::string_view text);

// The part after the last "/", or the whole text when there is none. A backslash is an
// ordinary character.
std::string GetFileName(std::string_view text);

// A chapter page's name, without folder: "genesis_1.html" (the full name lower-cased, blanks
// to "_") or, with use83, "01_001.htm" (book and chapter zero-padded to two and three digits).
std::string PageFileName(std::string_view bookFullName, int bookNumber, int chapter, bool use83);

// PageFileName for page after page: the book's part of a long name is made once while the book
// stays the same (lower-casing it is most of the cost of a name).
class PageFileNamer {
public:
    std::string Name(std::string_view bookFullName, int bookNumber, int chapter, bool use83);

private:
    bool m_known = false;
    std::string m_book;  // the full name the stem was made of
    std::string m_stem;  // its part of the name, "_" included
};

// The index page's name: GetFileName of the root address.
std::string IndexFileName(std::string_view rootAddress);

// False for a chapter page name that could reach outside the output folder: one that holds "/",
// "\" or "..". Such a page is never written and the clean-up never deletes under its name.
bool IsSafePageName(std::string_view name);

// False for an index page name that is empty, "." or "..".
bool IsSafeIndexName(std::string_view name);

}  // namespace quillpress
