// The compile driver as the main window drives it: checks, completion, status texts and the
// failure path, through a fake front end and a recording user interface.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>

#include "EngineFixture.h"
#include "support/TempFolder.h"

namespace quillpress::testing {
namespace {

namespace fs = std::filesystem;

// Runs whole compiles through RunCompile and judges them by their outcome, message boxes, error
// reports, status texts and the files left in the output folder. The DriverSetup base supplies a
// temporary root with an empty "out" folder, a recording user interface, a reporter tied to it and
// a fake front end filled with the tiny translation's choices. A test changes some choices, runs
// the compile and reads the recordings back. Tests that loop over cases build new recorders for
// each round, because messages would otherwise pile up. A test that needs file creation to fail,
// or no disk at all, passes its own OutputFiles.
struct CompileDriverTest : ::testing::Test, DriverSetup {};

// Each row starts from choices that would compile and spoils what its check looks at, so the one
// message that appears belongs to that check.
TEST_F(CompileDriverTest, ChecksStopWithTheirMessageAndFocus) {
    struct Case {
        const char* why;
        // Runs after the front end has been filled with the tiny choices, so a row states only its
        // differences.
        std::function<void(FakeFrontEnd&)> choose;
        std::string text, title;
        MessageIcon icon;
        // The control that should receive the focus; empty means that SetFocus must not be called
        // at all.
        std::string focus;
    };
    const Case cases[] = {
        {"no output folder; the first failing check wins",
         [](FakeFrontEnd& f) {
             // Two checks would fail here, output path and translation. The single expected
             // message about the path shows that checking ends at the first failure.
             f.choices.OutputPathText = "txtOutputPath", f.choices.BibleSelText = "txtBibleSel";
         },
         "No Output path Selected.", "No Path", MessageIcon::Exclamation, "Dir1"},
        {"no translation", [](FakeFrontEnd& f) { f.choices.BibleSelText = "txtBibleSel"; },
         "No Bible Selected.", "No Bible", MessageIcon::Exclamation, "cboBibleName"},
        {"no root address", [](FakeFrontEnd& f) { f.choices.RootAddress = "txthttpRoot"; },
         "No HTTP root has been entered.", "No HTTP Root", MessageIcon::Exclamation, "txthttpRoot"},
        {"no book-name list", [](FakeFrontEnd& f) { f.choices.BookNameLanguage = "Default"; },
         "Please select a language for the Book Titles first", "Language not selected",
         MessageIcon::Exclamation, "cboLang"},
        {"long names need html", [](FakeFrontEnd& f) { f.choices.RootAddress = "index.htm"; },
         "\"htm\" is not a valid long filename extension. It must be \"html\"\r\nPlease correct and try "
         "again.",
         "Not a valid long file extension", MessageIcon::Exclamation, ""},
        {"the extension's letter case counts", [](FakeFrontEnd& f) { f.choices.RootAddress = "index.HTML"; },
         "\"HTML\" is not a valid long filename extension. It must be \"html\"\r\nPlease correct and try "
         "again.",
         "Not a valid long file extension", MessageIcon::Exclamation, ""},
        {"8.3 names need htm",
         [](FakeFrontEnd& f) {
             f.choices.Use83 = true, f.choices.RootAddress = "https://x.org/kjv/index.html";
         },
         "Either \"index\" is an illegal 8.3 filename or \r\n\"html\" is. Please correct.",
         "8.3 filename error", MessageIcon::Exclamation, ""},
        {"8.3 base of nine characters",
         [](FakeFrontEnd& f) { f.choices.Use83 = true, f.choices.RootAddress = "abcdefghi.htm"; },
         "Either \"abcdefghi\" is an illegal 8.3 filename or \r\n\"htm\" is. Please correct.",
         "8.3 filename error", MessageIcon::Exclamation, ""},
        {"nothing selected in the translation list", [](FakeFrontEnd& f) { f.bibleIndex = -1; },
         "Please Select a Bible to compile first", "No Bible Selected", MessageIcon::Information, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        RecordingUserInterface ui;
        ErrorReporter reporter(ui, context);
        FakeFrontEnd frontEnd(TinyChoices(out), reporter);
        c.choose(frontEnd);
        EXPECT_EQ(RunCompile(frontEnd, ui, reporter).outcome, CompileOutcome::StoppedByCheck);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.text);
        EXPECT_EQ(ui.messages[0].title, c.title);
        EXPECT_EQ(ui.messages[0].icon, c.icon);
        EXPECT_EQ(ui.messages[0].buttons, MessageButtons::Ok);
        // Compares the whole list of focus calls, so a second call or an unexpected one fails too.
        // The empty case needs a typed empty vector, since a vector holding one empty string would
        // mean a call with an empty name.
        EXPECT_EQ(frontEnd.focus, c.focus.empty() ? std::vector<std::string>{} : std::vector{c.focus});
        // A failed check has to stop the compile before the chapter table is asked for.
        EXPECT_EQ(frontEnd.booksInChaptersCalls, 0);
        EXPECT_TRUE(ui.reports.empty());
        // The rows share the fixture's output folder, so a file left by one row would also fail
        // the rows after it.
        EXPECT_TRUE(Listing().empty());
    }
}

TEST_F(CompileDriverTest, RootAddressesThatPass) {
    struct Case {
        const char* why;
        bool use83;
        // The root as the user enters it, and the file name the index page must get from it.
        std::string root, indexName;
    };
    const Case cases[] = {
        {"long names: the part before the last slash is not examined", false, "http://a.b/c.d/Index.html",
         "Index.html"},
        {"8.3: only the part after the last slash is the base", true, "kjv/index.htm", "index.htm"},
        {"8.3: a base of exactly eight characters", true, "abcdefgh.htm", "abcdefgh.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Hides the fixture's folder of the same name. Two rows could otherwise find an index or
        // chapter page written by an earlier row.
        TempFolder out;
        RecordingUserInterface ui;
        ErrorReporter reporter(ui, context);
        FakeFrontEnd frontEnd(TinyChoices(out.folder()), reporter);
        frontEnd.choices.Use83 = c.use83;
        frontEnd.choices.RootAddress = c.root;
        EXPECT_EQ(RunCompile(frontEnd, ui, reporter).outcome, CompileOutcome::Completed);
        EXPECT_TRUE(fs::exists(out.path() / c.indexName));
        // Exodus is the third book, so its first chapter is "03_001.htm" with 8.3 names and
        // "exodus_1.html" with long ones. The link back must carry the full address, not just the
        // index's file name.
        EXPECT_NE(ReadFile(out.path() / (c.use83 ? "03_001.htm" : "exodus_1.html"))
                      .find("<a href=\"" + c.root + "\">"),
                  std::string::npos);
    }
}

TEST_F(CompileDriverTest, StylesheetIsCopiedBeforeTheChecks) {
    frontEnd.choices.UseStyleSheet = true;
    // Only the displayed path text is spoiled. OutputFolder still points at the real folder, which
    // is why the copy has somewhere to go although the path check then stops the compile.
    frontEnd.choices.OutputPathText = "txtOutputPath";
    EXPECT_EQ(RunCompile(frontEnd, ui, reporter).outcome, CompileOutcome::StoppedByCheck);
    // The stylesheet is the only file: the check still prevents the pages themselves.
    EXPECT_EQ(Listing(), std::vector<std::string>{"default.css"});
    EXPECT_EQ(Page("default.css"), "body { color: navy; }\r\n");
}

TEST_F(CompileDriverTest, CompletionReportsTheCountsAndStatusTexts) {
    // Without page threads and with four of them the user must see the same counts and the same
    // status texts in the same order.
    for (int threads : {0, 4}) {
        SCOPED_TRACE("page threads: " + std::to_string(threads));
        // A second run in the fixture's folder would meet the pages of the first, so each thread
        // count gets its own surroundings.
        DriverSetup t;
        t.frontEnd.choices.PageThreads = threads;
        // The tuple holds references, so these names are t's own objects and hide the fixture's
        // members of the same names.
        auto [frontEnd, ui, reporter] = std::tie(t.frontEnd, t.ui, t.reporter);
        CompileResult result = RunCompile(frontEnd, ui, reporter);
        EXPECT_EQ(result.outcome, CompileOutcome::Completed);
        // Four chapter pages (Genesis 2, Song of Songs 1, Exodus 1) and the index.
        EXPECT_EQ(result.pagesCreated, 5);
        EXPECT_EQ(frontEnd.booksInChaptersCalls, 1);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text,
                  "Compilation Complete!\r\n5 HTML pages created.\r\n0 pages removed\r\nRemaining pages 5");
        EXPECT_EQ(ui.messages[0].title, "Compilation Complete Quillpress");
        EXPECT_EQ(ui.messages[0].icon, MessageIcon::Information);
        // The numbers follow the page count, which stands at 2 once the first page and the index
        // are counted. The first status is therefore file 3, for Genesis chapter 2, and Genesis
        // chapter 1 has no status of its own.
        const std::vector<std::string> status = {
            "Compiling file 3 Genesis",
            "Compiling file 4 Song of Songs",
            "Compiling file 5 Exodus",
            "Building index file1 Please stand by...",
            "Building index file2 Please stand by...",
            "Building index file1 Please stand by...",
            "Building index file1 Please stand by...",
        };
        EXPECT_EQ(ui.statusTexts, status);
    }
}

TEST_F(CompileDriverTest, LaterStartBookRewritesItsFirstPageAndRemovesEarlierPages) {
    frontEnd.choices.StartBook = 2;
    frontEnd.choices.EndBook = 3;
    // The start book's name is a separate choice from its number, so both have to be changed
    // together.
    frontEnd.choices.StartBookName = "Song of Songs";
    CompileResult result = RunCompile(frontEnd, ui, reporter);
    // The created count still covers all five pages. Taking away the 2 removed leaves the 3 of the
    // message, which are the three files in the listing below.
    EXPECT_EQ(result.pagesRemoved, 2);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Compilation Complete!\r\n5 HTML pages created.\r\n2 pages removed\r\nRemaining pages 3");
    EXPECT_EQ(ui.lastStatus, "Removing extra HTML .. genesis_2.html");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"exodus_1.html", "index.html", "song_of_songs_1.html"}));
    const std::string song = Page("song_of_songs_1.html");
    // This is the verse of the tiny text that holds a tab, and the tab has to reach the page.
    EXPECT_NE(song.find("1:1\tThe song of songs.<br>"), std::string::npos);
    // The text begins with Genesis, so its opening verse must not remain on the page named after
    // the start book.
    EXPECT_EQ(song.find("In the beginning"), std::string::npos);
}

