#include "engine/ModernParts.h"

#include <cctype>
#include <cstdio>

#include "engine/PageCharset.h"
#include "platform/TextCase.h"
#include "platform/TextPieces.h"

namespace quillpress {
namespace {

// The cast matters: a negative char passed to std::isalnum is undefined behaviour.
bool IsAsciiAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The length of the character reference at the start of `text` ("&amp;", "&#233;", "&#xE9;"), or 0.
size_t ReferenceLength(std::string_view text) {
    // Starts past the "&", which the caller has already seen at position 0.
    size_t i = 1;
    if (i < text.size() && text[i] == '#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex) ++i;
        const size_t digits = i;
        while (i < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[i]))
                                       : std::isdigit(static_cast<unsigned char>(text[i]))))
            ++i;
        // "&#;" and "&#x;" have no digits, so they are no references.
        if (i == digits) return 0;
    } else {
        const size_t letters = i;
        while (i < text.size() && IsAsciiAlnum(text[i])) ++i;
        if (i == letters) return 0;
    }
    // The semicolon is required and counted: "&#xE9;" gives 6, "&copy" gives 0. Names are not
    // looked up, so "&foo;" counts as a reference too.
    return i < text.size() && text[i] == ';' ? i + 1 : 0;
}

// A font name as a CSS string's content: nothing that could end the string, the rule or the style.
std::string CssStringContent(std::string_view text) {
    // Unwanted characters are dropped, not escaped. The unsigned comparison keeps bytes from 0x80
    // up, so a UTF-8 font name survives.
    std::string out;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= ' ' && c != '"' && c != '\\' && c != '<' && c != '>') out += c;
    return out;
}

// A text as a CSS string's content, every character kept: a file name must still name its file.
// What could end the string is escaped, and so are "<" and ">", which could end the style element.
std::string CssStringEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < ' ' || byte == 0x7F || c == '<' || c == '>') {
            char escape[8];
            // The blank after the hex digits ends the escape; without it a following hex digit
            // would be read as part of it. "<a" becomes "\3C a". The longest result, "\7F ", fits
            // the buffer easily.
            std::snprintf(escape, sizeof escape, "\\%X ", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out;
}

// The colour of one body attribute ("link", "alink", "vlink") as "#RRGGBB", or empty.
std::string BodyColour(std::string_view attributes, std::string_view name) {
    // The leading blank keeps "link" from matching inside "alink" or "vlink".
    const std::string wanted = " " + std::string(name) + "=\"#";
    const size_t at = attributes.find(wanted);
    if (at == std::string_view::npos) return {};
    // A value cut short by the end of the text yields fewer than six characters and counts as no
    // colour, as does one with a character that is not a hex digit.
    const std::string_view value = attributes.substr(at + wanted.size(), 6);
    if (value.size() != 6) return {};
    for (char c : value)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
    return "#" + std::string(value);
}

// The rules of the rollover style element, without the element.
std::string RolloverRules(std::string_view style) {
    // Takes what lies between the end of the opening tag and the last "</style>". The test for
    // close <= open keeps the length below from wrapping around.
    const size_t open = style.find('>');
    const size_t close = style.rfind("</style>");
    if (open == std::string_view::npos || close == std::string_view::npos || close <= open) return {};
    std::string rules;
    // Without "<" the rules cannot end the style element they are put into.
    for (char c : style.substr(open + 1, close - open - 1))
        if (c != '<' && c != '\r' && c != '\n') rules += c;
    return rules;
}

// Case counts here. UserLookStyle asks only for "Center" and "Justify", and writes no alignment
// for other values.
std::string_view FlexAlignment(std::string_view linkAlignment) {
    if (linkAlignment == "Center") return "center";
    if (linkAlignment == "Justify") return "space-between";
    return "flex-start";
}

std::string PointsText(float points) {
    char text[32];
    // %g drops trailing zeros: 12.0 gives "12" and 10.5 gives "10.5".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(points));
    return text;
}

// The main window's look as custom properties; modern.css reads them for the light scheme only.
std::string UserLookStyle(const CompileOptions& o) {
    std::string style = "<style>:root{--user-font:\"" + CssStringContent(o.FontName) +
                        "\";--user-size:" + PointsText(o.FontSize) + "pt;";
    if (o.FontBold) style += "--user-weight:bold;";
    if (o.FontItalic) style += "--user-style:italic;";
    style += "--user-text:#" + o.ForeColourHex + ";--user-back:#" + o.BackColourHex + ";";
    // The background image goes as the legacy pages name it: relative to the page, or as given.
    if (o.UseBackground) {
        style += "--user-image:url(\"" + CssStringEscaped(o.BackImage) + "\");";
        if (o.WaterMark) style += "--user-attachment:fixed;";
    }
    // The link colours exist only inside the legacy body attributes, so they are read back from
    // there: link="#0000FF" gives "--user-link:#0000FF;". A missing or malformed colour leaves its
    // property out instead of writing an empty one.
    for (auto [attribute, property] : {std::pair{"link", "--user-link"}, std::pair{"alink", "--user-active"},
                                       std::pair{"vlink", "--user-visited"}}) {
        const std::string colour = BodyColour(o.BodyLinkAttributes, attribute);
        if (!colour.empty()) style += std::string(property) + ":" + colour + ";";
    }
    // This must stay the last declaration: it has no semicolon, which CSS allows only right before
    // the closing brace.
    if (o.LinkAlignment == "Center" || o.LinkAlignment == "Justify")
        style += "--user-align:" + std::string(FlexAlignment(o.LinkAlignment));
    style += "}";
    // The user's rollover colour was chosen against the light page; the dark scheme keeps its own.
    const std::string rollover = RolloverRules(o.EffectsStyle);
    if (!rollover.empty()) style += "@media (prefers-color-scheme:light){" + rollover + "}";
    return style + "</style>";
}

}  // namespace

