#include "engine/PageReader.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/PageParts.h"
#include "host/ChapterIndex.h"

namespace quillpress {
namespace {

// Either side waits for the other by napping: waking a thread costs the waker more than the
// compile gains from being woken at once, and the reading keeps chunks ahead.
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

// The book and chapter fields with the tab between: a line that repeats them repeats the book
// and chapter of the line before.
std::string_view BookAndChapter(const VerseLine& fields) {
    const auto length = static_cast<std::size_t>(fields.ChapterField.data() - fields.BookField.data());
    return {fields.BookField.data(), length + fields.ChapterField.size()};
}

}  // namespace

PageReader::PageReader(const CompileOptions& options, unsigned threads, std::uint64_t chunkBytes)
    : m_options(options), m_chunkBytes(std::max<std::uint64_t>(chunkBytes, 1)) {
    try {
        m_fd = BibleTextFile::Open(options.BibleTextFile);
    } catch (const Failure& failure) {
        m_openFailure = failure;
    }
    if (m_openFailure) return;
    for (unsigned i = 0; i < threads; ++i) {
        try {
            m_threads.emplace_back([this] { Run(); });
        } catch (const std::system_error&) {
            break;  // the threads there are read on; with none, Next reads
        }
    }
}

PageReader::~PageReader() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    for (std::thread& thread : m_threads) thread.join();
    m_ownReading.file.reset();
    if (m_fd >= 0) ::close(m_fd);
}

unsigned PageReader::DefaultThreads(unsigned pageThreads) {
    if (pageThreads == 0) return 0;
    return pageThreads >= 3 ? 2 : 1;
}

void PageReader::GiveBack(PageVerses verses) {
    std::lock_guard lock(m_mutex);
    // A few: pages come back about as fast as new ones are read, and more would only hold memory.
    if (m_spare.size() < MostSpare) m_spare.push_back(std::move(verses));
}

PageVerses PageReader::SpareVerses() {
    std::lock_guard lock(m_mutex);
    if (m_spare.empty()) return {};
    PageVerses verses = std::move(m_spare.back());
    m_spare.pop_back();
    verses.clear();
    return verses;
}

// ---- reading chunks -----------------------------------------------------------------------------

void PageReader::Run() {
    ChunkReading reading;
    for (;;) {
        std::uint64_t index = 0;
        for (;;) {
            {
                std::lock_guard lock(m_mutex);
                if (m_stopping || m_noMoreChunks) return;
                if (m_nextToRead < m_firstChunk + ChunksAhead) {
                    index = m_nextToRead++;
                    m_chunks.emplace_back();
                    break;
                }
            }
            Nap();
        }
        Chunk chunk;
        ReadChunk(index, chunk, reading);
        std::lock_guard lock(m_mutex);
        if (chunk.Stops()) m_noMoreChunks = true;
        chunk.ready = true;
        m_chunks[index - m_firstChunk] = std::move(chunk);
    }
}

void PageReader::NoteNoLineStarts(std::uint64_t from, std::uint64_t to) {
    std::lock_guard lock(m_mutex);
    if (to > m_gap.second) m_gap = {from, to};
}

// The chunk holds the lines that start in its bytes; a failure of the reading ends its last piece.
void PageReader::ReadChunk(std::uint64_t index, Chunk& chunk, ChunkReading& reading) {
    const std::uint64_t start = index * m_chunkBytes;
    const std::uint64_t end = start + m_chunkBytes;
    chunk.pieces.emplace_back();
    try {
        if (m_openFailure) throw *m_openFailure;
        if (!reading.file) reading.file.emplace(m_fd, 0);
        BibleTextFile& file = *reading.file;
        std::pair<std::uint64_t, std::uint64_t> gap;
        {
            std::lock_guard lock(m_mutex);
            gap = m_gap;
        }
        const bool inGap = gap.first <= start && start < gap.second;
        if (inGap && end <= gap.second) return;  // inside a line that starts before the chunk
        const std::optional<std::uint64_t> nextLine = std::exchange(reading.nextLine, std::nullopt);
        if (nextLine && *nextLine >= start) {
            if (*nextLine >= end) {  // the chunk holds no line start
                reading.nextLine = nextLine;
                return;
            }
            // The file stands at the chunk's first line already.
        } else if (index == 0) {
            file.Seek(0);
        } else if (inGap) {
            file.Seek(gap.second);  // a line starts there
        } else {
            // The line holding the byte before the chunk is an earlier chunk's.
            file.Seek(start - 1);
            if (!file.SkipLine()) {
                chunk.endOfFile = true;
                return;
            }
        }
        ReadLines(end, chunk, reading);
    } catch (const Failure& failure) {
        chunk.pieces.back().failure = failure;
    } catch (const std::bad_alloc&) {
        chunk.pieces.back().failure = Failure(FailureNumber::OutOfMemory);
    } catch (const std::length_error&) {
        chunk.pieces.back().failure = Failure(FailureNumber::OutOfMemory);
    } catch (...) {
        chunk.pieces.back().unexpected = std::current_exception();
    }
}

