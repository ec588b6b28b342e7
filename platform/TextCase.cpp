/*
 * Changes letter case in byte strings whose encoding is not declared, and offers ASCII-only
 * comparison and lowering beside it. Both full mappings go through MapCase, which examines the
 * bytes and picks one of three routes: plain ASCII arithmetic, ICU for valid UTF-8, or a
 * Windows-1252 byte mapping for the rest. The ASCII-only functions skip that choice, so their
 * results never depend on the encoding. No state is kept between calls.
 */
#include "platform/TextCase.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace quillpress {
namespace {

bool IsAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

std::string MapAscii(std::string_view text, bool upper) {
    std::string out(text);
    for (char& ch : out) {
        if (upper && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        if (!upper && ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return out;
}

// Windows-1252 letters beyond ASCII: the Latin-1 range except the multiplication and division
// signs, plus the four pairs that code page puts in 0x80-0x9F.
unsigned char Upper1252(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // 0xE9 becomes 0xC9. Without the exception, the division sign 0xF7 would turn into the
    // multiplication sign 0xD7. 0xDF (ß) lies below the range and stays, having no single-byte
    // capital here.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    switch (c) {
        case 0x9A:
            return 0x8A;  // š
        case 0x9C:
            return 0x8C;  // œ
        case 0x9E:
            return 0x8E;  // ž
        // Kept out of the range above because 0xFF - 32 is 0xDF, a different letter.
        case 0xFF:
            return 0x9F;  // ÿ
        default:
            return c;
    }
}

unsigned char Lower1252(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    switch (c) {
        case 0x8A:
            return 0x9A;
        case 0x8C:
            return 0x9C;
        case 0x8E:
            return 0x9E;
        case 0x9F:
            return 0xFF;
        default:
            return c;
    }
}

std::string Map1252(std::string_view text, bool upper) {
    std::string out(text);
    for (char& ch : out) {
        auto c = static_cast<unsigned char>(ch);
        ch = static_cast<char>(upper ? Upper1252(c) : Lower1252(c));
    }
    return out;
}

// The result can differ in length from the input: ß in capitals is SS. The root locale keeps the
// user's language, such as Turkish with its dotted i, from changing the outcome.
std::string MapUtf8(std::string_view text, bool upper) {
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    if (upper)
        unicode.toUpper(icu::Locale::getRoot());
    else
        unicode.toLower(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

std::string MapCase(std::string_view text, bool upper) {
    // Pure ASCII is also valid UTF-8, so this test only spares the ICU round trip. The UTF-8 test
    // must precede Windows-1252, which accepts whatever bytes it gets.
    if (IsAscii(text)) return MapAscii(text, upper);
    if (IsValidUtf8(text)) return MapUtf8(text, upper);
    return Map1252(text, upper);
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        size_t extra;
        unsigned int codePoint;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // 0xC0 and 0xC1 could only start overlong forms, so they fall through to the rejection.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            codePoint = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            codePoint = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            codePoint = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so a sequence cut off by the end of the
        // text is invalid.
        if (i + extra >= text.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
        if ((extra == 2 && codePoint < 0x800) || (extra == 3 && codePoint < 0x10000) ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

namespace {
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

std::string ToLowerAscii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) c = LowerAscii(c);
    return lowered;
}

std::string ToUpperText(std::string_view text) { return MapCase(text, true); }
std::string ToLowerText(std::string_view text) { return MapCase(text, false); }

}  // namespace quillpress
