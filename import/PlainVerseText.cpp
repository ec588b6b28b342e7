#include "import/PlainVerseText.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "import/StudyTextMarkup.h"
#include "platform/Markup.h"
#include "platform/TextCase.h"

namespace quillpress {
namespace {

// Latin-1 codes equal the first 256 Unicode code points, so a byte from 0x80 up becomes two: 0xE9
// (é) gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
std::string Latin1ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool IsEntityMark(unsigned char c) {
    return c == static_cast<unsigned char>(AmpersandMark) || c == static_cast<unsigned char>(LessThanMark) ||
           c == static_cast<unsigned char>(GreaterThanMark);
}

bool IsSpaceLike(unsigned char c) {
    return c < 0x20 && c != static_cast<unsigned char>(NoteMark) && !IsEntityMark(c);
}

// The text with its entity marks as the entities they stand for.
std::string WithEntities(std::string text) {
    if (std::none_of(text.begin(), text.end(),
                     [](char c) { return IsEntityMark(static_cast<unsigned char>(c)); }))
        return text;
    std::string out;
    out.reserve(text.size() + 16);
    for (const char c : text) {
        if (c == AmpersandMark) {
            out += "&amp;";
        } else if (c == LessThanMark) {
            out += "&lt;";
        } else if (c == GreaterThanMark) {
            out += "&gt;";
        } else {
            out += c;
        }
    }
    return out;
}

// The start of a word after a note: a letter or digit, an opening bracket, a letter beyond
// ASCII, or an opening curly quote. A closing quote or punctuation attaches to what came before.
bool StartsWord(std::string_view text, size_t at) {
    if (at >= text.size()) return false;
    unsigned char c = text[at];
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '(') return true;
    // 0xC2 is left out on purpose of the range: it leads U+0080 to U+00BF, with signs such as the
    // closing "»", and ends up as false.
    if (c >= 0xC3 && c < 0xE0) return true;  // Latin letters with accents, Greek, Cyrillic, Hebrew
    // Has to come before the last test, which would take closing quotes and dashes for the start
    // of a word.
    if (c == 0xE2) {  // general punctuation: only the opening quotes “ and ‘ start a word
        return text.substr(at, 3) == "\xE2\x80\x9C" || text.substr(at, 3) == "\xE2\x80\x98";
    }
    return c >= 0xE0;  // other scripts
}

// Drops each "<...>" but keeps a "<" that meets another "<" before its ">", treating it as text:
// "a < b <i>c" becomes "a < b c".
std::string WithoutMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            size_t close = text.find('>', i);
            size_t nextOpen = text.find('<', i + 1);
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || close < nextOpen)) {
                // "vida <H2416>, toda": the blank before the remnant belongs to it.
                bool punctuationFollows =
                    close + 1 < text.size() &&
                    std::string_view(",.;:!?)").find(text[close + 1]) != std::string_view::npos;
                if (punctuationFollows && !out.empty() && out.back() == ' ') out.pop_back();
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string CollapsedBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pendingBlank = false;
    for (unsigned char c : text) {
        if (c == ' ' || IsSpaceLike(c)) {
            pendingBlank = !out.empty();
            continue;
        }
        if (pendingBlank) out += ' ';
        pendingBlank = false;
        out += static_cast<char>(c);
    }
    return out;
}

// Chinese and Japanese (and Thai, Lao, Khmer, Burmese) put no blank between words: a note taken
// out between two of their characters, or next to their full-width punctuation, leaves none.
bool WithoutBlanks(UChar32 c) {
    if (c < 0x2E80 && (c < 0x0E00 || c > 0x109F) && (c < 0x1780 || c > 0x17FF)) return false;
    const auto lineBreak = static_cast<ULineBreak>(u_getIntPropertyValue(c, UCHAR_LINE_BREAK));
    const auto width = static_cast<UEastAsianWidth>(u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH));
    return lineBreak == U_LB_IDEOGRAPHIC || lineBreak == U_LB_CONDITIONAL_JAPANESE_STARTER ||
           lineBreak == U_LB_COMPLEX_CONTEXT || width == U_EA_FULLWIDTH || width == U_EA_WIDE;
}

