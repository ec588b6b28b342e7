#pragma once

// The text as printed, on request: what of a module's OSIS markup the study-text options of
// VerseMarkup keep, as the markers of PlainVerseText.h through SWORD's rendering, which
// MarkedVerseText turns into HTML:
//
//   titles      <title canonical="true">                 <span class="title">TEXT</span> at the verse's start
//   headings    every other <title> (section headings)   <span class="heading">TEXT</span> likewise
//   paragraphs  <div type="x-p" sID>, <p>, <lg sID>      <span class="p"></span> at a verse's start,
//                                                        <br class="p"> within it
//               <l sID>, <l>, <lb/>                      <br class="l"> within a verse (a verse is a line)
//   italics     <transChange type="added">, <hi>         <i>...</i>
//   divineName  <divineName>                             <span class="divine-name">...</span>

#include <string>
#include <string_view>
#include <vector>

#include "import/PlainVerseText.h"

namespace quillpress {

// The entry with what stands before its verse (the regions WithoutPreverseHeadings drops) turned
// into the markers `markup` asks for: its titles with their text, its paragraph and line starts.
// The rest of those regions is dropped, as without the study text.
std::string WithPreverseAsStudyText(std::string_view rawEntry, const VerseMarkup& markup);

// Whether a paragraph starts in the entry (that `markup` keeps): a chapter's heading entry whose
// paragraph begins with the chapter's first verse.
bool OpensParagraph(std::string_view rawEntry, const VerseMarkup& markup);

// The end markers owed to the elements of one entry that the study text keeps, innermost last.
struct StudyTextElements {
    std::vector<char> hi, transChange, divineName, title;  // 0: the element is left to the renderer
};

// When `tag` is one that `markup` keeps, appends its marker to `out` and returns true; else
// false, and the tag is left to SWORD's rendering.
bool MarkStudyTextTag(std::string_view tag, const VerseMarkup& markup, StudyTextElements& open,
                      std::string& out);

}  // namespace quillpress
