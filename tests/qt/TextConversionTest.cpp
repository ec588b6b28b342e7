/*
 * Checks the two-way conversion between the program's byte strings and Qt text, and the rewriting
 * of pipe-separated file filters into Qt's form. Bytes carry no encoding mark, so ToQt has to
 * judge them by their content, while FromQt takes the earlier bytes as a second argument and picks
 * the encoding to write from them. The line variants do the same for line ends. Passing the wrong
 * earlier text can therefore change the bytes that are stored.
 */
#include <gtest/gtest.h>

#include "ui/qt/FileFilter.h"
#include "ui/qt/QtText.h"

namespace quillpress::qt {
namespace {

TEST(QtText, ShowsUtf8AsUtf8AndOtherBytesAsWindows1252) {
    struct Case {
        const char* why;
        std::string bytes;
        QString shown;
    };
    // One malformed sequence sends the whole string to the code page, byte by byte: ED A0 80 shows
    // as U+00ED, U+00A0 and U+20AC, since 0x80 is the euro sign there.
    const Case cases[] = {
        {"plain ASCII", "Genesis", QStringLiteral("Genesis")},
        {"valid UTF-8", "G\xC3\xA9nesis", QString::fromUtf8("G\xC3\xA9nesis")},
        {"an 8-bit letter", "G\xE9nesis", QString(QChar(0x47)) + QChar(0xE9) + QStringLiteral("nesis")},
        {"the euro sign and curly quotes of the code page", "\x80\x93",
         QString(QChar(0x20AC)) + QChar(0x201C)},
        {"an unassigned byte keeps its number", "\x81", QString(QChar(0x81))},
        {"an overlong form is not UTF-8", "\xC0\xAF", QString(QChar(0xC0)) + QChar(0xAF)},
        {"a UTF-16 surrogate is not UTF-8", "\xED\xA0\x80",
         QString(QChar(0xED)) + QChar(0xA0) + QChar(0x20AC)},
        {"a cut-off sequence is not UTF-8", "caf\xC3", QStringLiteral("caf") + QChar(0xC3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ToQt(c.bytes), c.shown);
    }
}

TEST(QtText, TextComesBackAsTheBytesItCameFrom) {
    // Every byte value, alone and in a host's 8-bit book name, survives the trip through Qt.
    for (int byte = 1; byte < 256; ++byte) {
        const std::string bytes(1, static_cast<char>(byte));
        EXPECT_EQ(FromQt(ToQt(bytes), bytes), bytes) << byte;
    }
    const std::string spanish = "G\xE9nesis \xC9xodo N\xFAmeros";
    EXPECT_EQ(FromQt(ToQt(spanish), spanish), spanish);
    // The literal is split because a hex escape takes every hex digit that follows it, so the "b"
    // would be read as part of \x9C.
    const std::string german =
        "1. Mose \xC3\x9C"
        "berblick";
    EXPECT_EQ(FromQt(ToQt(german), german), german);
}

TEST(QtText, TypedTextKeepsTheEncodingOfTheTextItReplaces) {
    struct Case {
        const char* why;
        std::string previous;
        QString typed;
        std::string want;
    };
    // Plain ASCII in the earlier text does not count as 8-bit, so an é typed over it is written as
    // C3 A9, not E9.
    const Case cases[] = {
        {"an edited 8-bit name stays 8-bit", "G\xE9nesis", QString::fromUtf8("G\xC3\xA9nesis 1"),
         "G\xE9nesis 1"},
        {"new text is UTF-8", "txthttpRoot", QString::fromUtf8("caf\xC3\xA9.html"), "caf\xC3\xA9.html"},
        {"an edited UTF-8 text stays UTF-8", "caf\xC3\xA9", QString::fromUtf8("caf\xC3\xA9s"),
         "caf\xC3\xA9s"},
        {"a character the code page lacks makes it UTF-8", "G\xE9n", QString::fromUtf8("G\xC3\xA9n \xCE\xB1"),
         "G\xC3\xA9n \xCE\xB1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FromQt(c.typed, c.previous), c.want);
    }
}

TEST(QtText, MultiLineBoxesShowLinesAndKeepCrLf) {
    EXPECT_EQ(ToQtLines("one\r\ntwo"), QStringLiteral("one\ntwo"));
    // The added third line also gets CR LF, taken from the earlier text.
    EXPECT_EQ(FromQtLines(QStringLiteral("one\ntwo\nthree"), "one\r\ntwo"), "one\r\ntwo\r\nthree");
    // An unchanged text keeps even line ends Qt would not write.
    EXPECT_EQ(FromQtLines(ToQtLines("a\nb\r\nc"), "a\nb\r\nc"), "a\nb\r\nc");
}

TEST(FileFilter, TurnsThePipeListIntoQtFilters) {
    // Labels and patterns alternate, and the blanks around them are dropped.
    const FileFilters got =
        ToQtFilters("*.gif - Compuserve GIF|*.gif| *.bmp - Windows Bitmap| *.bmp | *.* - All Files| *.*");
    const QStringList want{QStringLiteral("*.gif - Compuserve GIF (*.gif *.GIF)"),
                           QStringLiteral("*.bmp - Windows Bitmap (*.bmp *.BMP)"),
                           QStringLiteral("*.* - All Files (*)")};
    EXPECT_EQ(got.filters, want);
    // A semicolon separates patterns under one label, and each gets an upper-case twin.
    EXPECT_EQ(ToQtFilters("Pictures|*.png;*.jpg").filters,
              QStringList{QStringLiteral("Pictures (*.png *.PNG *.jpg *.JPG)")});
    EXPECT_EQ(ToQtFilters("").filters, QStringList{QStringLiteral("All Files (*)")});
}

}  // namespace
}  // namespace quillpress::qt
