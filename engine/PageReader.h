#pragma once

// Reads a translation's text file page by page for the compile: finds where each chapter page
// ends, and hands over each page's verses, split, with what opens the next page. The file is read
// line after line, on the caller's thread or on one thread of its own that reads pages ahead while
// the compile makes the pages' files and takes pages back; reading on more threads, in chunks
// joined in file order, bought nothing more (docs/speed.md, The threads weighed). The reading
// stops at its first failure, which belongs to the page being read.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/BibleText.h"
#include "engine/CompileOptions.h"
#include "errors/Failure.h"

namespace quillpress {

// How a chapter page opens: what the line that opens it says, and the page count then.
struct PageStart {
    std::string statusText;  // "Compiling file ..."
    std::int16_t pageCount = 0;
    std::string bookName;
    int bookNumber = 0;
    int chapter = 0;
    std::string chapterField;
};

// One page as the reading found it.
struct ReadPage {
    PageVerses verses;
    // Reading stopped inside the page: the page is started and its verses so far written, then it
    // fails with this, the page count then being pageCountAtFailure.
    std::optional<Failure> failure;
    std::int16_t pageCountAtFailure = 0;
    std::exception_ptr unexpected;  // anything else that ended the reading, to be thrown again
    std::optional<PageStart> next;  // the page the next line opens; none at the end or a failure
    std::int16_t pagesRead = 0;     // the page count as far as the reading has gone
};

class PageReader {
public:
    // The page count before the first line: the first chapter page and the index page.
    static constexpr std::int16_t PagesCountedFirst = 2;

    // The first page (the start book's chapter 1) is open already; the text file is opened here,
    // and a file that cannot be opened fails the first page. The file is read in blocks of
    // `blockBytes`, on a thread of its own when `onThread` (and one can be started), else as Next
    // comes to each page.
    PageReader(const CompileOptions& options, bool onThread,
               std::size_t blockBytes = BibleTextFile::DefaultBlockSize);
    ~PageReader();  // stops the reading where it is
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;

    // The next page, once it is read; after one without `next`, nothing more.
    ReadPage Next();
    // The room of a page's verses, for a later page to use again.
    void GiveBack(PageVerses verses);

private:
    ReadPage ReadNext();
    void Run();
    void ReadLines();
    PageStart OpenPage(int bookNumber, int chapter, std::string_view chapterField);
    ReadPage EndPage(std::optional<PageStart> next);
    void FailPage(std::optional<Failure> failure, std::exception_ptr unexpected);

    const CompileOptions& m_options;
    std::optional<BibleTextFile> m_file;
    std::optional<Failure> m_openFailure;
    FieldNumber m_bookNumber, m_chapterNumber;
    // The last line's book field, chapter number and book and chapter fields as they stand (a
    // line that repeats them changes nothing); none before the first line.
    std::optional<std::string> m_previousBook;
    int m_previousChapter = 0;
    std::string m_lastFields;
    int m_lastBook = 0;

    ReadPage m_page;                  // the page being read
    std::optional<ReadPage> m_ended;  // a page ended by the line that opened the one being read
    std::int16_t m_pagesRead = PagesCountedFirst;
    bool m_stopped = false;  // the reading ended: the page being read is the last

    // Pages read ahead on the reading thread, handed over PagesAtATime at a time under one mutex:
    // the reading waits once MostAhead wait for the compile, and the compile waits for a page only
    // when none is left; each side is woken only when it waits.
    static constexpr std::size_t MostAhead = 256;
    static constexpr std::size_t PagesAtATime = 8;
    std::mutex m_mutex;
    std::condition_variable m_room, m_pagesReady;
    std::vector<ReadPage> m_ready;                   // read, not yet taken; under m_mutex
    bool m_readerWaits = false, m_stopping = false;  // under m_mutex
    std::atomic<bool> m_compileWaits{false};
    std::vector<ReadPage> m_taken;  // taken by the compile, from m_next on still to hand out
    std::size_t m_next = 0;
    static constexpr std::size_t MostSpare = 16;
    std::vector<PageVerses> m_spare;  // given back and handed over to the reading; under m_mutex
    std::vector<PageVerses> m_given;  // given back, not yet handed over
    std::vector<PageVerses> m_reuse;  // taken over by the reading
    std::thread m_thread;
};

}  // namespace quillpress
