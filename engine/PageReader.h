#pragma once

// Reads a translation's text file page by page for the compile: finds where each chapter page
// ends, and hands over each page's verses, split, with what opens the next page.
//
// The file is read in chunks of a fixed number of bytes, each holding the lines that start in
// it; on threads of their own, several chunks are read side by side while the compile makes the
// pages' files and takes pages back (which together cost about what reading does on one thread).
// Whether a chunk's first line opens a page, and every page's count, is settled as the chunks are
// joined in file order, so that pages, counts and failures are exactly those of reading the file
// line after line: the reading stops at its first failure, which belongs to the page being read.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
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
    // Chunks large enough that threads reading side by side seldom wait on each other; without
    // threads, small, as a chunk's pages are held until the compile comes to them.
    static constexpr std::uint64_t ChunkBytes(unsigned threads) {
        return threads > 0 ? std::uint64_t{256} << 10 : std::uint64_t{16} << 10;
    }
    // The page count before the first line: the first chapter page and the index page.
    static constexpr std::int16_t PagesCountedFirst = 2;

    // The first page (the start book's chapter 1) is open already; the text file is opened here,
    // and a file that cannot be opened fails the first page. With 0 threads each chunk is read
    // when Next comes to it.
    PageReader(const CompileOptions& options, unsigned threads, std::uint64_t chunkBytes);
    ~PageReader();  // stops the reading where it is
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;

    // Readers worth having beside page threads: the reading keeps up with them on two.
    static unsigned DefaultThreads(unsigned pageThreads);

    // The next page, once it is read; after one without `next`, nothing more.
    ReadPage Next();
    // The room of a page's verses, for a later page to use again.
    void GiveBack(PageVerses verses);

private:
    // A line's book and chapter as the reading compares them.
    struct LineFields {
        std::string book;  // the book field as text
        int bookNumber = 0;
        int chapter = 0;
        std::string chapterField;
    };
    // Lines of one chunk that belong to one page: the first piece continues the page the chunk
    // starts in (unless the chunk's first line opens a page), each later one opens a page.
    struct Piece {
        PageVerses verses;
        std::optional<LineFields> opener;  // the line that opened it, for all but the first piece
        std::optional<Failure> failure;    // the reading stopped after these lines
        std::exception_ptr unexpected;
    };
    struct Chunk {
        std::vector<Piece> pieces;
        std::optional<LineFields> first;  // the chunk's first line, read whole
        std::optional<LineFields> last;   // its last line
        bool endOfFile = false;
        bool ready = false;
        bool Stops() const {
            return endOfFile || (!pieces.empty() && (pieces.back().failure || pieces.back().unexpected));
        }
    };
    // What a thread reading chunks keeps from line to line.
    struct ChunkReading {
        std::optional<BibleTextFile> file;
        FieldNumber bookNumber, chapterNumber;
        // The file stands at the first line after the last chunk read, which starts here: a
        // reader that reads the chunks one after the other reads every byte once.
        std::optional<std::uint64_t> nextLine;
    };

    void ReadChunk(std::uint64_t index, Chunk& chunk, ChunkReading& reading);
    void ReadLines(std::uint64_t end, Chunk& chunk, ChunkReading& reading);
    void NoteNoLineStarts(std::uint64_t from, std::uint64_t to);
    Chunk TakeChunk(std::uint64_t index);
    void Run();
    bool JoinPiece(Piece& piece, const std::optional<LineFields>& opener, ReadPage& done);
    PageStart OpenPage(const LineFields& opener);
    ReadPage EndPage(std::optional<PageStart> next);
    void FailPage(std::optional<Failure> failure, std::exception_ptr unexpected);
    PageVerses SpareVerses();

    const CompileOptions& m_options;
    const std::uint64_t m_chunkBytes;
    int m_fd = -1;
    std::optional<Failure> m_openFailure;
    // Bytes where no line starts, as a chunk read found (a line longer than a chunk): from, to.
    std::pair<std::uint64_t, std::uint64_t> m_gap{0, 0};

    // The joining, on the caller's thread.
    ChunkReading m_ownReading;             // reads the chunks without threads
    ReadPage m_page;                       // the page being joined
    std::optional<LineFields> m_previous;  // the last line joined
    std::int16_t m_pagesRead = PagesCountedFirst;
    std::uint64_t m_chunkIndex = 0;
    std::optional<Chunk> m_chunk;
    std::size_t m_piece = 0;
    bool m_failedPage = false;  // the page being joined failed, to be handed over next

    // Chunks read ahead on threads of their own, at most ChunksAhead past the one being joined.
    static constexpr std::uint64_t ChunksAhead = 4;
    std::mutex m_mutex;
    std::deque<Chunk> m_chunks;  // the chunks from m_firstChunk on, read or being read
    std::uint64_t m_firstChunk = 0;
    std::uint64_t m_nextToRead = 0;
    bool m_noMoreChunks = false;  // a chunk read ends the reading: none after it is read
    bool m_stopping = false;
    static constexpr std::size_t MostSpare = 16;
    std::vector<PageVerses> m_spare;
    std::vector<std::thread> m_threads;
};

}  // namespace quillpress