// Whether the character that ends `before` or the one that starts `after` is of such a script.
bool WrittenWithoutBlanks(std::string_view before, std::string_view after) {
    UChar32 last = U_SENTINEL, first = U_SENTINEL;
    int32_t end = static_cast<int32_t>(before.size());
    if (end > 0) U8_PREV(before.data(), 0, end, last);
    if (!after.empty()) {
        int32_t at = 0;
        U8_NEXT(after.data(), at, static_cast<int32_t>(after.size()), first);
    }
    return (last >= 0 && WithoutBlanks(last)) || (first >= 0 && WithoutBlanks(first));
}

std::string ResolvedNoteMarks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != NoteMark) {
            out += text[i];
            continue;
        }
        size_t next = text.find_first_not_of(NoteMark, i);
        bool afterWord = !out.empty() && out.back() != ' ';
        if (afterWord && next != std::string_view::npos && StartsWord(text, next) &&
            !WrittenWithoutBlanks(out, text.substr(next)))
            out += ' ';
        if (next == std::string_view::npos) break;
        i = next - 1;
    }
    return out;
}

}  // namespace

// Replaces each note element, contents included, with a single NoteMark, so that the place of the
// note is still known after rendering.
std::string MarkNotes(std::string_view rawEntry) {
    std::string out;
    out.reserve(rawEntry.size());
    size_t at = 0;
    while (at < rawEntry.size()) {
        size_t open = rawEntry.find("<note", at);
        // "<note" may also begin a longer tag name, so the next character must be a blank, ">" or
        // "/". Otherwise the five characters are copied and the search goes on behind them.
        bool isNoteTag =
            open != std::string_view::npos && open + 5 < rawEntry.size() &&
            (rawEntry[open + 5] == ' ' || rawEntry[open + 5] == '>' || rawEntry[open + 5] == '/');
        if (open == std::string_view::npos) {
            out += rawEntry.substr(at);
            break;
        }
        if (!isNoteTag) {
            out += rawEntry.substr(at, open + 5 - at);
            at = open + 5;
            continue;
        }
        out += rawEntry.substr(at, open - at);
        size_t tagEnd = rawEntry.find('>', open);
        if (tagEnd == std::string_view::npos) {  // a broken tag: leave it to the renderer
            out += rawEntry.substr(open);
            break;
        }
        out += NoteMark;
        if (rawEntry[tagEnd - 1] == '/') {
            at = tagEnd + 1;
            continue;
        }
        size_t close = rawEntry.find("</note>", tagEnd);
        // A note that is not closed takes the rest of the entry with it; 7 is the length of
        // "</note>".
        at = close == std::string_view::npos ? rawEntry.size() : close + 7;
    }
    return out;
}

std::string WithoutPreverseHeadings(std::string_view rawEntry) {
    return WithPreverseRegionsAs(rawEntry, [](std::string_view) { return std::string(); });
}

std::string WithPreverseRegionsAs(std::string_view rawEntry,
                                  const std::function<std::string(std::string_view region)>& replacement) {
    std::string out;
    size_t at = 0;
    for (;;) {
        size_t marker = rawEntry.find("subType=\"x-preverse\"", at);
        size_t open = marker == std::string_view::npos ? marker : rawEntry.rfind("<div", marker);
        size_t tagEnd = marker == std::string_view::npos ? marker : rawEntry.find('>', marker);
        if (open == std::string_view::npos || open < at || tagEnd == std::string_view::npos) break;
        std::string_view tag = rawEntry.substr(open, tagEnd + 1 - open);
        size_t sid = tag.find("sID=\"");
        if (sid == std::string_view::npos) break;
        std::string_view id = tag.substr(sid + 5, tag.find('"', sid + 5) - sid - 5);
        size_t endMarker = rawEntry.find("eID=\"" + std::string(id) + "\"", tagEnd);
        size_t endTag = endMarker == std::string_view::npos ? endMarker : rawEntry.find('>', endMarker);
        if (endTag == std::string_view::npos) break;
        out += rawEntry.substr(at, open - at);
        out += replacement(rawEntry.substr(tagEnd + 1, endMarker - tagEnd - 1));
        at = endTag + 1;
    }
    out += rawEntry.substr(at);
    return out;
}

