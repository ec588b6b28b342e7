/*
 * Splits a whole file held in memory into fields and converts field texts to numbers. ReadField
 * does the splitting: it skips blanks and line ends, takes a quoted or plain value, then steps
 * over one terminator, so the position always rests where the next search begins. The typed
 * readers pass its text to the two free conversion functions, which other code can also call on a
 * field it has already read. Running out of input, a wrong form and a value out of range each
 * throw a Failure of their own.
 */
#include "host/FieldReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "errors/Failure.h"
#include "platform/FileSystem.h"

namespace quillpress {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Strips spaces and tabs only; a line end inside a quoted number stays and makes the conversion
// fail.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Consumes one field terminator: a comma, or one line end (CR LF counts as one).
void SkipTerminator(const std::string& content, size_t& at) {
    // One terminator at most is consumed, so "a,,b" gives "a", an empty field and "b".
    if (at >= content.size()) return;
    if (content[at] == ',') {
        ++at;
    } else if (content[at] == '\r') {
        ++at;
        if (at < content.size() && content[at] == '\n') ++at;
    } else if (content[at] == '\n') {
        ++at;
    }
}

}  // namespace

FieldReader FieldReader::FromFile(const std::string& path, FileIdentity* identity) {
    std::string content;
    int error = 0;
    if (!ReadWholeFile(ResolveHostPath(path), content, error, identity)) throw FailureFromErrno(error);
    return FieldReader(std::move(content));
}

// Looks ahead without moving the position, so it can be asked at any time between fields.
bool FieldReader::AtEnd() const {
    for (size_t i = m_at; i < m_content.size(); ++i)
        if (!IsBlank(m_content[i]) && !IsLineEnd(m_content[i])) return false;
    return true;
}

std::string_view FieldReader::ReadField() {
    // Past this test some character other than a blank or line end remains, which is what stops
    // the unbounded skip below.
    if (AtEnd()) throw Failure(FailureNumber::InputPastEndOfFile);
    while (IsBlank(m_content[m_at]) || IsLineEnd(m_content[m_at])) ++m_at;

    const std::string_view content(m_content);
    std::string_view value;
    if (content[m_at] == '"') {
        size_t close = content.find('"', m_at + 1);
        // With no closing quote the value runs to the end of the content.
        if (close == std::string_view::npos) close = content.size();
        value = content.substr(m_at + 1, close - m_at - 1);
        // The rest up to the terminator is dropped: from "Gen, 1"x,2 the first field is Gen, 1 and
        // the next is 2.
        m_at = close < content.size() ? close + 1 : close;
        while (m_at < content.size() && content[m_at] != ',' && !IsLineEnd(content[m_at])) ++m_at;
    } else {
        size_t end = m_at;
        while (end < content.size() && content[end] != ',' && !IsLineEnd(content[end])) ++end;
        value = content.substr(m_at, end - m_at);
        m_at = end;
    }
    SkipTerminator(m_content, m_at);
    return value;
}

double FieldReader::ReadNumber() { return FieldAsNumber(ReadText()); }

std::int16_t FieldReader::ReadInt16() {
    return static_cast<std::int16_t>(FieldAsWholeNumber(ReadText(), -32768, 32767));
}

std::uint8_t FieldReader::ReadByte() {
    return static_cast<std::uint8_t>(FieldAsWholeNumber(ReadText(), 0, 255));
}

double FieldAsNumber(std::string_view field) {
    std::string_view text = Trimmed(field);
    // from_chars takes a leading minus but no plus, so the plus is removed here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // from_chars would also take "inf" and "nan"; a field is a number only when it starts with a
    // digit or a decimal point after its sign.
    std::string_view unsignedText = text.substr(!text.empty() && text.front() == '-' ? 1 : 0);
    if (unsignedText.empty() ||
        !((unsignedText[0] >= '0' && unsignedText[0] <= '9') || unsignedText[0] == '.'))
        throw Failure(FailureNumber::TypeMismatch);
    // Most fields are a few plain digits, which need no general conversion to be exact.
    const bool negative = text.front() == '-';
    // Whole numbers of up to 15 digits lie below 2^53, so each step of the sum is exact in a
    // double. A decimal point or exponent goes to from_chars.
    if (unsignedText.size() <= 15 &&
        std::all_of(unsignedText.begin(), unsignedText.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        double magnitude = 0;
        for (char c : unsignedText) magnitude = magnitude * 10 + (c - '0');
        return negative ? -magnitude : magnitude;
    }
    double value = 0;
    auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Leftover text is tested before the range, so "1.5x" is a Type mismatch and "1e999" an
    // Overflow.
    if (error == std::errc::invalid_argument || end != text.data() + text.size())
        throw Failure(FailureNumber::TypeMismatch);
    if (error == std::errc::result_out_of_range || !std::isfinite(value))
        throw Failure(FailureNumber::Overflow);
    return value;
}

long long FieldAsWholeNumber(std::string_view field, long long lowest, long long highest) {
    std::string_view text = Trimmed(field);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) throw Failure(FailureNumber::TypeMismatch);
    for (char c : text)
        if (c < '0' || c > '9') throw Failure(FailureNumber::TypeMismatch);
    // Stop as soon as the magnitude leaves the range, long before long long could overflow.
    const long long limit = negative ? -lowest : highest;
    long long value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        if (value > limit) throw Failure(FailureNumber::Overflow);
    }
    long long signedValue = negative ? -value : value;
    // Needed for a range that leaves out zero: with 1..9, "0" passes the limit above and is
    // refused here.
    if (signedValue < lowest || signedValue > highest) throw Failure(FailureNumber::Overflow);
    return signedValue;
}

}  // namespace quillpress
