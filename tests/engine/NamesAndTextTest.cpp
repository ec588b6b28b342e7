// Page names, the text file's lines, and the conversions the driver makes of their fields.

#include <gtest/gtest.h>

#include "engine/BibleText.h"
#include "engine/PageNames.h"
#include "errors/Failure.h"
#include "support/TempFolder.h"

namespace quillpress::testing {
namespace {

// A long name is the book in lower case with each blank turned into an underscore, then an
// underscore, the chapter and ".html"; the book number has no part in it. An 8.3 name uses only
// the numbers, padded to two and three digits: book 5, chapter 34 gives 05_034.htm. The padding is
// a minimum and cuts nothing, so chapter 1234 keeps its four digits.
TEST(PageFileName, BuildsLongAndShortNames) {
    struct Case {
        const char* why;
        std::string book;
        int number, chapter;
        bool use83;
        std::string want;
    };
    // No encoding is passed in, so the bytes have to decide. C9 followed by "s" is not valid
    // UTF-8, and that name is lowered as Windows-1252: C9 becomes E9, and 8A becomes 9A. The
    // literals are split before "e" because a hex escape takes in every hex digit that follows,
    // and "e" is one.
    const Case cases[] = {
        {"long name lower-cased", "Genesis", 1, 1, false, "genesis_1.html"},
        {"blanks become underscores", "Song of Solomon", 22, 2, false, "song_of_solomon_2.html"},
        {"two blanks give two underscores", "1  Samuel", 9, 17, false, "1__samuel_17.html"},
        {"dots, tabs and apostrophes stay", "St. Paul's\tX", 45, 3, false, "st._paul's\tx_3.html"},
        {"8.3 pads book and chapter", "Deuteronomy", 5, 34, true, "05_034.htm"},
        {"8.3 keeps three-digit chapters", "Psalms", 19, 150, true, "19_150.htm"},
        {"8.3 longer numbers keep their digits", "Psalms", 19, 1234, true, "19_1234.htm"},
        {"UTF-8 beyond ASCII follows Unicode",
         "\xC3\x89sa\xC3\xAF"
         "e",
         23, 1, false,
         "\xC3\xA9sa\xC3\xAF"
         "e_1.html"},
        {"Windows-1252 beyond ASCII",
         "\xC9sa\xCF"
         "e \x8A",
         23, 1, false,
         "\xE9sa\xEF"
         "e_\x9A_1.html"},
    };
    PageFileNamer names;  // one for the whole table, as a compile names page after page
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PageFileName(c.book, c.number, c.chapter, c.use83), c.want);
        EXPECT_EQ(names.Name(c.book, c.number, c.chapter, c.use83), c.want);
        // The second call repeats the arguments of the first, so it can use what the namer kept. A
        // part kept too long, past a change of book or of name style, would show in the next row's
        // first call.
        EXPECT_EQ(names.Name(c.book, c.number, c.chapter, c.use83), c.want) << "the book's part kept";
    }
}

TEST(PageFileName, IndexNameIsTheLastPartOfTheRoot) {
    EXPECT_EQ(IndexFileName("index.html"), "index.html");
    EXPECT_EQ(IndexFileName("https://example.org/kjv/Index.HTM"), "Index.HTM");
    EXPECT_EQ(GetFileName("a\\b.html"), "a\\b.html");  // a backslash is an ordinary character
    // The file name is what follows the last slash, so a path ending in one has an empty file
    // name. IsSafeIndexName below refuses that empty name.
    EXPECT_EQ(GetFileName("site/"), "");
    // Each blank gives one underscore and runs are not merged, so the length stays the same. The
    // tab is not a blank here.
    EXPECT_EQ(ReplaceSpaces(" a\tb  "), "_a\tb__");
}

