// The text read page by page, on the caller's thread or on one of its own, gives the pages, page
// counts and failures of reading it line after line, whatever the size of the blocks the file is
// read in: every block size, so that a block ends on and next to every byte of the text.

#include "engine/PageReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/CompileOptions.h"
#include "errors/Failure.h"
#include "support/TempFolder.h"

namespace quillpress {
namespace {

using testing::TempFolder;

// Each page as one line of text: its lines, how it ended, and the page it opened.
// `pause`: how long the caller waits before it takes the first page.
std::vector<std::string> PagesOf(const CompileOptions& options, bool onThread, std::size_t blockBytes,
                                 std::chrono::milliseconds pause = {}) {
    PageReader reader(options, onThread, blockBytes);
    // With a reading thread, the wait gives it time to run ahead of its caller; without one, it
    // only delays the reading.
    std::this_thread::sleep_for(pause);
    std::vector<std::string> pages;
    for (;;) {
        // A page without a successor ends the loop, which is how both the end of the text and a
        // failure show.
        ReadPage page = reader.Next();
        std::string shown;
        page.verses.ForEach(
            [&](int book, std::string_view chapter, std::string_view verse, std::string_view text) {
                // The views are copied into `shown` at once, because the storage behind them goes
                // back to the reader before the next page is asked for.
                shown += std::to_string(book) + " " + std::string(chapter) + ":" + std::string(verse) + " " +
                         std::string(text) + "\n";
            });
        shown += "| read " + std::to_string(page.pagesRead);
        if (page.failure)
            shown += " | failed " + std::to_string(page.failure->number()) + " at " +
                     std::to_string(page.pageCountAtFailure);
        if (page.unexpected) shown += " | unexpected";
        if (page.next) {
            const PageStart& next = *page.next;
            shown += " | next " + next.statusText + ", " + std::to_string(next.pageCount) + ", " +
                     next.bookName + ", " + std::to_string(next.bookNumber) + ", " +
                     std::to_string(next.chapter) + ", " + next.chapterField;
        }
        // The page is added before the test for an end, so the last page and a failing one are
        // compared too, and an empty text gives one entry instead of none.
        pages.push_back(shown);
        if (!page.next) return pages;
        reader.GiveBack(std::move(page.verses));
    }
}

TEST(PageReader, ReadsInBlocksOfAnySizeExactlyAsLineAfterLine) {
    struct Case {
        const char* why;
        std::string text;
        std::size_t pages;  // of the reading line after line, to be sure the case shows something
    };
    // 110 bytes: 8 before the text, 100 letters and CR LF. The case holds two of them in a row,
    // both in chapter 2, so they share a page and the count is 3, for chapters 1, 2 and 3.
    const std::string longLine = "x\t1\t2\t1\t" + std::string(100, 'a') + "\r\n";
    std::string manyPages;
    for (int chapter = 1; chapter <= 100; ++chapter)
        manyPages += "x\t1\t" + std::to_string(chapter) + "\t1\ta\r\n";
    // The counts take in the page on which a reading fails. With the line that does not split,
    // chapter 1 is the first page and chapter 2 the second, which ends in the failure, so chapter
    // 3 is never reached. Where chapters compare as numbers, 1 and 01 share a page, but book 01
    // after book 1 opens another, which makes 2.
    const Case cases[] = {
        {"books and chapters, CR LF and LF, a last line without line end",
         "x\t1\t1\t1\ta\r\nx\t1\t1\t2\tb\nx\t1\t2\t1\tc\r\nx\t2\t1\t1\td\r\nx\t2\t1\t2\te", 3},
        {"the pages of book 0 run on into the next book",
         "x\t0\t1\t1\ta\r\nx\t0\t2\t1\tb\r\nx\t1\t1\t1\tc\r\n", 1},
        {"a chapter compared as a number, a book as text",
         "x\t1\t1\t1\ta\r\nx\t1\t01\t2\tb\r\nx\t01\t1\t1\tc\r\nx\t01\t1\t2\td\r\n", 2},
        {"a line longer than many chunks", "x\t1\t1\t1\ta\r\n" + longLine + longLine + "x\t1\t3\t1\tb\r\n",
         3},
        {"a line that does not split",
         "x\t1\t1\t1\ta\r\nx\t1\t2\t1\tb\r\nx\t1\t2\tno verse\r\nx\t1\t3\t1\tc\r\n", 2},
        {"a chapter that is not a number", "x\t1\t1\t1\ta\r\nx\t1\tone\t1\tb\r\n", 1},
        {"a book outside the book tables", "x\t1\t1\t1\ta\r\nx\t67\t1\t1\tb\r\n", 1},
        {"a page opened by book 0 has no book name", "x\t1\t1\t1\ta\r\nx\t0\t1\t1\tb\r\n", 1},
        {"a text that is one line ended by CR alone", "x\t1\t1\t1\ta\rx\t1\t2\t1\tb\r", 1},
        {"an empty text", "", 1},
        {"an empty line", "x\t1\t1\t1\ta\r\n\r\nx\t1\t2\t1\tb\r\n", 1},
        {"more pages than are handed over at a time", manyPages, 100},
    };
    TempFolder folder;
    CompileOptions options;
    // Names for books 1 to 66, so book 67 in the cases is the first without one.
    for (int book = 1; book <= 66; ++book) options.BookList.push_back("Book " + std::to_string(book));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        options.BibleTextFile = folder.Write("text.txt", c.text);
        const auto lineAfterLine = PagesOf(options, false, BibleTextFile::DefaultBlockSize);
        EXPECT_EQ(lineAfterLine.size(), c.pages);
        for (bool onThread : {false, true}) {
            // The last size is one byte more than the text, so a single block has room for all of
            // it. For the empty text the loop still runs once, with blocks of 1.
            for (std::size_t block = 1; block <= c.text.size() + 1; ++block) {
                SCOPED_TRACE(std::string(onThread ? "on a thread" : "here") + ", blocks of " +
                             std::to_string(block));
                ASSERT_EQ(PagesOf(options, onThread, block), lineAfterLine);
            }
        }
    }
}

TEST(PageReader, AReadingThreadFarAheadOfItsCallerWaitsForItAndReadsOn) {
    std::string text;
    // 4 books of 250 chapters with one verse each make 1000 pages.
    for (int book = 1; book <= 4; ++book)
        for (int chapter = 1; chapter <= 250; ++chapter)
            text += "x\t" + std::to_string(book) + "\t" + std::to_string(chapter) + "\t1\ta\r\n";
    TempFolder folder;
    CompileOptions options;
    for (int book = 1; book <= 66; ++book) options.BookList.push_back("Book " + std::to_string(book));
    options.BibleTextFile = folder.Write("text.txt", text);
    const auto lineAfterLine = PagesOf(options, false, BibleTextFile::DefaultBlockSize);
    ASSERT_EQ(lineAfterLine.size(), 1000u);
    // The pause changes when the pages are taken but not what they hold, so a page lost, doubled
    // or overwritten while the thread waits shows as a difference.
    EXPECT_EQ(PagesOf(options, true, BibleTextFile::DefaultBlockSize, std::chrono::milliseconds(50)),
              lineAfterLine);
}

TEST(PageReader, AFileThatCannotBeOpenedFailsTheFirstPage) {
    TempFolder folder;
    CompileOptions options;
    options.BibleTextFile = folder.folder() + "missing.txt";
    for (bool onThread : {false, true}) {
        // Making the reader does not throw in either mode; the missing file shows as the failure
        // of the first page.
        PageReader reader(options, onThread);
        const ReadPage page = reader.Next();
        ASSERT_TRUE(page.failure);
        EXPECT_EQ(page.failure->number(), FailureNumber::FileNotFound);
        EXPECT_EQ(page.pageCountAtFailure, 2);
        EXPECT_FALSE(page.next);
    }
}

}  // namespace
}  // namespace quillpress
