#pragma once

// What the import carries from a module's conf into the host's files, and so into pages and
// onto the terminal: each field as UTF-8 on one line without control characters, within a
// bound of its own, and display names without markup.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillpress {

// The most bytes a field may hold. A display name stands in every page's title and link back;
// the short copyright (or the copyright) in every modern page's footer: a megabyte there made a
// site of more than a gigabyte.
inline constexpr size_t MaxDisplayNameLength = 100;
inline constexpr size_t MaxNoticeLength = 1000;  // DistributionLicense, Copyright, ShortCopyright
inline constexpr size_t MaxNotesLength = 10000;  // CopyrightNotes, kept in the licence file only
inline constexpr size_t MaxLanguageLength = 35;  // Lang, the modern pages' lang

// The field's value as the import carries it: UTF-8 (converted with ICU when the module's
// Encoding is Latin-1 and the field is not valid UTF-8 already), with every tab, line break and other control
// character (C0, DEL and C1, such as the ESC of a terminal's escape codes) replaced by a blank. Throws
// Failure 13 naming `field` ("its Copyright is not valid UTF-8, ...") when a module that is not in Latin-1
// has bytes that are not UTF-8 there, and Failure 6 naming it when the text is longer than `limit`.
std::string CarriedConfField(std::string_view raw, bool latin1, std::string_view field, size_t limit);

// Whether the text holds "<" or ">": a page that shows it as it stands (the legacy pages show
// the display name unescaped) would take it for markup.
bool HoldsMarkup(std::string_view text);

// Why `name` cannot be a display name ("" when it can): markup, control characters, bytes that
// are not UTF-8, or more than MaxDisplayNameLength bytes.
std::string DisplayNameFault(std::string_view name);

// The text as a terminal can show it without obeying it: control characters (C0, DEL, C1) and
// bytes that are not UTF-8 are written as \xHH (ESC as \x1B); everything else stays.
std::string TerminalText(std::string_view text);

}  // namespace quillpress
