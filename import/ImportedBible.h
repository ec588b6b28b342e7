#pragma once

// A Bible translation as the import carries it from a SWORD module to the host's files: the 66
// canonical books in Bible order, every verse of the module's versification, and the book
// names of one language.

#include <array>
#include <string>
#include <vector>

namespace quillpress {

inline constexpr int CanonicalBookCount = 66;

struct ImportedBook {
    // chapters[c - 1][v - 1] is the plain text of chapter c, verse v ("" when the module has none).
    std::vector<std::vector<std::string>> chapters;
};

struct ImportedBible {
    std::string moduleName;     // SWORD's name of the module, e.g. "engKJV2006eb"
    std::string abbreviation;   // the module's own abbreviation, e.g. "KJV" ("" when it has none)
    std::string versification;  // e.g. "KJV", "NRSVA"
    std::array<ImportedBook, CanonicalBookCount> books;  // books[n - 1] is book number n

    int ChapterCount() const;
    long VerseCount() const;
};

struct ImportedBookName {
    std::string shortName;
    std::string fullName;
};

// One book-name list of the host: its file name in Sysdefs/ and the names of books 1 to 66.
struct BookNameFile {
    std::string fileName;  // "BOOKS.TXT", "BOOKS_Spanish.txt", ...
    std::vector<ImportedBookName> names;
};

}  // namespace quillpress
