// The modern page format: whole pages of the tiny translation compared byte for byte with pages
// written by hand, the files beside them, and the helpers whose cases the pages do not all show.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "EngineFixture.h"
#include "engine/GoToTable.h"
#include "engine/ModernPageWriter.h"
#include "engine/ModernParts.h"
#include "engine/SiteFiles.h"
#include "support/TempFolder.h"

namespace quillpress::testing {
namespace {

// Checks the modern page format from whole compiles down to single helpers. The compile tests fill
// a fake front end with the tiny translation's choices, run the driver into a temporary folder,
// and then look at the pages, the folder listing and the messages. The later tests call the
// helpers directly for escaping, addresses, text direction, chapter navigation, book abbreviations
// and site files, where a table of cases shows more than a page could. Expected texts are exact,
// including the CRLF line ends, so a change to the markup has to be made here and in the pages
// written by hand as well.
TEST(ModernPages, AreExactForLongAndShortNamesAndRelativeAndAbsoluteRoots) {
    // A row states only what differs from the tiny translation's default choices, because its
    // function runs after those are filled in. The listing names the whole output folder, so a
    // file too many fails the row just as a missing one does.
    const PageCase cases[] = {
        {"long names, relative root: the user's look in the head (a fixed background image whose "
         "name needs escaping in CSS among it), no canonical link, no sitemap; Genesis 2 links back "
         "to Genesis 1 and on across the book boundary",
         "modern_relative",
         [](FakeFrontEnd& f) {
             f.choices.FontBold = true;
             f.choices.UseBackground = f.choices.WaterMark = true;
             // The quotes are part of the file name; unescaped they would end the quoted CSS
             // string around it.
             f.choices.BackImage = "images/old \"paper\".jpg";
             f.choices.BodyLinkAttributes = "<body link=\"#FF0000\" vlink=\"#00FF00\"";
             f.choices.EffectsStyle = "<style fprolloverstyle>A:hover {color: #0000FF; }</style>";
             f.choices.LinkAlignment = "Center";
         },
         {"genesis_1.html", "genesis_2.html", "index.html", "modern.css", "modern.js", "books.js"},
         {"books.js", "exodus_1.html", "genesis_1.html", "genesis_2.html", "index.html", "modern.css",
          "modern.js", "song_of_songs_1.html"}},
        {"8.3 names, absolute root in a folder (a sitemap, no robots file), stylesheet, book names, double "
         "spacing, header, footer and a copyright notice that needs escaping; a Hebrew page is written right "
         "to left",
         "modern_absolute",
         [](FakeFrontEnd& f) {
             // Short names are built from numbers: two digits for the book and three for the
             // chapter, so Genesis 2 is 01_002.htm.
             f.choices.Use83 = f.choices.UseStyleSheet = true;
             f.choices.UseBookNames = f.choices.DoubleSpace = true;
             f.choices.CustomHeaderText = "<div>head</div>";
             f.choices.CustomFooterText = "<hr>\r\n<div>foot</div>";
             f.choices.CopyrightNotice = "Text \xC2\xA9 Tiny & Sons <2026>";
             // With the root in the folder /tiny/ a robots file would not be at the host's root,
             // so the listing has a sitemap but no robots.txt.
             f.choices.RootAddress = "https://example.org/tiny/index.htm";
             f.choices.PageLanguage = "he";
             f.choices.PageCharset = "utf-8";
         },
         {"02_001.htm", "index.htm", "sitemap.xml", "books.js"},
         {"01_001.htm", "01_002.htm", "02_001.htm", "03_001.htm", "books.js", "default.css", "index.htm",
          "modern.css", "modern.js", "sitemap.xml"}},
        {"absolute long names from book 2 at the host's root: the sitemap lists the pages that remain "
         "after the clean-up, with the blanks of a name percent-encoded, and robots.txt names it; book 3 is "
         "past the range, so Song of Songs has no next chapter, and the go-to box's table has the books "
         "outside the range without pages",
         "modern_later_start",
         [](FakeFrontEnd& f) {
             // The range is book 2 alone. The clean-up takes the Genesis pages away, while
             // exodus_1.html stays in the listing although it lies past the range.
             f.choices.StartBook = f.choices.EndBook = 2;
             f.choices.StartBookName = "Song of Songs";
             // The blank stays in the file name on disk, "Tiny Bible.html", and is encoded only
             // where the name is used in an address.
             f.choices.RootAddress = "http://example.org/Tiny Bible.html";
         },
         {"song_of_songs_1.html", "sitemap.xml", "robots.txt", "books.js"},
         {"Tiny Bible.html", "books.js", "exodus_1.html", "modern.css", "modern.js", "robots.txt",
          "sitemap.xml", "song_of_songs_1.html"}},
    };
    // The flag switches on modern pages before the row's own choices are applied.
    for (const auto& c : cases) ExpectPagesAsWrittenByHand(c, true);
}

TEST(ModernPages, KeepTheCompileMessagesOfTheLegacyPages) {
    TempFolder out;
    RecordingUserInterface ui;
    ErrorReporter reporter(ui, {"/opt/quillpress", "https://support.example/"});
    FakeFrontEnd frontEnd(TinyChoices(out.folder()), reporter);
    frontEnd.choices.ModernPages = true;
    // Starting at book 2 makes the two Genesis pages surplus, which gives the clean-up something
    // to count and report.
    frontEnd.choices.StartBook = 2;
    frontEnd.choices.StartBookName = "Song of Songs";

    const CompileResult result = RunCompile(frontEnd, ui, reporter);
    EXPECT_EQ(result.outcome, CompileOutcome::Completed);
    // The counts follow from the fixture: two Genesis chapters, one Song of Songs, one Exodus and
    // the index make 5 pages; removing the two of Genesis leaves 3.
    EXPECT_EQ(ui.messages.back().text,
              "Compilation Complete!\r\n5 HTML pages created.\r\n2 pages removed\r\nRemaining pages 3");
    // The status line names each page as it goes, so the last text belongs to the second Genesis
    // page.
    EXPECT_EQ(ui.statusTexts.back(), "Removing extra HTML .. genesis_2.html");
}

TEST(ModernPages, AMissingStyleSheetEndsTheCompileThroughTheErrorReport) {
    TempFolder out, programFolder;
    RecordingUserInterface ui;
    ErrorReporter reporter(ui, {"/opt/quillpress", "https://support.example/"});
    FakeFrontEnd frontEnd(TinyChoices(out.folder()), reporter);
    frontEnd.choices.ModernPages = true;
    // An empty folder takes the place of the test data as program folder, so there is no
    // modern.css to copy.
    frontEnd.choices.ProgramFolder = programFolder.path().string();

    EXPECT_EQ(RunCompile(frontEnd, ui, reporter).outcome, CompileOutcome::Failed);
    // This has to be an ASSERT, because the next line reads the first report and there must be
    // one.
    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_NE(ui.reports.front().find("53"), std::string::npos) << ui.reports.front();
    // A failed compile leaves nothing behind, not even the pages that need no stylesheet.
    EXPECT_TRUE(FolderListing(out.path()).empty());
}

// The main part of a page: from "<main" to "</main>" and its line end.
std::string MainOf(const std::string& page) {
    // Without either marker the whole page is returned, so that a failed comparison shows what was
    // really written. The 9 is the length of the end marker: seven characters of the tag and two
    // of the line end.
    const size_t start = page.find("<main");
    const size_t end = page.find("</main>\r\n");
    return start == std::string::npos || end == std::string::npos ? page
                                                                  : page.substr(start, end + 9 - start);
}

TEST(ModernPages, LinkEachNoteMarkerToItsTextInTheChaptersListAndBack) {
    DriverSetup t;
    // Each line holds five fields parted by tabs, the second to fourth being book, chapter and
    // verse. The text is the last field and may hold tabs itself, as in the Song of Songs. The
    // verses have to match the fixture's counts: two in Genesis 1 and one in each other chapter.
    // The marker in verse 2 has no title, so there is no note text to list.
    t.frontEnd.choices.BibleTextFile = t.TextFile(
        "x\t1\t1\t1\tIn the<sup class=\"fn\" title=\"Or, &quot;at first&quot; <i>\">a</sup> beginning "
        "<span class=\"wj\">God<sup class=\"fn\" title=\"Heb. Elohim\">b</sup></span>.\r\n"
        "x\t1\t1\t2\tAnd the earth<sup class=\"fn\">c</sup>.\r\n"
        "x\t1\t2\t1\tThus<sup class=\"fn\" title=\"or, so\">c</sup> the heavens.\r\n"
        "x\t2\t1\t1\tThe song\tof songs.\r\nx\t3\t1\t1\tI AM.\r\n");
    t.frontEnd.choices.ModernPages = true;
    ASSERT_EQ(RunCompile(t.frontEnd, t.ui, t.reporter).outcome, CompileOutcome::Completed);
    // Numbered through the page, whatever the letters; a marker that is not the import's whole
    // marker stays as it is; the list's items name the verse and the letter and link back.
    EXPECT_EQ(MainOf(t.Page("genesis_1.html")),
              "<main id=\"text\">\r\n<h1>Genesis 1</h1>\r\n"
              "<p id=v1><a href=#v1>1</a> In the<a class=\"fn\" role=\"doc-noteref\" id=\"fr1\" "
              "href=\"#fn1\" title=\"Or, "
              "&quot;at first&quot; <i>\">a</a> beginning <span class=\"wj\">God<a class=\"fn\" "
              "role=\"doc-noteref\" id=\"fr2\" "
              "href=\"#fn2\" title=\"Heb. Elohim\">b</a></span>.\r\n"
              "<p id=v2><a href=#v2>2</a> And the earth<sup class=\"fn\">c</sup>.\r\n"
              "<section class=\"notes\" role=\"doc-endnotes\" aria-labelledby=\"notes\">\r\n<h2 "
              "id=\"notes\">Notes</h2>\r\n<ol>\r\n"
              "<li id=\"fn1\"><a role=\"doc-backlink\" href=\"#fr1\">1 a</a> Or, &quot;at first&quot; "
              "&lt;i&gt;</li>\r\n"
              "<li id=\"fn2\"><a role=\"doc-backlink\" href=\"#fr2\">1 b</a> Heb. Elohim</li>\r\n"
              "</ol>\r\n</section>\r\n</main>\r\n");
    // Numbering starts again on each page, since ids have to be unique only within one document.
    // The marker's letter is c, yet its ids are fr1 and fn1.
    EXPECT_EQ(MainOf(t.Page("genesis_2.html")),
              "<main id=\"text\">\r\n<h1>Genesis 2</h1>\r\n"
              "<p id=v1><a href=#v1>1</a> Thus<a class=\"fn\" role=\"doc-noteref\" id=\"fr1\" href=\"#fn1\" "
              "title=\"or, so\">c</a> "
              "the heavens.\r\n"
              "<section class=\"notes\" role=\"doc-endnotes\" aria-labelledby=\"notes\">\r\n<h2 "
              "id=\"notes\">Notes</h2>\r\n<ol>\r\n"
              "<li id=\"fn1\"><a role=\"doc-backlink\" href=\"#fr1\">1 c</a> or, "
              "so</li>\r\n</ol>\r\n</section>\r\n</main>\r\n");
    // A chapter without notes has no list.
    EXPECT_EQ(t.Page("exodus_1.html").find("notes"), std::string::npos);

    // The legacy pages keep the markers as the text has them.
    DriverSetup legacy;
    // The second compile reads the text file in the first setup's folder, so that setup must still
    // be alive here.
    legacy.frontEnd.choices.BibleTextFile = t.frontEnd.choices.BibleTextFile;
    ASSERT_EQ(RunCompile(legacy.frontEnd, legacy.ui, legacy.reporter).outcome, CompileOutcome::Completed);
    EXPECT_NE(
        legacy.Page("genesis_2.html").find("Thus<sup class=\"fn\" title=\"or, so\">c</sup> the heavens."),
        std::string::npos);
}

TEST(ModernPages, LinkAndCopyTheIconOnlyWhenTheProgramFolderHasOne) {
    // Both ways are run, so that the link in the pages and the copied file are shown to appear and
    // disappear together.
    for (const bool icon : {true, false}) {
        SCOPED_TRACE(icon ? "an icon in the program folder" : "none");
        TempFolder out, programFolder;
        // The program folder replaces the test data, so it needs its own stylesheet and script for
        // the compile to complete.
        programFolder.Write("modern.css", "main {}\n");
        programFolder.Write("modern.js", "\n");
        if (icon) programFolder.Write("favicon.svg", "<svg>\n</svg>\n");
        RecordingUserInterface ui;
        ErrorReporter reporter(ui, {"/opt/quillpress", "https://support.example/"});
        FakeFrontEnd frontEnd(TinyChoices(out.folder()), reporter);
        frontEnd.choices.ModernPages = true;
        frontEnd.choices.ProgramFolder = programFolder.path().string();
        ASSERT_EQ(RunCompile(frontEnd, ui, reporter).outcome, CompileOutcome::Completed);
        EXPECT_EQ(std::filesystem::exists(out.path() / "favicon.svg"), icon);
        if (icon) {
            // The icon is copied as text: its bare line feeds come out as CRLF, like those of the
            // pages.
            EXPECT_EQ(ReadFile(out.path() / "favicon.svg"), "<svg>\r\n</svg>\r\n");
        }
        // Comparing the search result with the flag checks both directions at once: the link is
        // there with an icon and absent without one. A chapter page and the index are looked at
        // because both carry a head.
        for (const char* page : {"genesis_1.html", "index.html"})
            EXPECT_EQ(
                ReadFile(out.path() / page).find("<link rel=icon href=favicon.svg>\r\n") != std::string::npos,
                icon)
                << page;
    }
}

TEST(ModernParts, EscapeTextButKeepCharacterReferences) {
    struct Case {
        const char* why;
        std::string text, want;
    };
    // An ampersand is left alone only when a complete reference follows. "&egrave " has no
    // semicolon, and "&#;" and "&#x;" have no digits, so their ampersands become &amp;.
    const Case cases[] = {
        {"markup and quotes become references", "<b>\"x\"</b>", "&lt;b&gt;&quot;x&quot;&lt;/b&gt;"},
        {"a bare ampersand is escaped", "Tiny & Sons", "Tiny &amp; Sons"},
        {"named, decimal and hex references stay", "Gen&egrave;se &#233; &#xE9;",
         "Gen&egrave;se &#233; &#xE9;"},
        {"an unfinished reference is text", "&egrave &#; &#x;", "&amp;egrave &amp;#; &amp;#x;"},
        {"bytes beyond ASCII pass unchanged", "G\xC3\xA9nesis", "G\xC3\xA9nesis"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(EscapeHtml(c.text), c.want);
    }
}

TEST(ModernParts, TellAbsoluteRootsAndBuildAddressesInTheSite) {
    struct Case {
        const char* why;
        std::string root;
        bool absolute;
        std::string page;  // AddressInSite(root, "g\xC3\xA9nesis_1.html")
    };
    const Case cases[] = {
        {"https with a folder", "https://example.org/kjv/index.html", true,
         "https://example.org/kjv/g%C3%A9nesis_1.html"},
        {"the scheme in capitals", "HTTP://example.org/index.html", true,
         "HTTP://example.org/g%C3%A9nesis_1.html"},
        {"a relative name", "index.html", false, "g%C3%A9nesis_1.html"},
        {"a relative folder", "kjv/index.htm", false, "kjv/g%C3%A9nesis_1.html"},
        {"no host", "https:///index.html", false, "https:///g%C3%A9nesis_1.html"},
        {"another scheme", "ftp://example.org/index.html", false, "ftp://example.org/g%C3%A9nesis_1.html"},
        {"scheme-relative", "//example.org/index.html", false, "//example.org/g%C3%A9nesis_1.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(IsAbsoluteWebAddress(c.root), c.absolute);
        // The page address does not depend on that answer: the root's last part is replaced
        // whatever comes before it, and the é of the name is encoded byte by byte as %C3%A9.
        EXPECT_EQ(AddressInSite(c.root, "g\xC3\xA9nesis_1.html"), c.page);
    }
    EXPECT_EQ(PercentEncodeName("song of songs_1.html"), "song%20of%20songs_1.html");
    // A file name is literal, so its % is encoded too. That differs from a root address typed by
    // the user, where an escape such as %20 is kept.
    EXPECT_EQ(PercentEncodeName("a#b?c%d\"e"), "a%23b%3Fc%25d%22e");
}

TEST(ModernParts, ListPageLinksEveryEntryInTheModernStyle) {
    // The output folder is just a string here, as the helper returns the page as text and writes
    // no file.
    CompileOptions o = TinyChoices("/unused/");
    o.UseStyleSheet = true;  // no look in the head: the page is shorter to state
    o.PageCharset = "utf-8";
    // The head links an icon only when this name is set, and it does so with a relative address.
    o.ModernIcon = "favicon.svg";
    // The members are filled by position: title, description, keywords, version and the page's
    // address. The first two hold an ampersand and quotes to show the escaping, which the og:
    // properties repeat. The address is already encoded, and its %20 must not be encoded a second
    // time.
    ModernHead head{"Bibles & more", "All \"translations\"", "bibles", "5.0.3",
                    "https://example.org/b%20c.html"};
    // Each entry's own note (a translation's copyright) under its link; none for an empty one.
    EXPECT_EQ(
        ModernListPage(o, head, "Our <Bibles>",
                       {{"King James", "kjv/index.html", "Public <domain>"}, {"R&V", "rv/index.html", ""}}),
        "<!DOCTYPE html>\r\n<html lang=\"en-us\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
        "<title>Bibles &amp; more</title>\r\n<meta name=\"description\" content=\"All "
        "&quot;translations&quot;\">\r\n"
        "<meta name=\"keywords\" content=\"bibles\">\r\n<meta name=\"generator\" content=\"Quillpress "
        "5.0.3\">\r\n<link rel=\"canonical\" href=\"https://example.org/b%20c.html\">\r\n"
        "<meta property=og:title content=\"Bibles &amp; more\">\r\n"
        "<meta property=og:description content=\"All &quot;translations&quot;\">\r\n"
        "<meta property=og:url content=\"https://example.org/b%20c.html\">\r\n"
        "<link rel=icon href=favicon.svg>\r\n"
        "<link rel=\"stylesheet\" href=\"modern.css\">\r\n<script src=\"modern.js\" defer></script>\r\n"
        "</head>\r\n<body>\r\n<a class=\"skip\" href=\"#text\">Skip to the text</a>\r\n<main id=\"text\">\r\n"
        "<h1>Our &lt;Bibles&gt;</h1>\r\n<ul class=\"list\">\r\n"
        "<li><a href=\"kjv/index.html\">King James</a><p class=\"copyright\">Public "
        "&lt;domain&gt;</p></li>\r\n"
        "<li><a href=\"rv/index.html\">R&amp;V</a></li>\r\n"
        "</ul>\r\n</main>\r\n<footer>\r\n<p>Created with <a "
        "href=\"https://home.example/quillpress/\">Quillpress</a> "
        "by <a href=\"https://home.example/\">Lumenstack</a></p>\r\n</footer>\r\n</body>\r\n</html>\r\n");
}

TEST(ModernParts, WriteRightToLeftLanguagesRightToLeft) {
    // Letter case and a region after the hyphen do not matter: HE counts as he, and fa-ir as fa.
    for (const char* rtl : {"ar", "he", "HE", "fa-ir", "ur", "yi", "hbo", "syc"})
        EXPECT_TRUE(IsRightToLeft(rtl)) << rtl;
    // The language code is compared whole, so arn is not taken for ar nor heb for he. An empty
    // language reads left to right.
    for (const char* ltr : {"en-us", "es", "hr", "", "arn", "heb-x"}) EXPECT_FALSE(IsRightToLeft(ltr)) << ltr;

    // A translation's record decides before the page language, and its direction before both.
    CompileOptions o = TinyChoices("/unused/");
    // The record's underscore becomes the hyphen that the lang attribute needs, and the page
    // language en-us is passed over.
    o.TranslationLanguage = "zh_Hant";
    EXPECT_EQ(ModernPageLanguage(o), "zh-Hant");
    EXPECT_FALSE(ModernPageRightToLeft(o));
    // The record's own direction wins even though zh is not a right-to-left language.
    o.TranslationRightToLeft = true;
    EXPECT_TRUE(ModernPageRightToLeft(o));
    // Fresh choices clear the direction flag, so the rtl in the next check can come only from the
    // language hbo.
    o = TinyChoices("/unused/");
    o.TranslationLanguage = "hbo";
    EXPECT_NE(ModernHeadStart(o).find("<html lang=\"hbo\" dir=\"rtl\">"), std::string::npos);
    // With no language in the record the page language applies again.
    o.TranslationLanguage.clear();
    EXPECT_EQ(ModernPageLanguage(o), "en-us");
}

TEST(ModernNavigation, CrossesBooksWithinTheRangeOnly) {
    CompileOptions o = TinyChoices("/unused/");
    o.BookChapters[2] = 0;  // a book of the range without chapters is passed over
    struct Case {
        const char* why;
        int start, end, book, chapter;
        std::optional<ChapterPlace> previous, next;
    };
    // With book 2 empty, the way on from Genesis 2 skips to Exodus 1, and the way back from there
    // lands on Genesis 2, the last chapter of that book. In the last row the range is Genesis
    // alone and the page is Exodus 1: going back ends at Genesis 2, and nothing follows.
    const Case cases[] = {
        {"first chapter of the range has no previous", 1, 3, 1, 1, std::nullopt, ChapterPlace{1, 2}},
        {"the last chapter of a book leads to the next book with chapters", 1, 3, 1, 2, ChapterPlace{1, 1},
         ChapterPlace{3, 1}},
        {"the first chapter of a book goes back to the last of the book before", 1, 3, 3, 1,
         ChapterPlace{1, 2}, std::nullopt},
        {"the range's end stops the way on", 1, 1, 1, 2, ChapterPlace{1, 1}, std::nullopt},
        {"the range's start stops the way back", 3, 3, 3, 1, std::nullopt, std::nullopt},
        {"a page past the range links back into it only", 1, 1, 3, 1, ChapterPlace{1, 2}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The choices are shared by the rows, so both ends of the range are set anew each time.
        o.StartBook = c.start;
        o.EndBook = c.end;
        EXPECT_EQ(PreviousChapter(o, c.book, c.chapter), c.previous);
        EXPECT_EQ(NextChapter(o, c.book, c.chapter), c.next);
    }
}

TEST(GoToTable, TakesTheAbbreviationsOfTheBookNamesLanguage) {
    // A row holds a language, a key and its values, parted by tabs. The key is a book number or
    // one of the words name, first and joins. The comment line, the key "nine" and the last row,
    // which has a number but no abbreviation, are there to be passed over; that last row must not
    // wipe out the Jn read before it.
    const std::string table =
        "# comment\r\n"
        "en\tname\tEnglish\r\n"
        "en\tfirst\tFirst\t1st\r\n"
        "en\t43\tJn\tJhn\r\n"
        "es\tname\tSpanish\tEspa\xC3\xB1ol\r\n"
        "es\tjoins\tde\r\n"
        "es\t43\tJn\r\n"
        "es\t32\tJon\r\n"
        "es\tnine\tNot a book\r\n"
        "es\t43\r\n";
    struct Case {
        const char* why;
        std::string list, pageLanguage, language;
        std::vector<std::string> john;
    };
    // The list's file name is tried first, against any name the table gives a language. If it
    // names none, the part of the page language before the hyphen decides, so es-MX finds es. If
    // that fails as well, the language stays empty.
    const Case cases[] = {
        {"the book-name list names the language", "BOOKS_Spanish.txt", "en-us", "es", {"Jn"}},
        {"letter case aside, any of its names", "books_espa\xC3\xB1ol.TXT", "en-us", "es", {"Jn"}},
        {"a list of no known language leaves the page language", "Default", "es-MX", "es", {"Jn"}},
        {"the default English page language", "BOOKS.TXT", "en-us", "en", {"Jn", "Jhn"}},
        {"neither known: no abbreviations", "BOOKS_Klingon.txt", "tlh", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const BookAbbreviations a = AbbreviationsFor(table, c.list, c.pageLanguage);
        EXPECT_EQ(a.language, c.language);
        // The count is asked first because at() throws for a missing key, and the last row has no
        // abbreviations at all.
        EXPECT_EQ(a.names.count(43) ? a.names.at(43) : std::vector<std::string>{}, c.john);
    }
    // The empty page language shows that the list's name is enough by itself. The two books
    // counted below are 43 and 32.
    const BookAbbreviations spanish = AbbreviationsFor(table, "BOOKS_Spanish.txt", "");
    EXPECT_EQ(spanish.joins, std::vector<std::string>{"de"});
    EXPECT_EQ(spanish.names.size(), 2u) << "rows of unknown shape are passed over";
    EXPECT_EQ(AbbreviationsFor(table, "BOOKS_English.txt", "").ordinals[0],
              (std::vector<std::string>{"First", "1st"}));
}

TEST(ModernParts, EncodeTypedAddressesAndFindTheHostsRoot) {
    struct Case {
        const char* why;
        std::string root;
        std::string siteMap;  // AddressInSite(root, "sitemap.xml")
        bool atHostRoot;
        std::string robots;  // AddressAtHostRoot(root, "robots.txt")
    };
    // Typed addresses may already hold escapes, so a % stays when two hex digits follow and
    // becomes %25 otherwise: "a%20b%" turns into "a%20b%25", and "100%zz" into "100%25zz".
    const Case cases[] = {
        {"at the host's root", "https://example.org/index.html", "https://example.org/sitemap.xml", true,
         "https://example.org/robots.txt"},
        {"in a folder", "https://example.org/bible/index.html", "https://example.org/bible/sitemap.xml",
         false, "https://example.org/robots.txt"},
        {"a port and a query stay", "http://example.org:8080/index.html?x=1&y",
         "http://example.org:8080/sitemap.xml", true, "http://example.org:8080/robots.txt"},
        {"blanks, a line break, a tab and a letter beyond ASCII are encoded",
         "https://example.org/my bible\r\n\t/\xC3\xA9/index.html",
         "https://example.org/my%20bible%0D%0A%09/%C3%A9/sitemap.xml", false,
         "https://example.org/robots.txt"},
        {"an escape already typed stays, a bare % is encoded", "https://example.org/a%20b%/100%zz/index.html",
         "https://example.org/a%20b%25/100%25zz/sitemap.xml", false, "https://example.org/robots.txt"},
        {"quotes and angle brackets cannot end an attribute", "https://example.org/\"<x>\"/index.html",
         "https://example.org/%22%3Cx%3E%22/sitemap.xml", false, "https://example.org/robots.txt"},
        {"a relative root is at no host's root", "index.html", "sitemap.xml", false, "index.html/robots.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The last part is replaced together with its query: "index.html?x=1&y" gives way to
        // sitemap.xml, while the port 8080 stays with the host.
        EXPECT_EQ(AddressInSite(c.root, "sitemap.xml"), c.siteMap);
        EXPECT_EQ(IsAtHostRoot(c.root), c.atHostRoot);
        // A relative root has no host whose root could be named, so this address is asked for only
        // with an absolute one.
        if (IsAbsoluteWebAddress(c.root)) {
            EXPECT_EQ(AddressAtHostRoot(c.root, "robots.txt"), c.robots);
        }
    }
}

TEST(SiteFiles, NameTheSitemapAtTheRootsFolder) {
    // An empty Disallow line lets crawlers read the whole site; the file is there to name the
    // sitemap.
    EXPECT_EQ(RobotsText("https://example.org/sitemap.xml"),
              "User-agent: *\r\nDisallow:\r\nSitemap: https://example.org/sitemap.xml\r\n");
    // False says that the sitemap is not at the host's root. The advice works out the host's
    // robots.txt from the sitemap's address and gives the line to add there.
    EXPECT_EQ(RobotsAdvice({"https://example.org/kjv/sitemap.xml", false}),
              "No robots.txt written: search engines read it only at the root of the host, "
              "https://example.org/robots.txt; add this line to that file:\r\n"
              "Sitemap: https://example.org/kjv/sitemap.xml");
    EXPECT_EQ(RobotsAdvice({"https://example.org/sitemap.xml", true}), "") << "robots.txt names it";
    EXPECT_EQ(RobotsAdvice({}), "") << "no sitemap";
    // In XML a bare & would make the file malformed, so the folder b&c is written as b&amp;c.
    EXPECT_EQ(SiteMapIndexText({"https://example.org/a/sitemap.xml", "https://example.org/b&c/sitemap.xml"}),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n"
              "<sitemap><loc>https://example.org/a/sitemap.xml</loc></sitemap>\r\n"
              "<sitemap><loc>https://example.org/b&amp;c/sitemap.xml</loc></sitemap>\r\n"
              "</sitemapindex>\r\n");
    // The page names are put in place of the root's last part, so the folder a&b stays in the
    // address and is escaped in the same way.
    EXPECT_EQ(SiteMapText("https://example.org/a&b/index.html", {"index.html"}),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n"
              "<url><loc>https://example.org/a&amp;b/index.html</loc></url>\r\n"
              "</urlset>\r\n");
}

}  // namespace
}  // namespace quillpress::testing
