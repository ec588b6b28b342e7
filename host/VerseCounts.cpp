#include "host/VerseCounts.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "errors/Failure.h"

namespace quillpress {
namespace {

// The whole number a chapter text starts with: leading blanks skipped, no number gives 0, a
// fraction rounds to the nearest whole number with ties to the even one.
long ChapterNumberOf(std::string_view chapter) {
    size_t i = 0;
    while (i < chapter.size() && (chapter[i] == ' ' || chapter[i] == '\t')) ++i;
    size_t start = i;
    if (i < chapter.size() && (chapter[i] == '+' || chapter[i] == '-')) ++i;
    size_t digitsStart = i;
    while (i < chapter.size() && chapter[i] >= '0' && chapter[i] <= '9') ++i;
    if (i < chapter.size() && chapter[i] == '.') {
        ++i;
        while (i < chapter.size() && chapter[i] >= '0' && chapter[i] <= '9') ++i;
    }
    if (i == digitsStart || (i == digitsStart + 1 && chapter[digitsStart] == '.')) return 0;
    // Plain digits, the chapter of nearly every page, are their own whole number.
    if (const size_t digits = i - digitsStart; digits <= 9 && chapter.find('.', digitsStart) >= i) {
        long value = 0;
        for (size_t d = digitsStart; d < i; ++d) value = value * 10 + (chapter[d] - '0');
        return chapter[start] == '-' ? -value : value;
    }
    double value = std::strtod(std::string(chapter.substr(start, i - start)).c_str(), nullptr);
    double rounded = std::nearbyint(value);
    if (rounded > 2147483647.0 || rounded < -2147483648.0) throw Failure(FailureNumber::Overflow);
    return static_cast<long>(rounded);
}

}  // namespace

void VerseCounts::Replace(std::vector<VerseCountRecord> records) {
    m_records = std::move(records);
    m_versesByChapter.clear();
    m_versesByChapter.reserve(m_records.size());
    for (const auto& record : m_records)
        m_versesByChapter[ChapterKey(record.Book, record.Chapter)] = record.Verses;
}

void VerseCounts::SetBookList(std::vector<std::string> bookList) {
    m_bookList = std::move(bookList);
    m_bookNumberByName.clear();
    for (size_t p = 0; p < m_bookList.size(); ++p)
        m_bookNumberByName[m_bookList[p]] = static_cast<int>(p) + 1;
}

std::string VerseCounts::GetVSCnt(std::string_view bookName, std::string_view chapter,
                                  ErrorReporter& reporter) const {
    long c = 0;
    try {
        c = ChapterNumberOf(chapter);
        auto book = m_bookNumberByName.find(std::string(bookName));
        if (book == m_bookNumberByName.end()) return {};
        if (c < 0 || c > 255) return {};
        auto verses = m_versesByChapter.find(ChapterKey(book->second, static_cast<int>(c)));
        if (verses == m_versesByChapter.end()) return {};
        return std::to_string(verses->second);
    } catch (const Failure& failure) {
        // Only the chapter conversion (step 1) can fail, before the book search and the table scan
        // have begun: the book position is still 0 and the table position empty.
        reporter.ReportError(failure, "GetVSCnt",
                             "Last Book 0\r\nLast Chap " + std::to_string(c) + "\r\nLast Index ");
        return {};
    }
}

}  // namespace quillpress
