#include "engine/BibleText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "errors/Failure.h"
#include "platform/FileSystem.h"

namespace quillpress {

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
    if (afterChapter == std::string_view::npos) throw Failure(FailureNumber::InvalidCall);
    verse.ChapterField = rest.substr(0, afterChapter);
    verse.VerseField = rest.substr(afterChapter + 1);
    return verse;
}

std::int16_t ToInteger16(std::string_view text) {
    // Plain digits, the form of every number in a text file, need no floating point.
    if (!text.empty() && text.size() <= 5) {
        int value = 0;
        size_t digits = 0;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
            value = value * 10 + (text[digits++] - '0');
        if (digits == text.size()) {
            if (value > 32767) throw Failure(FailureNumber::Overflow);
            return static_cast<std::int16_t>(value);
        }
    }
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);

    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    if (digits == 0 || i != text.size()) throw Failure(FailureNumber::TypeMismatch);

    double value = std::nearbyint(std::strtod(std::string(text).c_str(), nullptr));
    if (value < -32768.0 || value > 32767.0) throw Failure(FailureNumber::Overflow);
    return static_cast<std::int16_t>(value);
}

BibleTextFile::BibleTextFile(const std::string& path) {
    // The host names its files without regard to letter case.
    m_file = std::fopen(ResolveHostPath(path).c_str(), "rbe");
    if (!m_file) throw FailureFromErrno(errno);
    // The file is read from start to end: large reads instead of one per page of memory. (Given
    // no buffer of its own, the C library would keep its page-sized one.)
    constexpr size_t ReadBufferSize = 1 << 16;
    m_readBuffer = std::make_unique<char[]>(ReadBufferSize);
    std::setvbuf(m_file, m_readBuffer.get(), _IOFBF, ReadBufferSize);
}

BibleTextFile::~BibleTextFile() {
    Close();
    std::free(m_buffer);
}

bool BibleTextFile::ReadLine(std::string_view& line) {
    if (!m_file) throw Failure(FailureNumber::BadFileName);
    errno = 0;
    ssize_t length = ::getline(&m_buffer, &m_capacity, m_file);
    if (length < 0) {
        if (std::ferror(m_file)) throw FailureFromErrno(errno ? errno : EIO);
        return false;
    }
    std::string_view read(m_buffer, static_cast<size_t>(length));
    if (!read.empty() && read.back() == '\n') read.remove_suffix(1);
    if (!read.empty() && read.back() == '\r') read.remove_suffix(1);
    line = read;
    return true;
}

void BibleTextFile::Close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

}  // namespace quillpress
