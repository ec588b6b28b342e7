/*
 * Reads a tab-separated verse file line by line through one growing buffer, and turns lines into
 * fields, page records and 16-bit numbers. ReadLine and SkipLine look for the next LF among the
 * buffered bytes and call Fill when there is none. Lines, and the fields SplitVerseLine cuts from
 * them, are views into that buffer, so they must be used or copied, as PageVerses::Add does,
 * before the next read.
 */
#include "engine/BibleText.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "errors/Failure.h"
#include "platform/FileSystem.h"

namespace quillpress {

// Cuts the text off at the last tab, then takes the other fields from the front. With a, b, c, d,
// e, f between tabs, a is dropped, b is the book, c the chapter, "d<tab>e" the verse and f the
// text.
VerseLine SplitVerseLine(std::string_view line) {
    VerseLine verse;
    // memrchr rather than rfind: the verse text, the longest field, is searched from its end.
    const void* lastTab = line.empty() ? nullptr : ::memrchr(line.data(), '\t', line.size());
    if (!lastTab) throw Failure(FailureNumber::InvalidCall);
    const size_t last = static_cast<size_t>(static_cast<const char*>(lastTab) - line.data());
    verse.VerseText = line.substr(last + 1);
    std::string_view rest = line.substr(0, last);

    size_t first = rest.find('\t');
    if (first == std::string_view::npos) throw Failure(FailureNumber::InvalidCall);
    rest.remove_prefix(first + 1);

    size_t afterBook = rest.find('\t');
    if (afterBook == std::string_view::npos) throw Failure(FailureNumber::InvalidCall);
    verse.BookField = rest.substr(0, afterBook);
    rest.remove_prefix(afterBook + 1);

    size_t afterChapter = rest.find('\t');
    // A line with only three tabs gets as far as this check: the last tab went to the text, the
    // other two to the dropped field and the book.
    if (afterChapter == std::string_view::npos) throw Failure(FailureNumber::InvalidCall);
    verse.ChapterField = rest.substr(0, afterChapter);
    verse.VerseField = rest.substr(afterChapter + 1);
    return verse;
}

// Stores lengths without separators: chapter "3", verse "16" and text "For" add "316For" and the
// lengths 1, 2, 3. ForEach relies on this order to cut them apart again.
void PageVerses::Add(int book, const VerseLine& verse) {
    verses.push_back({static_cast<std::uint32_t>(verse.ChapterField.size()),
                      static_cast<std::uint32_t>(verse.VerseField.size()),
                      static_cast<std::uint32_t>(verse.VerseText.size()), static_cast<std::int16_t>(book)});
    fields.append(verse.ChapterField).append(verse.VerseField).append(verse.VerseText);
}

// Lengths, unlike offsets, stay right when the two texts are joined.
void PageVerses::Append(const PageVerses& more) {
    verses.insert(verses.end(), more.verses.begin(), more.verses.end());
    fields.append(more.fields);
}

std::int16_t ToInteger16(std::string_view text) {
    // Plain digits, the form of every number in a text file, need no floating point.
    if (!text.empty() && text.size() <= 5) {
        int value = 0;
        size_t digits = 0;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
            value = value * 10 + (text[digits++] - '0');
        // Text such as "12.5" stops the digit loop early and is parsed afresh below.
        if (digits == text.size()) {
            if (value > 32767) throw Failure(FailureNumber::Overflow);
            return static_cast<std::int16_t>(value);
        }
    }
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);

    // The form is checked by hand because strtod would also take "1e5", "0x10" or "inf". "5." and
    // ".5" pass; a lone "." has no digit and fails.
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    if (digits == 0 || i != text.size()) throw Failure(FailureNumber::TypeMismatch);

    // Rounding comes before the range check, so 32767.4 gives 32767 while 32767.5 becomes 32768
    // and overflows.
    double value = std::nearbyint(std::strtod(std::string(text).c_str(), nullptr));
    if (value < -32768.0 || value > 32767.0) throw Failure(FailureNumber::Overflow);
    return static_cast<std::int16_t>(value);
}

// The caller owns the returned descriptor and must close it.
int BibleTextFile::Open(const std::string& path) {
    int error = 0;
    // The host names its files without regard to letter case.
    const int fd = OpenRegularFile(ResolveHostPath(path), error);
    if (fd < 0) throw FailureFromErrno(error);
    return fd;
}

BibleTextFile::BibleTextFile(const std::string& path, size_t blockSize) : m_fd(Open(path)) {
    m_buffer.resize(std::max<size_t>(blockSize, 1));
}

