#pragma once

// The contents of the host's files as the import writes them: a translation's text file and
// chapter index file, the book-name lists and the translation catalogue. Every line ends in
// CR LF; texts are UTF-8. The catalogue is read as the host reads it (ParseCatalogue,
// host/Catalogue.h).

#include <string>
#include <string_view>
#include <vector>

#include "host/Catalogue.h"
#include "import/ImportedBible.h"

namespace quillpress {

// Bible/<name>.TXT: one line per verse, "<running number> TAB <book> TAB <chapter> TAB <verse>
// TAB <text>", the books the translation holds in the order of their numbers.
std::string BibleTextFileContent(const ImportedBible& bible);

// Index/<name>.TXT.INDEX: one record per chapter, "A,B,C,D,E,F,G": running chapter number, line
// number of the chapter's first verse in the text file, book, chapter, verse count, byte offset
// of that first line in the text file, 0.
std::string ChapterIndexContent(const ImportedBible& bible);

// Sysdefs/BOOKS*.txt: one line per book, "<book number> TAB <short name> TAB <full name>", the
// first book numbered `firstNumber` (67 for the names of the books after Revelation).
std::string BookNamesContent(const std::vector<ImportedBookName>& names, int firstNumber = 1);

// One line per record: number, field 2, then display name and file base name in double quotes.
std::string CatalogueContent(const std::vector<CatalogueRecord>& records);

// Adds the translation to the catalogue, or, when a record already names the same file base
// name (without regard to letter case, as the host's file system), gives that record the new
// display name and keeps its number and place. A new record takes the number after the highest
// one below 1000 (or the lowest free one when 999 is taken). The display name is the
// preferred name unless another translation already shows it; then it is the fallback name.
// Throws Failure 6 when all numbers from 1 to 999 are taken.
void AddToCatalogue(std::vector<CatalogueRecord>& records, const std::string& preferredDisplayName,
                    const std::string& fallbackDisplayName, const std::string& fileBaseName);

// A name that can stand as a file base name in the host's folders and in a quoted catalogue
// field: letters, digits, "_" and "-" are kept, every other character becomes "_".
std::string SafeFileBaseName(std::string_view moduleName);

// A display name fit for a quoted catalogue field: double quotes become single quotes, line
// breaks and tabs become blanks.
std::string SafeDisplayName(std::string_view name);

}  // namespace quillpress
