// The page writer's pieces that the whole-page comparisons do not reach: casing beyond ASCII,
// chapter-link rows at their limits, refused names, the failure path's closing, and clean-up.

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/CleanUp.h"
#include "engine/PageParts.h"
#include "engine/PageWriter.h"
#include "support/TempFolder.h"

namespace quillpress::testing {
namespace {

// The members are built in the order they stand in: the reporter takes `ui`, the counts take the
// book list of `options`, and `writer` takes all of these, so it comes last. The writer looks at
// `options` when it is called, so a test can change an option and then call the same writer.
struct PageWriterTest : ::testing::Test {
    RecordingUserInterface ui;
    ErrorReporter reporter{ui, {"/opt/quillpress", "https://support.example/"}};
    CompileOptions options = TinyChoices("/out/");
    VerseCounts counts = TinyVerseCounts(options.BookList);
    MemoryOutputFiles files;
    PageWriter writer{options, files, ui, counts, reporter};

    // Gives the number of the Failure the action threw, or 0 when it threw nothing. An exception
    // of another type passes through and fails the test.
    int FailureOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const Failure& failure) {
            return failure.number();
        }
        return 0;
    }
};

TEST_F(PageWriterTest, CasesNamesBeyondAsciiInUtf8AndWindows1252) {
    struct Case {
        const char* why;
        std::string fullName, shortName, pageName, verseLine, indexLine;
    };
    // Literals are split before an "e" because a hex escape takes in every hex digit that follows
    // it. The sharp s stays as it is in the page name but becomes SS in capitals, so
    // "stra\xC3\x9F" heads its verse as STRASS. The Windows-1252 names are not valid UTF-8, and
    // their bytes are cased one for one, such as \x9A to \x8A.
    const Case cases[] = {
        {"UTF-8",
         "\xC3\x89sa\xC3\xAF"
         "e",
         "\xC3\x89s",
         "\xC3\xA9sa\xC3\xAF"
         "e_1.html",
         "\xC3\x89S 1:1 v<br>\r\n",
         "\xC3\x89SA\xC3\x8F"
         "E \r\n"},
        {"UTF-8 sharp s widens when upper-cased",
         "Stra\xC3\x9F"
         "e",
         "stra\xC3\x9F",
         "stra\xC3\x9F"
         "e_1.html",
         "STRASS 1:1 v<br>\r\n", "STRASSE \r\n"},
        {"Windows-1252",
         "\xC9sa\xEF"
         "e \x9A",
         "\xE9s",
         "\xE9sa\xEF"
         "e_\x9A_1.html",
         "\xC9S 1:1 v<br>\r\n",
         "\xC9SA\xCF"
         "E \x8A \r\n"},
    };
    // Pages that declare UTF-8 keep every name's bytes as cased, UTF-8 or not.
    options.PageCharset = "utf-8";
    // Hides the fixture's writer, which was built before the charset was changed.
    PageWriter writer{options, files, ui, counts, reporter};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        options.BookList = {c.fullName};
        options.BookChapters = {};
        options.BookChapters[1] = 1;  // the index lists the books the translation holds
        options.UseBookNames = true;
        files.files.clear();
        writer.StartPage(c.fullName, 1, 1, "", "");
        writer.WriteVerse(c.shortName, "1", "1", "v");
        writer.EndPage();
        // Must stop the test here, as operator[] below would add an empty page under a missing
        // name.
        ASSERT_EQ(files.files.count(c.pageName), 1u);
        EXPECT_NE(files.files[c.pageName].find("\r\n" + c.verseLine), std::string::npos);
        writer.BuildIndex(1, 1, "", "");
        writer.EndPage();
        EXPECT_NE(files.files["index.html"].find(c.indexLine), std::string::npos);
    }
}

TEST_F(PageWriterTest, ChapterLinksAtTheirLimits) {
    options.BookChapters[1] = 0;
    EXPECT_EQ(ChapterLinks(options, "Genesis", 1), "<p align=\"Left\"></font></p>");
    options.UseStyleSheet = true;
    EXPECT_EQ(ChapterLinks(options, "Genesis", 1), "<h3></h3>");
    // Book 0 is inside the table and gives an empty row, not a failure.
    EXPECT_EQ(ChapterLinks(options, "Genesis", 0), "<h3></h3>");
    // The table's size is the first number past its end, and -1 below is the first before its
    // start; both must fail instead of reading outside the table.
    EXPECT_EQ(FailureOf([&] { ChapterLinks(options, "Genesis", BookTableSize); }),
              FailureNumber::SubscriptOutOfRange);
    EXPECT_EQ(FailureOf([&] { ChapterLinks(options, "Genesis", -1); }), FailureNumber::SubscriptOutOfRange);
}

