// compile --all-bibles on copies of the fixture host installation, which lists two usable
// translations: "Tiny English, Revised" (TINY) and "Second Sample" (SECOND).

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/StagedFolder.h"
#include "host/TranslationLicence.h"
#include "tests/app/CliFixture.h"

namespace quillpress::testing {
namespace {

namespace fs = std::filesystem;

using BatchEndToEnd = CliFixture;

// TopPageOfTheFixture appends this to each of its lines, so the expected page can be compared byte
// for byte with the written one.
const char* const CRLF = "\r\n";

// The top page of the two fixture translations with the default settings and long names.
std::string TopPageOfTheFixture(const std::string& indexName) {
    // The texts are the defaults of the settings table with %bible% replaced by "Bibles". Colours
    // are stored with red in the low byte: the default ForeColor 8389122 is 0x800202, which the
    // page shows as #020280. A change to one of those defaults has to be repeated here.
    const std::string lines[] = {
        "<html>",
        "<head>",
        "<meta name=\"GENERATOR\" content=\"Lumenstack HTML Compiler Ver 5.0.3\">",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">",
        "<meta http-equiv=\"Content-Language\" content=\"en-us\">",
        "<meta name=\"DESCRIPTION\" content=\"Read the Bibles Online or make your own for your Website or "
        "PC. "
        "Click on link at bottom of page to find out how...\">",
        "<meta name=\"KEYWORDS\" content=\"Bibles, Online Bible, Lumenstack, Quillpress, Free Online Bible, "
        "Free Bible, Christian literature, how to know Jesus, Christian Bible, Holy Scripture, God's Word\">",
        "<meta name=\"ProgId\" content=\"By Lumenstack: https://maker.example/\">",
        "<title>Read the Bibles Online.</title>",
        "<style fprolloverstyle>A:hover {color: #FF0000; text-decoration: none; }</style>",
        "</head>",
        "",
        "<body bgcolor=\"#FFFFFF\" text=\"#020280\">",
        "",
        "<p>&nbsp;</p>",
        "<B><p><font face=\"Verdana\" size=\"3\"><u>Bibles<br><br></u></B>",
        "<blockquote>",
        "<p align=\"Left\">",
        "<font face=\"Verdana\" size=\"3\"><a href=\"tiny/" + indexName + "\">Tiny English, Revised</a><br>",
        "<a href=\"second/" + indexName + "\">Second Sample</a><br>",
        "",
        "<p align=\"justify\"><font face=\"Verdana\" size= \"3\">",
        "</blockquote><p>&nbsp;</p>",
        "",
        "<p align=\"center\"><font face=\"Verdana\" size=\"1\">Created with <a "
        "href=\"https://maker.example/quillpress/\"><font face=\"Verdana\" size=\"1\">Quillpress</a> by <a "
        "href=\"https://maker.example/\"><font face=\"Verdana\" size=\"1\">Lumenstack</a></font></p><br>",
        "</body>",
        "</html>",
    };
    // The last line gets its line end too, so a page that stopped right after </html> would not
    // compare equal.
    std::string page;
    for (const auto& line : lines) page += line + CRLF;
    return page;
}

// Splits at LF and drops it; a CR before it would stay in the line. A text ending in LF gives no
// extra empty line, an unfinished last line is kept, and an empty text gives no lines at all:
// "a\nb" and "a\nb\n" both give two.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        // Steps over the LF. After an unfinished last line this is one past the size, which ends
        // the loop just as well.
        start = end + 1;
    }
    return lines;
}

TEST_F(BatchEndToEnd, CompilesEachTranslationIntoItsFolderAsACompileOfItsOwnWouldAndLinksThemFromTheTopPage) {
    // The root ends in index.html, which also names the top page; each translation gets its folder
    // name inserted before that last part, as the single compiles below spell out.
    CliRun run =
        Run({"compile", "--all-bibles", "--output", "lib", "--root", "https://example.org/bible/index.html"});

    EXPECT_EQ(run.status, 0) << run.err;
    // The totals add up the translations, 7 + 4 = 11. The top page is written as well but is not
    // among the 11.
    EXPECT_EQ(run.out,
              "Tiny English, Revised: 7 pages created, 0 removed, 7 remaining\n"
              "Second Sample: 4 pages created, 0 removed, 4 remaining\n"
              "All 2 translations: 11 pages created, 0 removed, 11 remaining\n");
    EXPECT_EQ(run.err, "") << "the completion messages are the lines of stdout";
    // The listing is compared with names in sorted order, and being an exact match it also catches
    // a leftover hidden folder or an unexpected extra file.
    EXPECT_EQ(FolderListing(work / "lib"), (std::vector<std::string>{"index.html", "second", "tiny"}));
    EXPECT_EQ(ReadFile(work / "lib" / "index.html"), TopPageOfTheFixture("index.html"));

    // Each folder holds exactly what a compile of that translation alone writes, with the root
    // address pointing into the folder.
    const std::pair<std::string, std::string> translations[] = {{"Tiny English, Revised", "tiny"},
                                                                {"Second Sample", "second"}};
    for (const auto& [name, folder] : translations) {
        SCOPED_TRACE(name);
        // Each single compile goes to a folder outside lib, so it can neither change the batch's
        // result nor mix with the other translation.
        const fs::path alone = work / "alone" / folder;
        CliRun single = Run({"compile", "--bible", name, "--output", alone.string(), "--root",
                             "https://example.org/bible/" + folder + "/index.html"});
        // Without a complete single compile there is nothing to compare with, so the test ends
        // here instead of reporting a misleading difference.
        ASSERT_EQ(single.status, 0) << single.err;
        EXPECT_EQ(FolderContents(work / "lib" / folder), FolderContents(alone));
    }
    // The comparison above shows only that both ways agree. This pins the address itself, so the
    // test would still fail if both left the folder out.
    EXPECT_NE(
        ReadFile(work / "lib" / "tiny" / "genesis_1.html").find("https://example.org/bible/tiny/index.html"),
        std::string::npos);
}

