#pragma once

// Turns what SWORD renders as plain text for one verse into the verse text of a host text file:
// one line of UTF-8 without markup, tabs or line breaks.

#include <string>
#include <string_view>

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

}  // namespace quillpress