TEST(PageFileName, RefusesNamesThatReachOutsideTheFolder) {
    struct Case {
        const char* why;
        std::string name;
        bool page, index;
    };
    // The page check refuses a slash, a backslash, two dots in a row and a NUL, wherever they
    // stand. The index check refuses the empty name, the names "." and "..", and a NUL. The NUL
    // row passes its length of 3 because a string built from the bare literal would stop at the
    // NUL and hold just "a".
    const Case cases[] = {
        {"plain page", "genesis_1.html", true, true},
        {"parent folder", "../x_1.html", false, true},
        {"slash", "a/b_1.html", false, true},
        {"backslash", "a\\b_1.html", false, true},
        {"two dots inside", "a..b_1.html", false, true},
        {"one dot", "._1.html", true, true},
        {"empty index name", "", true, false},
        {"index name dot", ".", true, false},
        {"index name dot dot", "..", false, false},
        {"NUL", std::string("a\0b", 3), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(IsSafePageName(c.name), c.page);
        EXPECT_EQ(IsSafeIndexName(c.name), c.index);
    }
}

// The first field is dropped, the book and chapter are cut from the front, and the verse text is
// what follows the last tab. Whatever lies between becomes the verse field. In "x, 1, 2, 3, a, b"
// with tabs between, the text is "b" and the verse field is "3", a tab and "a". Nothing is trimmed
// or checked to be a number.
TEST(SplitVerseLine, CutsFromBothEnds) {
    struct Case {
        const char* why;
        std::string line;
        VerseLine want;
    };
    const Case cases[] = {
        {"five fields", "x\t1\t1\t1\tIn the beginning", {"1", "1", "1", "In the beginning"}},
        {"a tab in the verse joins its first part to the verse field",
         "x\t1\t2\t3\ta\tb",
         {"1", "2", "3\ta", "b"}},
        {"fields are not trimmed", "x\t01\t 2\t3 \t text ", {"01", " 2", "3 ", " text "}},
        {"empty fields", "\t\t\t\t", {"", "", "", ""}},
        {"markup passes", "x\t1\t1\t1\t<i>a</i>", {"1", "1", "1", "<i>a</i>"}},
        {"a CR inside the line is text", "x\t1\t\r2\t3\ta\r", {"1", "\r2", "3", "a\r"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        VerseLine got = SplitVerseLine(c.line);
        EXPECT_EQ(got.BookField, c.want.BookField);
        EXPECT_EQ(got.ChapterField, c.want.ChapterField);
        EXPECT_EQ(got.VerseField, c.want.VerseField);
        EXPECT_EQ(got.VerseText, c.want.VerseText);
    }
    // Four tabs are needed to separate the five fields. These lines have none, none, three and
    // two, so each must be refused.
    for (std::string bad : {"", "x", "x\t1\t1\tno verse field", "x\t1\t1"}) {
        SCOPED_TRACE(bad);
        try {
            SplitVerseLine(bad);
            // This is reached only if the split did not throw. It records a failure without
            // throwing, so the handler below does not see it.
            ADD_FAILURE() << "split";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), FailureNumber::InvalidCall);
        }
    }
}

TEST(ToInteger16, ConvertsLikeTheChapterComparison) {
    struct Case {
        const char* why;
        std::string text;
        int want;  // or the failure number, negated
    };
    // Rounding goes to the even neighbour, so 2.5 gives 2 and not 3. The two limits of a signed
    // 16-bit number are still accepted, and one more, 32768, is an overflow and does not wrap
    // round to -32768.
    const Case cases[] = {
        {"plain", "12", 12},
        {"leading zeros", "007", 7},
        {"blanks around", " 3 ", 3},
        {"half to even", "2.5", 2},
        {"upper limit", "32767", 32767},
        {"lower limit", "-32768", -32768},
        {"above the range", "32768", -FailureNumber::Overflow},
        {"letters", "3a", -FailureNumber::TypeMismatch},
        {"empty", "", -FailureNumber::TypeMismatch},
        {"only a sign", "-", -FailureNumber::TypeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        try {
            EXPECT_EQ(ToInteger16(c.text), c.want);
        } catch (const Failure& failure) {
            // The number is negated to match the form in which the table holds expected failures.
            // A plain row that throws fails here, and a failure row that converts after all fails
            // at the comparison above.
            EXPECT_EQ(-failure.number(), c.want);
        }
    }
}

TEST(BibleTextFile, ReadsCrLfAndLfLinesAndALastLineWithoutEnd) {
    TempFolder folder;
    struct Case {
        const char* why;
        std::string content;
        std::vector<std::string> lines;
    };
    // A block is 65,536 bytes. After 65,535 letters the CR takes the last byte and the LF opens
    // the next block; after 65,534 letters the LF itself is the last byte, and "z" must still be
    // read from the next block.
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"last line without line end", "a\r\nb", {"a", "b"}},
        {"empty line inside", "a\r\n\r\nb", {"a", "", "b"}},
        {"empty file", "", {}},
        {"bytes carried unchanged", "\xE9\t\xC3\xA9\r\n", {"\xE9\t\xC3\xA9"}},
        // The file is read in blocks of 64 KB.
        {"a line longer than a block", std::string(200000, 'x') + "\r\nb", {std::string(200000, 'x'), "b"}},
        {"CR and LF in two blocks", std::string(65535, 'y') + "\r\nz\r\n", {std::string(65535, 'y'), "z"}},
        {"a line end on a block's last byte",
         std::string(65534, 'y') + "\r\n" + "z",
         {std::string(65534, 'y'), "z"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        BibleTextFile file(folder.Write("text.txt", c.content));
        std::vector<std::string> lines;
        // A string_view owns no bytes, so each line is copied into the list before the next one is
        // read.
        std::string_view line;
        while (file.ReadLine(line)) lines.emplace_back(line);
        EXPECT_EQ(lines, c.lines);
    }
}

// The lines as the text-file rules cut them: at LF, less one CR just before it.
std::vector<std::string> ReferenceLines(const std::string& content) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Stopping at the end of the content means that a final LF adds no empty line after it, and
    // that an empty file has no lines at all.
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        std::string line = content.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // One CR at most is removed, and the last piece loses its CR even when no LF follows. So
        // LF, LF, CR LF, CR gives four empty lines.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        // Without an LF the piece was the last one, and the start moves to the end of the content.
        // Adding 1 to npos would wrap to 0 and start the loop over from the beginning.
        start = end == std::string::npos ? content.size() : end + 1;
    }
    return lines;
}

