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

}  // namespace quillpress
