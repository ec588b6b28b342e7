#pragma once

// Verses per chapter of the translation selected last (VerseCounts), and the verse-count lookup
// behind "%vs%".

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "errors/ErrorReport.h"
#include "host/BookTables.h"

namespace quillpress {

// VerseCounts of the translation selected last, with the lookup GetVSCnt answers from. The
// lookup is rebuilt whenever the records or the book list change, so a lookup costs nothing
// like a scan of both tables; the results are those of the scan (the later record and the
// later list position win).
class VerseCounts {
public:
    void Replace(std::vector<VerseCountRecord> records);
    // The full book names of the start-book list, in list order.
    void SetBookList(std::vector<std::string> bookList);

    const std::vector<VerseCountRecord>& records() const { return m_records; }
    const std::vector<std::string>& bookList() const { return m_bookList; }

    // The verse count of the chapter as decimal text, or "" when the book name is not in the
    // list or the chapter is not in the table. Reports its own failures ("GetVSCnt").
    std::string GetVSCnt(std::string_view bookName, std::string_view chapter, ErrorReporter& reporter) const;

private:
    // A chapter of the table: chapters run to 255.
    static int ChapterKey(int book, int chapter) { return book * 256 + chapter; }

    std::vector<VerseCountRecord> m_records;
    std::vector<std::string> m_bookList;
    std::unordered_map<std::string, int> m_bookNumberByName;  // last position wins, plus 1
    std::unordered_map<int, int> m_versesByChapter;           // ChapterKey -> verses, last record wins
};

}  // namespace quillpress
