/*
 * Builds names from a prefix, 16 hexadecimal digits and a suffix, and recognises names of that
 * shape.
 */
#include "engine/HiddenNames.h"

namespace quillpress {
namespace {

constexpr std::string_view Digits = "0123456789abcdef";
constexpr size_t DigitCount = 16;

}  // namespace

std::string HiddenName(std::string_view prefix, std::string_view suffix, std::uint64_t random) {
    std::string name(prefix);
    // The lowest four bits come first: 0x1F gives "f1" and then fourteen zeros.
    for (size_t i = 0; i < DigitCount; ++i, random >>= 4) name += Digits[random & 15];
    return name += suffix;
}

bool IsHiddenName(std::string_view name, std::string_view prefix, std::string_view suffix) {
    // The exact length keeps prefix and suffix from overlapping.
    if (name.size() != prefix.size() + DigitCount + suffix.size()) return false;
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) return false;
    return name.substr(prefix.size(), DigitCount).find_first_not_of(Digits) == std::string_view::npos;
}

}  // namespace quillpress
