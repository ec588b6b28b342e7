/*
 * Sends raw verse markup through WithPreverseAsStudyText, MarkVerseMarkup and MarkedVerseText, in
 * that order, and compares the HTML with literal strings. The first two calls get the same
 * options, and the last two share a VerseMarkupState. One test gives each verse a state of its
 * own, so its cases are independent; the other keeps one state across several verses, to show what
 * a verse hands on to the next.
 */
#include "import/StudyTextMarkup.h"

#include <gtest/gtest.h>

namespace quillpress {
namespace {

// One verse through what the import does with it, but for SWORD's rendering (which would take
// out the tags that are left to it).
std::string StudyVerse(const std::string& raw, const VerseMarkup& markup) {
    // A new state for each call, so that a paragraph start left waiting by one case cannot turn up
    // in the next.
    VerseMarkupState state;
    return MarkedVerseText(MarkVerseMarkup(WithPreverseAsStudyText(raw, markup), markup, state), state);
}

TEST(StudyText, KeepsWhatEachOptionAsksForAndNothingElse) {
    VerseMarkup all;
    // Notes are left out of "all", so its row says nothing about them; the psalm holds no note.
    all.titles = all.headings = all.paragraphs = all.italics = all.divineName = true;
    VerseMarkup titles, headings, paragraphs, italics, divineName;
    titles.titles = headings.headings = paragraphs.paragraphs = italics.italics = divineName.divineName =
        true;
    // A copy, so it must come after headings.headings has been set above.
    VerseMarkup headingsAndNotes = headings;
    headingsAndNotes.notes = true;
    // The title, g1 and g2 all lie between the two pv1 milestones, before the first word. With
    // paragraphs on, g1 and g2 together give one "p" span, and only g3, in mid-verse, gives a line
    // break.
    const std::string psalm =
        "<div type=\"x-milestone\" subType=\"x-preverse\" sID=\"pv1\"/><title canonical=\"true\" "
        "type=\"psalm\">A "
        "<w lemma=\"strong:H4210\">Psalm</w> of David.</title> <lg sID=\"g1\"/> <l level=\"1\" sID=\"g2\"/> "
        "<div "
        "type=\"x-milestone\" subType=\"x-preverse\" eID=\"pv1\"/><divineName>LORD</divineName>, how are "
        "they<l eID=\"g2\"/> <l level=\"2\" sID=\"g3\"/>many <transChange type=\"added\">are</transChange> "
        "they.";
    const std::string section =
        "<div type=\"x-milestone\" subType=\"x-preverse\" sID=\"pv2\"/><title type=\"x-section\">The "
        "Creation<note placement=\"foot\">a note</note></title><div sID=\"g4\" type=\"x-p\"/><div "
        "type=\"x-milestone\" subType=\"x-preverse\" eID=\"pv2\"/>In the beginning <hi "
        "type=\"italic\">God</hi>.";
    struct Case {
        const char* why;
        std::string raw;
        VerseMarkup markup;
        std::string want;
    };
    // Switching an option off does not treat all elements alike: the words of a title go with it,
    // while those of divineName, transChange and hi stay as plain text.
    const Case cases[] = {
        {"everything", psalm, all,
         "<span class=\"title\">A Psalm of David.</span> <span class=\"p\"></span><span "
         "class=\"divine-name\">LORD</span>, how are they <br class=\"l\">many <i>are</i> they."},
        {"the canonical title alone", psalm, titles,
         "<span class=\"title\">A Psalm of David.</span> LORD, how are they many are they."},
        {"a psalm title is no section heading", psalm, headings, "LORD, how are they many are they."},
        {"a section heading, without the note it holds", section, headings,
         "<span class=\"heading\">The Creation</span> In the beginning God."},
        {"with notes kept, the note in it", section, headingsAndNotes,
         "<span class=\"heading\">The Creation<sup class=\"fn\" title=\"a note\">a</sup></span> In the "
         "beginning God."},
        {"a section heading is no canonical title", section, titles, "In the beginning God."},
        {"paragraph and poetry line starts", psalm, paragraphs,
         "<span class=\"p\"></span>LORD, how are they <br class=\"l\">many are they."},
        {"added words and <hi>", section, italics, "In the beginning <i>God</i>."},
        {"the divine name", psalm, divineName,
         "<span class=\"divine-name\">LORD</span>, how are they many are they."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(StudyVerse(c.raw, c.markup), c.want);
    }
}

TEST(StudyText, AParagraphThatStartsAfterAVersesWordsBeginsWithTheNextVerse) {
    VerseMarkup paragraphs;
    paragraphs.paragraphs = true;
    // Captured by reference below, so all four verses work on this one state and their order
    // matters.
    VerseMarkupState state;
    auto verse = [&](const std::string& raw) {
        return MarkedVerseText(MarkVerseMarkup(WithPreverseAsStudyText(raw, paragraphs), paragraphs, state),
                               state);
    };
    // The paragraph opens after the last word, so this verse shows neither a span nor the blank
    // before the tag.
    EXPECT_EQ(verse("The end of one. <div sID=\"p1\" type=\"x-p\"/>"), "The end of one.");
    EXPECT_EQ(verse(""), "") << "an empty verse keeps it for the next one with words";
    EXPECT_EQ(verse("A new one.<div eID=\"p1\" type=\"x-p\"/>"), "<span class=\"p\"></span>A new one.");
    // The waiting paragraph start was used up by the verse before, and the end tag there started
    // no new one.
    EXPECT_EQ(verse("And on."), "And on.");
}

}  // namespace
}  // namespace quillpress