TEST_F(CompileDriverTest, FirstBookAfterLastBookListsNoBook) {
    frontEnd.choices.StartBook = 3;
    frontEnd.choices.StartBookName = "Exodus";
    // The range 3 to 1 is empty. That is not an error: the compile completes and the index simply
    // has no books to list.
    frontEnd.choices.EndBook = 1;
    EXPECT_EQ(RunCompile(frontEnd, ui, reporter).outcome, CompileOutcome::Completed);
    const std::string index = Page("index.html");
    // The opening of the list is followed directly by the next paragraph, which leaves no room for
    // a book entry between them.
    EXPECT_NE(index.find("<p align=\"Left\">\r\n<font face=\"Verdana\" size=\"3\">\r\n<p align=\"justify\">"),
              std::string::npos);
}

TEST_F(CompileDriverTest, EmptyTextFileGivesTheFirstPageAndTheIndex) {
    frontEnd.choices.BibleTextFile = TextFile("");
    // With no verse to read, the first page and the index are still written, which gives the count
    // of 2.
    EXPECT_EQ(RunCompile(frontEnd, ui, reporter).outcome, CompileOutcome::Completed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Compilation Complete!\r\n2 HTML pages created.\r\n0 pages removed\r\nRemaining pages 2");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"genesis_1.html", "index.html"}));
    // The font tag is followed directly by the closing blockquote, so the page holds no verse
    // line.
    EXPECT_NE(Page("genesis_1.html").find("size= \"3\">\r\n</blockquote>"), std::string::npos);
}

TEST_F(CompileDriverTest, BookZeroRunsOnIntoTheNextBook) {
    // A previous book that is the number 0 opens no page at the change, so both verses share one.
    frontEnd.choices.BibleTextFile = TextFile("x\t0\t1\t1\tzero\r\nx\t1\t1\t1\tone\r\n");
    // The first page and the index make 2; a page opened at the change from book 0 to book 1 would
    // make 3.
    EXPECT_EQ(RunCompile(frontEnd, ui, reporter).pagesCreated, 2);
    const std::string page = Page("genesis_1.html");
    EXPECT_NE(page.find("1:1 zero<br>\r\n1:1 one<br>\r\n"), std::string::npos);
}

// The page open when the compile fails is unfinished: it is dropped, and an earlier file of its
// name stays as it was; the pages finished before it stay.
TEST_F(CompileDriverTest, FailuresEndTheCompileThroughTheErrorReport) {
    struct Case {
        const char* why;
        // Receives the whole setup rather than just the front end, because some rows also write
        // files or point at paths under the root.
        std::function<void(DriverSetup&)> arrange;
        int number;
        // The progress lines the report must carry. They show how far the compile came, ending
        // with the book and chapter of the open page once there is one.
        std::string extra;
        // The output folder afterwards. Rows that spoil the second book's name keep both Genesis
        // pages, which were finished before that name was needed.
        std::vector<std::string> listing;
        std::string genesis1Ends;  // how genesis_1.html ends when it is kept
    };
    // The root address followed by its parts left and right of the dot. SL and SR stay empty in
    // rows that fail before or during that split.
    const std::string longExtra = "INDEX: index.html\r\nSL: index\r\nSR: html\r\n";
    const Case cases[] = {
        {"a line with fewer than four tabs",
         [](DriverSetup& t) {
             // The first line is good and the second has only three tabs, so the failure comes
             // while the page for Genesis 1 is open.
             t.frontEnd.choices.BibleTextFile = t.TextFile("x\t1\t1\t1\ta\r\nx\t1\t1\tb\r\n");
         },
         FailureNumber::InvalidCall,
         longExtra + "Genesis 1",
         {},
         ""},
        {"a chapter beyond 16 bits",
         [](DriverSetup& t) { t.frontEnd.choices.BibleTextFile = t.TextFile("x\t1\t40000\t1\ta\r\n"); },
         FailureNumber::Overflow,
         longExtra + "Genesis 1",
         {},
         ""},
        {"a chapter that is no number",
         [](DriverSetup& t) { t.frontEnd.choices.BibleTextFile = t.TextFile("x\t1\tone\t1\ta\r\n"); },
         FailureNumber::TypeMismatch,
         longExtra + "Genesis 1",
         {},
         ""},
        {"a book number beyond 66",
         [](DriverSetup& t) {
             t.frontEnd.choices.BibleTextFile = t.TextFile("x\t1\t1\t1\ta\r\nx\t67\t1\t1\tb\r\n");
         },
         FailureNumber::SubscriptOutOfRange,
         longExtra + "Genesis 1",
         {},
         ""},
        {"a book number without a name in the list",
         [](DriverSetup& t) {
             // The tiny list names three books, so 4 is within the 66 allowed but has no name.
             t.frontEnd.choices.BibleTextFile = t.TextFile("x\t1\t1\t1\ta\r\nx\t4\t1\t1\tb\r\n");
         },
         FailureNumber::SubscriptOutOfRange,
         longExtra + "Genesis 1",
         {},
         ""},
        {"a root address without a dot",
         [](DriverSetup& t) { t.frontEnd.choices.RootAddress = "index"; },
         FailureNumber::InvalidCall,
         "INDEX: index\r\nSL: \r\nSR: \r\n",
         {},
         ""},
        {"a missing stylesheet template",
         [](DriverSetup& t) {
             // The stylesheet is copied before the checks, so this failure comes before the root
             // address is split and SL and SR are reported empty.
             t.frontEnd.choices.UseStyleSheet = true;
             t.frontEnd.choices.ProgramFolder = t.root.folder() + "nowhere";
         },
         FailureNumber::FileNotFound,
         "INDEX: index.html\r\nSL: \r\nSR: \r\n",
         {},
         ""},
        {"an output folder that does not exist",
         [](DriverSetup& t) { t.frontEnd.choices.OutputFolder = t.root.folder() + "missing/"; },
         FailureNumber::FileNotFound,
         longExtra + "Genesis 1",
         {},
         ""},
        {"an output folder that is a file",
         [](DriverSetup& t) { t.frontEnd.choices.OutputFolder = t.root.Write("text.txt", "") + "/"; },
         FailureNumber::PathNotFound,
         longExtra + "Genesis 1",
         {},
         ""},
        {"a missing text file; the first page, opened before it, is dropped",
         [](DriverSetup& t) { t.frontEnd.choices.BibleTextFile = t.root.folder() + "missing.txt"; },
         FailureNumber::FileNotFound,
         longExtra + "Genesis 1",
         {},
         ""},
        {"a missing text file over a good site; the earlier first page stays as it was",
         [](DriverSetup& t) {
             // Stands for a page from an earlier compile. The new first page is opened under the
             // same name before the text file turns out to be missing, and must not touch this
             // one.
             t.root.Write("out/genesis_1.html", "<html>earlier</html>\r\n");
             t.frontEnd.choices.BibleTextFile = t.root.folder() + "missing.txt";
         },
         FailureNumber::FileNotFound,
         longExtra + "Genesis 1",
         {"genesis_1.html"},
         "<html>earlier</html>\r\n"},
        {"a book name with a parent folder",
         [](DriverSetup& t) { t.frontEnd.choices.BookList[1] = "../x"; },
         FailureNumber::BadFileName,
         longExtra + "../x 1",
         {"genesis_1.html", "genesis_2.html"},
         "</html>\r\n"},
        {"a book name with a slash",
         [](DriverSetup& t) { t.frontEnd.choices.BookList[1] = "a/b"; },
         FailureNumber::BadFileName,
         longExtra + "a/b 1",
         {"genesis_1.html", "genesis_2.html"},
         "</html>\r\n"},
        {"a book name with a backslash",
         [](DriverSetup& t) { t.frontEnd.choices.BookList[1] = "a\\b"; },
         FailureNumber::BadFileName,
         longExtra + "a\\b 1",
         {"genesis_1.html", "genesis_2.html"},
         "</html>\r\n"},
    };
    // The compile's page threads change nothing of what is shown, written or reported.
    for (const auto& c : cases)
        for (int threads : {0, 1, 4}) {
            SCOPED_TRACE(std::string(c.why) + ", page threads: " + std::to_string(threads));
            // A run can leave finished pages behind, so each thread count starts from an untouched
            // folder.
            DriverSetup t;
            t.frontEnd.choices.PageThreads = threads;
            c.arrange(t);
            CompileResult result = RunCompile(t.frontEnd, t.ui, t.reporter);
            EXPECT_EQ(result.outcome, CompileOutcome::Failed);
            ASSERT_EQ(t.ui.reports.size(), 1u);
            EXPECT_EQ(t.ui.reports[0], ReportText(context, c.number, StandardDescription(c.number),
                                                  "cmdCompile_Click", c.extra));
            EXPECT_TRUE(t.ui.messages.empty());  // no completion message
            EXPECT_EQ(t.Listing(), c.listing);
            // Some rows put this file beside "out". Removing a file that is not there is no error,
            // so the line serves the other rows as well.
            fs::remove(t.root.path() / "text.txt");
            // A book name such as "../x" would put its page here, one level above the output
            // folder, if it were accepted.
            EXPECT_EQ(FolderListing(t.root.path()), std::vector<std::string>{"out"});  // nothing outside
            if (!c.genesis1Ends.empty()) {
                const std::string page = t.Page("genesis_1.html");
                // Without this guard a shorter page would make the unsigned subtraction below wrap
                // around, and substr would throw.
                ASSERT_GE(page.size(), c.genesis1Ends.size());
                EXPECT_EQ(page.substr(page.size() - c.genesis1Ends.size()), c.genesis1Ends);
            }
        }
}

TEST_F(CompileDriverTest, FailureOnTheNthFileCreationKeepsThePagesBefore) {
    // Creations one and two are the Genesis pages; the third is the first page of Song of Songs,
    // which the report names as the open one.
    FailingOutputFiles files(3, FailureNumber::DiskFull);
    EXPECT_EQ(RunCompile(frontEnd, ui, reporter, files).outcome, CompileOutcome::Failed);
    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_EQ(ui.reports[0], ReportText(context, FailureNumber::DiskFull, "Disk full", "cmdCompile_Click",
                                        "INDEX: index.html\r\nSL: index\r\nSR: html\r\nSong of Songs 1"));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"genesis_1.html", "genesis_2.html"}));
    // The last 9 characters are the 7 of "</html>" and the line end, so the page before the
    // failure was written to its end.
    EXPECT_EQ(Page("genesis_2.html").substr(Page("genesis_2.html").size() - 9), "</html>\r\n");
}