// The block size is passed in so that tests can move the refills to chosen places in the content.
std::vector<std::string> ReadAllLines(const std::string& path, size_t blockSize) {
    BibleTextFile file(path, blockSize);
    std::vector<std::string> lines;
    std::string_view line;
    while (file.ReadLine(line)) lines.emplace_back(line);
    return lines;
}

// A long line that spans a refill used to make the search count bytes twice: the lines after it
// merged into it, or the search ran off the buffer.
TEST(BibleTextFile, ReadsLinesOfEveryLengthAroundTheBlockSize) {
    TempFolder folder;
    constexpr size_t block = BibleTextFile::DefaultBlockSize;
    struct Case {
        const char* why;
        size_t length;
        std::string lineEnd;
    };
    // Each length counts the line without its end. With block - 2 letters, CR and LF are the
    // block's last two bytes; with block - 1 the pair is split between two blocks.
    const Case cases[] = {
        {"the line and its end one byte short of a block", block - 3, "\r\n"},
        {"the line end fills the block", block - 2, "\r\n"},
        {"CR on the block's last byte, LF in the next", block - 1, "\r\n"},
        {"exactly a block", block, "\r\n"},
        {"one byte into the next block", block + 1, "\r\n"},
        {"LF only, a block", block, "\n"},
        {"the 66,000 bytes that merged chapters", 66000, "\r\n"},
        {"the 70,000 bytes that ran off the buffer", 70000, "\r\n"},
        {"two blocks less one", 2 * block - 1, "\r\n"},
        {"two blocks", 2 * block, "\n"},
        {"two blocks and one", 2 * block + 1, "\r\n"},
        {"five blocks and a half", 5 * block + block / 2, "\r\n"},
    };
    // Short lines after the long one: each must stay a line of its own.
    std::string shortLines;
    // Every short line carries its own number, so one that is lost, doubled or joined to its
    // neighbour changes the list.
    for (int i = 0; i < 2000; ++i) shortLines += "x\t1\t" + std::to_string(i) + "\t1\tv\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The "a" and "z" count towards the length, hence the 2 taken off. They mark both ends of
        // the long line, so a cut that is off by one byte shows. The closing "end" has no line end
        // and tests the last line as well.
        const std::string content =
            "a" + std::string(c.length - 2, '-') + "z" + c.lineEnd + shortLines + "end";
        const std::string path = folder.Write("text.txt", content);
        // The expected lines are cut from the whole content in memory, where no block boundary can
        // affect them.
        EXPECT_EQ(ReadAllLines(path, block), ReferenceLines(content));
    }
}

// Small blocks put every line end, CR LF pair and last line on every refill boundary.
TEST(BibleTextFile, ReadsExactlyWhateverTheBlockBoundaries) {
    TempFolder folder;
    const std::string contents[] = {
        "a\r\nbb\r\n\r\nccc\nd",
        "\n\n\r\n\r",
        std::string(37, 'q') + "\r\n" + std::string(5, 'w') + "\n" + std::string(64, 'e'),
        // CR without LF is part of the line: a file with CR-only line ends is one line.
        "x\t1\t1\t1\ta\rx\t1\t1\t2\tb\r",
    };
    for (const auto& content : contents) {
        const std::string path = folder.Write("text.txt", content);
        // With a block of 1, every byte arrives by a refill of its own, so CR and LF always come
        // apart. The larger sizes move the boundaries through the content, and the run of 64
        // letters needs several refills even at 9.
        for (size_t blockSize = 1; blockSize <= 9; ++blockSize) {
            // PrintToString writes control characters as escapes, so a failing content can be read
            // in the message.
            SCOPED_TRACE(::testing::Message()
                         << "block " << blockSize << ", content " << ::testing::PrintToString(content));
            EXPECT_EQ(ReadAllLines(path, blockSize), ReferenceLines(content));
        }
    }
}

TEST(BibleTextFile, MissingFileIsFileNotFound) {
    TempFolder folder;
    try {
        // The file is opened by the constructor, so the failure must come from there and not from
        // a first ReadLine.
        BibleTextFile file(folder.folder() + "missing.txt");
        ADD_FAILURE() << "opened";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), FailureNumber::FileNotFound);
    }
}

}  // namespace
}  // namespace quillpress::testing