void PageReader::ReadLines(std::uint64_t end, Chunk& chunk, ChunkReading& reading) {
    BibleTextFile& file = *reading.file;
    std::optional<std::string> previousBook;
    int previousChapter = 0;
    std::string lastFields;
    int lastBook = 0;
    std::string_view line;
    for (;;) {
        if (!file.ReadLine(line)) {
            chunk.endOfFile = true;
            break;
        }
        if (file.LineStart() >= end) {
            if (file.LineStart() > end) NoteNoLineStarts(end, file.LineStart());
            file.UnreadLine();
            reading.nextLine = file.LineStart();
            break;
        }
        // Nothing changes on a line that repeats the book and chapter of the line before.
        const VerseLine verse = SplitVerseLine(line);
        const std::string_view fields = BookAndChapter(verse);
        int book = lastBook;
        if (!previousBook || fields != lastFields) {
            const int chapter = reading.chapterNumber.Of(verse.ChapterField);
            book = reading.bookNumber.Of(verse.BookField);
            if (book < 0 || book >= BookTableSize) throw Failure(FailureNumber::SubscriptOutOfRange);
            LineFields here{std::string(verse.BookField), book, chapter, std::string(verse.ChapterField)};
            if (!previousBook) {
                chunk.first = here;  // whether it opens a page is settled as the chunks are joined
            } else if ((*previousBook != verse.BookField || chapter != previousChapter) &&
                       OpensPage(*previousBook)) {
                Piece piece;
                piece.verses = SpareVerses();
                piece.opener = std::move(here);
                chunk.pieces.push_back(std::move(piece));
            }
            if (!previousBook || *previousBook != verse.BookField)
                previousBook = std::string(verse.BookField);
            previousChapter = chapter;
            lastFields.assign(fields);
            lastBook = book;
        }
        chunk.pieces.back().verses.Add(book, verse);
    }
    if (previousBook) chunk.last = LineFields{*previousBook, 0, previousChapter, {}};
}

// ---- joining them, page by page -----------------------------------------------------------------

PageReader::Chunk PageReader::TakeChunk(std::uint64_t index) {
    if (m_threads.empty()) {
        Chunk chunk;
        ReadChunk(index, chunk, m_ownReading);
        return chunk;
    }
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_firstChunk == index && !m_chunks.empty() && m_chunks.front().ready) {
                Chunk chunk = std::move(m_chunks.front());
                m_chunks.pop_front();
                ++m_firstChunk;
                return chunk;
            }
        }
        Nap();
    }
}

ReadPage PageReader::Next() {
    if (m_failedPage) {
        m_failedPage = false;
        return EndPage(std::nullopt);
    }
    for (;;) {
        if (!m_chunk) {
            m_chunk = TakeChunk(m_chunkIndex++);
            m_piece = 0;
        }
        Chunk& chunk = *m_chunk;
        while (m_piece < chunk.pieces.size()) {
            Piece& piece = chunk.pieces[m_piece];
            // The chunk's first piece opens a page only where its first line opens one.
            std::optional<LineFields> opener;
            if (m_piece > 0) {
                opener = std::move(piece.opener);
            } else if (chunk.first && m_previous &&
                       (m_previous->book != chunk.first->book ||
                        m_previous->chapter != chunk.first->chapter) &&
                       OpensPage(m_previous->book)) {
                opener = chunk.first;
            }
            ++m_piece;
            ReadPage done;
            if (JoinPiece(piece, opener, done)) return done;
        }
        if (chunk.last) m_previous = std::move(chunk.last);
        const bool endOfFile = chunk.endOfFile;
        m_chunk.reset();
        if (endOfFile) return EndPage(std::nullopt);
    }
}

// Adds the piece to the page being joined, or ends that page and starts the next with it; true
// when a page ended (it is in `done`).
bool PageReader::JoinPiece(Piece& piece, const std::optional<LineFields>& opener, ReadPage& done) {
    bool ended = false;
    if (opener) {
        std::optional<PageStart> start;
        try {
            start = OpenPage(*opener);
        } catch (const Failure& failure) {
            FailPage(failure, nullptr);
        } catch (const std::bad_alloc&) {
            FailPage(Failure(FailureNumber::OutOfMemory), nullptr);
        } catch (const std::length_error&) {
            FailPage(Failure(FailureNumber::OutOfMemory), nullptr);
        }
        done = EndPage(std::move(start));
        if (!done.next) return true;  // the failure is the page's being read
        m_page.verses = std::move(piece.verses);
        ended = true;
    } else if (m_page.verses.empty()) {
        std::swap(m_page.verses, piece.verses);
    } else {
        m_page.verses.Append(piece.verses);
        GiveBack(std::move(piece.verses));
    }
    if (piece.failure || piece.unexpected) {
        FailPage(piece.failure, piece.unexpected);
        if (ended) {
            m_failedPage = true;  // handed over by the next call
        } else {
            done = EndPage(std::nullopt);
            return true;
        }
    }
    return ended;
}

PageStart PageReader::OpenPage(const LineFields& opener) {
    if (m_pagesRead == INT16_MAX) throw Failure(FailureNumber::Overflow);
    ++m_pagesRead;
    PageStart start;
    start.bookName = BookEntry(m_options.BookList, static_cast<long>(opener.bookNumber) - 1);
    start.statusText = "Compiling file " + std::to_string(m_pagesRead) + " " + start.bookName;
    start.pageCount = m_pagesRead;
    start.bookNumber = opener.bookNumber;
    start.chapter = opener.chapter;
    start.chapterField = opener.chapterField;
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
    m_page.failure = std::move(failure);
    m_page.unexpected = std::move(unexpected);
    m_page.pageCountAtFailure = m_pagesRead;
}

}  // namespace quillpress