// Cuts the entry at the first chapter tag that carries an eID, tag included. A chapter's opening
// tag, with sID, is passed over; an entry without an end tag comes back whole.
std::string WithoutTextAfterChapterEnd(std::string_view rawEntry) {
    for (size_t at = rawEntry.find("<chapter"); at != std::string_view::npos;
         at = rawEntry.find("<chapter", at + 1)) {
        size_t tagEnd = rawEntry.find('>', at);
        if (tagEnd == std::string_view::npos) break;
        std::string_view tag = rawEntry.substr(at, tagEnd + 1 - at);
        // "<chapter" has 8 characters, so tag[8] tells it from a longer name that begins the same.
        bool isChapterTag = tag.size() > 8 && (tag[8] == ' ' || tag[8] == '/' || tag[8] == '>');
        if (isChapterTag && tag.find(" eID=\"") != std::string_view::npos)
            return std::string(rawEntry.substr(0, at));
    }
    return std::string(rawEntry);
}

namespace {

// PlainVerseText with the entity marks left as they are.
std::string PlainWords(std::string_view rendered) {
    std::string text = IsValidUtf8(rendered) ? std::string(rendered) : Latin1ToUtf8(rendered);
    text = WithoutMarkup(text);
    text = CollapsedBlanks(text);
    text = ResolvedNoteMarks(text);
    return CollapsedBlanks(text);
}

}  // namespace

std::string PlainVerseText(std::string_view rendered) { return WithEntities(PlainWords(rendered)); }

// Counts a to z, then aa, ab and so on: 26 gives "z", and 27 gives 26 % 26 = 0, "a", with (27 - 1)
// / 26 = 1 left for another "a". The n - 1 is needed because there is no letter for zero; 0 or
// less gives "".
std::string NoteLetter(int number) {
    std::string letters;
    for (int n = number; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('a' + (n - 1) % 26));
    return letters;
}

