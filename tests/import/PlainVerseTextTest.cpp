#include "import/PlainVerseText.h"

#include <gtest/gtest.h>

namespace quillpress {
namespace {

TEST(PlainVerseText, LeavesOneCleanLine) {
    struct Case {
        const char* why;
        std::string rendered;
        std::string want;
    };
    const std::string mark(1, NoteMark);
    const Case cases[] = {
        {"plain text stays", "Jesus wept.", "Jesus wept."},
        {"line breaks of poetry and runs of blanks become one blank",
         "Two nations\nare  in\r\nyour womb. \n\n", "Two nations are in your womb."},
        {"tabs would split the line", "a\tb", "a b"},
        {"blanks at both ends go", "  In the beginning  ", "In the beginning"},
        {"a Strong's number left by the renderer goes", "comerás <H0398>;", "comerás;"},
        {"and so does the blank before it", "hay vida <H2416>, toda <H3605> hierba", "hay vida, toda hierba"},
        {"an unmatched angle bracket is text", "a < b", "a < b"},
        {"a note between two words leaves a blank", "God" + mark + "created", "God created"},
        {"a note before a blank leaves nothing more", "God" + mark + " created", "God created"},
        {"a note before punctuation leaves nothing", "God" + mark + ", who", "God, who"},
        {"a note before a closing quote leaves nothing", "son" + mark + "\xE2\x80\x99s", "son\xE2\x80\x99s"},
        {"a note before an opening quote leaves a blank", "said" + mark + "\xE2\x80\x9CGo",
         "said \xE2\x80\x9CGo"},
        {"a note before an accented letter leaves a blank", "Dios" + mark + "\xC3\xA1", "Dios \xC3\xA1"},
        {"notes at the ends leave nothing", mark + "Amen." + mark + mark, "Amen."},
        {"UTF-8 stays", "Canci\xC3\xB3n", "Canci\xC3\xB3n"},
        {"Latin-1 becomes UTF-8", "Canci\xF3n del Se\xF1or", "Canci\xC3\xB3n del Se\xC3\xB1or"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PlainVerseText(c.rendered), c.want);
    }
}

TEST(MarkNotes, PutsOneMarkWhereEachNoteStood) {
    struct Case {
        const char* why;
        std::string raw;
        std::string want;
    };
    const std::string mark(1, NoteMark);
    const Case cases[] = {
        {"a note with markup inside",
         "God<note placement=\"foot\"><reference>1:1</reference>Elohim.</note><w>created</w>",
         "God" + mark + "<w>created</w>"},
        {"an empty note", "a<note type=\"x\"/>b", "a" + mark + "b"},
        {"two notes", "<note>1</note>x<note>2</note>", mark + "x" + mark},
        {"other tags that start alike stay", "<notes>x</notes>", "<notes>x</notes>"},
        {"an unclosed note runs to the end", "a<note>never closed", "a" + mark},
        {"no note", "plain", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(MarkNotes(c.raw), c.want);
    }
}

TEST(WithoutPreverseHeadings, DropsWhatStandsBeforeTheVerse) {
    struct Case {
        const char* why;
        std::string raw;
        std::string want;
    };
    const Case cases[] = {
        {"a Psalm's title",
         "<div type=\"x-milestone\" subType=\"x-preverse\" sID=\"pv1\"/><title canonical=\"true\">A Psalm of "
         "David.</title> <lg sID=\"g1\"/><div type=\"x-milestone\" subType=\"x-preverse\" eID=\"pv1\"/>LORD, "
         "how",
         "LORD, how"},
        {"two regions, text between them stays",
         "<div subType=\"x-preverse\" sID=\"a\"/>x<div subType=\"x-preverse\" eID=\"a\"/>one "
         "<div subType=\"x-preverse\" sID=\"b\"/>y<div subType=\"x-preverse\" eID=\"b\"/>two",
         "one two"},
        {"an unclosed region stays", "<div subType=\"x-preverse\" sID=\"a\"/>text",
         "<div subType=\"x-preverse\" sID=\"a\"/>text"},
        {"no region", "<w lemma=\"strong:H1\">In</w> the", "<w lemma=\"strong:H1\">In</w> the"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(WithoutPreverseHeadings(c.raw), c.want);
    }
}

TEST(WithoutTextAfterChapterEnd, CutsTheEntryWhereItsChapterEnds) {
    struct Case {
        const char* why;
        std::string raw;
        std::string want;
    };
    const Case cases[] = {
        {"a glossary after the last verse",
         "saints. Amen. <chapter eID=\"Rev.22\"/> <div type=\"glossary\"/>Abba", "saints. Amen. "},
        {"a chapter's start stays", "<chapter osisID=\"Gen.1\" sID=\"Gen.1\"/>In the beginning",
         "<chapter osisID=\"Gen.1\" sID=\"Gen.1\"/>In the beginning"},
        {"a tag that only starts alike stays", "<chapterx eID=\"a\"/>text", "<chapterx eID=\"a\"/>text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(WithoutTextAfterChapterEnd(c.raw), c.want);
    }
}

}  // namespace
}  // namespace quillpress