TEST_F(BatchEndToEnd, NamesTheTopPageAfterTheRootAndKeepsARelativeRootInEachFolder) {
    // A relative root has no host to insert a folder into, so it is used unchanged: "start.htm" in
    // a page of tiny means lib/tiny/start.htm, and the top page links to that same file as
    // tiny/start.htm.
    CliRun run = Run({"compile", "--all-bibles", "--output", "lib", "--root", "start.htm", "--83", "--css"});

    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FolderListing(work / "lib"),
              (std::vector<std::string>{"default.css", "second", "start.htm", "tiny"}))
        << "the top page's stylesheet is beside it";
    const std::string top = ReadFile(work / "lib" / "start.htm");
    // With the stylesheet in use the heading is a plain h1 and the links carry no font tags,
    // unlike the page TopPageOfTheFixture builds. The text is matched in one piece, so the order
    // of the links is checked too.
    EXPECT_NE(
        top.find("<h1>Bibles</h1>\r\n<blockquote>\r\n<a href=\"tiny/start.htm\">Tiny English, Revised</a><br>"
                 "\r\n<a href=\"second/start.htm\">Second Sample</a><br>\r\n\r\n</blockquote>"),
        std::string::npos)
        << top;
    EXPECT_TRUE(fs::exists(work / "lib" / "tiny" / "01_001.htm"));
    // The link back carries no folder and no "../", so it leads to the translation's own start
    // page and not to the library's.
    EXPECT_NE(ReadFile(work / "lib" / "tiny" / "01_001.htm").find("href=\"start.htm\""), std::string::npos);
    // Every message of a translation is prefixed with its name.
    EXPECT_EQ(Count(run.err, "Tiny English, Revised: [CSS file to be used]\n"), 1) << run.err;
    // A count of exactly one for each name shows that the message neither lost its prefix nor was
    // reported again for the other translation.
    EXPECT_EQ(Count(run.err, "Second Sample: [CSS file to be used]\n"), 1) << run.err;
}

