// The bytes of a page match the character set it declares: modern pages UTF-8, legacy pages the
// chosen set, each piece judged by its own bytes, legacy hosts' pieces left as they were.

#include <gtest/gtest.h>

#include "engine/PageCharset.h"

namespace quillpress::testing {
namespace {

// The same words in the encodings the rows use.
const std::string GenesisUtf8 = "G\xC3\xA9nesis \xC2\xB6";  // "Génesis ¶"
const std::string Genesis1252 = "G\xE9nesis \xB6";
const std::string ShalomUtf8 = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";  // a word Windows-1252 lacks
const std::string QuotesUtf8 = "\xE2\x80\x9Cwords\xE2\x80\x9D";
const std::string Quotes1252 = "\x93words\x94";

TEST(PageCharset, MakesEveryPiecesBytesMatchTheDeclaredSet) {
    struct Case {
        const char* why;
        std::string piece, chosen;
        bool modern;
        std::string want;
    };
    const Case cases[] = {
        // Legacy pages declare the chosen set.
        {"Restore ALL Defaults: no Charset stored gives windows-1252, and the import's UTF-8 text "
         "is written in it",
         GenesisUtf8, "windows-1252", false, Genesis1252},
        {"characters the set lacks become numeric references", ShalomUtf8, "windows-1252", false,
         "&#1513;&#1500;&#1493;&#1501;"},
        {"a legacy host's text in the chosen set stays byte for byte", Genesis1252, "windows-1252", false,
         Genesis1252},
        {"a legacy host's text in another set than the chosen stays too: it is not UTF-8", Genesis1252,
         "iso-8859-7", false, Genesis1252},
        {"UTF-8 under a UTF-8 set stays", GenesisUtf8, "utf-8", false, GenesisUtf8},
        {"not UTF-8 under a UTF-8 set stays, as it always did", Genesis1252, "utf-8", false, Genesis1252},
        {"into a Greek set: its letters as its bytes, the others as references",
         "\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82 G\xC3\xA9n", "iso-8859-7", false,
         "\xEB\xFC\xE3\xEF\xF2 G&#233;n"},
        {"a set ICU does not know: nothing to convert into", GenesisUtf8, "x-unknown", false, GenesisUtf8},
        // Modern pages declare UTF-8.
        {"UTF-8 stays", GenesisUtf8, "windows-1252", true, GenesisUtf8},
        {"a legacy host's Windows-1252 text is converted", Genesis1252, "windows-1252", true, GenesisUtf8},
        {"Windows-1252's own quotes", Quotes1252, "windows-1252", true, QuotesUtf8},
        {"Restore ALL Defaults, legacy text", Quotes1252, "windows-1252", true, QuotesUtf8},
        {"Big5 text", "\xA4\xA4\xA4\xE5", "big5", true, "\xE4\xB8\xAD\xE6\x96\x87"},
        {"Shift_JIS with a second byte in ASCII's range (0x5C) is one word", "\x95\x5C\x8E\xA6", "shift_jis",
         true, "\xE8\xA1\xA8\xE7\xA4\xBA"},
        {"under a UTF-8 set, text that is not UTF-8 is taken as the system's code page", Genesis1252, "utf-8",
         true, GenesisUtf8},
        {"likewise under a set ICU does not know", Quotes1252, "x-unknown", true, QuotesUtf8},
        {"likewise with no set at all", Quotes1252, "", true, QuotesUtf8},
        {"ASCII is never touched", "plain &amp; <b>bold</b>", "big5", true, "plain &amp; <b>bold</b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string page = "<p title=\"" + c.piece + "\">1 " + c.piece + "</p>\r\n";
        PageCharset(c.chosen, c.modern).Match(page);
        EXPECT_EQ(page, "<p title=\"" + c.want + "\">1 " + c.want + "</p>\r\n");
    }
}

TEST(PageCharset, JudgesEachPieceOfAPageByItself) {
    // A legacy host's verse under a title the user typed in UTF-8.
    const std::string mixed = "<title>" + QuotesUtf8 + "</title>\r\n<p>" + Genesis1252 + "</p>\r\n";
    std::string modern = mixed, legacy = mixed;
    PageCharset converter("windows-1252", true);
    converter.Match(modern);
    EXPECT_EQ(modern, "<title>" + QuotesUtf8 + "</title>\r\n<p>" + GenesisUtf8 + "</p>\r\n");
    PageCharset("windows-1252", false).Match(legacy);
    EXPECT_EQ(legacy, "<title>" + Quotes1252 + "</title>\r\n<p>" + Genesis1252 + "</p>\r\n");
    // One converter serves page after page.
    std::string next = Genesis1252;
    converter.Match(next);
    EXPECT_EQ(next, GenesisUtf8);
}

}  // namespace
}  // namespace quillpress::testing
