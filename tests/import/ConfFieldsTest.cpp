/*
 * Checks what becomes of text from a module's configuration before pages or a terminal show it.
 * CarriedConfField returns the text as UTF-8 on one line or throws a Failure that names the field.
 * DisplayNameFault returns the reason against a name, or an empty string for none. TerminalText
 * refuses nothing and writes out harmful bytes as escapes.
 */
#include "import/ConfFields.h"

#include <gtest/gtest.h>

#include "errors/Failure.h"

namespace quillpress {
namespace {

TEST(ConfFields, CarriesEachFieldAsUtf8OnOneLineWithoutControlCharacters) {
    struct Case {
        const char* why;
        std::string raw;
        bool latin1;
        std::string want;  // "" when refused
        std::string refusal;
    };
    // Blanks replace characters, not bytes: CR LF becomes two blanks, while the C1 control, two
    // bytes in UTF-8, becomes one. Text of a Latin-1 module is converted only if it is not UTF-8
    // already, so \xA9 grows to \xC2\xA9, but \xC2\xA9 is not converted twice.
    const Case cases[] = {
        {"plain text stays", "(c) 2020 A Society", false, "(c) 2020 A Society", ""},
        {"a Latin-1 module's field is converted", "\xA9 2020 Se\xF1or", true, "\xC2\xA9 2020 Se\xC3\xB1or",
         ""},
        {"a field of a Latin-1 module that is UTF-8 already stays", "\xC2\xA9 2020", true, "\xC2\xA9 2020",
         ""},
        {"terminal escape codes become blanks", "\x1b]0;owned\x07\x1b[2JText", false, " ]0;owned  [2JText",
         ""},
        {"line breaks and tabs become blanks", "one\r\ntwo\tthree", false, "one  two three", ""},
        {"a C1 control (CSI) becomes a blank",
         "a\xC2\x9B"
         "2Jb",
         false, "a 2Jb", ""},
        {"a Latin-1 module's C1 byte becomes a blank",
         "a\x9B"
         "b",
         true, "a b", ""},
        {"markup is carried: pages that show it escape it", "<b>bold</b>", false, "<b>bold</b>", ""},
        {"bytes that are not UTF-8 in a UTF-8 module", "Se\xF1or", false, "",
         "its Copyright is not valid UTF-8, the module's encoding"},
        {"longer than the bound", std::string(1001, 'x'), false, "",
         "its Copyright is 1001 bytes long, more than the 1000 the import carries into pages"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        try {
            // If the call returns, the row must expect no refusal; if it throws, the catch
            // compares the reason. A row that expects a refusal therefore cannot pass by
            // returning.
            EXPECT_EQ(CarriedConfField(c.raw, c.latin1, "Copyright", MaxNoticeLength), c.want);
            EXPECT_EQ(c.refusal, "");
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.description(), c.refusal);
        }
    }
}

TEST(ConfFields, TellsWhyANameCannotBeShownAndShowsTextHarmlesslyOnATerminal) {
    EXPECT_EQ(DisplayNameFault("KJV"), "");
    EXPECT_EQ(DisplayNameFault("Reina-Valera 1909 (España)"), "");
    EXPECT_EQ(DisplayNameFault("<script>alert(1)</script>"),
              "holds markup (\"<\" or \">\"), which pages would show as it stands");
    EXPECT_EQ(DisplayNameFault("K\x1bJV"), "holds control characters");
    EXPECT_EQ(DisplayNameFault("K\xFFJV"), "is not valid UTF-8");
    // One byte over the limit, which counts bytes and not characters.
    EXPECT_EQ(DisplayNameFault(std::string(101, 'x')),
              "is 101 bytes long, more than the 100 a display name may be");

    // Printable characters beyond ASCII pass as they are. Each byte of a control character or of
    // invalid UTF-8 becomes \x and two capital hex digits, so the C1 control gives \xC2\x9B.
    EXPECT_EQ(TerminalText("plain, café"), "plain, café");
    EXPECT_EQ(TerminalText("\x1b]0;title\x07\x1b[2J"), "\\x1B]0;title\\x07\\x1B[2J");
    EXPECT_EQ(TerminalText("a\xC2\x9B"
                           "b\xFF"),
              "a\\xC2\\x9Bb\\xFF");
    EXPECT_EQ(TerminalText("line\nbreak"), "line\\x0Abreak");
}

}  // namespace
}  // namespace quillpress
