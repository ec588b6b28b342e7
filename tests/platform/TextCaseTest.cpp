/*
 * Two kinds of case mapping are covered. ToUpperText and ToLowerText handle whole text and choose
 * the encoding by its bytes: valid UTF-8 follows Unicode, anything else is read as Windows-1252.
 * The ASCII functions change A to Z alone and leave other bytes untouched.
 */
#include "platform/TextCase.h"

#include <gtest/gtest.h>

namespace quillpress {
namespace {

TEST(TextCase, MapsAsciiUtf8AndWindows1252) {
    struct Case {
        const char* why;
        std::string text, upper, lower;
    };
    // In "G\xE9nesis" the byte E9 is not followed by continuation bytes, so the text is not UTF-8
    // and E9 becomes C9. The signs D7 and F7 differ by 0x20 just like a letter pair, so plain
    // arithmetic would wrongly turn one into the other. In the Greek row both forms of small sigma
    // share one capital, and lowering keeps the final form.
    const Case cases[] = {
        {"ASCII letters only change", "Song of Solomon 2:1", "SONG OF SOLOMON 2:1", "song of solomon 2:1"},
        {"UTF-8 follows Unicode", "G\xC3\xA9nesis \xC3\x89xodo", "G\xC3\x89NESIS \xC3\x89XODO",
         "g\xC3\xA9nesis \xC3\xA9xodo"},
        {"UTF-8 Greek", "\xCE\x93\xCE\xAD\xCE\xBD\xCE\xB5\xCF\x83\xCE\xB9\xCF\x82",
         "\xCE\x93\xCE\x88\xCE\x9D\xCE\x95\xCE\xA3\xCE\x99\xCE\xA3",
         "\xCE\xB3\xCE\xAD\xCE\xBD\xCE\xB5\xCF\x83\xCE\xB9\xCF\x82"},
        {"8-bit text is Windows-1252", "G\xE9nesis \xC9xodo \x9A", "G\xC9NESIS \xC9XODO \x8A",
         "g\xE9nesis \xE9xodo \x9A"},
        {"multiplication and division signs stay", "\xD7\xF7", "\xD7\xF7", "\xD7\xF7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ToUpperText(c.text), c.upper);
        EXPECT_EQ(ToLowerText(c.text), c.lower);
    }
}

TEST(TextCase, RecognisesUtf8) {
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("\xC3\xA9"));
    EXPECT_FALSE(IsValidUtf8("\xE9"));
    EXPECT_FALSE(IsValidUtf8("\xC3"));          // cut short
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));      // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
}

TEST(TextCase, AsciiFoldingLeavesEveryOtherByteAlone) {
    struct Case {
        const char* why;
        std::string text, lowered;
    };
    const Case cases[] = {
        {"capitals become small", "BOOKS_German.TXT", "books_german.txt"},
        {"the neighbours of A and Z stay", "@[`{", "@[`{"},
        {"UTF-8 capitals stay", "\xC3\x89XODO", "\xC3\x89xodo"},
        {"8-bit capitals stay", "\xC9XODO", "\xC9xodo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ToLowerAscii(c.text), c.lowered);
        EXPECT_TRUE(EqualIgnoringAsciiCase(c.text, c.lowered));
    }
    EXPECT_FALSE(EqualIgnoringAsciiCase("\xC3\x89", "\xC3\xA9"));  // beyond ASCII, exact bytes only
    // A shared beginning is not enough; the lengths must agree too.
    EXPECT_FALSE(EqualIgnoringAsciiCase("yes", "ye"));
}

}  // namespace
}  // namespace quillpress
