/*
 * Decides whether a licence text counts as open by looking for known phrases and abbreviations in
 * its lower-cased form; an empty text matches nothing.
 */
#include "import/ModuleLicence.h"

#include <string>

namespace quillpress {
namespace {

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Knows lower case only, so HasWord needs text that has been through LowerAscii.
bool IsWordCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// `word` stands in `text` as a word of its own ("gpl" in "GPL v2", not in "agplus").
bool HasWord(const std::string& text, std::string_view word) {
    // Searches on after an embedded hit: in "agplus gpl" the "gpl" at 1 fails, the one at 7
    // counts.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        bool startsWord = at == 0 || !IsWordCharacter(text[at - 1]);
        size_t end = at + word.size();
        bool endsWord = end >= text.size() || !IsWordCharacter(text[end]);
        if (startsWord && endsWord) return true;
    }
    return false;
}

}  // namespace

bool IsOpenLicence(std::string_view distributionLicense) {
    const std::string licence = LowerAscii(distributionLicense);
    for (std::string_view phrase :
         {"public domain", "creative commons", "general public license", "free documentation license"}) {
        if (licence.find(phrase) != std::string::npos) return true;
    }
    // Whole words only: "cc" matches "CC-BY-SA", but "mit" does not match "permitted".
    for (std::string_view word : {"cc0", "cc", "gpl", "lgpl", "gfdl", "mit"}) {
        if (HasWord(licence, word)) return true;
    }
    return false;
}

}  // namespace quillpress
