/*
 * Pins down how FieldReader takes comma-separated text apart, one field per read, until AtEnd says
 * that nothing is left. The same field can be asked for as text, as a byte, as a 16-bit number or
 * as a floating-point number. A conversion fails with 6 when the number is out of range and with
 * 13 when the text is no such number, while reading past the end fails with 62. FailureOf turns
 * the thrown failure into its number, with 0 for none.
 */
#include "host/FieldReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "errors/Failure.h"
#include "support/Failures.h"
#include "support/TempFolder.h"

namespace quillpress {
namespace {

// AtEnd has to be asked before each read, because a read with nothing left fails and does not
// return an empty field.
std::vector<std::string> AllFields(std::string content) {
    FieldReader reader(std::move(content));
    std::vector<std::string> fields;
    while (!reader.AtEnd()) fields.push_back(reader.ReadText());
    return fields;
}

using testing::FailureOf;

TEST(FieldReader, SplitsFieldsAtCommasAndLineEnds) {
    struct Case {
        const char* why;
        std::string content;
        std::vector<std::string> want;
    };
    // A comma or a line end closes a field, and line ends before the next field are skipped like
    // blanks. So "1,\r\n\r\n2" gives two fields, while "a,,b" gives three with an empty one
    // between.
    const Case cases[] = {
        {"commas and CR LF end fields", "1,2\r\n3,4\r\n", {"1", "2", "3", "4"}},
        {"blanks before a field are skipped, trailing ones kept", "  a ,\tb", {"a ", "b"}},
        {"quoted field holds commas; quotes dropped",
         "\"Bible, King James\",KJV",
         {"Bible, King James", "KJV"}},
        {"text after the closing quote is dropped", "\"a\" junk,b", {"a", "b"}},
        {"a record may span lines, blank lines carry nothing", "1,\r\n\r\n2\n3\r4", {"1", "2", "3", "4"}},
        {"two commas give an empty field", "a,,b", {"a", "", "b"}},
        {"an empty quoted field", "\"\",x", {"", "x"}},
        {"a quoted field may span lines", "\"a\r\nb\",c", {"a\r\nb", "c"}},
        {"an unclosed quote runs to the end", "x,\"abc", {"x", "abc"}},
        {"bytes beyond ASCII pass unchanged", "\xC3\xA9t\xE9,\xFF", {"\xC3\xA9t\xE9", "\xFF"}},
        {"trailing blanks and line ends are the end", "a\r\n  \r\n\t", {"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(AllFields(c.content), c.want);
    }
}

TEST(FieldReader, ReadingPastTheEndFails62) {
    // The final CR LF closes b and does not start a third, empty field.
    FieldReader reader("a,b\r\n");
    EXPECT_EQ(reader.ReadText(), "a");
    EXPECT_EQ(reader.ReadText(), "b");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(FailureOf([&] { reader.ReadText(); }), FailureNumber::InputPastEndOfFile);
    // Without any content even a byte read fails with 62, not with the 13 that an empty field
    // gives.
    FieldReader empty("");
    EXPECT_EQ(FailureOf([&] { empty.ReadByte(); }), FailureNumber::InputPastEndOfFile);
}

TEST(FieldReader, ConvertsWholeNumbersWithinTheirRange) {
    struct Case {
        const char* why;
        std::string field;
        int wantByteFailure;
        int wantByte;
        int wantInt16Failure;
        int wantInt16;
    };
    // Where a failure is expected, the wanted value is 0, the variable's start value, because a
    // throwing read assigns nothing. 256 shows the two ranges apart: 6 as a byte, but valid as a
    // 16-bit number.
    const Case cases[] = {
        {"plain", "31", 0, 31, 0, 31},
        {"blanks around", " 7 ", 0, 7, 0, 7},
        {"quoted digits are a number too", "\"12\"", 0, 12, 0, 12},
        {"byte top", "255", 0, 255, 0, 255},
        {"one past the byte", "256", 6, 0, 0, 256},
        {"negative", "-1", 6, 0, 0, -1},
        {"int16 bottom", "-32768", 6, 0, 0, -32768},
        {"int16 top plus one", "32768", 6, 0, 6, 0},
        {"a long run of digits overflows, not wraps", "99999999999999999999999", 6, 0, 6, 0},
        {"letters", "abc", 13, 0, 13, 0},
        {"digits then letters", "3a", 13, 0, 13, 0},
        {"a fraction is not a whole number", "2.5", 13, 0, 13, 0},
        {"empty field", "", 13, 0, 13, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The second field shows afterwards how far the reader got. It also makes the empty case a
        // real empty field, which would otherwise be the end of input and fail with 62.
        FieldReader bytes(c.field + ",end");
        int byteValue = 0;
        EXPECT_EQ(FailureOf([&] { byteValue = bytes.ReadByte(); }), c.wantByteFailure);
        EXPECT_EQ(byteValue, c.wantByte);
        FieldReader words(c.field + ",end");
        int wordValue = 0;
        EXPECT_EQ(FailureOf([&] { wordValue = words.ReadInt16(); }), c.wantInt16Failure);
        EXPECT_EQ(wordValue, c.wantInt16);
        // A failed conversion has still consumed its field.
        EXPECT_EQ(bytes.ReadText(), "end");
    }
}

TEST(FieldReader, ConvertsNumbers) {
    // The standard library's conversions take "inf" as a number, but here it fails just as "x"
    // does.
    FieldReader reader("1000, -2.5 ,1e3,inf,x");
    EXPECT_EQ(reader.ReadNumber(), 1000);
    EXPECT_EQ(reader.ReadNumber(), -2.5);
    EXPECT_EQ(reader.ReadNumber(), 1000);
    EXPECT_EQ(FailureOf([&] { reader.ReadNumber(); }), FailureNumber::TypeMismatch);
    EXPECT_EQ(FailureOf([&] { reader.ReadNumber(); }), FailureNumber::TypeMismatch);

    // Plain digits take a short way, which must give what the general conversion gives.
    FieldReader digits("007,+12,-0,999999999999999,12345678901234567,-4");
    EXPECT_EQ(digits.ReadNumber(), 7);
    EXPECT_EQ(digits.ReadNumber(), 12);
    // -0 and 0 compare equal, so only the sign bit shows whether the sign survived; going through
    // an integer would lose it.
    const double negativeZero = digits.ReadNumber();
    EXPECT_EQ(negativeZero, 0);
    EXPECT_TRUE(std::signbit(negativeZero));
    EXPECT_EQ(digits.ReadNumber(), 999999999999999.0);
    // Seventeen digits are more than a double holds exactly, so the result must be rounded just as
    // the compiler rounds this literal.
    EXPECT_EQ(digits.ReadNumber(), 12345678901234567.0);
    EXPECT_EQ(digits.ReadNumber(), -4);
}

// Both the folder and the file name are asked for in other letter case than on disk, which a
// case-sensitive file system would not match by itself.
TEST(FieldReader, OpensFilesWithoutRegardToCase) {
    testing::TempFolder temp;
    temp.Write("Index/KJV.TXT.INDEX", "1,2,3");
    FieldReader reader = FieldReader::FromFile(temp.folder() + "index/kjv.txt.index");
    EXPECT_EQ(reader.ReadText(), "1");
    EXPECT_EQ(FailureOf([&] { FieldReader::FromFile(temp.folder() + "Index/NONE.TXT.INDEX"); }),
              FailureNumber::FileNotFound);
}

}  // namespace
}  // namespace quillpress
