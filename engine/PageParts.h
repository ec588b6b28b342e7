#pragma once

// The pieces of HTML that chapter pages and the index page share, built as text. Nothing taken
// from the options or the Bible is escaped: the user's texts are HTML by intent.

#include <string>
#include <string_view>

#include "engine/CompileOptions.h"
#include "errors/Failure.h"

namespace quillpress {

// The link back at the top of a chapter page: LinkBackHtml itself in stylesheet mode, otherwise
// LinkBackHtml inside a font paragraph and a second link to the root address.
std::string LinkBack(const CompileOptions& options, int size, std::string_view fontName);

// The row of links to every chapter of the book, each link followed by a blank and CR LF;
// wrapped in "<h3>" in stylesheet mode, else opened by the link paragraph and closed by
// "</font></p>". Throws Failure 9 (Subscript out of range) for a book number outside 0 to 66.
std::string ChapterLinks(const CompileOptions& options, std::string_view bookName, int bookNumber);

// The body tag line: "<body>" in stylesheet mode, else the link colours, background and colours.
std::string BodyTag(const CompileOptions& options);

// What a heading stands between: "<B>" (closed right after it unless the whole page is bold)
// and, in front, "<I>" where chosen.
struct Around {
    std::string before;
    std::string after;
};
Around BoldAndItalic(const CompileOptions& options);

// The credit footer line of EndPage.
std::string CreditFooter(const CompileOptions& options);

// The element of a book table by book number, or Failure 9 when the number is outside it.
template <typename Table>
const auto& BookEntry(const Table& table, long index) {
    if (index < 0 || static_cast<size_t>(index) >= table.size())
        throw Failure(FailureNumber::SubscriptOutOfRange);
    return table[static_cast<size_t>(index)];
}

}  // namespace quillpress
