// Placeholder expansion and the link-back HTML.

#include <gtest/gtest.h>

#include "engine/LinkBack.h"
#include "engine/Titles.h"
#include "support/RecordingUserInterface.h"

namespace quillpress::testing {
namespace {

// Title templates are expanded against a two-record verse table and compared as whole strings, so
// a stray or lost character fails. The one-shot BuildTitles and the reusable TitleTemplate must
// agree on the same inputs, and SetString then puts expanded text inside a link. The cases share
// the fixture's counts and reporter, which each test gets fresh.
struct TitlesTest : ::testing::Test {
    TitlesTest() {
        // A record is book number, chapter and last verse. The book number is the name's place in
        // the list below, counted from 1, so Genesis 1 ends at verse 31 and "%vs%" becomes "1-31".
        counts.Replace({{1, 1, 31}, {2, 3, 22}});
        counts.SetBookList({"Genesis", "Exodus %ch%"});
    }
    RecordingUserInterface ui;
    // Built from ui, so ui has to stay declared above it.
    ErrorReporter reporter{ui, {"/opt/quillpress", "https://support.example/"}};
    VerseCounts counts;
};

TEST_F(TitlesTest, ExpandsTheFourPlaceholdersInOrder) {
    struct Case {
        const char* why;
        std::string templateText, book, chapter, want;
    };
    // The order of passes decides the results. "%bk%" with book "Exodus %ch%" and chapter 3 first
    // becomes "Exodus %ch%", then "Exodus 3", because the chapter pass runs later. "My %bk% book"
    // keeps its "%bk%", as that pass is already over.
    const Case cases[] = {
        {"chapter page title", "FREE Online %bible%. %bk% Chapter %ch%:%vs%.", "Genesis", "1",
         "FREE Online KJV. Genesis Chapter 1:1-31."},
        {"index title", "Read the %bible% Online.", "", "", "Read the KJV Online."},
        {"index page gets empty book and chapter and a bare range", "%bk%|%ch%|%vs%", "", "", "||1-"},
        {"no placeholders", "Plain text", "Genesis", "1", "Plain text"},
        {"empty template", "", "Genesis", "1", ""},
        {"same placeholder twice", "%bk% and %bk%, %vs% %vs%", "Genesis", "1",
         "Genesis and Genesis, 1-31 1-31"},
        {"an inserted value is not expanded again by its own pass", "%bk%", "My %bk% book", "1",
         "My %bk% book"},
        {"a later pass expands what an earlier one inserted", "%bk%", "Exodus %ch%", "3", "Exodus 3"},
        {"capitals are no placeholder", "%BK% %Bible%", "Genesis", "1", "%BK% %Bible%"},
        {"unknown chapter gives a bare range", "%vs%", "Genesis", "99", "1-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(BuildTitles(c.templateText, "KJV", c.book, c.chapter, counts, reporter), c.want);
        TitleTemplate pageAfterPage(c.templateText);
        EXPECT_EQ(pageAfterPage.Build("KJV", c.book, c.chapter, counts, reporter), c.want);
        // The second call with unchanged values must give the same text from whatever the object
        // kept of the first.
        EXPECT_EQ(pageAfterPage.Build("KJV", c.book, c.chapter, counts, reporter), c.want) << "as kept";
    }
    // An unknown chapter such as 99, or an empty book, is an ordinary input that leaves the range
    // open, not a failure to report.
    EXPECT_TRUE(ui.reports.empty());
}

TEST_F(TitlesTest, ATemplateUsedPageAfterPageFollowsEveryChangeOfName) {
    const std::string templateText = "%bible%: %bk% %ch% (%vs%)";
    struct Step {
        std::string bible, book, chapter;
    };
    // Neighbouring steps change the chapter alone, the book with the chapter, or the bible name
    // alone, so text kept from the step before would show. The last bible name is itself a
    // placeholder.
    const Step steps[] = {{"KJV", "Genesis", "1"},     {"KJV", "Genesis", "99"}, {"KJV", "Exodus %ch%", "3"},
                          {"WEB", "Exodus %ch%", "3"}, {"WEB", "Genesis", "1"},  {"%bk%", "Genesis", "1"}};
    // One object serves all steps; made inside the loop, it would have nothing old to carry over.
    TitleTemplate pageAfterPage(templateText);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.bible + " " + step.book + " " + step.chapter);
        EXPECT_EQ(pageAfterPage.Build(step.bible, step.book, step.chapter, counts, reporter),
                  BuildTitles(templateText, step.bible, step.book, step.chapter, counts, reporter));
    }
    EXPECT_TRUE(ui.reports.empty());
}

TEST_F(TitlesTest, SetStringBuildsTheLinkBackUnescaped) {
    struct Case {
        const char* why;
        LinkBackInputs inputs;
        std::string want;
    };
    // The first input picks the form: 0 gives a paragraph with font and size, while 1 and 2 give
    // an h1 that ignores both. In the third case "%bk%" and "%ch%" each become 1, so "%bk%-%ch%
    // %bible%" reads "1-1 KJV".
    const Case cases[] = {
        {"stylesheet: h1 form without font or size",
         {1, "center", "index.html", "Back to %bible%", "KJV", "Verdana", "7"},
         "<br><h1 align=\"center\"><a href=\"index.html\">Back to KJV</a></h1>"},
        {"grey check box counts as stylesheet",
         {2, "left", "i.html", "Home", "KJV", "Verdana", "2"},
         "<br><h1 align=\"left\"><a href=\"i.html\">Home</a></h1>"},
        {"no stylesheet: paragraph with font and size as typed",
         {0, "right", "index.html", "%bk%-%ch% %bible%", "KJV", "Arial", "+1"},
         "<br><p align=\"right\"><a href=\"index.html\"><b><font face=\"Arial\" size=\"+1\">1-1 "
         "KJV</font></b></a></p>"},
        {"empty align and text, quotes and brackets pass",
         {0, "", "a\"<b>", "", "KJV", "F\"o", "2"},
         "<br><p align=\"\"><a href=\"a\"<b>\"><b><font face=\"F\"o\" size=\"2\"></font></b></a></p>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(SetString(c.inputs, counts, reporter), c.want);
    }
}

}  // namespace
}  // namespace quillpress::testing
