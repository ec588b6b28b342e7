/*
 * Puts one-character markers into raw OSIS text, beside or in place of the tags whose formatting
 * is wanted, so that it can be restored after rendering. MarkStudyTextTag handles one tag per call
 * and needs the tags of an entry in document order with the same StudyTextElements, whose stacks
 * pair each end tag with what its start tag decided. WithPreverseAsStudyText scans the regions
 * before a verse and keeps only wanted titles and breaks, while OpensParagraph merely looks. All
 * three recognise breaks through BreakMarker, so they agree on what starts a paragraph.
 */
#include "import/StudyTextMarkup.h"

namespace quillpress {
namespace {

// The tag's name, without "<", "/" and attributes.
std::string_view TagName(std::string_view tag) {
    size_t start = tag.size() > 1 && tag[1] == '/' ? 2 : 1;
    size_t end = tag.find_first_of(" />", start);
    return tag.substr(start, (end == std::string_view::npos ? tag.size() : end) - start);
}

bool IsEndTag(std::string_view tag) { return tag.size() > 1 && tag[1] == '/'; }
bool IsEmptyTag(std::string_view tag) { return tag.size() >= 2 && tag[tag.size() - 2] == '/'; }

std::string Attribute(std::string_view tag, std::string_view name) {
    // The leading blank keeps "type" from matching inside "subType". A missing attribute and an
    // empty one both give "".
    const std::string key = " " + std::string(name) + "=\"";
    size_t at = tag.find(key);
    if (at == std::string_view::npos) return "";
    at += key.size();
    size_t end = tag.find('"', at);
    return end == std::string_view::npos ? "" : std::string(tag.substr(at, end - at));
}

// A paragraph or poetry line that starts here, as its marker; 0 for none.
char BreakMarker(std::string_view tag, const VerseMarkup& markup) {
    // The paragraphs option governs line marks too.
    if (!markup.paragraphs || IsEndTag(tag)) return 0;
    const std::string_view name = TagName(tag);
    // The closing half of a milestone pair carries an eID and starts nothing, so a pair yields one
    // mark, not two.
    const bool milestoneEnd = !Attribute(tag, "eID").empty();
    if (milestoneEnd) return 0;
    if ((name == "div" && Attribute(tag, "type") == "x-p" && !Attribute(tag, "sID").empty()) ||
        (name == "p" && !IsEmptyTag(tag)) || name == "lg")
        return ParagraphMark;
    if (name == "l" || name == "lb") return LineMark;
    return 0;
}

// The marker that opens a title `tag` when `markup` keeps it; 0 otherwise.
char TitleMarker(std::string_view tag, const VerseMarkup& markup) {
    const bool canonical = Attribute(tag, "canonical") == "true";
    if (canonical && markup.titles) return TitleStart;
    if (!canonical && markup.headings) return HeadingStart;
    return 0;
}

// Appends the end marker owed to the innermost element of `stack`, if it is kept.
bool CloseKept(std::vector<char>& stack, std::string& out) {
    if (stack.empty()) return false;
    const char end = stack.back();
    stack.pop_back();
    if (end == 0) return false;
    out += end;
    return true;
}

bool OpenKept(std::vector<char>& stack, char start, char end, std::string& out) {
    // An element that is not kept still pushes a 0, so that its end tag pops its own entry. With a
    // plain transChange inside an added one the stack is {ItalicEnd, 0}: the inner end tag pops
    // the 0, the outer one writes ItalicEnd.
    stack.push_back(start ? end : '\0');
    if (start) out += start;
    return start != 0;
}

}  // namespace

bool MarkStudyTextTag(std::string_view tag, const VerseMarkup& markup, StudyTextElements& open,
                      std::string& out) {
    if (!markup.StudyText()) return false;
    const std::string_view name = TagName(tag);
    // Tested before the empty-tag check below, because <lb/> and milestone divs are empty tags
    // themselves.
    if (const char mark = BreakMarker(tag, markup)) {
        out += mark;
        out += tag;
        return true;
    }
    // An empty tag has no end tag that would pop what it pushed.
    if (IsEmptyTag(tag)) return false;
    // A title's tags go: the renderer would drop the title and its markers with it.
    if (name == "title") {
        // False when the matching start tag was not kept, so both tags of such a title are left to
        // the caller alike.
        if (IsEndTag(tag)) return CloseKept(open.title, out);
        const char start = TitleMarker(tag, markup);
        return OpenKept(open.title, start, start == TitleStart ? TitleEnd : HeadingEnd, out);
    }
    // The other tags stay for the renderer, which writes the divine name in capitals, around their
    // markers.
    std::vector<char>* stack = nullptr;
    char start = 0;
    if (name == "transChange") {
        stack = &open.transChange;
        start = markup.italics && Attribute(tag, "type") == "added" ? ItalicStart : 0;
    } else if (name == "hi") {
        stack = &open.hi;
        start = markup.italics ? ItalicStart : 0;
    } else if (name == "divineName") {
        stack = &open.divineName;
        start = markup.divineName ? DivineNameStart : 0;
    }
    if (!stack) return false;
    // Markers go outside the tags: <hi>x</hi> becomes ItalicStart, <hi>x</hi>, ItalicEnd.
    if (IsEndTag(tag)) {
        out += tag;
        CloseKept(*stack, out);
    } else {
        OpenKept(*stack, start, start == DivineNameStart ? DivineNameEnd : ItalicEnd, out);
        out += tag;
    }
    // True even if no marker was written, since the tag itself is already in `out`.
    return true;
}

bool OpensParagraph(std::string_view rawEntry, const VerseMarkup& markup) {
    for (size_t at = rawEntry.find('<'); at != std::string_view::npos; at = rawEntry.find('<', at + 1)) {
        const size_t tagEnd = rawEntry.find('>', at);
        if (tagEnd == std::string_view::npos) break;
        // A line mark does not count as a paragraph.
        if (BreakMarker(rawEntry.substr(at, tagEnd + 1 - at), markup) == ParagraphMark) return true;
    }
    return false;
}

std::string WithPreverseAsStudyText(std::string_view rawEntry, const VerseMarkup& markup) {
    return WithPreverseRegionsAs(rawEntry, [&](std::string_view region) {
        std::string kept;
        StudyTextElements open;
        for (size_t at = region.find('<'); at != std::string_view::npos; at = region.find('<', at)) {
            size_t tagEnd = region.find('>', at);
            if (tagEnd == std::string_view::npos) break;
            const std::string_view tag = region.substr(at, tagEnd + 1 - at);
            at = tagEnd + 1;
            if (TagName(tag) == "title" && !IsEndTag(tag) && !IsEmptyTag(tag) && TitleMarker(tag, markup)) {
                // The title's text, with its markup for the renderer, stays between its markers.
                size_t close = region.find("</title>", at);
                // Without an end tag the title takes the rest of the region and still gets its end
                // marker.
                if (close == std::string_view::npos) close = region.size();
                const char start = TitleMarker(tag, markup);
                kept += start;
                kept += region.substr(at, close - at);
                kept += start == TitleStart ? TitleEnd : HeadingEnd;
                // 8 is the length of "</title>"; the minimum keeps the position within the region
                // when that tag was not found.
                at = std::min(close + 8, region.size());
                continue;
            }
            // Reached for the tags inside an unwanted title too: its text is dropped, but a break
            // in it still leaves its mark.
            if (const char mark = BreakMarker(tag, markup)) kept += mark;
        }
        return kept;
    });
}

}  // namespace quillpress
