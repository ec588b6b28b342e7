#pragma once

#include <string>
#include <string_view>

namespace quillpress {

// Texts are byte strings carried unchanged from the host's files to the pages. Case mapping:
// ASCII letters always; beyond ASCII, text that is valid UTF-8 follows Unicode's rules (root
// locale) and any other text is taken as Windows-1252.
std::string ToUpperText(std::string_view text);
std::string ToLowerText(std::string_view text);

bool IsValidUtf8(std::string_view text);

// Equality that ignores the letter case of ASCII letters only, as host and settings names are
// compared; other bytes must match exactly.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);
// The text with its ASCII capitals made small and every other byte unchanged: the key under which
// EqualIgnoringAsciiCase texts are the same.
std::string ToLowerAscii(std::string_view text);

}  // namespace quillpress
