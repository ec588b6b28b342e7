#pragma once

// A Bible translation as the import carries it from a SWORD module to the host's files: the books
// that have text, by the host's book number (1 to 66 the Protestant canon, from 67 the books after
// Revelation), every verse of the module's versification in them, and the book names of one
// language.

#include <array>
#include <string>
#include <vector>

#include "host/BookTables.h"

namespace quillpress {

inline constexpr int CanonicalBookCount = CanonicalBooks;

struct ImportedBook {
    // chapters[c - 1][v - 1] is the plain text of chapter c, verse v ("" when the module has none).
    std::vector<std::vector<std::string>> chapters;
};

struct ImportedBible {
    std::string moduleName;     // SWORD's name of the module, e.g. "engKJV2006eb"
    std::string abbreviation;   // the module's own abbreviation, e.g. "KJV" ("" when it has none)
    std::string versification;  // e.g. "KJV", "NRSVA"
    // books[n - 1] is book number n; a book the translation does not hold has no chapters.
    std::array<ImportedBook, BookTableSize - 1> books;
    // What the reading noticed and mended or left out, one line each, for the user.
    std::vector<std::string> warnings;

    int BookCount() const;  // books with chapters
    int ChapterCount() const;
    long VerseCount() const;
};

struct ImportedBookName {
    std::string shortName;
    std::string fullName;
};

// One book-name list of the host: its file name in Sysdefs/ and the names of books 1 to 66, and
// the names of the books from 67 on, kept apart (host/HostFolders.h, FurtherBookNamesPath).
struct BookNameFile {
    std::string fileName;  // "BOOKS.TXT", "BOOKS_Spanish.txt", ...
    std::vector<ImportedBookName> names;
    std::vector<ImportedBookName> furtherNames = {};  // books 67, 68, ...
};

}  // namespace quillpress
