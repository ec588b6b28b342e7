/*
 * Cleans and checks text taken from a module's conf before it reaches the host's files, pages or
 * the terminal. A field is first brought to UTF-8, then stripped of control characters, then
 * measured, so its limit applies to the bytes really carried. The name check and the terminal
 * escaping walk the text with the same code point loop and the same idea of a control character,
 * but the first only explains a refusal and the second rewrites the text.
 */
#include "import/ConfFields.h"

#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "errors/Failure.h"
#include "platform/TextCase.h"

namespace quillpress {
namespace {

// U_SENTINEL is negative and so counts as a control here too; callers that must tell bad bytes
// apart test for them first.
bool IsControl(UChar32 c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::string Latin1ToUtf8(std::string_view raw) {
    std::string utf8;
    // Each byte from 0x80 up grows to two: E9 becomes C3 A9. A Latin-1 field can thus pass its
    // limit although the raw text was shorter.
    icu::UnicodeString(raw.data(), static_cast<int32_t>(raw.size()), "ISO-8859-1").toUTF8String(utf8);
    return utf8;
}

// Calls visit(code point or U_SENTINEL for a byte that is not UTF-8, its bytes) for each.
template <class Visit>
void ForEachCodePoint(std::string_view text, Visit&& visit) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t at = 0; at < length;) {
        const int32_t start = at;
        UChar32 c;
        // U8_NEXT moves `at` on by at least one byte even over bad input, so the loop ends and the
        // slices together give back the whole text.
        U8_NEXT(bytes, at, length, c);
        visit(c, text.substr(static_cast<size_t>(start), static_cast<size_t>(at - start)));
    }
}

}  // namespace

std::string CarriedConfField(std::string_view raw, bool latin1, std::string_view field, size_t limit) {
    // SWORD takes a module without an Encoding line for Latin-1, yet many such confs are
    // written in UTF-8: a field that is valid UTF-8 is read as such, as the verse text is.
    const std::string utf8 = latin1 && !IsValidUtf8(raw) ? Latin1ToUtf8(raw) : std::string(raw);
    if (!IsValidUtf8(utf8))
        throw Failure(FailureNumber::TypeMismatch,
                      "its " + std::string(field) + " is not valid UTF-8, the module's encoding");
    std::string text;
    ForEachCodePoint(utf8, [&](UChar32 c, std::string_view bytes) {
        if (IsControl(c))
            text += ' ';
        else
            text += bytes;
    });
    // Measured after the replacement, because a C1 control takes two bytes in UTF-8 and its blank
    // only one.
    if (text.size() > limit)
        throw Failure(FailureNumber::Overflow, "its " + std::string(field) + " is " +
                                                   std::to_string(text.size()) +
                                                   " bytes long, more than the " + std::to_string(limit) +
                                                   " the import carries into pages");
    return text;
}

bool HoldsMarkup(std::string_view text) { return text.find_first_of("<>") != std::string_view::npos; }

std::string DisplayNameFault(std::string_view name) {
    // Has to come first: the control check below would otherwise report bad bytes as control
    // characters.
    if (!IsValidUtf8(name)) return "is not valid UTF-8";
    if (HoldsMarkup(name)) return "holds markup (\"<\" or \">\"), which pages would show as it stands";
    bool control = false;
    ForEachCodePoint(name, [&](UChar32 c, std::string_view) { control = control || IsControl(c); });
    if (control) return "holds control characters";
    if (name.size() > MaxDisplayNameLength)
        return "is " + std::to_string(name.size()) + " bytes long, more than the " +
               std::to_string(MaxDisplayNameLength) + " a display name may be";
    return "";
}

std::string TerminalText(std::string_view text) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    ForEachCodePoint(text, [&](UChar32 c, std::string_view bytes) {
        if (c >= 0 && !IsControl(c)) {
            out += bytes;
            return;
        }
        // Unsigned, so that the shift gives an index from 0 to 15 for bytes above 0x7F as well.
        // 0x1B gives 1 and 11, written \x1B; a two-byte C1 control gives two such groups.
        for (unsigned char b : bytes) {
            out += "\\x";
            out += hexDigits[b >> 4];
            out += hexDigits[b & 15];
        }
    });
    return out;
}

}  // namespace quillpress