namespace {

// Returns "" for an attribute that is missing, empty or lacks its closing quote; callers treat
// these alike.
std::string AttributeOf(std::string_view name, std::string_view tag) {
    // The leading blank keeps a longer attribute name that ends in this one from matching.
    std::string key = " " + std::string(name) + "=\"";
    size_t at = tag.find(key);
    if (at == std::string_view::npos) return "";
    at += key.size();
    size_t end = tag.find('"', at);
    return end == std::string_view::npos ? "" : std::string(tag.substr(at, end - at));
}

// Expects raw[open] to be "<". The character after the name is tested too, so "q" does not match
// "<quote>".
bool IsTagNamed(std::string_view raw, size_t open, std::string_view name) {
    size_t after = open + 1 + name.size();
    return raw.substr(open + 1, name.size()) == name && after < raw.size() &&
           (raw[after] == ' ' || raw[after] == '>' || raw[after] == '/');
}

// A note's text without the label that repeats its verse number.
std::string WithoutAnnotateRef(std::string_view note) {
    std::string out;
    size_t at = 0;
    for (size_t open = note.find("<reference"); open != std::string_view::npos;
         open = note.find("<reference", at)) {
        size_t tagEnd = note.find('>', open);
        size_t close = note.find("</reference>", open);
        if (tagEnd == std::string_view::npos || close == std::string_view::npos) break;
        // Other references stay: only the opening tag is copied here, and their text follows with
        // the next piece.
        if (note.substr(open, tagEnd - open).find("type=\"annotateRef\"") == std::string_view::npos) {
            out += note.substr(at, tagEnd + 1 - at);
            at = tagEnd + 1;
            continue;
        }
        out += note.substr(at, open - at);
        at = close + 12;
    }
    out += note.substr(at);
    return out;
}

// Where the markup of a verse goes in its plain text.
bool IsSpanStart(char c) { return c == WordsOfJesusStart || c == ItalicStart || c == DivineNameStart; }
bool IsSpanEnd(char c) { return c == WordsOfJesusEnd || c == ItalicEnd || c == DivineNameEnd; }
char SpanStartOf(char end) {
    return end == WordsOfJesusEnd ? WordsOfJesusStart : end == ItalicEnd ? ItalicStart : DivineNameStart;
}
bool IsStudyTextMarker(char c) {
    return c == ItalicStart || c == ItalicEnd || c == DivineNameStart || c == DivineNameEnd ||
           c == ParagraphMark || c == LineMark;
}

struct MarkupEvent {
    char kind;         // WordsOfJesusStart, WordsOfJesusEnd or KeptNoteStart
    size_t at;         // position in the plain text: the markup goes before the character there
    std::string note;  // a note's text
};

// The markers of `marked` (the rendered verse, its notes' texts taken out) at their places in
// `plain`, the same verse as PlainVerseText makes it. Both hold the same characters but blanks,
// which is what lets every marker be placed without changing a word: a note and the end of the
// words of Jesus go right after the last character before them, a start right before the next
// character after it, so that blanks stay outside a span. A span with no character in it goes.
// Empty when the two do not match.
std::optional<std::vector<MarkupEvent>> PlacedMarkup(std::string_view marked, std::string_view plain,
                                                     const std::vector<std::string>& notes) {
    std::vector<MarkupEvent> events;
    std::vector<size_t> waitingStarts;  // events of starts that no character has followed yet
    size_t at = 0, nextNote = 0;
    for (const char c : marked) {
        if (IsSpanStart(c) || c == ParagraphMark || c == LineMark) {
            waitingStarts.push_back(events.size());
            events.push_back({c, 0, {}});
        } else if (IsSpanEnd(c)) {
            // A span with no character in it goes; the start it ends is the last of its kind.
            auto start = std::find_if(waitingStarts.rbegin(), waitingStarts.rend(),
                                      [&](size_t e) { return events[e].kind == SpanStartOf(c); });
            if (start == waitingStarts.rend()) {
                events.push_back({c, at, {}});
                continue;
            }
            const size_t erased = *start;
            events.erase(events.begin() + static_cast<long>(erased));
            waitingStarts.erase(std::next(start).base());
            for (size_t& e : waitingStarts)
                if (e > erased) --e;
        } else if (c == KeptNoteStart) {
            events.push_back({c, at, nextNote < notes.size() ? notes[nextNote] : std::string()});
            ++nextNote;
        } else if (c != ' ' && !IsSpaceLike(static_cast<unsigned char>(c)) && c != NoteMark) {
            while (at < plain.size() && plain[at] == ' ') ++at;
            if (at >= plain.size() || plain[at] != c) return std::nullopt;
            for (size_t e : waitingStarts) events[e].at = at;
            waitingStarts.clear();
            ++at;
        }
    }
    // A start that no character followed has nothing to mark.
    for (auto e = waitingStarts.rbegin(); e != waitingStarts.rend(); ++e)
        events.erase(events.begin() + static_cast<long>(*e));
    while (at < plain.size() && plain[at] == ' ') ++at;
    if (at != plain.size()) return std::nullopt;
    std::stable_sort(events.begin(), events.end(),
                     [](const MarkupEvent& a, const MarkupEvent& b) { return a.at < b.at; });
    return events;
}

// The rendered verse as the plain import reads it: each kept note a NoteMark, no words-of-Jesus
// markers.
std::string AsPlainRendering(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inNote = false;
    for (const char c : text) {
        if (c == KeptNoteStart) {
            inNote = true;
            out += NoteMark;
        } else if (c == KeptNoteEnd) {
            inNote = false;
        } else if (!inNote && c != WordsOfJesusStart && c != WordsOfJesusEnd && !IsStudyTextMarker(c)) {
            out += c;
        }
    }
    return out;
}

// What of the words of Jesus must not run on past this entry: an element left open in it (as
// libsword, who renders each verse alone, ends it there) and the milestones named to end with it.
void CloseAtEntryEnd(std::string& out, const std::vector<bool>& openQuotes, VerseMarkupState& state) {
    const auto jesusElements = std::count(openQuotes.begin(), openQuotes.end(), true);
    if (jesusElements > 0) state.unclosedQuotes.push_back(state.verse);
    out.append(static_cast<size_t>(jesusElements), WordsOfJesusEnd);
    auto& open = state.openWordsOfJesus;
    for (auto id = open.begin(); id != open.end();) {
        if (state.closeAtVerseEnd.count(*id) == 0) {
            ++id;
            continue;
        }
        out += WordsOfJesusEnd;
        id = open.erase(id);
    }
}

}  // namespace