TEST_F(PageWriterTest, RefusesPageAndIndexNamesOutsideTheFolder) {
    struct Case {
        const char* why;
        std::string book, root;
    };
    const Case cases[] = {
        {"parent folder in the book name", "../x", "index.html"},
        {"slash in the book name", "a/b", "index.html"},
        {"backslash in the book name", "a\\b", "index.html"},
        {"empty index name", "Genesis", "site/"},
        {"index name dot", "Genesis", "site/."},
        {"index name dot dot", "Genesis", "site/.."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        options.BookList = {c.book};
        options.RootAddress = c.root;
        files.files.clear();
        files.created = 0;
        // The first three cases have a bad book name and try a page; the others keep Genesis and
        // try the index, whose name is what follows the last slash of the root address.
        if (c.book != "Genesis") {
            EXPECT_EQ(FailureOf([&] { writer.StartPage(c.book, 1, 1, "", ""); }), FailureNumber::BadFileName);
        } else {
            EXPECT_EQ(FailureOf([&] { writer.BuildIndex(1, 1, "", ""); }), FailureNumber::BadFileName);
        }
        // The name is refused before a file is created, and no page stays open for the next case
        // to trip over.
        EXPECT_EQ(files.created, 0);
        EXPECT_FALSE(writer.PageOpen());
    }
}

TEST_F(PageWriterTest, IndexStopsAtBooksBeyondTheTables) {
    options.BookChapters[4] = 1;  // a book held, with no name
    EXPECT_EQ(FailureOf([&] { writer.BuildIndex(1, 4, "", ""); }), FailureNumber::SubscriptOutOfRange);
    // Clears away whatever the stopped index left open before the next one is begun.
    writer.DropOpenPage();
    // Now every number up to the table size has a name, so the second failure comes from the
    // number being past the tables and not from a missing name.
    options.BookList.resize(BookTableSize, "Extra");
    EXPECT_EQ(FailureOf([&] { writer.BuildIndex(66, BookTableSize, "", ""); }),
              FailureNumber::SubscriptOutOfRange);
    writer.DropOpenPage();
}

TEST_F(PageWriterTest, FailurePathDropsTheOpenPageAndKeepsTheEarlierFile) {
    files.files["genesis_1.html"] = "earlier page";
    writer.StartPage("Genesis", 1, 1, "d", "k");
    writer.WriteVerse("Gen", "1", "1", "In the beginning.");
    writer.DropOpenPage();
    EXPECT_EQ(files.files["genesis_1.html"], "earlier page");
    EXPECT_FALSE(writer.PageOpen());
    writer.DropOpenPage();  // nothing open: nothing happens
    // With the page dropped there is no file to write to, which a verse reports as a bad file
    // name.
    EXPECT_EQ(FailureOf([&] { writer.WriteVerse("Gen", "1", "2", "x"); }), FailureNumber::BadFileName);
}

TEST(CleanUp, RemovesThePagesOfEarlierBooksAndCountsEveryName) {
    struct Case {
        const char* why;
        int startBook;
        bool use83;
        std::vector<std::string> bookList;
        std::vector<std::string> removed;
        int count;
    };
    // Genesis has 2 chapters and Song of Songs 1, so starting at book 3 counts 2 + 1 = 3 names.
    // The refused names count the same way, although none of them reaches `removed`.
    const Case cases[] = {
        {"first book first: nothing", 1, false, {"Genesis", "Song of Songs", "Exodus"}, {}, 0},
        {"long names of the earlier books",
         3,
         false,
         {"Genesis", "Song of Songs", "Exodus"},
         {"genesis_1.html", "genesis_2.html", "song_of_songs_1.html"},
         3},
        {"8.3 names", 2, true, {"Genesis", "Song of Songs", "Exodus"}, {"01_001.htm", "01_002.htm"}, 2},
        {"names reaching outside are skipped and still counted",
         3,
         false,
         {"../victim", "a\\b", "Exodus"},
         {},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        RecordingUserInterface ui;
        MemoryOutputFiles files;
        CompileOptions options = TinyChoices("/out/");
        options.StartBook = c.startBook;
        options.Use83 = c.use83;
        options.BookList = c.bookList;
        EXPECT_EQ(CleanUp(options, files, ui), c.count);
        EXPECT_EQ(files.removed, c.removed);
        EXPECT_EQ(ui.statusTexts.size(), static_cast<size_t>(c.count));
    }
}

TEST(CleanUp, LeavesFilesOutsideTheFolderAndTheStylesheet) {
    TempFolder root;
    root.Write("victim_1.html", "keep");
    root.Write("out/default.css", "css");
    root.Write("out/genesis_1.html", "old");
    RecordingUserInterface ui;
    PosixOutputFiles files;
    CompileOptions options = TinyChoices(root.folder() + "out/");
    // Joined to the output folder, the second name leads to victim_1.html in the folder above, a
    // file that does exist and would be lost if the name were followed.
    options.BookList = {"Genesis", "../victim", "Exodus"};
    options.BookChapters[2] = 1;
    options.StartBook = 3;
    // genesis_1.html, genesis_2.html, which was never there, and ../victim_1.html: the count is of
    // names, not of files removed.
    EXPECT_EQ(CleanUp(options, files, ui), 3);
    EXPECT_EQ(ReadFile(root.path() / "victim_1.html"), "keep");
    EXPECT_EQ(FolderListing(root.path() / "out"), std::vector<std::string>{"default.css"});
    EXPECT_EQ(ui.lastStatus, "Removing extra HTML .. ../victim_1.html");
}

}  // namespace
}  // namespace quillpress::testing