TEST_F(CompileDriverTest, AFolderAnotherCompileHoldsIsRefusedWithNothingWritten) {
    // The stylesheet is copied ahead of the other checks, so the lock has to be respected before
    // that copy as well as before the first page.
    for (const bool css : {false, true}) {
        SCOPED_TRACE(css ? "the stylesheet copy would be the first file" : "the first page would be");
        DriverSetup t;
        t.frontEnd.choices.UseStyleSheet = css;
        // Kept in an optional so that the lock can be released in the middle of the round.
        std::optional<FolderLock> other = FolderLock::Take(t.out);
        ASSERT_TRUE(other->held());
        // A folder in use counts as a stopped check, with a message box and no error report,
        // because waiting is enough to solve it.
        EXPECT_EQ(RunCompile(t.frontEnd, t.ui, t.reporter).outcome, CompileOutcome::StoppedByCheck);
        ASSERT_EQ(t.ui.messages.size(), 1u);
        EXPECT_EQ(t.ui.messages[0].text, "Another compile is writing into the output folder\r\n" + t.out +
                                             "\r\nPlease wait until it has finished, then compile again.");
        EXPECT_EQ(t.ui.messages[0].title, "Output Folder in Use");
        EXPECT_EQ(t.ui.messages[0].icon, MessageIcon::Exclamation);
        EXPECT_TRUE(t.ui.reports.empty());
        EXPECT_TRUE(t.Listing().empty());

        // Ends the other hold. The same choices must then compile, which shows that the refused
        // attempt left nothing behind that blocks the folder.
        other.reset();
        t.ui.messages.clear();
        EXPECT_EQ(RunCompile(t.frontEnd, t.ui, t.reporter).outcome, CompileOutcome::Completed);
    }
}

