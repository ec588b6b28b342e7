#include "engine/PageReader.h"

#include <chrono>
#include <new>
#include <stdexcept>
#include <utility>

#include "engine/PageParts.h"
#include "library/ChapterIndex.h"

namespace quillpress {
namespace {

// Either side waits for the other by napping: waking a thread costs the waker more than the
// compile gains from being woken at once, and the reading keeps a page or more ahead.
void Nap() { std::this_thread::sleep_for(std::chrono::microseconds(20)); }

// A later page opens on every change of book (as text) or chapter (as a number), unless the
// previous book is a number equal to 0: the pages of such a book run on into the next one.
bool OpensPage(const std::string& previousBook) {
    try {
        return ToInteger16(previousBook) != 0;
    } catch (const Failure&) {
        return true;
    }
}

}  // namespace

PageReader::PageReader(const CompileOptions& options, bool ownThread) : m_options(options) {
    if (ownThread) m_thread = std::thread([this] { Run(); });
}

PageReader::~PageReader() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    if (m_thread.joinable()) m_thread.join();
}

ReadPage PageReader::Next() {
    if (!m_thread.joinable()) return m_ended ? ReadPage{} : ReadOne();
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (!m_ready.empty()) {
                ReadPage page = std::move(m_ready.front());
                m_ready.pop_front();
                return page;
            }
        }
        Nap();
    }
}

void PageReader::GiveBack(std::string lines) {
    std::lock_guard lock(m_mutex);
    m_spare.push_back(std::move(lines));
}

std::string PageReader::SpareLines() {
    std::lock_guard lock(m_mutex);
    if (m_spare.empty()) return {};
    std::string lines = std::move(m_spare.back());
    m_spare.pop_back();
    lines.clear();
    return lines;
}

void PageReader::Run() {
    for (bool last = false; !last;) {
        ReadPage page = ReadOne();
        last = !page.next;
        for (;;) {
            {
                std::lock_guard lock(m_mutex);
                if (m_stopping) return;
                if (m_ready.size() < kReadAhead) {
                    m_ready.push_back(std::move(page));
                    break;
                }
            }
            Nap();
        }
    }
}

// Reads up to the line that opens the next page, which goes into that page; a page ends as well
// at the end of the text and at a failure of the reading.
ReadPage PageReader::ReadOne() {
    try {
        if (!m_file) m_file.emplace(m_options.BibleTextFile);
        for (;;) {
            std::string_view line;
            if (!m_file->ReadLine(line)) return EndPage(std::nullopt);
            std::optional<PageStart> opened = PageOpenedBy(line);
            if (!opened) {
                m_reading.lines.append(line).push_back('\n');
                continue;
            }
            ReadPage done = EndPage(std::move(opened));
            m_reading.lines.append(line).push_back('\n');
            return done;
        }
    } catch (const Failure& failure) {
        return Fail(failure);
    } catch (const std::bad_alloc&) {
        return Fail(Failure(FailureNumber::OutOfMemory));
    } catch (const std::length_error&) {
        return Fail(Failure(FailureNumber::OutOfMemory));
    } catch (...) {
        ReadPage page = EndPage(std::nullopt);
        page.unexpected = std::current_exception();
        return page;
    }
}

std::optional<PageStart> PageReader::PageOpenedBy(std::string_view line) {
    // The page's thread splits the line again, for its verse; here only where pages end matters.
    const LeadingFields verse = SplitLeadingFields(line);
    // Most lines repeat the book and chapter of the line before, as text: nothing changes then.
    const std::string_view fields(
        verse.BookField.data(), static_cast<std::size_t>(verse.ChapterField.data() - verse.BookField.data()) +
                                    verse.ChapterField.size());
    if (fields == m_lastFields) return std::nullopt;
    const int chapter = m_chapterNumber.Of(verse.ChapterField);
    const int book = m_bookNumber.Of(verse.BookField);
    if (book < 0 || book >= BookTableSize) throw Failure(FailureNumber::SubscriptOutOfRange);
    // The first line goes into the page open before the reading.
    const bool changed =
        m_previousBook && (*m_previousBook != verse.BookField || chapter != m_previousChapter);
    std::optional<PageStart> opened;
    if (changed && OpensPage(*m_previousBook)) opened = OpenPage(verse.ChapterField, book, chapter);
    m_previousChapter = chapter;
    if (changed || !m_previousBook) m_previousBook = verse.BookField;
    m_lastFields.assign(fields);
    return opened;
}

PageStart PageReader::OpenPage(std::string_view chapterField, int bookNumber, int chapter) {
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
    ReadPage page = std::move(m_reading);
    page.pagesRead = m_pagesRead;
    page.next = std::move(next);
    m_reading = ReadPage{};
    if (page.next)
        m_reading.lines = SpareLines();
    else
        m_ended = true;
    return page;
}

ReadPage PageReader::Fail(const Failure& failure) {
    ReadPage page = EndPage(std::nullopt);
    page.failure = failure;
    page.pageCountAtFailure = m_pagesRead;
    return page;
}

}  // namespace quillpress
