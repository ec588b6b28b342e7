#include "import/PlainVerseText.h"

#include "platform/TextCase.h"

namespace quillpress {
namespace {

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

bool IsSpaceLike(unsigned char c) { return c < 0x20 && c != static_cast<unsigned char>(NoteMark); }

// The start of a word after a note: a letter or digit, an opening bracket, a letter beyond
// ASCII, or an opening curly quote. A closing quote or punctuation attaches to what came before.
bool StartsWord(std::string_view text, size_t at) {
    if (at >= text.size()) return false;
    unsigned char c = text[at];
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '(') return true;
    if (c >= 0xC3 && c < 0xE0) return true;  // Latin letters with accents, Greek, Cyrillic, Hebrew
    if (c == 0xE2) {  // general punctuation: only the opening quotes “ and ‘ start a word
        return text.substr(at, 3) == "\xE2\x80\x9C" || text.substr(at, 3) == "\xE2\x80\x98";
    }
    return c >= 0xE0;  // other scripts
}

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
        if (afterWord && next != std::string_view::npos && StartsWord(text, next)) out += ' ';
        if (next == std::string_view::npos) break;
        i = next - 1;
    }
    return out;
}

}  // namespace

std::string MarkNotes(std::string_view rawEntry) {
    std::string out;
    out.reserve(rawEntry.size());
    size_t at = 0;
    while (at < rawEntry.size()) {
        size_t open = rawEntry.find("<note", at);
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
        at = close == std::string_view::npos ? rawEntry.size() : close + 7;
    }
    return out;
}

std::string WithoutPreverseHeadings(std::string_view rawEntry) {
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
        at = endTag + 1;
    }
    out += rawEntry.substr(at);
    return out;
}

std::string WithoutTextAfterChapterEnd(std::string_view rawEntry) {
    for (size_t at = rawEntry.find("<chapter"); at != std::string_view::npos;
         at = rawEntry.find("<chapter", at + 1)) {
        size_t tagEnd = rawEntry.find('>', at);
        if (tagEnd == std::string_view::npos) break;
        std::string_view tag = rawEntry.substr(at, tagEnd + 1 - at);
        bool isChapterTag = tag.size() > 8 && (tag[8] == ' ' || tag[8] == '/' || tag[8] == '>');
        if (isChapterTag && tag.find(" eID=\"") != std::string_view::npos)
            return std::string(rawEntry.substr(0, at));
    }
    return std::string(rawEntry);
}

std::string PlainVerseText(std::string_view rendered) {
    std::string text = IsValidUtf8(rendered) ? std::string(rendered) : Latin1ToUtf8(rendered);
    text = WithoutMarkup(text);
    text = CollapsedBlanks(text);
    text = ResolvedNoteMarks(text);
    return CollapsedBlanks(text);
}

}  // namespace quillpress
