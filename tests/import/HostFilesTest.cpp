/*
 * Checks the exact text an import produces for the host: verse lines, chapter index, book names
 * and catalogue. Translations and records are built in memory and compared byte for byte, so
 * separators, quotes and CR LF count too. The catalogue also goes the other way, parsed from a
 * fixture and from literals, and must survive being written and parsed again.
 */
#include "import/HostFiles.h"

#include <gtest/gtest.h>

#include "errors/Failure.h"
#include "support/TempFolder.h"

namespace quillpress {
namespace {

// Genesis with two chapters (2 and 1 verses) and Exodus with one; the other books are empty.
ImportedBible SmallBible() {
    ImportedBible bible;
    bible.moduleName = "SMALL";
    // The empty second verse still counts and gets its own numbered line, which makes VerseCount 4
    // and keeps the later line numbers in step.
    bible.books[0].chapters = {{"In the beginning.", ""}, {"Thus the heavens."}};
    bible.books[1].chapters = {{"Now these are the names."}};
    return bible;
}

TEST(HostFiles, WriteTheTextFileAndChapterIndexOfATranslation) {
    ImportedBible bible = SmallBible();
    EXPECT_EQ(bible.ChapterCount(), 3);
    EXPECT_EQ(bible.VerseCount(), 4);
    EXPECT_EQ(BibleTextFileContent(bible),
              "1\t1\t1\t1\tIn the beginning.\r\n"
              "2\t1\t1\t2\t\r\n"
              "3\t1\t2\t1\tThus the heavens.\r\n"
              "4\t2\t1\t1\tNow these are the names.\r\n");
    // F is the byte offset of the chapter's first line: lines 1 and 2 take 27 and 10 bytes.
    EXPECT_EQ(ChapterIndexContent(bible),
              "1,1,1,1,2,0,0\r\n"
              "2,3,1,2,1,37,0\r\n"
              "3,4,2,1,1,64,0\r\n");
}

TEST(HostFiles, WriteBookNamesAsNumberShortNameAndFullName) {
    EXPECT_EQ(BookNamesContent({{"Gén", "Génesis"}, {"Éx", "Éxodo"}}), "1\tGén\tGénesis\r\n2\tÉx\tÉxodo\r\n");
}

TEST(HostFiles, ReadACatalogueWithTheHostsFieldRules) {
    std::string content = testing::ReadFile(QUILLPRESS_TEST_DATA "/host/Sysdefs/Translations.txt");
    auto records = ParseCatalogue(content);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].displayName, "Tiny English, Revised");
    EXPECT_EQ(records[0].fileBaseName, "TINY");
    EXPECT_EQ(records[1].number, "1200");
    EXPECT_EQ(records[3].field2, "3");
    // Written back, it reads the same.
    auto again = ParseCatalogue(CatalogueContent(records));
    ASSERT_EQ(again.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(again[i].number, records[i].number);
        EXPECT_EQ(again[i].field2, records[i].field2);
        EXPECT_EQ(again[i].displayName, records[i].displayName);
        EXPECT_EQ(again[i].fileBaseName, records[i].fileBaseName);
    }

    // One record may span lines. Leading blanks go but a trailing one stays in an unquoted field,
    // a comma inside quotes does not split, and text between the closing quote and the next comma
    // is dropped.
    auto spread = ParseCatalogue("  3 ,\r\n 7,\"A, B\" trailing,X\n\n");
    ASSERT_EQ(spread.size(), 1u);
    EXPECT_EQ(spread[0].number, "3 ");
    EXPECT_EQ(spread[0].displayName, "A, B");
    EXPECT_EQ(spread[0].fileBaseName, "X");
    EXPECT_TRUE(ParseCatalogue("\r\n  \r\n").empty());
    try {
        ParseCatalogue("1,0,\"KJV\"\r\n");
        FAIL() << "a record of three fields was read";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), FailureNumber::InputPastEndOfFile);
    }
}

TEST(HostFiles, AddToCatalogueNumbersNewRecordsAndReplacesByFileName) {
    struct Case {
        const char* why;
        std::vector<CatalogueRecord> before;
        std::string preferred, fallback, base;
        std::string want;
    };
    // With 7 and 1200 present the next number is 8, since 1200 is not below 1000; with 999 in use
    // it is the lowest gap, 2. A replaced record keeps its number, second field and file name
    // spelling, and only the display name changes.
    const Case cases[] = {
        {"first record", {}, "KJV", "engKJV", "engKJV", "1,0,\"KJV\",\"engKJV\"\r\n"},
        {"after the highest number below 1000",
         {{"7", "3", "A", "A"}, {"1200", "0", "Old", "OLD"}},
         "KJV",
         "k",
         "k",
         "7,3,\"A\",\"A\"\r\n1200,0,\"Old\",\"OLD\"\r\n8,0,\"KJV\",\"k\"\r\n"},
        {"the same file name in other letters is replaced in its place",
         {{"4", "9", "Old name", "ENGKJV"}, {"5", "0", "B", "B"}},
         "KJV",
         "engKJV",
         "engKJV",
         "4,9,\"KJV\",\"ENGKJV\"\r\n5,0,\"B\",\"B\"\r\n"},
        {"a display name shown by another translation gives way to the module name",
         {{"1", "0", "KJV", "other"}},
         "KJV",
         "engKJV",
         "engKJV",
         "1,0,\"KJV\",\"other\"\r\n2,0,\"engKJV\",\"engKJV\"\r\n"},
        {"999 taken: the lowest free number",
         {{"1", "0", "A", "A"}, {"999", "0", "B", "B"}},
         "C",
         "C",
         "C",
         "1,0,\"A\",\"A\"\r\n999,0,\"B\",\"B\"\r\n2,0,\"C\",\"C\"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto records = c.before;
        AddToCatalogue(records, c.preferred, c.fallback, c.base);
        EXPECT_EQ(CatalogueContent(records), c.want);
    }
}

TEST(HostFiles, NamesFromAModuleCannotLeaveTheirPlace) {
    EXPECT_EQ(SafeFileBaseName("engKJV2006eb"), "engKJV2006eb");
    // Dots and slashes are replaced one for one: the six characters of ../../ become six
    // underscores, so the name cannot climb out of its folder.
    EXPECT_EQ(SafeFileBaseName("../../etc/x"), "______etc_x");
    EXPECT_EQ(SafeFileBaseName("a b\"c"), "a_b_c");
    // A double quote would end the quoted catalogue field early, so it becomes a single one.
    EXPECT_EQ(SafeDisplayName("The \"Good\"\tNews"), "The 'Good' News");
}

}  // namespace
}  // namespace quillpress
