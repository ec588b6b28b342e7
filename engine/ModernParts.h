#pragma once

// The pieces of the modern page format that every modern page shares: the HTML5 head with the
// user's look as CSS custom properties, the footer, and the text and address helpers they use.
// Another writer of modern-style pages (a top page listing several translations, say) builds its
// page from ModernPageOpening, its own body and ModernPageClosing, and links the same modern.css.

#include <string>
#include <string_view>
#include <vector>

#include "engine/CompileOptions.h"

namespace quillpress {

// The shared stylesheet and script of modern pages, copied from the program folder into the
// output folder.
inline constexpr std::string_view ModernStyleSheetName = "modern.css";
inline constexpr std::string_view ModernScriptName = "modern.js";

// The id of every modern page's main element, where its skip link leads.
inline constexpr std::string_view ModernTextId = "text";

// The text with "<", ">", '"' and every "&" that does not begin a character reference ("&amp;",
// "&#233;", "&#xE9;") written as references, so it stays one text or one attribute value. Texts
// the user already wrote with references ("Gen&egrave;se") come through unchanged.
std::string EscapeHtml(std::string_view text);

// A file name as a relative address: every byte outside letters, digits and "-._~" is
// percent-encoded, so a name holds its own bytes whatever character set the page declares.
std::string PercentEncodeName(std::string_view name);

// An address as the user typed it, fit to stand in a sitemap, a robots file or an attribute:
// every byte that an address may not hold (blanks, line breaks and other control characters,
// bytes beyond ASCII, and " < > \ ^ ` { | }) is percent-encoded, and so is a "%" that starts no
// escape; escapes already there stay as they are.
std::string WebAddress(std::string_view typed);

// True for a root address that starts with "http://" or "https://" (either letter case) and has
// a host after it.
bool IsAbsoluteWebAddress(std::string_view rootAddress);

// True for an absolute root address whose page is at its host's root, where search engines look
// for robots.txt: "https://example.org/index.html", not "https://example.org/bible/index.html".
bool IsAtHostRoot(std::string_view rootAddress);

// The address of a file at the root of the root address's host: "https://example.org/robots.txt".
std::string AddressAtHostRoot(std::string_view rootAddress, std::string_view fileName);

// The address of a file in the folder of the root address: the root up to its last "/" (as
// WebAddress makes it) followed by the percent-encoded name. Only meaningful for an absolute root
// address.
std::string AddressInSite(std::string_view rootAddress, std::string_view fileName);

// The icon the modern pages link when the program folder has one, copied beside them.
inline constexpr std::string_view ModernIconName = "favicon.svg";

// True for page languages written right to left (Arabic, Hebrew, Persian, Urdu, ...).
bool IsRightToLeft(std::string_view pageLanguage);

// The language modern pages declare: the translation's recorded language (its "_" written "-",
// as HTML wants), else PageLanguage.
std::string ModernPageLanguage(const CompileOptions& options);

// True when modern pages are written right to left: the translation's record says so, or its
// language (ModernPageLanguage) is one written right to left.
bool ModernPageRightToLeft(const CompileOptions& options);

// What the head of one modern page says.
struct ModernHead {
    std::string title;        // plain text, escaped here
    std::string description;  // likewise
    std::string keywords;     // likewise
    std::string generator;    // "5.0" on chapter pages, the program's version on index pages
    std::string canonical;    // absolute address of the page, or empty for none; also its og:url
};

// From "<!DOCTYPE html>" to the body tag and the custom header: language and direction, character
// set, viewport, title, META texts, canonical link, Open Graph title, description and address (the
// canonical one), the icon (when CompileOptions::ModernIcon names one), modern.css, and, unless
// the stylesheet decides
// the look, the main window's font, colours, link colours, link alignment and rollover style as
// custom properties; modern.js (deferred); after the body tag the skip link to the element whose
// id is ModernTextId, which the page's own body must hold. Every line ends with CR LF.
std::string ModernPageOpening(const CompileOptions& options, const ModernHead& head);

// ModernPageOpening in its three parts, for a writer of many pages that builds the two that stay
// the same once: up to the viewport line; the page's own lines (title to canonical link), appended
// to `text`; from the stylesheet link to the custom header.
std::string ModernHeadStart(const CompileOptions& options);
void AppendModernHead(std::string& text, const ModernHead& head);
std::string ModernHeadEnd(const CompileOptions& options);

// The footer (copyright notice when given, the credit line), the custom footer and the end of the
// document. Every line ends with CR LF, the last one too.
std::string ModernPageClosing(const CompileOptions& options);

// One entry of a list page: the text shown, the address it links to (relative or absolute), and
// a line under the link (a translation's own copyright), or none when empty.
struct ModernListEntry {
    std::string text;
    std::string address;
    std::string note;
};

// A whole page in the modern style that lists links under a heading, such as a top page of
// several translations: ModernPageOpening with `head`, the heading and the entries (all escaped),
// and ModernPageClosing. It links modern.css and modern.js like every modern page, so its folder
// needs copies.
// `beforeList` (lines ending in CR LF, written as they are) goes between the heading and the list.
std::string ModernListPage(const CompileOptions& options, const ModernHead& head, std::string_view heading,
                           const std::vector<ModernListEntry>& entries, std::string_view beforeList = {});

}  // namespace quillpress
