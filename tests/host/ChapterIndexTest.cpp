/*
 * Checks the readers of a translation's index file, a run of seven-field records whose third to
 * fifth fields are book, chapter and verse count. BooksInChapters counts chapters per run of equal
 * books into a table; LoadVerseCount fills a VerseCounts, which GetVSCnt then searches by book
 * name and chapter text. The table-driven tests of these two readers take each case three times:
 * without a cache, through a new ChapterIndexCache, and through that cache again, so caching may
 * alter neither results nor failures. A recording user interface keeps reports and messages in
 * order, and ProgramEnd stands for the end of the program.
 */
#include "host/ChapterIndex.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "HostTestSupport.h"
#include "support/TempFolder.h"

namespace quillpress {
namespace {

using testing::RecordingUserInterface;
using testing::ReportExtra;
using testing::ReportNumber;
using testing::TempFolder;

// Index records of the given book numbers, one chapter each, numbered 1, 2, ... per book.
std::string IndexOf(const std::vector<std::string>& books) {
    std::string text;
    std::string previous;
    int chapter = 0;
    for (const auto& book : books) {
        // A repeated book counts on and a different one starts again at 1, so {"1", "2", "1"}
        // gives chapters 1, 1, 1. Only the book just before counts, not earlier ones.
        chapter = book == previous ? chapter + 1 : 1;
        previous = book;
        text += "0,0," + book + "," + std::to_string(chapter) + ",10,0,0\r\n";
    }
    return text;
}

// Leaves out position 0, which the counting never fills. upTo may be at most BookTableSize - 1, or
// the range would run past the table's end.
std::vector<int> Positions(const BookChapterTable& table, int upTo) {
    return std::vector<int>(table.begin() + 1, table.begin() + 1 + upTo);
}

// Position p receives the number of records in the p-th run of equal books, whatever number the
// book itself has: 40, 40, 43 fills positions 1 and 2, not 40 and 43.
TEST(BooksInChapters, CountsChaptersPerRunOfBooks) {
    struct Case {
        const char* why;
        std::string content;
        std::vector<int> want;  // positions 1 to 4
    };
    // The table is filled with 7 beforehand, so a 7 in `want` means that the position was left
    // alone. Records are counted by fields, not by lines: in the case that spans lines, the first
    // record takes its fifth field from the second line, and the second record starts in the
    // middle of that line.
    const Case cases[] = {
        {"runs of 3 and 2", IndexOf({"1", "1", "1", "2", "2"}), {3, 2, 7, 7}},
        {"keyed by run order, not by book number", IndexOf({"40", "40", "43"}), {2, 1, 7, 7}},
        {"a book again after another is a new run", IndexOf({"1", "2", "1"}), {1, 1, 1, 7}},
        {"numbers compare as numbers",
         "0,0,1,1,1,0,0\r\n0,0, 01,2,1,0,0\r\n0,0,\"1\",3,1,0,0\r\n",
         {3, 7, 7, 7}},
        {"non-numbers compare as text", "0,0,x,1,1,0,0\r\n0,0,x,2,1,0,0\r\n0,0,X,1,1,0,0\r\n", {2, 1, 7, 7}},
        {"records may span and share lines", "0,0,1,1,\r\n1,0,0,0,0,1,2,1,0,0", {2, 7, 7, 7}},
        {"an empty file leaves the table as it was", "", {7, 7, 7, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempFolder temp;
        std::string path = temp.Write("Index/X.TXT.INDEX", c.content);
        // Lives outside the inner loop, so that the second pass fills it and the third finds the
        // file already in it.
        ChapterIndexCache cache;
        // Read from the file, then through a cache as it reads the file and as it keeps it.
        for (ChapterIndexCache* through : {static_cast<ChapterIndexCache*>(nullptr), &cache, &cache}) {
            // A new table for each pass, so counts from the pass before cannot make a later one
            // succeed.
            BookChapterTable table;
            table.fill(7);
            RecordingUserInterface ui;
            ErrorReporter reporter(ui, testing::TestReportContext());
            BooksInChapters(path, "X", table, ui, reporter, through);
            EXPECT_TRUE(ui.events.empty());
            EXPECT_EQ(Positions(table, 4), c.want);
            EXPECT_EQ(table[0], 7);  // never written
        }
    }
}

// A failure in mid-file is reported once, and the call then returns normally. Runs counted before
// it stay in the table.
TEST(BooksInChapters, ReadingFailuresAreReportedAndKeepWhatWasWritten) {
    struct Case {
        const char* why;
        std::string content;
        int wantNumber;
        int wantRuns;  // positions holding 1 afterwards
    };
    std::vector<std::string> oneTooMany;
    // BookTableSize different books make as many runs, but positions start at 1, so there is room
    // for one fewer and the last run has nowhere to go.
    for (int b = 1; b <= BookTableSize; ++b) oneTooMany.push_back(std::to_string(b));
    // In the second case the last record stops after four of its seven fields, so its book 3 is
    // not counted and only the runs of books 1 and 2 remain.
    const Case cases[] = {
        {"a run beyond the table's last position writes nothing beyond it", IndexOf(oneTooMany), 9,
         BookTableSize - 1},
        {"a record cut short", IndexOf({"1", "2"}) + "0,0,3,1", 62, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempFolder temp;
        std::string path = temp.Write("Index/X.TXT.INDEX", c.content);
        ChapterIndexCache cache;
        for (ChapterIndexCache* through : {static_cast<ChapterIndexCache*>(nullptr), &cache, &cache}) {
            // Zeroed, so that a position nobody wrote can be told from a run of one chapter.
            BookChapterTable table{};
            RecordingUserInterface ui;
            ErrorReporter reporter(ui, testing::TestReportContext());
            BooksInChapters(path, "X", table, ui, reporter, through);
            // The report is the only event: no message box follows and no ProgramEnd is thrown,
            // unlike with a missing file.
            EXPECT_EQ(ui.events, (std::vector<std::string>{"report:BooksInChapters"}));
            EXPECT_EQ(ReportNumber(ui.reports[0]), c.wantNumber);
            EXPECT_EQ(ReportExtra(ui.reports[0]), path);
            for (int p = 1; p < BookTableSize; ++p)
                EXPECT_EQ(table[p], p <= c.wantRuns ? 1 : 0) << "position " << p;
        }
    }
}

// A missing file is not reported as an error but told in a message, after which ProgramEnd is
// thrown.
TEST(BooksInChapters, MissingFileEndsTheProgram) {
    TempFolder temp;
    BookChapterTable table{};
    RecordingUserInterface ui;
    ErrorReporter reporter(ui, testing::TestReportContext());
    std::string path = temp.folder() + "Index/KJV.TXT.INDEX";
    EXPECT_THROW(BooksInChapters(path, "King James", table, ui, reporter), ProgramEnd);
    EXPECT_EQ(ui.events, (std::vector<std::string>{"message:INDEX File Not Found"}));
    // The name in the text is the second argument, King James, and not the KJV of the path.
    EXPECT_EQ(ui.messages[0].text, "Cannot find: " + path +
                                       ".\r\n"
                                       "Without this file Quillpress cannot continue.\r\n"
                                       "To create this file run Lumenstack on 'King James' first.\r\n"
                                       "Quillpress will now close.");
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Critical);
}

TEST(LoadVerseCount, FillsVerseCountsFromTheFixture) {
    RecordingUserInterface ui;
    ErrorReporter reporter(ui, testing::TestReportContext());
    VerseCounts counts;
    // A record put in beforehand, which must be gone afterwards: loading replaces the records and
    // does not add to them.
    counts.Replace({{9, 9, 9}});
    LoadVerseCount(std::string(QUILLPRESS_TEST_DATA) + "/host/index/tiny.txt.index", counts, ui, reporter);
    EXPECT_TRUE(ui.events.empty());
    std::vector<std::array<int, 3>> got;
    for (const auto& r : counts.records()) got.push_back({r.Book, r.Chapter, r.Verses});
    EXPECT_EQ(got, (std::vector<std::array<int, 3>>{
                       {1, 1, 3}, {1, 2, 2}, {1, 3, 2}, {2, 1, 2}, {2, 2, 3}, {3, 1, 2}}));

    // A file with nothing but a line end holds no fields. That is no failure, and it clears the
    // six records loaded above.
    TempFolder temp;
    LoadVerseCount(temp.Write("empty.index", "\r\n"), counts, ui, reporter);
    EXPECT_TRUE(counts.records().empty());
}

// Unlike BooksInChapters, this reader ends the program on each of these failures, after a report
// that lists the seven fields last read as A to G.
TEST(LoadVerseCount, AnyFailureReportsTheLastFieldsAndEndsTheProgram) {
    struct Case {
        const char* why;
        std::string content;  // empty: no file at all
        int wantNumber;
        std::string wantFields;
    };
    // In the first case E fails at 256, yet F and G already show 5 and 6, so a record is read
    // whole before it is converted. In the third, the second record supplies only 3, 4 and 1 for A
    // to C, and D to G keep 1, 31, 8 and 9 from the record before.
    const Case cases[] = {
        {"a verse count of 256", "1,2,1,1,31,0,0\r\n3,4,1,2,256,5,6\r\n", 6,
         "A = 3\r\nB = 4\r\nC = 1\r\nD = 2\r\nE = 256\r\nF = 5\r\nG = 6\r\n"},
        {"a book that is no number", "1,2,one,1,31,0,0\r\n", 13,
         "A = 1\r\nB = 2\r\nC = one\r\nD = 1\r\nE = 31\r\nF = 0\r\nG = 0\r\n"},
        {"a record cut short keeps the older fields", "1,2,1,1,31,8,9\r\n3,4,1\r\n", 62,
         "A = 3\r\nB = 4\r\nC = 1\r\nD = 1\r\nE = 31\r\nF = 8\r\nG = 9\r\n"},
        {"no file: every field empty", "", 53, "A = \r\nB = \r\nC = \r\nD = \r\nE = \r\nF = \r\nG = \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempFolder temp;
        std::string path = temp.folder() + "Index/X.TXT.INDEX";
        // With empty content neither the file nor its Index folder is made, which gives failure
        // 53.
        if (!c.content.empty()) temp.Write("Index/X.TXT.INDEX", c.content);
        ChapterIndexCache cache;
        for (ChapterIndexCache* through : {static_cast<ChapterIndexCache*>(nullptr), &cache, &cache}) {
            RecordingUserInterface ui;
            ErrorReporter reporter(ui, testing::TestReportContext());
            VerseCounts counts;
            EXPECT_THROW(LoadVerseCount(path, counts, ui, reporter, through), ProgramEnd);
            EXPECT_EQ(ui.events,
                      (std::vector<std::string>{"report:Load Verse Count", "message:File not found"}));
            EXPECT_EQ(ReportNumber(ui.reports[0]), c.wantNumber);
            EXPECT_EQ(ReportExtra(ui.reports[0]), path + "\r\nLast Input \r\n" + c.wantFields);
            EXPECT_EQ(ui.messages[0].text,
                      "Quillpress could not find the file\r\n" + path +
                          "\r\n"
                          "This file is created automatically by Lumenstack.\r\n"
                          "Please do a search on this Bible in Lumenstack to create it and try "
                          "again.");
            EXPECT_EQ(ui.messages[0].icon, MessageIcon::Critical);
        }
    }
}

// The window reads the chosen translation's index again at each compile: a file that changed in
// any way since is read again, even one rewritten to the same size with its old modification
// time, and one that is gone or cut short fails as it would without the cache.
TEST(ChapterIndexCache, ReadsTheFileAgainOnceItChanged) {
    TempFolder temp;
    const std::string path = temp.Write("Index/X.TXT.INDEX", "1,1,1,1,31,0,0\r\n");
    ChapterIndexCache cache;
    RecordingUserInterface ui;
    ErrorReporter reporter(ui, testing::TestReportContext());
    VerseCounts counts;
    // Loads through the cache and returns the verses of the first record, or -1 if there are none.
    // A failed load throws ProgramEnd out of it, and its report stays in `ui`.
    auto verses = [&] {
        LoadVerseCount(path, counts, ui, reporter, &cache);
        return counts.records().empty() ? -1 : counts.records().front().Verses;
    };
    EXPECT_EQ(verses(), 31);
    // Taken before the rewrite, since these are the times to be put back afterwards.
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    // 42 has as many digits as 31, so the file size stays the same.
    temp.Write("Index/X.TXT.INDEX", "1,1,1,1,42,0,0\r\n");
    // utimensat takes the access time first and the modification time second. It cannot set the
    // change time, which the system moves forward itself, so that is what still gives the rewrite
    // away.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(verses(), 42) << "same size, same modification time, another change time";

    // The first record is whole and the second stops after three fields. The load must fail, not
    // answer with the 42 it read before.
    temp.Write("Index/X.TXT.INDEX", "1,1,1,1,42,0,0\r\n1,1,1");
    EXPECT_THROW(verses(), ProgramEnd);
    EXPECT_EQ(ReportNumber(ui.reports.back()), 62);
    std::filesystem::remove(path);
    EXPECT_THROW(verses(), ProgramEnd);
    EXPECT_EQ(ReportNumber(ui.reports.back()), 53);
    // Only the two failed loads reported anything; the two that succeeded stayed silent.
    EXPECT_EQ(ui.reports.size(), 2u);
}

TEST(GetVSCnt, LooksUpTheVersesOfAChapter) {
    RecordingUserInterface ui;
    ErrorReporter reporter(ui, testing::TestReportContext());
    VerseCounts counts;
    // A record's book number is the position in this list, counted from 1. Exodus stands at 2 and
    // 4, and only 4 has a record, so finding 22 shows that the later position is used.
    counts.SetBookList({"Genesis", "Exodus", "Genesis2", "Exodus"});
    counts.Replace({{1, 1, 31}, {1, 2, 25}, {4, 1, 22}, {1, 2, 26}, {1, 3, 7}});
    struct Case {
        const char* why;
        std::string book, chapter, want;
    };
    // The chapter is read from the start of its text, so "3 abc" is 3, and 2.5 becomes 2, whose
    // later record says 26. A lookup that finds nothing gives an empty string and no report.
    const Case cases[] = {
        {"first book, chapter 1", "Genesis", "1", "31"},
        {"no such chapter", "Genesis", "99", ""},
        {"book not in the list", "Leviticus", "1", ""},
        {"names match case-sensitively", "genesis", "1", ""},
        {"the later of two records wins", "Genesis", "2", "26"},
        {"the later list position wins", "Exodus", "1", "22"},
        {"a chapter text with trailing letters", "Genesis", "3 abc", "7"},
        {"leading blanks skipped", "Genesis", "  3", "7"},
        {"a fraction rounds half to even", "Genesis", "2.5", "26"},
        {"a sign and leading zeros", "Genesis", "+003", "7"},
        {"a negative chapter", "Genesis", "-1", ""},
        {"an empty chapter is 0", "Genesis", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(counts.GetVSCnt(c.book, c.chapter, reporter), c.want);
    }
    EXPECT_TRUE(ui.events.empty());

    // Too large to convert: the lookup reports this and still returns an empty string. The report
    // shows 0 for book and chapter although Genesis is in the list.
    EXPECT_EQ(counts.GetVSCnt("Genesis", "99999999999999", reporter), "");
    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_EQ(RecordingUserInterface::ReportLabel(ui.reports[0]), "GetVSCnt");
    EXPECT_EQ(ReportExtra(ui.reports[0]), "Last Book 0\r\nLast Chap 0\r\nLast Index ");
}

}  // namespace
}  // namespace quillpress
