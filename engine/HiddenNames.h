#pragma once

// The names of what the engine makes beside the user's files and removes again (a page being
// written, a library's translation being built): a fixed prefix and suffix around 16 random
// hexadecimal digits, which no page or translation folder can be called and nobody can guess
// ahead.

#include <cstdint>
#include <string>
#include <string_view>

namespace quillpress {

// `prefix`, the 16 lower-case hexadecimal digits of `random`, `suffix`.
std::string HiddenName(std::string_view prefix, std::string_view suffix, std::uint64_t random);

// True for a name HiddenName gives with this prefix and suffix.
bool IsHiddenName(std::string_view name, std::string_view prefix, std::string_view suffix);

}  // namespace quillpress