std::string MarkVerseMarkup(std::string_view raw, const VerseMarkup& markup, VerseMarkupState& state) {
    std::string out;
    out.reserve(raw.size());
    std::vector<bool> openQuotes;  // per <q> element of this entry: whether it is the words of Jesus
    StudyTextElements studyText;
    size_t at = 0;
    while (at < raw.size()) {
        size_t open = raw.find('<', at);
        if (open == std::string_view::npos) {
            out += raw.substr(at);
            break;
        }
        out += raw.substr(at, open - at);
        size_t tagEnd = raw.find('>', open);
        if (tagEnd == std::string_view::npos) {  // a broken tag: leave it to the renderer
            out += raw.substr(open);
            break;
        }
        std::string_view tag = raw.substr(open, tagEnd + 1 - open);
        bool selfClosing = tag.size() >= 2 && tag[tag.size() - 2] == '/';
        at = tagEnd + 1;
        if (IsTagNamed(raw, open, "note")) {
            size_t close = selfClosing ? tagEnd + 1 : raw.find("</note>", tagEnd);
            size_t noteEnd = close == std::string_view::npos ? raw.size() : close;
            at = selfClosing ? tagEnd + 1 : (close == std::string_view::npos ? raw.size() : close + 7);
            if (markup.notes && AttributeOf("type", tag) != "crossReference") {
                out += KeptNoteStart;
                if (!selfClosing) out += WithoutAnnotateRef(raw.substr(tagEnd + 1, noteEnd - tagEnd - 1));
                out += KeptNoteEnd;
            } else {
                out += NoteMark;
            }
            continue;
        }
        if (MarkStudyTextTag(tag, markup, studyText, out)) continue;
        if (markup.redLetters && IsTagNamed(raw, open, "q")) {
            bool jesus = AttributeOf("who", tag) == "Jesus";
            std::string sID = AttributeOf("sID", tag), eID = AttributeOf("eID", tag);
            if (!sID.empty() || !eID.empty()) {
                if (jesus && !sID.empty()) {
                    state.openWordsOfJesus.push_back(sID);
                    state.openedIn[sID] = state.verse;
                    out += WordsOfJesusStart;
                    continue;
                }
                auto found = std::find(state.openWordsOfJesus.begin(), state.openWordsOfJesus.end(), eID);
                if (!eID.empty() && found != state.openWordsOfJesus.end()) {
                    state.openWordsOfJesus.erase(found);
                    out += WordsOfJesusEnd;
                    continue;
                }
            } else if (!selfClosing) {
                openQuotes.push_back(jesus);
                if (jesus) {
                    out += WordsOfJesusStart;
                    continue;
                }
            }
        } else if (markup.redLetters && tag == "</q>" && !openQuotes.empty()) {
            bool jesus = openQuotes.back();
            openQuotes.pop_back();
            if (jesus) {
                out += WordsOfJesusEnd;
                continue;
            }
        }
        out += tag;
    }
    CloseAtEntryEnd(out, openQuotes, state);
    return out;
}

// The HTML of a study-text event; "" for the words of Jesus and notes, which MarkedVerseText
// writes itself. `atStart`: the event stands before the verse's first character, where a line
// begins anyway.
std::string StudyTextHtml(char kind, bool atStart) {
    switch (kind) {
        case ItalicStart:
            return "<i>";
        case ItalicEnd:
            return "</i>";
        case DivineNameStart:
            return "<span class=\"divine-name\">";
        case DivineNameEnd:
            return "</span>";
        case ParagraphMark:
            return atStart ? "<span class=\"p\"></span>" : "<br class=\"p\">";
        case LineMark:
            return atStart ? "" : "<br class=\"l\">";
        default:
            return "";
    }
}

// A rendered text (or a title's) as its plain words, the same text with its markers, and the texts
// of its kept notes, each made plain on its own and standing as one KeptNoteStart in `marked`.
struct MarkedWords {
    std::string plain;
    std::string marked;
    std::vector<std::string> notes;
};

MarkedWords SplitMarked(const std::string& text) {
    MarkedWords words;
    // The words are the plain import's, whatever the markup does around them.
    words.plain = PlainWords(AsPlainRendering(text));
    std::string verse;
    for (size_t at = 0; at < text.size();) {
        size_t start = text.find(KeptNoteStart, at);
        if (start == std::string::npos) {
            verse += text.substr(at);
            break;
        }
        size_t end = text.find(KeptNoteEnd, start);
        if (end == std::string::npos) end = text.size();
        verse += text.substr(at, start - at);
        verse += KeptNoteStart;
        words.notes.push_back(CollapsedBlanks(WithoutMarkup(text.substr(start + 1, end - start - 1))));
        at = end + 1;
    }
    words.marked = WithoutMarkup(verse);
    return words;
}