TEST_F(CompileDriverTest, UnwritableOutputFolderIsReported) {
    // The superuser may write despite the permissions set below, so the expected failure would not
    // happen.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    // Replaces the permissions with read and search only: the folder can still be listed, but no
    // file can be created in it.
    fs::permissions(root.path() / "out", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(RunCompile(frontEnd, ui, reporter).outcome, CompileOutcome::Failed);
    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_EQ(RecordingUserInterface::ReportLabel(ui.reports[0]), "cmdCompile_Click");
    EXPECT_NE(ui.reports[0].find("Error Number : 70\r\n"), std::string::npos);
}

TEST_F(CompileDriverTest, PageCountBeyond16BitsIsAFailure) {
    // 32767 chapters: the first page and the index count 2, every further chapter 1, so the last
    // chapter takes the count past 32767.
    std::string text;
    // The chapter numbers end at 32767 and so still fit in 16 bits themselves; only the page count
    // can overflow.
    for (int chapter = 1; chapter <= 32767; ++chapter)
        text += "x\t1\t" + std::to_string(chapter) + "\t1\tv\r\n";
    frontEnd.choices.BibleTextFile = TextFile(text);
    frontEnd.choices.BookChapters = {};
    // Keeps the pages in memory, which spares the disk more than thirty thousand files. It never
    // fails by itself, so the count is the sole cause of failure.
    MemoryOutputFiles files;
    CompileResult result = RunCompile(frontEnd, ui, reporter, files);
    EXPECT_EQ(result.outcome, CompileOutcome::Failed);
    // After chapter n the count is n + 1, so chapter 32766 brings it to 32767. The next step would
    // give 32768, and the result keeps the last value that fitted.
    EXPECT_EQ(result.pagesCreated, 32767);
    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_NE(ui.reports[0].find("Error Number : 6\r\n"), std::string::npos);
    // The pages of chapters 1 to 32765; chapter 32766's page was open, and is dropped; no index.
    EXPECT_EQ(files.files.size(), 32765u);
    EXPECT_EQ(files.files.count("1_32766.html"), 0u);
    EXPECT_EQ(files.files.count("index.html"), 0u);
}

TEST_F(CompileDriverTest, ProgramEndInTheChapterTableEndsTheProgram) {
    frontEnd.endProgram = true;
    // The exception has to pass through RunCompile to the caller. If it were treated like a
    // failure, the program would carry on and show an error report.
    EXPECT_THROW(RunCompile(frontEnd, ui, reporter), ProgramEnd);
    EXPECT_TRUE(ui.reports.empty());
    // The chapter table is requested before the first page is put in place, so ending there leaves
    // the folder empty.
    EXPECT_TRUE(Listing().empty());
}

}  // namespace
}  // namespace quillpress::testing
