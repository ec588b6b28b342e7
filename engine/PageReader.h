#pragma once

// Reads a translation's text file page by page for the compile: finds where each chapter page
// ends, and hands over each page's lines with what opens the next page. On a thread of its own
// it reads ahead while the compile makes the pages' files and takes pages back, which together
// cost about what reading does; without one, each page is read when it is asked for.
//
// The reading stops at its first failure, which belongs to the page being read, exactly as the
// compile reading line after line on its own would meet it: nothing the compile does depends on
// how far ahead the reading went.

#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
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
    std::string lines;  // each line of the page as read, ended by LF
    // Reading stopped inside the page: the page is started and its lines so far written, then it
    // fails with this, the page count then being pageCountAtFailure.
    std::optional<Failure> failure;
    std::int16_t pageCountAtFailure = 0;
    std::exception_ptr unexpected;  // anything else that ended the reading, to be thrown again
    std::optional<PageStart> next;  // the page the next line opens; none at the end or a failure
    std::int16_t pagesRead = 0;     // the page count as far as the reading has gone
};

class PageReader {
public:
    // The first page (the start book's chapter 1) is open already; the text file is opened by
    // the reading, so that a file that cannot be opened fails the first page.
    PageReader(const CompileOptions& options, bool ownThread);
    ~PageReader();  // stops the reading where it is
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;

    // The next page, once it is read; after one without `next`, nothing.
    ReadPage Next();
    // The room of a page's lines, for a later page to use again.
    void GiveBack(std::string lines);

private:
    ReadPage ReadOne();
    std::optional<PageStart> PageOpenedBy(std::string_view line);
    PageStart OpenPage(std::string_view chapterField, int bookNumber, int chapter);
    ReadPage EndPage(std::optional<PageStart> next);
    ReadPage Fail(const Failure& failure);
    void Run();
    std::string SpareLines();

    const CompileOptions& m_options;
    std::optional<BibleTextFile> m_file;
    bool m_ended = false;
    std::int16_t m_pagesRead = 2;  // the first chapter page and the index page, counted in advance
    std::optional<std::string> m_previousBook;
    int m_previousChapter = 0;
    FieldNumber m_bookNumber, m_chapterNumber;
    std::string m_lastFields;  // the book and chapter fields of the line before, with the tab between
    ReadPage m_reading;        // the page being read

    // Read ahead on a thread of its own: pages wait in m_ready, at most kReadAhead of them.
    static constexpr std::size_t kReadAhead = 32;
    std::mutex m_mutex;
    std::deque<ReadPage> m_ready;
    std::vector<std::string> m_spare;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace quillpress
