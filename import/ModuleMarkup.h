#pragma once

// What a module's raw entry says in the markup of its kind, made into what the rest of the
// import reads: the OSIS of the words of Jesus, notes and headings, whatever the module's
// SourceType, and the entities that SWORD's plain rendering would lose as the marks of
// PlainVerseText.h. Runs on every entry before anything else reads it.

#include <string>
#include <string_view>

namespace quillpress {

// - GBF (SourceType=GBF): <FR>...<Fr> (words of Jesus) become <q who="Jesus">...</q>, <RF>...<Rf>
//   (a note) <note>...</note>, <TS>...<Ts> (a heading) <title>...</title>;
// - ThML (SourceType=ThML): <font color="red">...</font> becomes <q who="Jesus">...</q>, a
//   <div class="sechead"> (or "title") heading <title>...</title>;
// - every kind: &amp;, &lt; and &gt; become AmpersandMark, LessThanMark and GreaterThanMark.
// The conf's filter lines, which SWORD needs to take notes and headings out, are not needed.
std::string AsImportedMarkup(std::string_view rawEntry, std::string_view sourceType);

// Takes out the titles (<title>...</title>) that stand in the verse itself, those kept by the
// study text (canonical titles with `keepCanonical`, the others with `keepOthers`) excepted: a
// module whose conf names no heading filter would have SWORD render them as verse text.
std::string WithoutInlineTitles(std::string_view rawEntry, bool keepCanonical, bool keepOthers);

}  // namespace quillpress