// The plain words with the HTML of their events; `open` counts the words-of-Jesus spans open
// before them, and after.
std::string EventsHtml(const std::string& plain, const std::vector<MarkupEvent>& events, int& open,
                       VerseMarkupState& state) {
    std::string html;
    if (open > 0) html += "<span class=\"wj\">";
    size_t next = 0;
    for (size_t at = 0; at <= plain.size(); ++at) {
        for (; next < events.size() && events[next].at == at; ++next) {
            const MarkupEvent& event = events[next];
            if (event.kind == WordsOfJesusStart) {
                if (open++ == 0) html += "<span class=\"wj\">";
            } else if (event.kind == WordsOfJesusEnd) {
                if (open > 0 && --open == 0) html += "</span>";
            } else if (event.kind != KeptNoteStart) {
                html += StudyTextHtml(event.kind, at == 0);
            } else {
                html += "<sup class=\"fn\" title=\"" + EscapeMarkup(event.note) + "\">" +
                        NoteLetter(++state.notesInChapter) + "</sup>";
            }
        }
        if (at < plain.size()) html += plain[at];
    }
    if (open > 0) html += "</span>";
    return html;
}

// Takes the titles and headings out of `text` and gives them as the HTML that starts the verse:
// each in its own element, its text plain and escaped, the notes it holds (when they are kept) in
// it, lettered before the verse's own.
std::string TakenTitles(std::string& text, VerseMarkupState& state) {
    std::string lead;
    for (size_t start = text.find_first_of(std::string{TitleStart, HeadingStart}); start != std::string::npos;
         start = text.find_first_of(std::string{TitleStart, HeadingStart}, start)) {
        const bool title = text[start] == TitleStart;
        size_t end = text.find(title ? TitleEnd : HeadingEnd, start);
        if (end == std::string::npos) end = text.size();
        const MarkedWords words = SplitMarked(text.substr(start + 1, end - start - 1));
        const auto events = PlacedMarkup(words.marked, words.plain, words.notes);
        int open = 0;
        const std::string html = events ? EventsHtml(words.plain, *events, open, state) : words.plain;
        if (!words.plain.empty())
            lead += std::string("<span class=\"") + (title ? "title" : "heading") + "\">" + html + "</span> ";
        text.erase(start, std::min(end + 1, text.size()) - start);
    }
    return lead;
}

// Whether a paragraph starts after the last word of the verse: it begins with the next one.
bool EndsWithParagraphMark(std::string_view marked) {
    const size_t mark = marked.rfind(ParagraphMark);
    if (mark == std::string_view::npos) return false;
    return std::all_of(marked.begin() + static_cast<long>(mark), marked.end(),
                       [](char c) { return c == ' ' || static_cast<unsigned char>(c) < 0x20; });
}

std::string MarkedVerseText(std::string_view rendered, VerseMarkupState& state) {
    std::string text = IsValidUtf8(rendered) ? std::string(rendered) : Latin1ToUtf8(rendered);
    const std::string lead = TakenTitles(text, state);
    const MarkedWords words = SplitMarked(text);
    const std::string& plain = words.plain;
    const auto events = PlacedMarkup(words.marked, plain, words.notes);
    if (!events) return WithEntities(lead + plain);

    std::string html = lead;
    html.reserve(lead.size() + plain.size() + 64);
    // A paragraph whose start came before this verse begins here, with its first words.
    const bool startsParagraph = state.paragraphPending && !plain.empty();
    if (!plain.empty()) state.paragraphPending = false;
    state.paragraphPending = state.paragraphPending || EndsWithParagraphMark(words.marked);
    if (startsParagraph && std::none_of(events->begin(), events->end(), [](const MarkupEvent& e) {
            return e.kind == ParagraphMark && e.at == 0;
        }))
        html += StudyTextHtml(ParagraphMark, true);
    html += EventsHtml(plain, *events, state.openSpans, state);
    // A span opened again at a verse's start with nothing of the verse in it says nothing.
    const std::string emptySpan = "<span class=\"wj\"></span>";
    for (size_t at = html.find(emptySpan); at != std::string::npos; at = html.find(emptySpan))
        html.erase(at, emptySpan.size());
    return WithEntities(std::move(html));
}

}  // namespace quillpress
