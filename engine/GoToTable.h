#pragma once

// The table of the compiled books that the go-to box of modern pages reads: "books.js" beside the
// pages, a script that sets QuillpressBooks, so that the box works from file:// as over http. For
// each book of the book list: its number, the start of its pages' names (empty for a book not
// compiled: outside the range or without chapters), the names a reader may type (the full name,
// the list's short name, and the common abbreviations of the book names' language from the
// shipped table "abbreviations.txt"), and the verses of each of its chapters (none for a book not
// compiled). The shipped modern.js states how it reads it.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CompileOptions.h"
#include "engine/ModernParts.h"
#include "engine/OutputFiles.h"
#include "host/ChapterIndex.h"

namespace quillpress {

inline constexpr std::string_view GoToTableName = "books.js";
inline constexpr std::string_view AbbreviationsName = "abbreviations.txt";

// The names of one language in the shipped table: the abbreviations of each book (by book number),
// the words for "first", "second" and "third" of numbered books, and the words that may stand
// between those and the name ("de" of "Primera de Juan").
struct BookAbbreviations {
    std::string language;  // the table's code ("en", "es"); empty when it has none for the compile
    std::map<int, std::vector<std::string>> names;
    std::array<std::vector<std::string>, 3> ordinals;
    std::vector<std::string> joins;
};

// The rows of `tableText` for the language of a compile's book names: the language whose "name"
// row holds the book-name list's name ("BOOKS_Spanish.txt" is "Spanish", letter case aside), else
// the language whose code is the page language's first part ("es" of "es-MX"); a compile gives
// the language its modern pages declare. A row is
// "code<TAB>what<TAB>name<TAB>name...", `what` being "name", a book number, "first", "second",
// "third" or "joins"; lines starting with "#" and rows of unknown shape are passed over.
BookAbbreviations AbbreviationsFor(std::string_view tableText, std::string_view bookNameList,
                                   std::string_view pageLanguage);

// True for a book that the pages of a compile hold and link to: in the range StartBook to EndBook,
// with chapters (BookChapters) and a name (BookList).
bool IsCompiledBook(const CompileOptions& options, int book);

// The text of books.js: one line "QuillpressBooks={...};" and a CR LF.
std::string GoToTableText(const CompileOptions& options, const VerseCounts& counts,
                          const BookAbbreviations& abbreviations);

// Writes books.js into the output folder, with the abbreviations of ProgramFolder's table when
// it has one (a program folder without the table gives the books' own names only). Throws
// Failure when the file cannot be written.
void WriteGoToTable(const CompileOptions& options, const VerseCounts& counts, OutputFiles& files);

}  // namespace quillpress
