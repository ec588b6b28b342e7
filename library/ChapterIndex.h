#pragma once

// A translation's chapter index file: chapters per book (BookChapters) and verses per chapter
// (VerseCounts), and the verse-count lookup behind "%vs%".

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "errors/ErrorReport.h"
#include "errors/UserInterface.h"
#include "library/BookTables.h"
#include "library/FieldReader.h"
#include "platform/FileSystem.h"

namespace quillpress {

// VerseCounts of the translation selected last, with the lookup GetVSCnt answers from. The
// lookup is rebuilt whenever the records or the book list change, so a lookup costs nothing
// like a scan of both tables; the results are those of the scan (the later record and the
// later list position win).
class VerseCounts {
public:
    void Replace(std::vector<VerseCountRecord> records);
    // The full book names of the start-book list (cboStartBook), in list order.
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

// A record of a chapter index file: its fields A to G, as views into the file's content.
using ChapterIndexRecord = std::array<std::string_view, 7>;

// The chapter index file read last, kept while the file under its name stays the same
// (FileIdentity): the window's steps read the chosen translation's index as it is chosen and
// again at each compile, for its verses and for its chapters, and splitting it into fields was
// a large part of a start-up. Only a file read whole, every record complete, is kept; any other is read
// again, and its failure reported, every time.
class ChapterIndexCache {
public:
    ChapterIndexCache() = default;
    ChapterIndexCache(const ChapterIndexCache&) = delete;  // the records view its own content
    ChapterIndexCache& operator=(const ChapterIndexCache&) = delete;

    // The records of the file at `path` (found without regard to letter case), kept or read now;
    // null when it cannot be read whole.
    const std::vector<ChapterIndexRecord>* Records(const std::string& path);

private:
    std::string m_path;
    FileIdentity m_identity;
    std::optional<FieldReader> m_reader;  // holds the content the records view
    std::vector<ChapterIndexRecord> m_records;
};

// Fills BookChapters from the index file at `path`, keyed by the order of the book runs (a run
// is a stretch of records whose field C holds one book; C values compare as numbers when both
// are numbers, else as text). A missing file shows "INDEX File Not Found" and throws
// ProgramEnd; any other failure (a record cut short, a 67th run) is reported
// ("BooksInChapters", the path) and the positions written so far keep their values.
// `bibleDisplayName` is the selected translation's display name, for the message.
// With a `cache`, a file read whole before and unchanged since is not read again.
void BooksInChapters(const std::string& path, const std::string& bibleDisplayName,
                     BookChapterTable& bookChapters, UserInterface& ui, ErrorReporter& reporter,
                     ChapterIndexCache* cache = nullptr);

// Replaces the records of `verseCounts` from the index file at `path`. Any failure is reported
// ("Load Verse Count", the last fields read), followed by the "File not found" box, and throws
// ProgramEnd. With a `cache`, as BooksInChapters.
void LoadVerseCount(const std::string& path, VerseCounts& verseCounts, UserInterface& ui,
                    ErrorReporter& reporter, ChapterIndexCache* cache = nullptr);

}  // namespace quillpress
