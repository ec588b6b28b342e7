/*
 * Builds the contents of the host's files in memory from an imported Bible: the verse text, the
 * chapter index into it, the book names and the catalogue. The text and the index must come from
 * the same Bible, since the index repeats the text's numbering and byte lengths instead of looking
 * at the text. Catalogue records are changed in the list first and turned into text afterwards.
 * The two name helpers make strings that fit the file formats.
 */
#include "import/HostFiles.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "errors/Failure.h"
#include "platform/TextCase.h"

namespace quillpress {
namespace {

constexpr std::string_view LineEnd = "\r\n";

// The record number as a whole number, or -1 when the field is not one.
long RecordNumber(std::string_view field) {
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
    long value = -1;
    // The whole field must be used up: "12 " gives 12, while "12x" and " 12" give -1. A negative
    // number passes through, so callers check the range themselves.
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc() && end == field.data() + field.size() ? value : -1;
}

// Unquoted fields of foreign records are written back unquoted unless they would then read
// differently.
std::string FieldText(const std::string& field) {
    // An empty field or one with a leading blank is quoted too, not only one with a separator in
    // it.
    bool plain = !field.empty() && field.find_first_of(",\"\r\n") == std::string::npos &&
                 field.front() != ' ' && field.front() != '\t';
    return plain ? field : "\"" + field + "\"";
}

}  // namespace

int ImportedBible::BookCount() const {
    // A book without chapters keeps its place in `books` but is not counted, so this can be less
    // than the highest book number.
    return static_cast<int>(std::count_if(books.begin(), books.end(),
                                          [](const ImportedBook& book) { return !book.chapters.empty(); }));
}

int ImportedBible::ChapterCount() const {
    int count = 0;
    for (const auto& book : books) count += static_cast<int>(book.chapters.size());
    return count;
}

long ImportedBible::VerseCount() const {
    long count = 0;
    for (const auto& book : books)
        for (const auto& chapter : book.chapters) count += static_cast<long>(chapter.size());
    return count;
}

std::string BibleTextFileContent(const ImportedBible& bible) {
    std::string content;
    long line = 0;
    // The number written is the book's position plus one. An empty second book writes no lines,
    // and the third is still number 3.
    for (int n = 1; n <= static_cast<int>(bible.books.size()); ++n) {
        const auto& chapters = bible.books[n - 1].chapters;
        for (size_t c = 0; c < chapters.size(); ++c) {
            for (size_t v = 0; v < chapters[c].size(); ++v) {
                // `line` runs on through the whole Bible and does not restart with a book or
                // chapter.
                content += std::to_string(++line) + '\t' + std::to_string(n) + '\t' + std::to_string(c + 1) +
                           '\t' + std::to_string(v + 1) + '\t' + chapters[c][v];
                content += LineEnd;
            }
        }
    }
    return content;
}

std::string ChapterIndexContent(const ImportedBible& bible) {
    std::string content;
    // `firstLine` and `offset` point at the first verse of the chapter about to be written, the
    // offset in bytes from 0. If chapter 1 of book 1 holds "abc" and "de", its lines take 13 and
    // 12 bytes, so the next record starts "2,3,1,2," and has offset 25.
    long record = 0, firstLine = 1, offset = 0;
    for (int n = 1; n <= static_cast<int>(bible.books.size()); ++n) {
        const auto& chapters = bible.books[n - 1].chapters;
        for (size_t c = 0; c < chapters.size(); ++c) {
            content += std::to_string(++record) + ',' + std::to_string(firstLine) + ',' + std::to_string(n) +
                       ',' + std::to_string(c + 1) + ',' + std::to_string(chapters[c].size()) + ',' +
                       std::to_string(offset) + ",0";
            content += LineEnd;
            // Keeps F in step with BibleTextFileContent without building the text twice.
            for (size_t v = 0; v < chapters[c].size(); ++v) {
                // The 4 stands for the tabs between the five columns. Any change to the line
                // layout in BibleTextFileContent has to be made here as well, or every later
                // offset is wrong.
                offset += static_cast<long>(std::to_string(firstLine).size() + std::to_string(n).size() +
                                            std::to_string(c + 1).size() + std::to_string(v + 1).size() + 4 +
                                            chapters[c][v].size() + LineEnd.size());
                ++firstLine;
            }
        }
    }
    return content;
}

std::string BookNamesContent(const std::vector<ImportedBookName>& names, int firstNumber) {
    std::string content;
    for (size_t i = 0; i < names.size(); ++i) {
        content += std::to_string(firstNumber + static_cast<int>(i)) + '\t' + names[i].shortName + '\t' +
                   names[i].fullName;
        content += LineEnd;
    }
    return content;
}

std::string CatalogueContent(const std::vector<CatalogueRecord>& records) {
    std::string content;
    for (const auto& record : records) {
        // The last two fields are quoted as they are, so neither may hold a double quote;
        // SafeDisplayName and SafeFileBaseName give such text.
        content += FieldText(record.number) + ',' + FieldText(record.field2) + ",\"" + record.displayName +
                   "\",\"" + record.fileBaseName + '"';
        content += LineEnd;
    }
    return content;
}

void AddToCatalogue(std::vector<CatalogueRecord>& records, const std::string& preferredDisplayName,
                    const std::string& fallbackDisplayName, const std::string& fileBaseName) {
    // A translation's own record does not count as a clash, so importing it again can keep its
    // preferred name. Records numbered outside 0 to 999 do not count either.
    auto shownByOther = [&](const std::string& name) {
        return std::any_of(records.begin(), records.end(), [&](const CatalogueRecord& r) {
            return r.displayName == name && !EqualIgnoringAsciiCase(r.fileBaseName, fileBaseName) &&
                   RecordNumber(r.number) >= 0 && RecordNumber(r.number) < 1000;
        });
    };
    std::string displayName = shownByOther(preferredDisplayName) ? fallbackDisplayName : preferredDisplayName;

    for (auto& record : records) {
        // A translation imported again keeps its number, second field and place in the list; only
        // the display name changes.
        if (EqualIgnoringAsciiCase(record.fileBaseName, fileBaseName)) {
            record.displayName = displayName;
            return;
        }
    }
    long highest = 0;
    std::vector<bool> taken(1000, false);
    for (const auto& record : records) {
        long number = RecordNumber(record.number);
        // The range check also guards the index into `taken`, which has 1000 entries.
        if (number >= 0 && number < 1000) {
            highest = std::max(highest, number);
            taken[number] = true;
        }
    }
    // Numbers 3 and 7 give 8, and an empty catalogue gives 1. Gaps are filled only once 999 is in
    // use: with 1, 2, 4 and 999 taken, the search from 1 finds 3.
    long number = highest + 1;
    if (number >= 1000) {
        number = 1;
        while (number < 1000 && taken[number]) ++number;
        if (number >= 1000) {
            throw Failure(FailureNumber::Overflow, "the host's catalogue has no free number below 1000");
        }
    }
    records.push_back({std::to_string(number), "0", displayName, fileBaseName});
}

std::string SafeFileBaseName(std::string_view moduleName) {
    std::string name(moduleName);
    for (char& c : name) {
        // Works byte by byte, so in the C locale a two-byte UTF-8 letter becomes two underscores.
        // The cast is needed because isalnum is undefined for negative values.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') c = '_';
    }
    return name.empty() ? "_" : name;
}

std::string SafeDisplayName(std::string_view name) {
    std::string safe(name);
    for (char& c : safe) {
        // A double quote would end the quoted catalogue field early. Each replacement is one byte
        // for one, so the length stays and CR LF becomes two blanks.
        if (c == '"') c = '\'';
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    }
    return safe;
}

}  // namespace quillpress
