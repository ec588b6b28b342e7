/*
 * Both entry points scan an entry once from left to right, copying what they don't recognise byte
 * for byte, so broken or unknown markup reaches the next reader unchanged. AsImportedMarkup swaps
 * the entities first, then handles GBF by a plain table of tags and ThML by a stack that pairs end
 * tags with their starts. WithoutInlineTitles looks only for <title> elements, so GBF and ThML
 * headings are visible to it only once AsImportedMarkup has rewritten them. Nothing is kept
 * between calls.
 */
#include "import/ModuleMarkup.h"

#include <vector>

#include "import/PlainVerseText.h"
#include "platform/TextCase.h"

namespace quillpress {
namespace {

struct Replacement {
    std::string_view from, to;
};

// At each position the first entry that matches wins, and its output is not scanned again:
// "&amp;lt;" becomes the ampersand mark and "lt;", not a less-than mark. No `from` may be empty,
// as it would match without moving `at` forward.
std::string Replaced(std::string_view text, std::initializer_list<Replacement> replacements) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        bool replaced = false;
        for (const auto& r : replacements) {
            if (text.compare(at, r.from.size(), r.from) == 0) {
                out += r.to;
                at += r.from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[at++];
    }
    return out;
}

std::string AttributeValue(std::string_view tag, std::string_view name) {
    const std::string key = std::string(name) + "=";
    size_t at = tag.find(key);
    if (at == std::string_view::npos) return "";
    at += key.size();
    const bool quoted = at < tag.size() && (tag[at] == '"' || tag[at] == '\'');
    // An unquoted value ends at a blank, "/" or ">", so <font color=red> gives "red". A quoted one
    // runs to the same kind of quote that opened it.
    const size_t end = quoted ? tag.find(tag[at], at + 1) : tag.find_first_of(" />", at);
    const size_t start = quoted ? at + 1 : at;
    return std::string(tag.substr(start, (end == std::string_view::npos ? tag.size() : end) - start));
}

// ThML's red font and section headings, whose end tags are those of every <font> and <div>.
std::string FromThml(std::string_view raw) {
    std::string out;
    std::vector<std::string_view> ends;  // per open <font> or <div>: what its end tag becomes
    for (size_t at = 0; at < raw.size();) {
        const size_t open = raw.find('<', at);
        if (open == std::string_view::npos) {
            out += raw.substr(at);
            break;
        }
        out += raw.substr(at, open - at);
        const size_t close = raw.find('>', open);
        if (close == std::string_view::npos) {
            out += raw.substr(open);
            break;
        }
        const std::string_view tag = raw.substr(open, close + 1 - open);
        at = close + 1;
        // Matching uses the lower-cased copy, while a tag that is kept goes out in its own
        // spelling.
        const std::string lower = ToLowerAscii(tag);
        // A self-closing tag has no end tag; pushing it would pair every later end tag with the
        // wrong start.
        if (lower.rfind("<font", 0) == 0 && tag[tag.size() - 2] != '/') {
            const bool red = EqualIgnoringAsciiCase(AttributeValue(lower, "color"), "red");
            ends.push_back(red ? "</q>" : "");
            out += red ? std::string_view("<q who=\"Jesus\">") : tag;
        } else if (lower.rfind("<div", 0) == 0 && tag[tag.size() - 2] != '/') {
            const std::string kind = AttributeValue(lower, "class");
            const bool heading = kind == "sechead" || kind == "title";
            ends.push_back(heading ? "</title>" : "");
            out += heading ? std::string_view("<title>") : tag;
        } else if ((lower == "</font>" || lower == "</div>") && !ends.empty()) {
            // An empty string on the stack means that the start tag was kept, so its end tag is
            // kept too.
            out += ends.back().empty() ? tag : ends.back();
            ends.pop_back();
        } else {
            out += tag;
        }
    }
    return out;
}

}  // namespace

std::string AsImportedMarkup(std::string_view rawEntry, std::string_view sourceType) {
    // The marks are single characters other than "<", so an escaped "&lt;FR&gt;" is never taken
    // for a tag below.
    std::string entry = Replaced(rawEntry, {{"&amp;", std::string_view(&AmpersandMark, 1)},
                                            {"&lt;", std::string_view(&LessThanMark, 1)},
                                            {"&gt;", std::string_view(&GreaterThanMark, 1)}});
    if (EqualIgnoringAsciiCase(sourceType, "GBF")) {
        // Case matters here: <FR> and <Fr> differ in nothing else.
        return Replaced(entry, {{"<FR>", "<q who=\"Jesus\">"},
                                {"<Fr>", "</q>"},
                                {"<RF>", "<note>"},
                                {"<Rf>", "</note>"},
                                {"<TS>", "<title>"},
                                {"<Ts>", "</title>"}});
    }
    if (EqualIgnoringAsciiCase(sourceType, "ThML")) return FromThml(entry);
    return entry;
}

std::string WithoutInlineTitles(std::string_view rawEntry, bool keepCanonical, bool keepOthers) {
    std::string out;
    size_t at = 0;
    for (size_t open = rawEntry.find("<title"); open != std::string_view::npos;
         open = rawEntry.find("<title", at)) {
        const size_t tagEnd = rawEntry.find('>', open);
        if (tagEnd == std::string_view::npos) break;
        const std::string_view tag = rawEntry.substr(open, tagEnd + 1 - open);
        // 6 is the length of "<title"; the character after it rules out longer tag names.
        const size_t after = open + 6;
        const bool isTitle = after < rawEntry.size() && (rawEntry[after] == ' ' || rawEntry[after] == '>');
        const bool canonical = AttributeValue(tag, "canonical") == "true";
        const size_t close = rawEntry.find("</title>", tagEnd);
        if (!isTitle || tag[tag.size() - 2] == '/' || close == std::string_view::npos ||
            (canonical ? keepCanonical : keepOthers)) {
            // Only the start tag of a kept title is copied here. Its text and end tag follow with
            // the next copy, so a title nested in it is still judged on its own.
            out += rawEntry.substr(at, tagEnd + 1 - at);
            at = tagEnd + 1;
            continue;
        }
        out += rawEntry.substr(at, open - at);
        // 8 is the length of "</title>". In "a<title>b</title>c", `open` is 1 and `close` 9, so
        // copying resumes at 17 and gives "ac".
        at = close + 8;
    }
    out += rawEntry.substr(at);
    return out;
}

}  // namespace quillpress
