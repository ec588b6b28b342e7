/*
 * Checks the steps that turn a module's raw verse entry into one line of verse text, either plain
 * or with a little HTML. On raw entries, headings before the verse and text after the chapter's
 * end are cut, and notes are replaced by a one-character mark. PlainVerseText later resolves each
 * mark to a blank or to nothing, so that words neither run together nor drift apart. The HTML path
 * instead runs MarkVerseMarkup and then MarkedVerseText on each entry, both sharing a
 * VerseMarkupState that carries note letters and open quotations from verse to verse, so verses
 * must be passed in reading order.
 */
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
    // Built as a string because adding a single character to a literal such as "God" would move a
    // pointer instead of joining text.
    const std::string mark(1, NoteMark);
    // What follows a mark decides what it leaves. Before a letter or an opening quote it becomes a
    // blank, as in "God", mark, "created"; before a blank, punctuation or a closing quote it
    // vanishes, and so it does between Chinese characters or kana, which are written without
    // blanks. Non-ASCII text is spelled as bytes where the exact encoding matters: the lone byte
    // F3 in the last row is not valid UTF-8, so it is read as Latin-1 and becomes C3 B3, while the
    // row before it, already UTF-8, must not be converted twice.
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
        {"a note between Chinese characters leaves nothing",
         "\xE8\xB5\x90\xE7\xBB\x99\xE4\xBB\x96\xE4\xBB\xAC\xEF\xBC\x8C" + mark + "\xE5\x8F\xAB",
         "\xE8\xB5\x90\xE7\xBB\x99\xE4\xBB\x96\xE4\xBB\xAC\xEF\xBC\x8C\xE5\x8F\xAB"},
        {"nor one between Japanese kana", "\xE3\x81\xAF" + mark + "\xE3\x81\x8B", "\xE3\x81\xAF\xE3\x81\x8B"},
        {"a note before Hebrew leaves a blank", "\xD7\x90" + mark + "\xD7\x91", "\xD7\x90 \xD7\x91"},
        {"notes at the ends leave nothing", mark + "Amen." + mark + mark, "Amen."},
        {"UTF-8 stays", "Canci\xC3\xB3n", "Canci\xC3\xB3n"},
        {"Latin-1 becomes UTF-8", "Canci\xF3n del Se\xF1or", "Canci\xC3\xB3n del Se\xC3\xB1or"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PlainVerseText(c.rendered), c.want);
    }
}

