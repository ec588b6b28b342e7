// quillpress-cli run as a program on a copy of the fixture host installation.

#include <filesystem>
#include <functional>
#include <optional>

#include "engine/OutputFiles.h"
#include "settings/IniSettingsStore.h"
#include "support/ScriptedToolkit.h"
#include "tests/app/CliFixture.h"
#include "ui/Application.h"
#ifdef QUILLPRESS_WITH_IMPORT
#include "import/ImportSwordCommand.h"
#endif

namespace quillpress::testing {
namespace {

namespace fs = std::filesystem;

using CliEndToEnd = CliFixture;

// Standard output of a compile of the fixture's first translation up to Leviticus, title in
// brackets first. The plain compile must print exactly this, and the robots.txt test expects it as
// the start of its output. That test also counts 7 sitemap addresses, so a change to the fixture's
// chapters has to be made in both places.
const char* const CompletionOfTiny =
    "[Compilation Complete Quillpress]\n"
    "Compilation Complete!\n"
    "7 HTML pages created.\n"
    "0 pages removed\n"
    "Remaining pages 7\n";

TEST_F(CliEndToEnd, CompilesTheTinySiteExactlyAndSavesNothing) {
    CliRun run = Run({"compile", "--end", "Leviticus", "--output", "site", "--root", "index.html"});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, CompletionOfTiny);
    // Standard error has to be completely empty, so even a harmless notice added to a plain
    // compile breaks this check.
    EXPECT_EQ(run.err, "") << "no progress is printed without a terminal";
    const auto written = FolderContents(work / "site");
    const auto expected = FolderContents(fs::path(QUILLPRESS_TEST_DATA) / "cli" / "site");
    // Equal sizes come first because the loop walks only the expected names. With the same count
    // and each expected name present, no surplus file can hide in the written folder.
    ASSERT_EQ(written.size(), expected.size());
    for (const auto& [name, content] : expected) {
        SCOPED_TRACE(name);
        // ASSERT leaves the test here when a page is missing, so at() below is not reached with an
        // absent name.
        ASSERT_TRUE(written.count(name));
        EXPECT_EQ(written.at(name), content);
    }
    // Absence is the strictest check that nothing was saved: even a settings file holding only
    // defaults would fail it.
    EXPECT_FALSE(fs::exists(ProgramSettingsFile()));
}

// The same choices made by a user in the desktop program's window, through the same handlers.
struct DesktopUser {
    // Handed to the Application by reference. The tests declare the user before the Application,
    // so the toolkit is destroyed after it.
    ScriptedToolkit toolkit;
    // Picks an entry by its exact text and moves only the selection; the caller runs the list's
    // Click handler itself. ASSERT_NE returns from this method alone, so after a missing item the
    // caller carries on with the old selection, though the test is already marked as failed.
    void Choose(frmMain& main, ComboBox& list, const std::string& item) {
        auto found = std::find(list.items.begin(), list.items.end(), item);
        ASSERT_NE(found, list.items.end()) << item;
        list.Select(static_cast<int>(found - list.items.begin()));
        (void)main;
    }
    // The box changes before the handler runs, so the handler sees the new state. A click flips
    // whatever state the box had: the click on chkUseNames stands for --no-book-names and the one
    // on chkUse83 for --83.
    static void Click(CheckBox& box, const std::function<void()>& handler) {
        box.Toggle();
        handler();
    }
};

TEST_F(CliEndToEnd, WritesThePagesTheDesktopWindowWritesForTheSameChoices) {
    using Actions = std::function<void(Application&, DesktopUser&)>;
    // Each case states one set of choices twice, as arguments and as window actions. The two must
    // be changed together, or the folder comparison fails for a reason that lies in the test.
    struct Case {
        const char* why;
        std::vector<std::string> args;
        Actions desktop;
    };
    const Case cases[] = {
        {"second translation, German names, a New Testament range, 8.3 names and the stylesheet",
         {"--bible", "Second Sample", "--language", "BOOKS_German.txt", "--start", "40", "--end", "Johannes",
          "--83", "--root", "index.htm", "--no-book-names", "--double-space", "--css"},
         [](Application& app, DesktopUser& user) {
             frmMain& main = app.main;
             user.Choose(main, main.cboBibleName, "Second Sample");
             main.cboBibleName_Click();
             user.Choose(main, main.cboLang, "BOOKS_German.txt");
             main.cboLang_Click();
             // List positions count from 0 while the command line counts books from 1: --start 40
             // is entry 39, and Johannes, book 43, is entry 42.
             main.cboStartBook.Select(39);
             main.cboEndBook.Select(42);
             // The extension has to suit 8.3 names here; with long names a root of index.htm is
             // refused, as the failure table further down shows.
             main.txthttpRoot.text = "index.htm";
             DesktopUser::Click(main.chkUse83, [&] { main.chkUse83_Click(); });
             DesktopUser::Click(main.chkUseNames, [&] { main.chkUseNames_Click(); });
             DesktopUser::Click(main.chkDoubleSpace, [&] { main.chkDoubleSpace_Click(); });
             DesktopUser::Click(main.chkCSS, [&] { main.chkCSS_Click(); });
         }},
        {"a later first book with a fixed background image",
         {"--start", "Exodus", "--root", "bible.html", "--background", "paper.gif", "--watermark"},
         [](Application& app, DesktopUser& user) {
             frmMain& main = app.main;
             main.cboStartBook.Select(1);
             main.txthttpRoot.text = "bible.html";
             // The script must be registered before the click on chkBack, because that click's
             // handler brings up the form. It then types the path and closes the form, as a user
             // would.
             user.toolkit.whenShown("frmBackground", [](Window& window) {
                 // The cast is unchecked and relies on the form name given to whenShown matching
                 // this type.
                 auto& dialog = static_cast<frmBackground&>(window);
                 dialog.txtImagepath.text = "paper.gif";
                 dialog.cmdClose_Click();
             });
             DesktopUser::Click(main.chkBack, [&] { main.chkBack_Click(); });
             DesktopUser::Click(app.background.chkWaterMark, [&] { app.background.chkWaterMark_Click(); });
         }},
    };
    // Numbers the folder pairs. The increment stands in the second use, so both folders of a case
    // get the same number: cli0 with desktop0, then cli1 with desktop1.
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const fs::path cliSite = work / ("cli" + std::to_string(round));
        const fs::path desktopSite = work / ("desktop" + std::to_string(round++));
        std::vector<std::string> args{"compile", "--output", cliSite.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliRun run = Run(args);
        ASSERT_EQ(run.status, 0) << run.err;

        // The desktop program runs after the command line, which left the settings as they were.
        fs::create_directories(desktopSite);
        DesktopUser user;
        // Opened on the fixture's config folder and passed for both store parameters, so the
        // window program starts from the fixture's settings and not from those of the machine.
        IniSettingsStore store(config.string());
        Application app(user.toolkit, store, store, program.string());
        // The current folder belongs to the whole test process, so it is remembered here and put
        // back after the compile.
        const auto here = fs::current_path();
        fs::current_path(work);
        app.Start();
        // The choices are made after Start and before the compile click, the order in which a user
        // could make them.
        c.desktop(app, user);
        // Setting the path does not stand for the user's action by itself; the Change handler is
        // called next to let the window take the folder over.
        app.main.Dir1.path = desktopSite.string();
        app.main.Dir1_Change();
        app.main.cmdCompile_Click();
        // Restored before the ASSERT below, which would otherwise leave the test early and let
        // later tests run in this test's work folder.
        fs::current_path(here);
        ASSERT_EQ(app.main.lastCompile().outcome, CompileOutcome::Completed);

        const auto written = FolderContents(cliSite);
        // Two empty folders would compare equal, so a minimum number of files shows that there was
        // something to compare.
        EXPECT_GE(written.size(), 3u);
        // Compares names and contents in one step, so a file that only one of the programs wrote
        // fails as well.
        EXPECT_EQ(written, FolderContents(desktopSite));
        // The window's handlers may save choices, and the next case must begin without them, or
        // the German names of the first case could reach the second. Removing a file that does not
        // exist is not an error.
        fs::remove(ProgramSettingsFile());
    }
}

TEST_F(CliEndToEnd, ReportsEveryFailureWithItsStatusAndMessage) {
    struct Case {
        const char* why;
        // Prepares the world for the case. nullptr gives an empty function, which the loop tests
        // for before calling.
        std::function<void(CliEndToEnd&)> arrange;
        std::vector<std::string> args;
        // 1 is a compile refused by one of its own checks, 2 an argument that cannot be used, 3 an
        // error that went through the error report. Status 4 has its own test below.
        int status;
        // Each part is searched for on its own anywhere in standard error, so neither their order
        // nor the text between them is checked.
        std::vector<std::string> inErr;
    };
    const std::vector<std::string> good{"compile", "--output", "site", "--root", "index.html"};
    // Appends to a copy of the good command line, so that only the added option can be the cause
    // of the failure. with({"--end", "67"}) gives compile --output site --root index.html --end
    // 67.
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = good;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    const Case cases[] = {
        {"the saved drive is gone: start-up stops before the folder and nothing is compiled",
         [](CliEndToEnd& f) { f.Save("Drive1", "/no/such/drive"); },
         {"compile", "--root", "index.html"},
         3,
         {"Module       : Form Load - MAIN.", "nothing was compiled"}},
        {"a root address whose extension does not suit long names",
         nullptr,
         {"compile", "--output", "site", "--root", "index.htm"},
         1,
         {"[Not a valid long file extension]\n\"htm\" is not a valid long filename extension. It must be "
          "\"html\"\nPlease correct and try again.\n"}},
        {"a translation that is not installed is named with the installed ones",
         nullptr,
         with({"--bible", "Missing Text"}),
         2,
         {"unknown translation \"Missing Text\"; installed translations: \"Tiny English, Revised\", \"Second "
          "Sample\""}},
        {"a book that is not listed is named with the valid ones",
         nullptr,
         with({"--start", "Genesys"}),
         2,
         {"--start: unknown book \"Genesys\"", "\"Genesis\", \"Exodus\""}},
        {"a book number outside 1-66",
         nullptr,
         with({"--end", "67"}),
         2,
         {"--end: there is no book number 67"}},
        {"a book-name list that does not exist is named with the lists there are",
         nullptr,
         with({"--language", "BOOKS_French.txt"}),
         2,
         {"unknown book-name list \"BOOKS_French.txt\"; available lists: \"BOOKS_German.txt\", "
          "\"BOOKS_Short.txt\", \"books_spanish.TXT\""}},
        {"a box that the saved stylesheet disables cannot be ticked",
         [](CliEndToEnd& f) { f.Save("chkCSS", "1"); },
         with({"--background", "paper.gif"}),
         2,
         {"--background: \"Use Background Image\" cannot be changed now (the stylesheet is in use; add "
          "--no-css)"}},
        {"a line of the text file that cannot be split ends the compile through the error report",
         [](CliEndToEnd& f) {
             // The first line has its five fields separated by tabs and the second has no tab at
             // all, so the failure comes from the second. The expected report also shows the root
             // split at its dot: index.html gives SL index and SR html.
             f.WriteHostFile("Modules/Bible/TINY.TXT",
                             "x\t1\t1\t1\tIn the beginning.\r\nnot a verse line\r\n");
         },
         good,
         3,
         {"Module       : cmdCompile_Click.", "INDEX: index.html\nSL: index\nSR: html\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Must come before arrange. The cases change saved settings and even the translation's
        // text; without a fresh world the missing drive saved by the first case would stop the
        // ones after it at start-up.
        NewWorld();
        if (c.arrange) c.arrange(*this);
        CliRun run = Run(c.args);
        // EXPECT and not ASSERT, so one wrong status does not hide the results of the remaining
        // cases.
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, "") << "no completion message";
        for (const auto& part : c.inErr)
            EXPECT_NE(run.err.find(part), std::string::npos) << part << "\n" << run.err;
    }
}

TEST_F(CliEndToEnd, EndsWithStatusFourAfterFourFailedReadingsWithoutATerminal) {
    // Without the host's settings the program does not know where the host is installed and has to
    // ask for the path.
    fs::remove(config / "Lumenstack" / "settings.ini");

    CliRun run = Run({"compile", "--output", "site", "--root", "index.html"});

    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.out, "");
    // The counts are exact on purpose: a fifth reading would fail the test just as a missing one
    // would. Each of the four failed readings brings its own report and path question, while the
    // GetLang report comes once.
    EXPECT_EQ(Count(run.err, "Module       : GetLang."), 1);
    EXPECT_EQ(Count(run.err, "Module       : Populate Combos."), 4);
    EXPECT_EQ(Count(run.err, "[Path and/or file not found]\n"), 4);
    EXPECT_EQ(
        Count(run.err,
              "Enter the Lumenstack Path [C:\\Program Files\\Lumenstack\\]: (no terminal: cancelled)\n"),
        4);
    EXPECT_EQ(Count(run.err, "[Enter Module Path]\n"), 4);
    // The first reading looked where the empty host settings point; the later ones where the
    // empty answers point.
    EXPECT_NE(run.err.find("Extra Info   : \nSysdefs/Translations.txt\n"), std::string::npos) << run.err;
    // Looks for the index page and not for the folder, so the test does not depend on whether the
    // output folder was created.
    EXPECT_FALSE(fs::exists(work / "site" / "index.html"));
}

TEST_F(CliEndToEnd, NamesTheBadArgumentOfACommandLineInOneLine) {
    struct Case {
        const char* why;
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {"an unknown option",
         {"compile", "--colour", "red"},
         "quillpress-cli: unknown option \"--colour\" (see quillpress-cli --help)\n"},
        {"an option without its value",
         {"compile", "--output"},
         "quillpress-cli: option --output needs a value (see quillpress-cli --help)\n"},
        {"an unknown command",
         {"build"},
         "quillpress-cli: unknown command \"build\" (see quillpress-cli --help)\n"},
        {"no command at all", {}, "quillpress-cli: no command given (see quillpress-cli --help)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CliRun run = Run(c.args);
        EXPECT_EQ(run.status, 2);
        // The whole of standard error is compared, so the message must be a single line with no
        // usage text after it.
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(CliEndToEnd, RefusesAnOutputFolderAnotherCompileHoldsAndStaysUsable) {
    const fs::path site = work / "site";
    // The folder has to exist beforehand, because the test locks it before any compile could
    // create it.
    fs::create_directories(site);
    // Kept in an optional so that the lock can be given up in the middle of the test by reset().
    // The path ends in a slash, the same form in which the program's message shows the folder.
    std::optional<FolderLock> other = FolderLock::Take(site.string() + "/");
    // If the test itself failed to get the lock, the refusals expected below would have no cause,
    // so it stops here.
    ASSERT_TRUE(other->held());

    // --css is added because it brings a stylesheet as well: a lock check made only before the
    // pages would leave that file behind.
    CliRun run = Run({"compile", "--output", "site", "--root", "index.html", "--css"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("[Output Folder in Use]\nAnother compile is writing into the output folder\n" +
                           site.string() + "/\nPlease wait until it has finished, then compile again.\n"),
              std::string::npos)
        << run.err;
    // This also requires that holding the lock leaves nothing in the folder that FolderContents
    // would list.
    EXPECT_TRUE(FolderContents(site).empty()) << "nothing written, not even the stylesheet";

    // The desktop program shows the message, and its Compile works once the folder is free.
    DesktopUser user;
    IniSettingsStore store(config.string());
    Application app(user.toolkit, store, store, program.string());
    // Put back only after the second compile. The checks between the two clicks are EXPECTs, since
    // an early return there would leave the process in the work folder.
    const auto here = fs::current_path();
    fs::current_path(work);
    app.Start();
    app.main.Dir1.path = site.string();
    app.main.Dir1_Change();
    app.main.txthttpRoot.text = "index.html";
    app.main.cmdCompile_Click();
    EXPECT_EQ(app.main.lastCompile().outcome, CompileOutcome::StoppedByCheck);
    EXPECT_EQ(user.toolkit.lastMessage().title, "Output Folder in Use");
    EXPECT_TRUE(FolderContents(site).empty());
    // Frees the folder while the window stays open. The second click then uses the same
    // Application with unchanged choices, which shows that a refusal leaves no state behind that
    // blocks a later compile.
    other.reset();
    app.main.cmdCompile_Click();
    fs::current_path(here);
    EXPECT_EQ(app.main.lastCompile().outcome, CompileOutcome::Completed);
    EXPECT_EQ(user.toolkit.lastMessage().title, "Compilation Complete Quillpress");
    EXPECT_FALSE(FolderContents(site).empty());
}

TEST_F(CliEndToEnd, KeepsEveryCommandLineChoiceOutOfTheSettings) {
    // The saved values differ from what the command line will choose: 0 against --css and
    // --background, BOOKS.TXT against the German list, no image against paper.gif. Any choice that
    // leaked into the settings would therefore change the file.
    Save("chkCSS", "0");
    Save("chkBack", "0");
    Save("cboLang", "BOOKS.TXT");
    Save("BackImage", "No Image Selected");
    const std::string before = ReadFile(ProgramSettingsFile());

    // --css and --background are accepted together here because the saved stylesheet setting is 0.
    // With a saved 1, --background is refused unless --no-css is given, as the failure table
    // shows.
    CliRun run = Run({"compile", "--language", "BOOKS_German.txt", "--css", "--no-book-names", "--background",
                      "paper.gif", "--watermark", "--83", "--double-space", "--output", "site", "--root",
                      "index.htm"});

    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(ProgramSettingsFile()), before);
    // Keeping the settings unchanged would be easy if the options were ignored; the stylesheet
    // shows that --css took effect.
    EXPECT_TRUE(fs::exists(work / "site" / "default.css"));
    // The choices did reach the pages: German book names on the index page.
    EXPECT_NE(ReadFile(work / "site" / "index.htm").find("1. MOSE"), std::string::npos);
}

TEST_F(CliEndToEnd, ChoosesSearchForOneRunOverTheSavedKeyWithModernPagesOnly) {
    struct Case {
        const char* why;
        // nullptr leaves the key unsaved. The cases share one world and a saved value stays for
        // the next ones, so cases that need the default must stand before the first one that
        // saves.
        const char* saved;
        std::vector<std::string> choices;
        bool search;
    };
    const Case cases[] = {
        {"the default with modern pages: search", nullptr, {"--modern"}, true},
        {"--no-search over the default", nullptr, {"--modern", "--no-search"}, false},
        {"the saved 0 alone", "0", {"--modern"}, false},
        {"--search over a saved 0", "0", {"--modern", "--search"}, true},
        {"classic pages never search", "1", {"--no-modern", "--search"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.saved) Save("SiteSearch", c.saved);
        const std::string before = ReadFile(ProgramSettingsFile());
        // c is a reference into the array, so the subtraction gives its index: search-site0 for
        // the first case, search-site4 for the last. A folder of its own keeps search files of one
        // case from being found in the next.
        const fs::path site = work / ("search-site" + std::to_string(&c - cases));
        std::vector<std::string> arguments = {"compile",    "--end",    "Leviticus",  "--root",
                                              "index.html", "--output", site.string()};
        arguments.insert(arguments.end(), c.choices.begin(), c.choices.end());

        CliRun run = Run(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        // The search page, its index script and the form on the index page must appear or be
        // missing together; one without the others would leave a search that leads nowhere.
        EXPECT_EQ(fs::exists(site / "search.html"), c.search);
        EXPECT_EQ(fs::exists(site / "search" / "index.js"), c.search);
        EXPECT_EQ(ReadFile(site / "index.html").find("action=\"search.html\"") != std::string::npos,
                  c.search);
        EXPECT_EQ(ReadFile(ProgramSettingsFile()), before);
    }
}

TEST_F(CliEndToEnd, ChoosesModernPagesForOneRunOverTheSavedKey) {
    struct Case {
        const char* why;
        const char* saved;
        std::vector<std::string> choices;
        // Kept apart because modern pages alone do not bring a sitemap: it also needs an absolute
        // root, so the third case has the pages without it.
        bool modern, sitemap;
    };
    const Case cases[] = {
        {"the saved key alone, absolute root: modern pages and a sitemap",
         "1",
         {"--root", "https://example.org/tiny/index.html"},
         true,
         true},
        {"--no-modern over a saved 1: the legacy pages",
         "1",
         {"--no-modern", "--root", "index.html"},
         false,
         false},
        {"--modern over a saved 0, relative root: modern pages, no sitemap",
         "0",
         {"--modern", "--root", "index.html"},
         true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Save("ModernPages", c.saved);
        const std::string before = ReadFile(ProgramSettingsFile());
        // The name is built from the saved value and the number of choices, giving site12, site13
        // and site03. A new case that repeats such a pair would write into an earlier case's
        // folder.
        const fs::path site = work / ("site" + std::string(c.saved) + std::to_string(c.choices.size()));
        std::vector<std::string> arguments = {"compile", "--end", "Leviticus", "--output", site.string()};
        arguments.insert(arguments.end(), c.choices.begin(), c.choices.end());

        CliRun run = Run(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        // rfind with position 0 can match only at the very start, so this asks whether the page
        // begins with the doctype.
        EXPECT_EQ(ReadFile(site / "genesis_1.html").rfind("<!DOCTYPE html>\r\n", 0) == 0, c.modern);
        EXPECT_EQ(fs::exists(site / "modern.css"), c.modern);
        EXPECT_EQ(fs::exists(site / "sitemap.xml"), c.sitemap);
        EXPECT_FALSE(fs::exists(site / "robots.txt")) << "no root is at its host's root";
        EXPECT_EQ(ReadFile(ProgramSettingsFile()), before);
    }
}

TEST_F(CliEndToEnd, WritesRobotsOnlyAtTheHostsRootAndElseSaysWhereTheSitemapLineGoes) {
    struct Case {
        const char* why;
        std::string root;
        std::string robots;  // empty: none written
        std::string after;   // what stdout says after the completion message
    };
    // The third root shows the encoding rule: a blank becomes %20, CR and LF become %0D%0A, and
    // the two bytes of the accented letter become %C3%A9. The %C3%A9 already typed is not encoded
    // again to %25C3%25A9, and the scheme keeps its capitals.
    const Case cases[] = {
        {"at the host's root", "https://example.org/index.html",
         "User-agent: *\r\nDisallow:\r\nSitemap: https://example.org/sitemap.xml\r\n", ""},
        {"in a folder", "https://example.org/bible/index.html", "",
         "No robots.txt written: search engines read it only at the root of the host, "
         "https://example.org/robots.txt; add this line to that file:\n"
         "Sitemap: https://example.org/bible/sitemap.xml\n"},
        {"typed with blanks, a line break and a letter beyond ASCII: encoded, the escape kept",
         "HTTP://example.org/my bibles\r\n/%C3%A9t\xC3\xA9/index.html", "",
         "No robots.txt written: search engines read it only at the root of the host, "
         "HTTP://example.org/robots.txt; add this line to that file:\n"
         "Sitemap: HTTP://example.org/my%20bibles%0D%0A/%C3%A9t%C3%A9/sitemap.xml\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const fs::path site = work / "site";
        // The cases share one folder, so it is emptied first; otherwise the robots.txt of the
        // first case would still be there when the second expects none.
        fs::remove_all(site);
        CliRun run =
            Run({"compile", "--modern", "--end", "Leviticus", "--output", site.string(), "--root", c.root});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, CompletionOfTiny + c.after);
        // A missing file counts as empty text, so one comparison covers both the exact content and
        // the case where none may be written.
        EXPECT_EQ(fs::exists(site / "robots.txt") ? ReadFile(site / "robots.txt") : "", c.robots);
        const std::string sitemap = ReadFile(site / "sitemap.xml");
        int addresses = 0;
        // Walks through the sitemap from one <loc> to the next. The 5 is the length of that tag:
        // with the tag at 100 and its end tag at 140, the address starts at 105 and is 35
        // characters long.
        for (size_t at = sitemap.find("<loc>"); at != std::string::npos; at = sitemap.find("<loc>", at + 1)) {
            const std::string address = sitemap.substr(at + 5, sitemap.find("</loc>", at) - at - 5);
            // \xC3 is the first byte of the accented letter in UTF-8, so a letter left unencoded
            // is caught here along with blanks and line breaks.
            EXPECT_EQ(address.find_first_of(" \r\n\x80\xC3"), std::string::npos) << address;
            ++addresses;
        }
        // One address for each of the seven pages. It also keeps the loop honest: if no <loc> were
        // found, the checks inside it would not run at all.
        EXPECT_EQ(addresses, 7);
    }
}

TEST_F(CliEndToEnd, ReadsAndWritesTheProgramsSettings) {
    // Each Run is a separate start of the program, so a value read back later must have been
    // stored on disk.
    EXPECT_EQ(Run({"settings", "set", "Font", "Arial"}).status, 0);
    EXPECT_EQ(Run({"settings", "set", "Charset", "utf-8 (Unicode UTF-8)"}).status, 0);

    CliRun get = Run({"settings", "get", "Font"});
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, "Arial\n");
    EXPECT_EQ(Run({"settings", "get", "FontSize"}).out, "12\n") << "a key not stored gives its default";

    CliRun list = Run({"settings", "list"});
    EXPECT_EQ(list.status, 0);
    // Key names are padded to 16 columns. Font was set above, so its line ends right after the
    // value, while keys that are not stored carry the (default) mark.
    EXPECT_NE(list.out.find("Font            = Arial\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("chkCSS          = 0   (default)\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("ModernPages     = 0   (default)\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("SiteSearch      = 1   (default)\n"), std::string::npos) << list.out;
    // Counts line ends, so adding or removing a key means changing this number.
    EXPECT_EQ(Count(list.out, "\n"), 42) << "one line per key";

    // A compile reads what was set.
    ASSERT_EQ(Run({"compile", "--output", "site", "--root", "index.html"}).status, 0);
    const std::string page = ReadFile(work / "site" / "genesis_1.html");
    // The stored value was utf-8 (Unicode UTF-8); only the part before the blank may reach the
    // page.
    EXPECT_NE(page.find("charset=utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("face=\"Arial\""), std::string::npos);
}

TEST_F(CliEndToEnd, RefusesUnknownKeysAndValuesOfTheWrongKind) {
    // Gives the settings file a known content, so that a refused command which still wrote
    // something shows up in the comparison after each case.
    Save("Font", "Arial");
    const std::string before = ReadFile(ProgramSettingsFile());
    struct Case {
        const char* why;
        std::vector<std::string> args;
        std::string inErr;
    };
    const Case cases[] = {
        {"an unknown key is named with the known ones",
         {"settings", "set", "Colour", "1"},
         "unknown key \"Colour\"; the keys are: chkBack, chkCSS, chkUseNames"},
        {"get checks the key too", {"settings", "get", "LumenstackPath"}, "unknown key \"LumenstackPath\""},
        {"a colour that is not a number",
         {"settings", "set", "ForeColor", "red"},
         "\"red\" is not a value of key ForeColor"},
        {"a check box takes only 0, 1 or 2", {"settings", "set", "chkCSS", "3"}, "0, 1 or 2"},
        {"a boolean that is not one", {"settings", "set", "FontBold", "maybe"}, "True or False"},
        {"a size that is not a number", {"settings", "set", "FontSize", "large"}, "font size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CliRun run = Run(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.inErr), std::string::npos) << run.err;
        EXPECT_EQ(ReadFile(ProgramSettingsFile()), before);
    }
}

TEST_F(CliEndToEnd, ResetsOnlyWhenTheQuestionIsAnsweredYes) {
    Save("Font", "Arial");
    const std::string hostSettings = ReadFile(config / "Lumenstack" / "settings.ini");

    // Without a terminal the question cannot be answered, and that has to count as no: status 1
    // and the saved font still in place.
    CliRun asked = Run({"reset"});
    EXPECT_EQ(asked.status, 1);
    EXPECT_NE(
        asked.err.find("[Restore Factory Settings]\nAre you sure???\nRerurn all settings to default?\n"),
        std::string::npos)
        << asked.err;
    EXPECT_NE(asked.err.find("nothing was reset"), std::string::npos);
    EXPECT_EQ(Run({"settings", "get", "Font"}).out, "Arial\n");

    CliRun reset = Run({"reset", "--yes"});
    EXPECT_EQ(reset.status, 0) << reset.err;
    EXPECT_NE(reset.err.find("[Restart Quillpress]\nPlease restart Quillpress to complete.\n"),
              std::string::npos);
    // Verdana is the default font, so the saved Arial is really gone and not merely hidden for one
    // run.
    EXPECT_EQ(Run({"settings", "get", "Font"}).out, "Verdana\n");
    // The reset covers this program's own settings; the host's file must stay as it was, byte for
    // byte.
    EXPECT_EQ(ReadFile(config / "Lumenstack" / "settings.ini"), hostSettings);
}

TEST_F(CliEndToEnd, HelpNamesEveryCommandAndChoice) {
    CliRun help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    // The words are searched for as plain substrings. --no-css does not contain --css, since only
    // one dash stands before css there, so the help has to name both forms of such a pair.
    for (const char* word : {"compile",
                             "settings list",
                             "settings get KEY",
                             "settings set KEY VALUE",
                             "reset [--yes]",
                             "import-sword",
                             "--version",
                             "--host-path",
                             "--module-path",
                             "--bible",
                             "--language",
                             "--start",
                             "--end",
                             "--output",
                             "--root",
                             "--css",
                             "--no-css",
                             "--83",
                             "--long-names",
                             "--book-names",
                             "--no-book-names",
                             "--double-space",
                             "--no-double-space",
                             "--background",
                             "--no-background",
                             "--watermark",
                             "--no-watermark",
                             "--modern",
                             "--no-modern",
                             "Examples:",
                             "Exit status:"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;

    // Status 2 is expected whether or not the import is built in; the exact message is compared
    // only when it is, because the usage text comes from the import's header.
    CliRun import = Run({"import-sword", "--host", "host"});
    EXPECT_EQ(import.status, 2) << "import-sword gets its own arguments";
#ifdef QUILLPRESS_WITH_IMPORT
    EXPECT_EQ(import.err, "import-sword: no MODULE given\n" + std::string(ImportSwordUsage()) + "\n");
#endif

    CliRun version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    // Compared exactly, so a new version number has to be entered here too.
    EXPECT_EQ(version.out, "quillpress-cli 5.0.3\n");
}

}  // namespace
}  // namespace quillpress::testing
