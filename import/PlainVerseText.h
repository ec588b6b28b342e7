#pragma once

// Turns what SWORD renders as plain text for one verse into the verse text of a host text file:
// one line of UTF-8 without markup, tabs or line breaks.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quillpress {

// Stands where a note was taken out of the raw entry before rendering, so that the verse text
// can tell whether the note was the only thing between two words.
inline constexpr char NoteMark = '\x1f';

// Replaces every note of an OSIS or ThML entry (<note ...>...</note>, or <note .../>) by one
// NoteMark.
std::string MarkNotes(std::string_view rawEntry);

// Drops what an OSIS entry puts before its verse (between the milestones <div ...
// subType="x-preverse" sID="x"/> and <div ... eID="x"/>): a Psalm's title or a section heading,
// which belong to no verse's text. An unclosed region is left as it stands.
std::string WithoutPreverseHeadings(std::string_view rawEntry);
// The same regions, each replaced by what `replacement` makes of its content.
std::string WithPreverseRegionsAs(std::string_view rawEntry,
                                  const std::function<std::string(std::string_view region)>& replacement);

// Cuts an OSIS entry at the end of its chapter (a <chapter ... eID="..."/> milestone): what a
// module keeps after it in the chapter's last verse, such as the glossary after Revelation
// 22:21, is no verse's text.
std::string WithoutTextAfterChapterEnd(std::string_view rawEntry);

// - text that is not valid UTF-8 is read as Latin-1 and converted;
// - what is left of markup (a "<" up to the next ">", as SWORD leaves some Strong's numbers)
//   is removed;
// - a NoteMark becomes a blank when it stood between two words, otherwise nothing;
// - every run of blanks, tabs, line breaks and other control characters becomes one blank, and
//   blanks at both ends are dropped.
std::string PlainVerseText(std::string_view rendered);

// What the verse text keeps beyond the plain words, on request.
struct VerseMarkup {
    bool redLetters = false;  // the words of Jesus, as <span class="wj">...</span>
    bool notes = false;       // footnotes, as <sup class="fn" title="NOTE TEXT">a</sup>
    // The text as printed (StudyTextMarkup.h): canonical titles, section headings, paragraph and
    // poetry line breaks, added words and <hi> in italics, the divine name.
    bool titles = false;
    bool headings = false;
    bool paragraphs = false;
    bool italics = false;
    bool divineName = false;
    bool StudyText() const { return titles || headings || paragraphs || italics || divineName; }
    bool Any() const { return redLetters || notes || StudyText(); }
};

// Stand in the raw entry for what VerseMarkup keeps, through SWORD's rendering, until
// MarkedVerseText turns them into HTML.
inline constexpr char WordsOfJesusStart = '\x1e';
inline constexpr char WordsOfJesusEnd = '\x1d';
inline constexpr char KeptNoteStart = '\x1c';
inline constexpr char KeptNoteEnd = '\x1b';
// The study text's, likewise: spans, point marks, and titles and headings whose text stands
// between their start and end and goes to the start of the verse.
inline constexpr char ItalicStart = '\x01';
inline constexpr char ItalicEnd = '\x02';
inline constexpr char DivineNameStart = '\x03';
inline constexpr char DivineNameEnd = '\x04';
inline constexpr char ParagraphMark = '\x05';
inline constexpr char LineMark = '\x06';
inline constexpr char TitleStart = '\x07';
inline constexpr char TitleEnd = '\x08';
inline constexpr char HeadingStart = '\x0e';
inline constexpr char HeadingEnd = '\x0f';
// "&", "<" and ">" of the module's text (its entities &amp;, &lt;, &gt;), which SWORD's plain
// rendering would lose; the verse text has them as those entities again.
inline constexpr char AmpersandMark = '\x10';
inline constexpr char LessThanMark = '\x11';
inline constexpr char GreaterThanMark = '\x12';

// What runs on from one verse to the next while a book is read: words of Jesus that a
// milestone opened in an earlier verse, and the notes of the chapter so far.
struct VerseMarkupState {
    std::vector<std::string> openWordsOfJesus;  // sID of each <q who="Jesus" sID="..."/> not yet closed
    int openSpans = 0;                          // words-of-Jesus spans the last verse left open
    int notesInChapter = 0;                     // set to 0 at the start of each chapter
    // Words of Jesus that do not close where a module opens them.
    std::string verse;                            // the verse being read ("Matt 5:3"), for the two below
    std::map<std::string, std::string> openedIn;  // sID -> the verse whose milestone opened it
    std::set<std::string> closeAtVerseEnd;        // sIDs that end with the verse that opens them
    std::vector<std::string> unclosedQuotes;      // verses whose <q who="Jesus"> element has no </q>
    // A paragraph that begins with the next verse with text: its start stood at the end of a verse
    // or in the chapter's heading entry.
    bool paragraphPending = false;
    bool readingAside = false;  // an entry read for a look at it: the raw filter leaves it as it is
};

// Like MarkNotes, but keeps what `markup` asks for: every note that is not a cross-reference
// becomes KeptNoteStart, its text (without its verse label, <reference type="annotateRef">),
// KeptNoteEnd; a <q> with who="Jesus" (an element, or a milestone pair with sID and eID, which
// may span verses) becomes WordsOfJesusStart ... WordsOfJesusEnd. Other notes become a NoteMark.
// Words of Jesus end with the entry when an element of theirs is not closed in it (named in
// state.unclosedQuotes) or when their milestone's sID is in state.closeAtVerseEnd.
std::string MarkVerseMarkup(std::string_view rawEntry, const VerseMarkup& markup, VerseMarkupState& state);

// PlainVerseText for an entry marked by MarkVerseMarkup: the very text PlainVerseText makes of the
// entry without its markup (so that the words never change), and in it
// - the words of Jesus in <span class="wj">...</span>, closed at the end of every verse and
//   opened again at the start of the next while they go on, so that every verse's markup is
//   balanced; blanks at a span's ends stay outside it, empty spans are dropped;
// - each kept note as <sup class="fn" title="NOTE TEXT">a</sup> right after the character it
//   follows (before a blank), lettered a, b, ... z, aa, ab, ... through the chapter, its text
//   plain and escaped for an attribute (&, <, > and ").
std::string MarkedVerseText(std::string_view rendered, VerseMarkupState& state);

// "a" for 1, "z" for 26, "aa" for 27.
std::string NoteLetter(int number);

}  // namespace quillpress