// References already in the text are kept, so "A & B" and "A &amp; B" both give "A &amp; B", and
// escaping twice changes nothing. Single quotes pass through, so an attribute holding the result
// needs double quotes.
std::string EscapeHtml(std::string_view text) {
    // Most texts (titles, META texts of every page) need nothing: copied whole.
    if (text.find_first_of("<>\"&") == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (c == '&' && ReferenceLength(text.substr(i)) == 0)
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

namespace {

// `c` as "%XX".
void AppendPercentEscaped(std::string& out, unsigned char c) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += '%';
    out += digits[c >> 4];
    out += digits[c & 15];
}

}  // namespace

std::string PercentEncodeName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
            out += static_cast<char>(c);
        else
            AppendPercentEscaped(out, c);
    }
    return out;
}

std::string WebAddress(std::string_view typed) {
    auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    out.reserve(typed.size());
    for (size_t i = 0; i < typed.size(); ++i) {
        const auto c = static_cast<unsigned char>(typed[i]);
        const bool escape = c == '%' && i + 2 < typed.size() && isHex(typed[i + 1]) && isHex(typed[i + 2]);
        const bool allowed =
            c > ' ' && c < 0x7F &&
            std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) == std::string_view::npos;
        if (escape || (allowed && c != '%'))
            out += static_cast<char>(c);
        else
            AppendPercentEscaped(out, c);
    }
    return out;
}

bool IsAbsoluteWebAddress(std::string_view rootAddress) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (rootAddress.size() > scheme.size() &&
            EqualIgnoringAsciiCase(rootAddress.substr(0, scheme.size()), scheme) &&
            rootAddress[scheme.size()] != '/')
            return true;
    }
    return false;
}

namespace {

// Where the path of an absolute address starts: the first "/" after "scheme://host"; npos for none.
size_t PathStart(std::string_view address) {
    const size_t scheme = address.find("://");
    return scheme == std::string_view::npos ? scheme : address.find('/', scheme + 3);
}

}  // namespace

bool IsAtHostRoot(std::string_view rootAddress) {
    const size_t path = PathStart(rootAddress);
    return IsAbsoluteWebAddress(rootAddress) && path != std::string_view::npos &&
           rootAddress.find('/', path + 1) == std::string_view::npos;
}

std::string AddressAtHostRoot(std::string_view rootAddress, std::string_view fileName) {
    const size_t path = PathStart(rootAddress);
    return WebAddress(rootAddress.substr(0, path)) + "/" + PercentEncodeName(fileName);
}

std::string AddressInSite(std::string_view rootAddress, std::string_view fileName) {
    const size_t slash = rootAddress.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? "" : rootAddress.substr(0, slash + 1);
    return WebAddress(folder) + PercentEncodeName(fileName);
}

bool IsRightToLeft(std::string_view pageLanguage) {
    const std::string_view primary = pageLanguage.substr(0, pageLanguage.find_first_of("-_"));
    for (std::string_view rtl :
         {"ar", "arc", "ckb", "dv", "fa", "hbo", "he", "iw", "ps", "sd", "syc", "syr", "ug", "ur", "yi"})
        if (EqualIgnoringAsciiCase(primary, rtl)) return true;
    return false;
}

std::string ModernPageLanguage(const CompileOptions& o) {
    if (o.TranslationLanguage.empty()) return o.PageLanguage;
    std::string language = o.TranslationLanguage;
    for (char& c : language)
        if (c == '_') c = '-';
    return language;
}

bool ModernPageRightToLeft(const CompileOptions& o) {
    return o.TranslationRightToLeft || IsRightToLeft(ModernPageLanguage(o));
}