TEST_F(BatchEndToEnd, WritesTheTopPageInTheModernFormatWhenModernPagesAreOn) {
    // Each translation's own short copyright goes under its own link, none in the footer: the
    // store's selection (the first translation) holds for no other.
    TranslationLicence licence;
    licence.shortCopyright = "Text \xC2\xA9 2026 Tiny & Sons";
    // Only TINY gets a record. SECOND stays without one, which is what lets the checks below show
    // that the text does not spread from one translation to the other.
    const fs::path record = host / "Modules" / TranslationLicencePath("TINY");
    fs::create_directories(record.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the program started below reads the file.
    std::ofstream(record, std::ios::binary) << TranslationLicenceContent(licence);

    // Site search is on by default; switching it off keeps the search page and folder out of the
    // exact listing below.
    CliRun run = Run({"compile", "--all-bibles", "--modern", "--no-search", "--output", "lib", "--root",
                      "https://example.org/bible/index.html"});

    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FolderListing(work / "lib"),
              (std::vector<std::string>{"favicon.svg", "index.html", "modern.css", "modern.js", "second",
                                        "sitemap-top.xml", "sitemap.xml", "tiny"}))
        << "the top page's stylesheet, script and icon are beside it, and its sitemaps";
    const std::string top = ReadFile(work / "lib" / "index.html");
    // rfind with position 0 can match only at the very start, so this is a prefix test that does
    // not search the rest of the page.
    EXPECT_EQ(top.rfind("<!DOCTYPE html>\r\n", 0), 0u) << top;
    EXPECT_NE(top.find("<title>Read the Bibles Online.</title>\r\n"), std::string::npos) << top;
    EXPECT_NE(top.find("<link rel=\"canonical\" href=\"https://example.org/bible/index.html\">"),
              std::string::npos)
        << top;
    EXPECT_NE(top.find("<main id=\"text\">\r\n<h1>Bibles</h1>\r\n<ul class=\"list\">\r\n"
                       "<li><a href=\"tiny/index.html\">Tiny English, Revised</a>"
                       "<p class=\"copyright\">Text \xC2\xA9 2026 Tiny &amp; Sons</p></li>\r\n"
                       "<li><a href=\"second/index.html\">Second Sample</a></li>\r\n</ul>\r\n</main>\r\n"
                       "<footer>\r\n<p>Created with"),
              std::string::npos)
        << top;
    // "</html>" is 7 bytes and the line end 2, so the last 9 bytes must be exactly these: nothing
    // follows the page, and its last line is complete.
    EXPECT_EQ(top.substr(top.size() - 9), "</html>\r\n");
    // Each translation's own pages are modern too, with addresses in its folder.
    EXPECT_NE(
        ReadFile(work / "lib" / "tiny" / "sitemap.xml").find("https://example.org/bible/tiny/genesis_1.html"),
        std::string::npos);
    // Exactly once: the chapter page shows its translation's text, and does not repeat it in a
    // second place.
    EXPECT_EQ(Count(ReadFile(work / "lib" / "tiny" / "genesis_1.html"), "2026 Tiny &amp; Sons"), 1);
    EXPECT_EQ(Count(ReadFile(work / "lib" / "second" / "genesis_1.html"), "class=\"copyright\""), 0);
    // The top's sitemap is an index of the translations' sitemaps and of the one of the top page.
    EXPECT_EQ(ReadFile(work / "lib" / "sitemap.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n"
              "<sitemap><loc>https://example.org/bible/tiny/sitemap.xml</loc></sitemap>\r\n"
              "<sitemap><loc>https://example.org/bible/second/sitemap.xml</loc></sitemap>\r\n"
              "<sitemap><loc>https://example.org/bible/sitemap-top.xml</loc></sitemap>\r\n"
              "</sitemapindex>\r\n");
    // The top page belongs to no translation, so its address appears in a sitemap of its own,
    // which the index above names last.
    EXPECT_NE(ReadFile(work / "lib" / "sitemap-top.xml")
                  .find("<url><loc>https://example.org/bible/index.html</loc></url>\r\n"),
              std::string::npos);
    // Below the host's root no robots file is read: none is written, and the output says where
    // the line belongs, after the totals.
    for (const std::string folder : {"", "tiny", "second"})
        EXPECT_FALSE(fs::exists(work / "lib" / folder / "robots.txt")) << folder;
    // The two addresses differ on purpose: robots.txt is named at the root of the host, while the
    // Sitemap line to add names the index inside /bible/.
    EXPECT_NE(run.out.find("\nNo robots.txt written: search engines read it only at the root of the host, "
                           "https://example.org/robots.txt; add this line to that file:\n"
                           "Sitemap: https://example.org/bible/sitemap.xml\n"),
              std::string::npos)
        << run.out;
}

TEST_F(BatchEndToEnd, WritesRobotsBesideTheSitemapIndexOfALibraryAtTheHostsRoot) {
    // The root has no folder before index.html, so the library's own folder is the root of the
    // host. This is the opposite case to the /bible/ root of the test before.
    CliRun run = Run({"compile", "--all-bibles", "--modern", "--output", "lib", "--root",
                      "https://example.org/index.html"});

    ASSERT_EQ(run.status, 0) << run.err;
    // Compared whole: the empty Disallow line forbids nothing, and the Sitemap line names the
    // index of the library and not the sitemap of one translation.
    EXPECT_EQ(ReadFile(work / "lib" / "robots.txt"),
              "User-agent: *\r\nDisallow:\r\nSitemap: https://example.org/sitemap.xml\r\n");
    EXPECT_FALSE(fs::exists(work / "lib" / "tiny" / "robots.txt")) << "a translation is below the root";
    // The advice to add a line by hand must not appear when the file was written.
    EXPECT_EQ(run.out.find("robots.txt"), std::string::npos) << run.out;
}

TEST_F(BatchEndToEnd, ALibraryCompiledWithoutSearchRemovesTheSearchAnEarlierRunWrote) {
    // No search option is given, so the default, which is on, applies. This run only prepares the
    // folders for the one under test.
    ASSERT_EQ(Run({"compile", "--all-bibles", "--modern", "--output", "lib", "--root", "index.html"}).status,
              0);
    // The empty name stands for the library's folder itself. These have to be assertions: if the
    // first run wrote no search page, its absence after the second would prove nothing.
    for (const char* folder : {"", "tiny", "second"})
        ASSERT_TRUE(fs::exists(work / "lib" / folder / "search.html"));

    // The same command with --no-search added, over the same output folder, so that whatever
    // disappears does so because of that option.
    CliRun run = Run(
        {"compile", "--all-bibles", "--modern", "--no-search", "--output", "lib", "--root", "index.html"});

    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* folder : {"", "tiny", "second"}) {
        SCOPED_TRACE(folder);
        EXPECT_FALSE(fs::exists(work / "lib" / folder / "search.html"));
        EXPECT_FALSE(fs::exists(work / "lib" / folder / "search"));
        // Shows that the clean-up took the search files and not the folder's pages with them.
        EXPECT_TRUE(fs::exists(work / "lib" / folder / "index.html"));
    }
}

