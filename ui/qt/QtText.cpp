/*
 * Converts between byte strings and Qt text, with one strict UTF-8 check deciding the encoding in
 * both directions. Going to Qt, the check picks how the bytes are decoded; coming back, it is
 * applied to the previous bytes to pick how changed text is encoded. The multi-line functions wrap
 * the plain ones and add only the line-end conversion. Nothing is kept between calls, so the
 * caller must supply the previous bytes.
 */
#include "ui/qt/QtText.h"

#include <array>

namespace quillpress::qt {
namespace {

// Windows-1252 at 0x80 to 0x9F; the unassigned bytes keep their own number.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString FromWindows1252(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char byte : bytes) {
        // Byte 0x92, for example, takes entry 18 of the table, U+2019; bytes outside this range
        // equal their code point.
        if (byte >= 0x80 && byte < 0xA0)
            text += QChar(HighControls[byte - 0x80]);
        else
            text += QChar(static_cast<char16_t>(byte));
    }
    return text;
}

// False when a character has no Windows-1252 byte.
bool ToWindows1252(const QString& text, std::string& out) {
    out.clear();
    out.reserve(static_cast<size_t>(text.size()));
    // A character beyond U+FFFF arrives as two surrogates, neither of which is in the table, so
    // the text is refused.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += static_cast<char>(u);
            continue;
        }
        bool found = false;
        for (size_t i = 0; i < HighControls.size(); ++i) {
            if (HighControls[i] == u) {
                out += static_cast<char>(0x80 + i);
                found = true;
                break;
            }
        }
        // `out` then holds only the part converted so far, so callers may use it only after true.
        if (!found) return false;
    }
    return true;
}

QString LinesForDisplay(QString text) { return text.replace(QLatin1String("\r\n"), QLatin1String("\n")); }

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        char32_t code;
        // Leads 0xC0 and 0xC1 could begin only overlong forms and those above 0xF4 only values
        // beyond Unicode, so they are refused here.
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, code = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, code = lead & 0x0F;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, code = lead & 0x07;
        else
            return false;
        // A sequence cut off by the end of the text is invalid; this also keeps the loop below
        // inside the string.
        if (i + length > n) return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

QString ToQt(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return FromWindows1252(bytes);
}

std::string FromQt(const QString& text, std::string_view previous) {
    if (ToQt(previous) == text) return std::string(previous);
    // Empty or pure ASCII previous text passes as UTF-8, so an accented letter added to it is
    // stored as UTF-8.
    if (!IsValidUtf8(previous)) {
        std::string eightBit;
        if (ToWindows1252(text, eightBit)) return eightBit;
    }
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

QString ToQtLines(std::string_view bytes) { return LinesForDisplay(ToQt(bytes)); }

std::string FromQtLines(const QString& text, std::string_view previous) {
    // Compared in display form, so unchanged text keeps its exact bytes, even when they mix CR LF
    // with bare LF.
    if (ToQtLines(previous) == text) return std::string(previous);
    // Existing CR LF pairs are reduced to LF first; otherwise the next step would turn them into
    // CR CR LF.
    QString lines = LinesForDisplay(text);
    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return FromQt(lines, previous);
}

}  // namespace quillpress::qt
