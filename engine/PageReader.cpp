#include "engine/PageReader.h"

#include <exception>
#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/PageParts.h"
#include "host/ChapterIndex.h"

namespace quillpress {
namespace {

// A later page opens on every change of book (as text) or chapter (as a number), unless the
// previous book is a number equal to 0: the pages of such a book run on into the next one.
bool OpensPage(const std::string& previousBook) {
    try {
        return ToInteger16(previousBook) != 0;
    } catch (const Failure&) {
        return true;
    }
}

// The book and chapter fields with the tab between: a line that repeats them repeats the book
// and chapter of the line before.
std::string_view BookAndChapter(const VerseLine& fields) {
    const auto length = static_cast<std::size_t>(fields.ChapterField.data() - fields.BookField.data());
    return {fields.BookField.data(), length + fields.ChapterField.size()};
}

}  // namespace

PageReader::PageReader(const CompileOptions& options, bool onThread, std::size_t blockBytes)
    : m_options(options) {
    try {
        m_file.emplace(options.BibleTextFile, blockBytes);
    } catch (const Failure& failure) {
        m_openFailure = failure;
    } catch (const std::bad_alloc&) {
        m_openFailure = Failure(FailureNumber::OutOfMemory);
    } catch (const std::length_error&) {
        m_openFailure = Failure(FailureNumber::OutOfMemory);
    }
    if (!onThread) return;
    try {
        m_ready.reserve(MostAhead + PagesAtATime);
        m_taken.reserve(MostAhead + PagesAtATime);
        m_thread = std::thread([this] { Run(); });
    } catch (const std::exception&) {
        // No thread, or no room for the pages ahead: Next reads.
    }
}

PageReader::~PageReader() {
    if (!m_thread.joinable()) return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_room.notify_one();
    m_thread.join();
}

void PageReader::GiveBack(PageVerses verses) {
    // A few: pages come back about as fast as new ones are read, and more would only hold memory.
    // They go over to the reading a handful at a time, in one turn of the lock.
    m_given.push_back(std::move(verses));
    if (m_given.size() < PagesAtATime) return;
    std::lock_guard lock(m_mutex);
    for (PageVerses& given : m_given)
        if (m_spare.size() < MostSpare) m_spare.push_back(std::move(given));
    m_given.clear();
}

ReadPage PageReader::Next() {
    if (!m_thread.joinable()) return ReadNext();
    if (m_next == m_taken.size()) {
        m_taken.clear();
        m_next = 0;
        std::unique_lock lock(m_mutex);
        if (m_ready.empty()) {
            m_compileWaits.store(true, std::memory_order_relaxed);
            m_pagesReady.wait(lock, [&] { return !m_ready.empty(); });
            m_compileWaits.store(false, std::memory_order_relaxed);
        }
        std::swap(m_ready, m_taken);  // every page read so far, in one turn of the lock
        const bool wake = m_readerWaits;
        lock.unlock();
        if (wake) m_room.notify_one();
    }
    return std::move(m_taken[m_next++]);
}

// The reading thread: every page, in order, until the last (which has no `next`). Pages are handed
// over a handful at a time, or at once when the compile waits for one.
void PageReader::Run() {
    std::vector<ReadPage> batch;
    for (;;) {
        batch.push_back(ReadNext());
        const bool last = !batch.back().next;
        if (!last && batch.size() < PagesAtATime && !m_compileWaits.load(std::memory_order_relaxed)) continue;
        std::unique_lock lock(m_mutex);
        if (m_ready.size() >= MostAhead) {
            m_readerWaits = true;
            m_room.wait(lock, [&] { return m_stopping || m_ready.size() < MostAhead; });
            m_readerWaits = false;
        }
        if (m_stopping) return;
        for (ReadPage& page : batch) m_ready.push_back(std::move(page));
        lock.unlock();
        batch.clear();
        if (m_compileWaits.load(std::memory_order_relaxed)) m_pagesReady.notify_one();
        if (last) return;
    }
}

ReadPage PageReader::ReadNext() {
    if (!m_stopped) ReadLines();
    if (m_ended) {
        ReadPage page = std::move(*m_ended);
        m_ended.reset();
        return page;
    }
    return EndPage(std::nullopt);
}

// Reads lines into the page being read until a line opens the next page (the page it ended is
// then in m_ended) or the reading stops, at the end of the file or at its first failure.
void PageReader::ReadLines() {
    try {
        if (m_openFailure) throw *m_openFailure;
        std::string_view line;
        while (!m_ended) {
            if (!m_file->ReadLine(line)) {
                m_stopped = true;
                return;
            }
            // Nothing changes on a line that repeats the book and chapter of the line before.
            const VerseLine verse = SplitVerseLine(line);
            const std::string_view fields = BookAndChapter(verse);
            int book = m_lastBook;
            if (!m_previousBook || fields != m_lastFields) {
                const int chapter = m_chapterNumber.Of(verse.ChapterField);
                book = m_bookNumber.Of(verse.BookField);
                if (book < 0 || book >= BookTableSize) throw Failure(FailureNumber::SubscriptOutOfRange);
                if (m_previousBook && (*m_previousBook != verse.BookField || chapter != m_previousChapter) &&
                    OpensPage(*m_previousBook)) {
                    PageStart start = OpenPage(book, chapter, verse.ChapterField);
                    m_ended = EndPage(std::move(start));
                    if (m_reuse.empty()) {
                        std::lock_guard lock(m_mutex);
                        std::swap(m_reuse, m_spare);
                    }
                    if (!m_reuse.empty()) {
                        m_page.verses = std::move(m_reuse.back());
                        m_reuse.pop_back();
                        m_page.verses.clear();
                    }
                }
                if (!m_previousBook || *m_previousBook != verse.BookField)
                    m_previousBook = std::string(verse.BookField);
                m_previousChapter = chapter;
                m_lastFields.assign(fields);
                m_lastBook = book;
            }
            m_page.verses.Add(book, verse);
        }
    } catch (const Failure& failure) {
        FailPage(failure, nullptr);
    } catch (const std::bad_alloc&) {
        FailPage(Failure(FailureNumber::OutOfMemory), nullptr);
    } catch (const std::length_error&) {
        FailPage(Failure(FailureNumber::OutOfMemory), nullptr);
    } catch (...) {
        FailPage(std::nullopt, std::current_exception());
    }
}

PageStart PageReader::OpenPage(int bookNumber, int chapter, std::string_view chapterField) {
    if (m_pagesRead == INT16_MAX) throw Failure(FailureNumber::Overflow);
    ++m_pagesRead;
    PageStart start;
    start.bookName = BookEntry(m_options.BookList, static_cast<long>(bookNumber) - 1);
    start.statusText = "Compiling file " + std::to_string(m_pagesRead) + " " + start.bookName;
    start.pageCount = m_pagesRead;
    start.bookNumber = bookNumber;
    start.chapter = chapter;
    start.chapterField = std::string(chapterField);
    return start;
}

ReadPage PageReader::EndPage(std::optional<PageStart> next) {
    ReadPage page = std::move(m_page);
    page.pagesRead = m_pagesRead;
    page.next = std::move(next);
    m_page = ReadPage{};
    return page;
}

void PageReader::FailPage(std::optional<Failure> failure, std::exception_ptr unexpected) {
    m_stopped = true;
    m_page.failure = std::move(failure);
    m_page.unexpected = std::move(unexpected);
    m_page.pageCountAtFailure = m_pagesRead;
}

}  // namespace quillpress