BibleTextFile::BibleTextFile(int fd, std::uint64_t offset, size_t blockSize)
    : m_fd(fd), m_ownsFd(false), m_readAt(offset), m_bufferStart(offset) {
    // At least one byte, since doubling an empty buffer would leave it empty and a read of zero
    // bytes looks like the end of the file.
    m_buffer.resize(std::max<size_t>(blockSize, 1));
}

BibleTextFile::~BibleTextFile() { Close(); }

void BibleTextFile::Seek(std::uint64_t offset) {
    m_readAt = m_bufferStart = offset;
    m_next = m_filled = 0;
    // Without this, Fill would refuse to read again after an earlier end of file.
    m_atEnd = false;
}

bool BibleTextFile::SkipLine() {
    if (m_fd < 0) throw Failure(FailureNumber::BadFileName);
    for (;;) {
        const void* end = ::memchr(m_buffer.data() + m_next, '\n', m_filled - m_next);
        if (end) {
            m_next = static_cast<size_t>(static_cast<const char*>(end) - m_buffer.data()) + 1;
            return true;
        }
        // Nothing of what was read is kept: the buffer is filled afresh.
        m_bufferStart += m_filled;
        // With nothing pending, Fill has no reason to grow the buffer, so a skipped line of any
        // length needs no extra memory.
        m_next = m_filled = 0;
        if (!Fill()) return false;
    }
}

bool BibleTextFile::Fill() {
    if (m_atEnd) return false;
    // What is left goes to the front. A line that fills more than half the buffer makes it grow,
    // so that every read brings at least half a buffer and a long line costs amortised linear time.
    std::copy(m_buffer.begin() + static_cast<std::ptrdiff_t>(m_next),
              m_buffer.begin() + static_cast<std::ptrdiff_t>(m_filled), m_buffer.begin());
    m_filled -= m_next;
    // Moves with m_next, so m_bufferStart + m_next still names the same byte of the file.
    m_bufferStart += m_next;
    m_next = 0;
    // A 65536-byte buffer with 40000 bytes pending doubles to 131072, leaving room for 91072.
    if (m_filled > m_buffer.size() / 2) {
        try {
            m_buffer.resize(m_buffer.size() * 2);
        } catch (const std::bad_alloc&) {
            throw Failure(FailureNumber::OutOfMemory);
        } catch (const std::length_error&) {
            throw Failure(FailureNumber::OutOfMemory);
        }
    }
    for (;;) {
        // pread leaves the descriptor's own position alone, so readers sharing it do not disturb
        // each other.
        const ssize_t n = ::pread(m_fd, m_buffer.data() + m_filled, m_buffer.size() - m_filled,
                                  static_cast<off_t>(m_readAt));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FailureFromErrno(errno);
        if (n == 0) m_atEnd = true;
        m_filled += static_cast<size_t>(n);
        m_readAt += static_cast<std::uint64_t>(n);
        return n > 0;
    }
}

bool BibleTextFile::ReadLine(std::string_view& line) {
    if (m_fd < 0) throw Failure(FailureNumber::BadFileName);
    // Where the search for the line end goes on: the bytes before it hold none.
    size_t searched = m_next;
    for (;;) {
        const void* end = ::memchr(m_buffer.data() + searched, '\n', m_filled - searched);
        std::string_view read;
        m_lineStart = m_bufferStart + m_next;
        if (end) {
            const char* start = m_buffer.data() + m_next;
            read = std::string_view(start, static_cast<size_t>(static_cast<const char*>(end) - start));
            m_next += read.size() + 1;
        } else {
            // Every byte left has been searched; Fill moves them to the front.
            const size_t pending = m_filled - m_next;
            if (Fill()) {
                // Only the newly read bytes are searched; starting from the front each time would
                // rescan a long line at every read.
                searched = pending;
                continue;
            }
            // A file that ends in LF yields no extra empty line here.
            if (m_next == m_filled) return false;
            read = std::string_view(m_buffer.data() + m_next,
                                    m_filled - m_next);  // a last line without line end
            m_next = m_filled;
        }
        // Drops a single CR, also from a last line without LF. m_next is already past it, so
        // positions are unaffected.
        if (!read.empty() && read.back() == '\r') read.remove_suffix(1);
        line = read;
        return true;
    }
}

// May be called twice, as the destructor does after an explicit call. Later reads throw because
// m_fd is negative.
void BibleTextFile::Close() {
    if (m_fd >= 0 && m_ownsFd) ::close(m_fd);
    m_fd = -1;
    // Swapping frees the memory, which clear() would keep.
    std::vector<char>().swap(m_buffer);
    m_next = m_filled = 0;
}

}  // namespace quillpress