std::string ModernHeadStart(const CompileOptions& o) {
    std::string text = "<!DOCTYPE html>" + CRLF + "<html lang=\"" + EscapeHtml(ModernPageLanguage(o)) + "\"";
    if (ModernPageRightToLeft(o)) text += " dir=\"rtl\"";
    text += ">" + CRLF + "<head>" + CRLF;
    // Whatever the chosen set, the page's bytes are made UTF-8 (PageCharset).
    text += "<meta charset=\"" + std::string(ModernCharset) + "\">" + CRLF;
    return text + "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">" + CRLF;
}

std::string ModernHeadEnd(const CompileOptions& o) {
    std::string text;
    // Unquoted where HTML allows, as the verse anchors: every byte counts on a page of short verses.
    if (!o.ModernIcon.empty()) text += "<link rel=icon href=" + PercentEncodeName(o.ModernIcon) + ">" + CRLF;
    text += "<link rel=\"stylesheet\" href=\"" + std::string(ModernStyleSheetName) + "\">" + CRLF;
    // With the stylesheet the look is modern.css's alone, as default.css alone decides the legacy one.
    if (!o.UseStyleSheet) text += UserLookStyle(o) + CRLF;
    text += "<script src=\"" + std::string(ModernScriptName) + "\" defer></script>" + CRLF;
    // The skip link comes first, before the user's header, so it is the first stop of the Tab key.
    text += "</head>" + CRLF + "<body>" + CRLF + "<a class=\"skip\" href=\"#" + std::string(ModernTextId) +
            "\">" + EscapeHtml(o.Words.Word("skip-to-text")) + "</a>" + CRLF;
    if (!o.CustomHeaderText.empty()) text += o.CustomHeaderText + CRLF;
    return text;
}

void AppendModernHead(std::string& text, const ModernHead& head) {
    text.append("<title>").append(EscapeHtml(head.title)).append("</title>").append(CRLF);
    text.append("<meta name=\"description\" content=\"").append(EscapeHtml(head.description)).append("\">");
    text.append(CRLF).append("<meta name=\"keywords\" content=\"").append(EscapeHtml(head.keywords));
    text.append("\">")
        .append(CRLF)
        .append("<meta name=\"generator\" content=\"Quillpress ")
        .append(head.generator);
    text.append("\">").append(CRLF);
    if (!head.canonical.empty())
        text.append("<link rel=\"canonical\" href=\"")
            .append(EscapeHtml(head.canonical))
            .append("\">")
            .append(CRLF);
    // What a link to the page shows where it is shared; the names unquoted, as the verse anchors,
    // since a page of short verses has few bytes to spare.
    text.append("<meta property=og:title content=\"").append(EscapeHtml(head.title)).append("\">");
    text.append(CRLF).append("<meta property=og:description content=\"").append(EscapeHtml(head.description));
    text.append("\">").append(CRLF);
    if (!head.canonical.empty())
        text.append("<meta property=og:url content=\"")
            .append(EscapeHtml(head.canonical))
            .append("\">")
            .append(CRLF);
}

// The whole opening in one call, for a single page; ModernPageWriter joins the same three parts
// itself and reuses the outer two.
std::string ModernPageOpening(const CompileOptions& o, const ModernHead& head) {
    std::string text = ModernHeadStart(o);
    AppendModernHead(text, head);
    return text + ModernHeadEnd(o);
}

std::string ModernListPage(const CompileOptions& options, const ModernHead& head, std::string_view heading,
                           const std::vector<ModernListEntry>& entries, std::string_view beforeList) {
    std::string text = ModernPageOpening(options, head) + "<main id=\"" + std::string(ModernTextId) + "\">" +
                       CRLF + "<h1>" + EscapeHtml(heading) + "</h1>" + CRLF + std::string(beforeList) +
                       "<ul class=\"list\">" + CRLF;
    for (const auto& entry : entries) {
        text += "<li><a href=\"" + EscapeHtml(entry.address) + "\">" + EscapeHtml(entry.text) + "</a>";
        if (!entry.note.empty()) text += "<p class=\"copyright\">" + EscapeHtml(entry.note) + "</p>";
        text += "</li>" + CRLF;
    }
    return text + "</ul>" + CRLF + "</main>" + CRLF + ModernPageClosing(options);
}

std::string ModernPageClosing(const CompileOptions& o) {
    std::string text = "<footer>" + CRLF;
    if (!o.CopyrightNotice.empty())
        text += "<p class=\"copyright\">" + EscapeHtml(o.CopyrightNotice) + "</p>" + CRLF;
    text += "<p>" + EscapeHtml(o.Words.Word("created-with")) + " <a href=\"" +
            EscapeHtml(o.ProductPageAddress) + "\">Quillpress</a> " + EscapeHtml(o.Words.Word("by")) +
            " <a href=\"" + EscapeHtml(o.HomePageAddress) + "\">Lumenstack</a></p>" + CRLF + "</footer>" +
            CRLF;
    if (!o.CustomFooterText.empty()) text += o.CustomFooterText + CRLF;
    return text + "</body>" + CRLF + "</html>" + CRLF;
}

}  // namespace quillpress