TEST_F(BatchEndToEnd, ATranslationThatFailsStopsNoOtherAndGivesTheHighestStatus) {
    // Two more translations: one whose text file breaks off (the error report), one without a
    // chapter index (the program ends at once).
    WriteHostFile("Sysdefs/Translations.txt",
                  std::string("1,1,\"Tiny English, Revised\",TINY\r\n8,4,\"Broken Text\",BROKEN\r\n") +
                      "9,5,\"No Index\",NOINDEX\r\n7,3,\"Second Sample\",SECOND\r\n");
    // The first two lines have the tab-separated fields of a verse, the third has none. Reading
    // therefore begins normally and fails partway, after there was already something to compile.
    WriteHostFile("Modules/Bible/BROKEN.TXT",
                  "x\t1\t1\t1\tIn the beginning.\r\nx\t1\t2\t1\tText.\r\nbroken\r\n");
    // BROKEN borrows TINY's index so that its text is the only thing wrong with it. NOINDEX,
    // below, is the reverse: a good text without an index. Each then fails for one known reason
    // and with its own status.
    fs::copy_file(host / "Index" / "TINY.TXT.INDEX", host / "Index" / "BROKEN.TXT.INDEX");
    fs::copy_file(host / "Modules" / "Bible" / "TINY.TXT", host / "Modules" / "Bible" / "NOINDEX.TXT");

    CliRun run = Run({"compile", "--all-bibles", "--output", "lib", "--root", "index.html", "--jobs", "2"});

    // The four translations end with 0, 3, 4 and 0, and the run reports the highest of them. The
    // last one succeeds, so a run that returned the latest status would give 0 here.
    EXPECT_EQ(run.status, 4) << run.err;
    // The lines follow the order of the catalogue, although two jobs are allowed. Failed
    // translations keep their line and count as zero: 7 + 0 + 0 + 4 = 11.
    EXPECT_EQ(run.out,
              "Tiny English, Revised: 7 pages created, 0 removed, 7 remaining\n"
              "Broken Text: 0 pages created, 0 removed, 0 remaining; ended with status 3\n"
              "No Index: 0 pages created, 0 removed, 0 remaining; ended with status 4\n"
              "Second Sample: 4 pages created, 0 removed, 4 remaining\n"
              "All 4 translations: 11 pages created, 0 removed, 11 remaining; 2 did not complete\n");
    // A translation that succeeds has nothing to say on stderr, so each line there must carry the
    // name of one of the two that failed. A line without a prefix would fail here too.
    for (const auto& line : LinesOf(run.err)) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(line.rfind("Broken Text: ", 0) == 0 || line.rfind("No Index: ", 0) == 0);
    }
    EXPECT_EQ(Count(run.err, "Broken Text: Module       : cmdCompile_Click.\n"), 1) << run.err;
    EXPECT_EQ(Count(run.err, "No Index: Module       : Load Verse Count.\n"), 1) << run.err;
    // The message names the folder by its full path with a final slash, even though --output was
    // given as the relative "lib".
    EXPECT_EQ(Count(run.err,
                    "Broken Text: quillpress-cli: the translation did not compile completely; nothing "
                    "was put in " +
                        (work / "lib").string() + "/broken/\n"),
              1)
        << run.err;
    EXPECT_FALSE(fs::exists(work / "lib" / "broken")) << "half a translation is never put in place";
    EXPECT_EQ(FolderListing(work / "lib"), (std::vector<std::string>{"index.html", "second", "tiny"}));
    // The counts match the numbers on stdout, so the failures between the two did not cost the
    // good translations any files.
    EXPECT_EQ(FolderContents(work / "lib" / "tiny").size(), 7u);
    EXPECT_EQ(FolderContents(work / "lib" / "second").size(), 4u);
    const std::string top = ReadFile(work / "lib" / "index.html");
    EXPECT_EQ(Count(top, "<a href=\"tiny/index.html\">"), 1);
    EXPECT_EQ(Count(top, "broken/"), 0) << "only translations that completed are linked";
    EXPECT_EQ(Count(top, "noindex/"), 0);
}

TEST_F(BatchEndToEnd, AFailedCheckStopsEveryTranslationAndWritesNoTopPage) {
    // No --root is given and the settings have none, which is the failed check. It is met before
    // any page is written, hence the zeros in each line below.
    CliRun run = Run({"compile", "--all-bibles", "--output", "lib"});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "Tiny English, Revised: 0 pages created, 0 removed, 0 remaining; ended with status 1\n"
              "Second Sample: 0 pages created, 0 removed, 0 remaining; ended with status 1\n"
              "All 2 translations: 0 pages created, 0 removed, 0 remaining; 2 did not complete\n");
    // The two lines are matched as one text, so they must follow each other directly and both
    // carry the prefix. The check is reported for each translation, as the next expectation shows
    // for the second one.
    EXPECT_EQ(Count(run.err,
                    "Tiny English, Revised: [No HTTP Root]\nTiny English, Revised: No HTTP root has been "
                    "entered.\n"),
              1)
        << run.err;
    EXPECT_EQ(Count(run.err, "Second Sample: [No HTTP Root]\n"), 1) << run.err;
    EXPECT_FALSE(fs::exists(work / "lib" / "index.html"));
}