// The mark keeps the place of a note after its text is gone, which is what lets PlainVerseText
// decide about the blank there.
TEST(MarkNotes, PutsOneMarkWhereEachNoteStood) {
    struct Case {
        const char* why;
        std::string raw;
        std::string want;
    };
    const std::string mark(1, NoteMark);
    // A note goes with its inner markup, here a reference element, while the tags outside it stay
    // for a later step. The tag's name must end after "note", or "<notes>" would be swallowed too.
    // An unclosed note takes the rest of the entry with it, so its text cannot pass for the
    // verse's words.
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
    // A region runs from the milestone with an sID to the one with an eID, and both tags go with
    // the text between them. In the second row "x" and "y" are dropped and "one " keeps its blank,
    // giving "one two". Unlike an unclosed note, a region without its end is left untouched, since
    // cutting to the end of the entry would lose the verse itself.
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
    // Only a chapter tag with an eID ends the text; one with an sID opens a chapter and stands
    // before the verse's words, so cutting there would leave nothing. The blank before the cut
    // remains, because trimming is not this function's task.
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

// Raw entries through the marking and the verse text, without SWORD's renderer in between
// (it only drops the tags that remain, as WithoutMarkup does here).
std::vector<std::string> MarkedVerses(const std::vector<std::string>& rawEntries, const VerseMarkup& markup) {
    // One state serves the whole list, as for consecutive verses of a chapter: the second verse's
    // note gets "b" because the first used "a". Each call starts with a fresh state, so no case
    // depends on the one before it.
    VerseMarkupState state;
    std::vector<std::string> verses;
    for (const auto& raw : rawEntries)
        verses.push_back(MarkedVerseText(MarkVerseMarkup(raw, markup, state), state));
    return verses;
}

TEST(MarkedVerseText, KeepsWordsOfJesusAndNotesAsBalancedHtml) {
    struct Case {
        const char* why;
        VerseMarkup markup;
        // One entry per verse, in reading order, so a case can show what carries over from one
        // verse to the next.
        std::vector<std::string> raw;
        std::vector<std::string> want;
    };
    // The first switch turns on the red letters, the second the notes.
    const VerseMarkup red{true, false}, notes{false, true}, both{true, true};
    // Spans must balance within each verse, since each is a text of its own. A milestone quotation
    // opened in one verse is therefore closed at that verse's end and reopened in the next until
    // its eID, whereas a q element left open ends with its verse. Blanks and notes must leave the
    // same words as the plain text: "born", a note and "Son" give the note, then a blank, then the
    // next span. Entities in a note are not decoded first, so the ampersand of "&amp;" is escaped
    // again, to "&amp;amp;". A dropped cross-reference uses up no letter.
    const Case cases[] = {
        {"an element around the words",
         red,
         {"He said, <q who=\"Jesus\" marker=\"\">Follow me.</q>"},
         {"He said, <span class=\"wj\">Follow me.</span>"}},
        {"blanks at a span's ends stay outside it",
         red,
         {"said, <q who=\"Jesus\"> Go </q> and"},
         {"said, <span class=\"wj\">Go</span> and"}},
        {"another speaker's words are no red letters",
         red,
         {"<q who=\"Peter\">Lord,</q> he said"},
         {"Lord, he said"}},
        {"a quotation inside the words of Jesus closes once",
         red,
         {"<q who=\"Jesus\">It is written, <q>Man shall not live</q>.</q>"},
         {"<span class=\"wj\">It is written, Man shall not live.</span>"}},
        {"a milestone pair spanning verses is closed and opened again in each",
         red,
         {"And he said, <q who=\"Jesus\" sID=\"q1\"/>Blessed", "are the meek",
          "for they<q eID=\"q1\"/> shall."},
         {"And he said, <span class=\"wj\">Blessed</span>", "<span class=\"wj\">are the meek</span>",
          "<span class=\"wj\">for they</span> shall."}},
        {"an element left open ends with its verse, as libsword renders it",
         red,
         {"And he said, <q who=\"Jesus\">Blessed are the poor.", "Blessed are they."},
         {"And he said, <span class=\"wj\">Blessed are the poor.</span>", "Blessed are they."}},
        {"a span with nothing in it goes", red, {"Amen.<q who=\"Jesus\"> </q>"}, {"Amen."}},
        {"a note follows its word, lettered through the chapter",
         notes,
         {"God<note placement=\"foot\">Heb. Elohim</note> said", "light<note>or, <hi>lamp</hi></note>."},
         {"God<sup class=\"fn\" title=\"Heb. Elohim\">a</sup> said",
          "light<sup class=\"fn\" title=\"or, lamp\">b</sup>."}},
        {"the verse label of a note is left out",
         notes,
         {"earth.<note placement=\"foot\"><reference type=\"annotateRef\">1.4 </reference>Heb. "
          "ground</note>"},
         {"earth.<sup class=\"fn\" title=\"Heb. ground\">a</sup>"}},
        {"a note's text is escaped for the attribute",
         notes,
         {"x<note>say \"&amp;\" &lt;not&gt;</note>"},
         {"x<sup class=\"fn\" title=\"say &quot;&amp;amp;&quot; &amp;lt;not&amp;gt;\">a</sup>"}},
        {"a cross-reference is no footnote",
         notes,
         {"Go<note type=\"crossReference\">Gen 1:1</note> on"},
         {"Go on"}},
        {"notes and red letters together",
         both,
         {"<q who=\"Jesus\">Come<note>or, go</note> here</q>"},
         {"<span class=\"wj\">Come<sup class=\"fn\" title=\"or, go\">a</sup> here</span>"}},
        {"without red letters a q tag is left to the renderer", notes, {"<q who=\"Jesus\">Go</q>"}, {"Go"}},
        // The words are the plain text's, however notes and spans meet.
        {"a note between the words of Jesus keeps the words apart",
         both,
         {"<q who=\"Jesus\">his only born</q><note>or, unique</note><q who=\"Jesus\">Son</q>"},
         {"<span class=\"wj\">his only born</span><sup class=\"fn\" title=\"or, unique\">a</sup> "
          "<span class=\"wj\">Son</span>"}},
        {"a cross-reference between two quotations of Jesus keeps the words apart",
         both,
         {"<q who=\"Jesus\">sacrifice,</q><note type=\"crossReference\">Hos 6:6</note><q "
          "who=\"Jesus\">for I came</q>"},
         {"<span class=\"wj\">sacrifice,</span> <span class=\"wj\">for I came</span>"}},
        {"a note after a blank moves before it, to its word",
         both,
         {"<q who=\"Jesus\">a cause</q> <note>NU omits</note> <q who=\"Jesus\">will be</q>"},
         {"<span class=\"wj\">a cause</span><sup class=\"fn\" title=\"NU omits\">a</sup> "
          "<span class=\"wj\">will be</span>"}},
        {"a note before the first word adds no blank",
         notes,
         {"<note>An acrostic</note> I will"},
         {"<sup class=\"fn\" title=\"An acrostic\">a</sup>I will"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Compares the whole list, so a missing or extra verse fails as well as a wrong one.
        EXPECT_EQ(MarkedVerses(c.raw, c.markup), c.want);
    }
}

TEST(MarkedVerseText, LettersNotesPastZ) {
    struct Case {
        int number;
        const char* want;
    };
    // Letters count as spreadsheet columns do, with no zero digit. One letter covers 1 to 26 and
    // two letters the next 26 * 26 = 676, up to 702, so 703 is the first with three, "aaa". 52 is
    // 1 * 26 + 26, hence "az" and not "b" with a zero; treating it as ordinary base 26 would go
    // wrong at each multiple of 26.
    for (const auto& c :
         {Case{1, "a"}, Case{26, "z"}, Case{27, "aa"}, Case{52, "az"}, Case{53, "ba"}, Case{703, "aaa"}})
        EXPECT_EQ(NoteLetter(c.number), c.want) << c.number;
}

}  // namespace
}  // namespace quillpress