TEST_F(BatchEndToEnd, AStartUpThatEndsThroughTheErrorReportCompilesNoTranslation) {
    // ReadFontSize takes a number and nothing after it, so "12pt" makes it throw Type mismatch.
    // The failure belongs to the settings the whole run shares and not to one translation.
    Save("FontSize", "12pt");

    CliRun run = Run({"compile", "--all-bibles", "--output", "lib", "--root", "index.html"});

    EXPECT_EQ(run.status, 3) << run.err;
    // Not even the line of totals is printed, which sets this apart from a run whose translations
    // were tried and failed.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Count(run.err, "Module       : Form Load - MAIN."), 1) << "reported once, not per translation\n"
                                                                     << run.err;
    EXPECT_NE(run.err.find("quillpress-cli: start-up ended through the error report; nothing was compiled\n"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(work / "lib" / "tiny"));
}

TEST_F(BatchEndToEnd, OneThreadWritesTheSameBytesAsEight) {
    // The runs differ in the number of jobs and in the output folder. The root is relative, so
    // neither folder name has a reason to turn up in a page and the results can be compared
    // directly.
    CliRun one = Run({"compile", "--all-bibles", "--jobs", "1", "--output", "one", "--root", "index.html"});
    CliRun eight =
        Run({"compile", "--all-bibles", "--jobs", "8", "--output", "eight", "--root", "index.html"});

    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(eight.status, 0) << eight.err;
    // Equal output means the lines come in a fixed order, not in the order in which threads happen
    // to finish.
    EXPECT_EQ(one.out, eight.out);
    // Compares the names and bytes of everything in both folders, the top page included.
    EXPECT_EQ(FolderContents(work / "one"), FolderContents(work / "eight"));
}

TEST_F(BatchEndToEnd, CompilesNoTranslationIntoTheFolderOfAnother) {
    // The host matches file names without regard to case: both records name TINY's files.
    WriteHostFile("Sysdefs/Translations.txt",
                  "1,1,\"Tiny English, Revised\",TINY\r\n2,1,\"Tiny Again\",tiny\r\n");

    // Folder names are the file base names in small letters, so TINY and tiny both ask for
    // lib/tiny/. The first record in the catalogue gets it, and the second is refused.
    CliRun run = Run({"compile", "--all-bibles", "--output", "lib", "--root", "index.html"});

    EXPECT_EQ(run.status, 1);
    // The whole of stderr is compared: the refusal names the record that keeps the folder, and
    // that record itself reports nothing.
    EXPECT_EQ(run.err,
              "Tiny Again: quillpress-cli: its folder " + (work / "lib").string() +
                  "/tiny/ is the folder of \"Tiny English, Revised\"; the translation is not compiled\n");
    EXPECT_EQ(FolderListing(work / "lib"), (std::vector<std::string>{"index.html", "tiny"}));
    // Two credit links, to the program and to its maker, stand at the foot of the page, so three
    // links in all leave room for a single translation.
    EXPECT_EQ(Count(ReadFile(work / "lib" / "index.html"), "<a href="), 1 + 2)
        << "one entry and the credit links";
}

// A catalogue of TINY and one more record whose file base name is `base`, with TINY's files.
void AddRecordNamed(CliFixture& world, const std::string& base) {
    // The base name goes into the record without quotes and exactly as given, so that characters
    // such as "#" or a quote reach the program from the catalogue as they are.
    world.WriteHostFile("Sysdefs/Translations.txt",
                        "1,1,\"Tiny English, Revised\",TINY\r\n2,1,\"Hostile\"," + base + "\r\n");
    // The copies keep the same spelling as the record. The second translation thus has a valid
    // text and index, and its name is the only thing that can make it fail. copy_file throws if
    // the target exists, so call this once for each fresh installation.
    fs::copy_file(world.host / "Modules" / "Bible" / "TINY.TXT",
                  world.host / "Modules" / "Bible" / (base + ".TXT"));
    fs::copy_file(world.host / "Index" / "TINY.TXT.INDEX", world.host / "Index" / (base + ".TXT.INDEX"));
}

// Folder names go into addresses encoded: the link back and the canonical link of its pages, its
// sitemap and the top page all point into the folder, and nothing of the name reaches markup.
TEST_F(BatchEndToEnd, EncodesAFolderNameInEveryAddressMadeFromIt) {
    // The base name is first put in small letters for the folder and then percent-encoded for
    // addresses, byte by byte: "A#B" becomes the folder a#b and the address a%23b.
    struct Case {
        const char* why;
        std::string base;
        std::string folder;   // on disk
        std::string address;  // in addresses
    };
    // Left raw, a#b/index.html would be read as the path "a" and a fragment. In the last case "É"
    // also becomes small, and the two UTF-8 bytes of "é" give %C3%A9, so the lowering is not
    // limited to ASCII.
    const Case cases[] = {
        {"a number sign would end the address's path", "A#B", "a#b", "a%23b"},
        {"a quote would end the attribute", "X\"onmouseover=alert(1)\"", "x\"onmouseover=alert(1)\"",
         "x%22onmouseover%3Dalert%281%29%22"},
        {"a blank and a letter beyond ASCII", "Une Église", "une église", "une%20%C3%A9glise"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // AddRecordNamed needs an installation without the files of the case before, and the
        // output folders are to start empty as well.
        NewWorld();
        AddRecordNamed(*this, c.base);
        for (const bool modern : {false, true}) {
            SCOPED_TRACE(modern ? "modern" : "classic");
            // Each format has its own output folder, so a page left by the classic run cannot
            // satisfy a check of the modern one.
            const std::string lib = modern ? "modern" : "classic";
            CliRun run = Run({"compile", "--all-bibles", "--output", lib, "--root",
                              "https://example.org/bible/index.html", modern ? "--modern" : "--no-modern"});
            ASSERT_EQ(run.status, 0) << run.err;
            const fs::path folder = work / lib / c.folder;
            const std::string root = "https://example.org/bible/" + c.address + "/index.html";
            const std::string chapter = ReadFile(folder / "genesis_1.html");
            EXPECT_NE(chapter.find("href=\"" + root + "\""), std::string::npos) << chapter;
            // The slash is part of the search: it is the name used as a folder in an address that
            // must not occur, not the characters as such.
            EXPECT_EQ(chapter.find(c.folder + "/"), std::string::npos) << "the raw name is in no address";
            // The top page links relatively, so the encoded folder stands at the very start of the
            // address, without the host.
            EXPECT_NE(ReadFile(work / lib / "index.html").find("href=\"" + c.address + "/index.html\""),
                      std::string::npos);
            // The canonical link and the sitemaps are looked for in the modern format alone; the
            // link back above is checked in both.
            if (modern) {
                EXPECT_NE(chapter.find("<link rel=\"canonical\" href=\"https://example.org/bible/" +
                                       c.address + "/genesis_1.html\">"),
                          std::string::npos)
                    << chapter;
                // A sitemap lists addresses of its own making, so the encoding has to be checked
                // here apart from the pages.
                const std::string sitemap = ReadFile(folder / "sitemap.xml");
                EXPECT_NE(
                    sitemap.find("<loc>https://example.org/bible/" + c.address + "/genesis_1.html</loc>"),
                    std::string::npos)
                    << sitemap;
                EXPECT_NE(ReadFile(work / lib / "sitemap.xml")
                              .find("<loc>https://example.org/bible/" + c.address + "/sitemap.xml</loc>"),
                          std::string::npos);
            }
        }
    }
}

// A name that cannot be a folder and an address of its own beside the top page is refused before
// anything is written, naming the record; the other translations are compiled and listed.
TEST_F(BatchEndToEnd, RefusesAFolderNameThatIsNoSafeFolderAndAddress) {
    // The problem is the part of the message after "its folder name ", and it quotes the name as
    // already lowered: INDEX.HTML is reported as "index.html".
    struct Case {
        const char* why;
        std::string base;
        std::string problem;
    };
    // "index.html" is refused although this run's top page is start.html, so the fixed names are
    // reserved whatever the root is. The control character is split over two literals because \x
    // takes as many hex digits as follow: "\x1bB" would be read as one number. The message shows
    // it as the visible text \x1B.
    const Case cases[] = {
        {"the top page's own name", "INDEX.HTML",
         "\"index.html\" is the name of one of the library's own files"},
        {"the top page named after the root", "START.HTML",
         "\"start.html\" is the name of the library's top page"},
        {"the stylesheet of modern pages", "modern.css",
         "\"modern.css\" is the name of one of the library's own files"},
        {"the sitemap", "Sitemap.xml", "\"sitemap.xml\" is the name of one of the library's own files"},
        {"the robots file", "robots.txt", "\"robots.txt\" is the name of one of the library's own files"},
        {"the search folder", "search", "\"search\" is the name of one of the library's own files"},
        {"a hidden folder of a run, which the next run's clean-up removes",
         ".quillpress-0123456789abcdef.new",
         "\".quillpress-0123456789abcdef.new\" is a name of the program's hidden files"},
        {"a control character",
         "A\x1b"
         "B",
         "\"a\\x1Bb\" holds a control character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        NewWorld();
        AddRecordNamed(*this, c.base);
        // The root's last part makes start.html the top page, which the second case needs. The
        // other cases do not depend on it.
        CliRun run =
            Run({"compile", "--all-bibles", "--output", "lib", "--root", "https://example.org/start.html"});

        // A refused name counts as a failed translation with status 1, even though the other
        // translation completes.
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("Hostile: quillpress-cli: the file base name "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(": its folder name " + c.problem + "; the translation is not compiled\n"),
                  std::string::npos)
            << run.err;
        // Takes the first line without its LF. TINY comes first in the catalogue and must be
        // compiled in full in spite of the refused record.
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
                  "Tiny English, Revised: 7 pages created, 0 removed, 7 remaining");
        // An exact listing, so neither the refused folder nor a hidden one may have been created,
        // and start.html is the page and not a translation's folder.
        EXPECT_EQ(FolderListing(work / "lib"), (std::vector<std::string>{"start.html", "tiny"}));
        EXPECT_EQ(Count(ReadFile(work / "lib" / "start.html"), "<a href="), 1 + 2)
            << "TINY and the credit links";
    }
}

// A translation whose folder is not there yet is built hidden beside it and moved there whole.
TEST_F(BatchEndToEnd, AKilledRunShowsEachNewTranslationWholeOrNotAtAllAndTheNextRunTidiesUp) {
    const std::vector<std::string> args = {"compile", "--all-bibles", "--jobs", "1", "--root", "index.html"};
    // Builds the same command for a given folder, so that the reference, the killed runs and the
    // runs after them differ in nothing but where they write.
    auto into = [&](const std::string& folder) {
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--output", folder});
        return all;
    };
    // The time of this complete run sets the scale for the kills, so the test adapts to the speed
    // of the machine.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(Run(into("reference")).status, 0);
    const auto whole = std::chrono::steady_clock::now() - started;
    // The path and bytes of each file of an undisturbed run. Since the root is relative, they hold
    // for a library in a folder of any name.
    const auto reference = FolderContents(work / "reference");
    const auto listing = FolderListing(work / "reference");

    // The kills fall at 1/25 to 24/25 of the measured time: if a whole run takes 1 second, they
    // come at 0.04, 0.08 and so on up to 0.96 seconds.
    constexpr int kKills = 24;
    int killed = 0, hiddenLeft = 0;
    for (int i = 0; i < kKills; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        // A new folder for each kill, so each killed run starts with no translation in place and
        // has to build them all.
        const std::string lib = "lib" + std::to_string(i);
        // Moments spread over a whole run, start-up included.
        const double seconds = std::chrono::duration<double>(whole).count() * (i + 1) / (kKills + 1);
        // In the foreground, timeout kills the program alone and waits until it is gone: signalling
        // its whole group, it would kill itself too and return while the program still held its
        // hidden folder, which the next run then rightly leaves alone.
        const CliRun run = Run(into(lib), "", "timeout --foreground -s KILL " + std::to_string(seconds));
        // A run that was faster than the measured one ends by itself with 0. It is not counted,
        // but its folder is still checked below.
        if (run.status != 0) ++killed;
        // Killed before the output folder was made: there is nothing to look at, and a run over a
        // missing folder is what the reference run already was.
        if (!fs::exists(work / lib)) continue;
        for (const std::string& name : FolderListing(work / lib)) {
            SCOPED_TRACE(name);
            // A hidden folder may hold half a translation. That is allowed, because nobody is
            // linked to it, and the next run must remove it.
            if (IsStagedFolderName(name)) {
                ++hiddenLeft;
            } else if (name == "index.html") {
                // The top page may be missing after a kill, but if it is there it must be the
                // finished one.
                EXPECT_EQ(ReadFile(work / lib / name), reference.at(name));
            } else {
                // Cuts the folder off the reference paths to match a listing of that folder alone:
                // "tiny/genesis_1.html" becomes "genesis_1.html". A name the reference lacks gives
                // an empty map and so fails for a folder with files in it.
                std::map<std::string, std::string> want;
                for (const auto& [path, content] : reference)
                    if (path.rfind(name + "/", 0) == 0) want[path.substr(name.size() + 1)] = content;
                EXPECT_EQ(FolderContents(work / lib / name), want) << "a translation shows only whole";
            }
        }
        // Over whatever the kill left, the next run leaves exactly the whole library.
        const CliRun next = Run(into(lib));
        ASSERT_EQ(next.status, 0) << next.err;
        // Equal listings also mean that no hidden folder of the killed run is left.
        EXPECT_EQ(FolderListing(work / lib), listing);
        EXPECT_EQ(FolderContents(work / lib), reference);
    }
    // If no run had been killed, the loop would have checked nothing but ordinary runs, so at
    // least one kill is required.
    EXPECT_GT(killed, 0);
    // How many are left depends on timing, so the number is recorded for the reader and not
    // tested.
    RecordProperty("hidden folders left by kills", hiddenLeft);
}

// The inode and modification time of every file below a folder, by path relative to it.
std::map<std::string, std::pair<ino_t, std::int64_t>> InodesAndTimes(const fs::path& folder) {
    std::map<std::string, std::pair<ino_t, std::int64_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat st;
        // lstat describes a link itself and not its target, so links are left out like folders,
        // and a file outside cannot get into the map through one. Both values are needed: writing
        // in place keeps the inode but changes the time, and replacing a file changes the inode
        // even if the time is copied.
        if (::lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
            files[fs::relative(entry.path(), folder).string()] = {
                st.st_ino, std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
    }
    return files;
}

// A translation folder that is there is replaced whole, and only by a compile that completed: a
// failing one leaves it as it was, listed on the top page, with its pages on its line.
TEST_F(BatchEndToEnd, ATranslationThatFailsOverItsEarlierFolderLeavesThatFolderAsItWas) {
    const std::vector<std::string> args = {"compile", "--all-bibles", "--output",
                                           "lib",     "--root",       "index.html"};
    // Builds the earlier folders that the failing run must not harm.
    ASSERT_EQ(Run(args).status, 0);
    const auto before = FolderContents(work / "lib");
    const auto times = InodesAndTimes(work / "lib");

    // Unchanged, a second run touches no page: same inodes, same times.
    CliRun same = Run(args);
    ASSERT_EQ(same.status, 0) << same.err;
    // Equal bytes would not be enough, since a rewrite with the same content gives those too. The
    // top page is in the map as well, so it is not rewritten either.
    EXPECT_EQ(InodesAndTimes(work / "lib"), times);

    // TINY's text breaks off after its first chapter.
    WriteHostFile("Modules/Bible/TINY.TXT",
                  "x\t1\t1\t1\tIn the beginning.\r\nx\t1\t2\t1\tText.\r\nbroken\r\n");
    CliRun run = Run(args);

    // Status 3 is the one BROKEN had in the test above; having an earlier folder does not turn the
    // failure into a success.
    EXPECT_EQ(run.status, 3) << run.err;
    // TINY created nothing, yet its 7 earlier pages remain and count: 7 + 4 = 11. SECOND is
    // reported with 4 pages created although, as the times below show, its files were left alone:
    // the number counts compiled pages, not replaced files.
    EXPECT_EQ(run.out,
              "Tiny English, Revised: 0 pages created, 0 removed, 7 remaining; ended with status 3\n"
              "Second Sample: 4 pages created, 0 removed, 4 remaining\n"
              "All 2 translations: 4 pages created, 0 removed, 11 remaining; 1 did not complete\n");
    EXPECT_NE(
        run.err.find("Tiny English, Revised: quillpress-cli: the translation did not compile completely; "
                     "its folder " +
                     (work / "lib").string() + "/tiny/ stays as it was\n"),
        std::string::npos)
        << run.err;
    // The map covers the whole library, so the top page also kept its content, which it could not
    // if TINY had dropped out of it.
    EXPECT_EQ(FolderContents(work / "lib"), before);
    EXPECT_EQ(InodesAndTimes(work / "lib"), times) << "not a file of the old folder was touched";
    EXPECT_EQ(FolderListing(work / "lib"), (std::vector<std::string>{"index.html", "second", "tiny"}));
    EXPECT_EQ(Count(ReadFile(work / "lib" / "index.html"), "<a href=\"tiny/index.html\">"), 1)
        << "what is still whole stays listed";
}

ino_t InodeOf(const fs::path& path) {
    struct stat st {};
    // Gives the inode of a link itself, not of its target, and 0 for a path that cannot be
    // examined. Two missing paths therefore compare equal, so a caller has to establish separately
    // that the path exists.
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// An unchanged translation is only compared with its folder, which stays as it is; one page that
// differs has the folder replaced whole, its other pages linked over, also with page threads.
TEST_F(BatchEndToEnd, AnUnchangedTranslationsFolderStaysItselfAndAChangedOneIsReplacedWhole) {
    // Once with page threads and once without; the results must not differ.
    for (const char* jobs : {"8", "1"}) {
        SCOPED_TRACE(jobs);
        const std::vector<std::string> args = {"compile",  "--all-bibles", "--jobs", jobs,
                                               "--output", "lib",          "--root", "index.html"};
        ASSERT_EQ(Run(args).status, 0);
        const auto before = FolderContents(work / "lib");
        const auto times = InodesAndTimes(work / "lib");
        // InodesAndTimes records regular files only, so the folders' own inodes are taken
        // separately. They are what tells a folder that stayed from one that was replaced by an
        // equal one.
        const ino_t tiny = InodeOf(work / "lib" / "tiny");
        const ino_t second = InodeOf(work / "lib" / "second");

        CliRun same = Run(args);
        ASSERT_EQ(same.status, 0) << same.err;
        EXPECT_EQ(InodeOf(work / "lib" / "tiny"), tiny);
        EXPECT_EQ(InodeOf(work / "lib" / "second"), second);
        EXPECT_EQ(InodesAndTimes(work / "lib"), times);
        EXPECT_EQ(FolderListing(work / "lib"), (std::vector<std::string>{"index.html", "second", "tiny"}));

        // Takes the last name in the listing; which page it is does not matter, as long as it is
        // the one left out of the comparison below.
        const std::string edited = FolderListing(work / "lib" / "second").back();
        // Opening the stream truncates the page, and the temporary closes it at once, so the next
        // run finds a page with different content.
        std::ofstream(work / "lib" / "second" / edited) << "edited";
        CliRun changed = Run(args);
        ASSERT_EQ(changed.status, 0) << changed.err;
        // The edited page has its compiled content again, while the folder of the untouched
        // translation keeps its inode.
        EXPECT_EQ(FolderContents(work / "lib"), before);
        EXPECT_EQ(InodeOf(work / "lib" / "tiny"), tiny);
        EXPECT_NE(InodeOf(work / "lib" / "second"), second) << "replaced whole";
        for (const std::string& page : FolderListing(work / "lib" / "second")) {
            if (page != edited) {
                // These pages have the same inode and time in a folder that is new, so they were
                // linked into it and not written again.
                EXPECT_EQ(InodesAndTimes(work / "lib").at("second/" + page), times.at("second/" + page))
                    << page;
            }
        }
        EXPECT_EQ(FolderListing(work / "lib"), (std::vector<std::string>{"index.html", "second", "tiny"}));
        // The second round must begin without a library, or its first run would find everything
        // unchanged.
        NewWorld();
    }
}

// Whatever stands in the output folder, nothing is written or removed outside it: a link under a
// translation's folder name is refused, naming it; links inside a translation's folder are
// replaced or kept as links, never followed.
TEST_F(BatchEndToEnd, NothingIsWrittenOrRemovedThroughALinkInTheOutputFolder) {
    const std::vector<std::string> args = {"compile", "--all-bibles", "--output",
                                           "lib",     "--root",       "index.html"};
    // An ordinary library first, so that the links below take the place of things the program
    // itself had written.
    ASSERT_EQ(Run(args).status, 0);
    const fs::path outside = work / "outside";
    fs::create_directories(outside / "folder");
    // Named like a page TINY has, so that writing through the link would overwrite this very file
    // and show up in the comparison.
    std::ofstream(outside / "folder" / "genesis_1.html") << "outside";
    std::ofstream(outside / "page.html") << "outside";
    // Three kinds of link are set up: one in place of a whole translation folder, one in place of
    // a page, and one under a name the program does not write.
    fs::remove_all(work / "lib" / "tiny");
    fs::create_directory_symlink(outside / "folder", work / "lib" / "tiny");
    fs::remove(work / "lib" / "second" / "matthew_1.html");  // the first page of that New Testament
    fs::create_symlink(outside / "page.html", work / "lib" / "second" / "matthew_1.html");
    fs::create_directory_symlink(outside / "folder", work / "lib" / "second" / "linked");
    // Taken after the links are made and before the run, as the measure for both writing and
    // removing: changed, added and missing files would all show.
    const auto outsideBefore = FolderContents(outside);

    CliRun run = Run(args);

    // Only TINY is refused. SECOND has links merely inside its folder and is compiled, which is
    // why stderr below holds a single message.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err,
              "Tiny English, Revised: quillpress-cli: " + (work / "lib").string() +
                  "/tiny/ is not a folder of its own (a symbolic link or a file stands there); nothing is "
                  "written there or through it; the translation is not compiled\n");
    EXPECT_EQ(FolderContents(outside), outsideBefore);
    EXPECT_TRUE(fs::is_symlink(work / "lib" / "tiny")) << "left as it stands";
    // Together with the unchanged outside folder this shows that the link was replaced and not
    // written through.
    EXPECT_FALSE(fs::is_symlink(work / "lib" / "second" / "matthew_1.html"))
        << "the page took the link's name";
    // The link still points to the same target, so it was carried along as a link and not turned
    // into a copy of the folder.
    EXPECT_EQ(fs::read_symlink(work / "lib" / "second" / "linked"), outside / "folder") << "kept as a link";
    // The earlier tiny folder is gone and the name leads elsewhere, so the top page must not offer
    // it.
    EXPECT_EQ(Count(ReadFile(work / "lib" / "index.html"), "<a href=\"tiny/"), 0);
}

TEST_F(BatchEndToEnd, ShowsThePagesOfAllTranslationsAndThoseFinishedOnATerminal) {
    CliRun run =
        RunInProcess({"compile", "--all-bibles", "--output", "lib", "--root", "index.html"}, "", true);

    EXPECT_EQ(run.status, 0) << run.err;
    // The page count runs to 9 while stdout reports 11 pages, so the two numbers do not count the
    // same things; do not expect one to follow from the other.
    EXPECT_NE(run.err.find("] 9/9 2/2 translations"), std::string::npos) << run.err;
    // The last 4 bytes are CR, ESC, "[" and "K": back to the start of the line, then erase to its
    // end, which leaves the terminal clear for what follows.
    EXPECT_EQ(run.err.substr(run.err.size() - 4), "\r\x1b[K") << "the line is taken away at the end";
    // Cut from the last "All" to the end, so the totals must be the very last thing on stdout,
    // with no progress text mixed in after them.
    EXPECT_EQ(run.out.substr(run.out.rfind("All")),
              "All 2 translations: 11 pages created, 0 removed, 11 remaining\n");
}

}  // namespace
}  // namespace quillpress::testing
