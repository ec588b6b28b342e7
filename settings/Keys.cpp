/*
 * Turns the store's text values into typed settings and back. Each typed reader fetches the text
 * through the local Read, which passes the definition's own default to the store, so a missing key
 * is converted by the same path as a stored one. Numbers then go through ParseNumber, and whole
 * numbers also through ParseWhole, which throw Failure instead of substituting a default. The
 * writers all end in WriteText. The kind in a definition is not consulted here, so the caller must
 * pick the reader or writer that fits the key.
 */
#include "settings/Keys.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "errors/Failure.h"

namespace quillpress {
namespace {

// FindKey and AllKeys see only what is listed here, so a definition added in the header stays
// unknown to them until it gets a line of its own.
constexpr KeyDefinition KeyTable[] = {
    keys::chkBack,
    keys::chkCSS,
    keys::chkUseNames,
    keys::Use83,
    keys::chkDoubleSpace,
    keys::cboLang,
    keys::Index_Alignment,
    keys::alignmentLR,
    keys::Drive1,
    keys::Dir1,
    keys::Font,
    keys::FontSize,
    keys::FontBold,
    keys::FontItalic,
    keys::ForeColor,
    keys::BackColor,
    keys::Lang,
    keys::Charset,
    keys::lblHyperlink,
    keys::lblActive,
    keys::lblFollowed,
    keys::lblRColor,
    keys::cboFont,
    keys::cboSize,
    keys::cboStyle,
    keys::chkSmallCaps,
    keys::chkAllCaps,
    keys::chkUnderline,
    keys::chkRollover,
    keys::LinkToMain,
    keys::LCR,
    keys::LinkBackSize,
    keys::WaterMark,
    keys::BackImage,
    keys::index_html,
    keys::PageTitles,
    keys::Description,
    keys::Keywords,
    keys::DescriptionI,
    keys::KeywordsI,
    keys::ModernPages,
    keys::SiteSearch,
};

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A stored number as the program wrote it: optional sign, digits, optional fraction. Anything
// else is a type mismatch.
double ParseNumber(std::string_view stored) {
    // from_chars skips no blanks and takes no leading "+", so both are removed first.
    std::string_view text = Trimmed(stored);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text: "12pt" stops at "p" and is a type mismatch.
    // Out-of-range text such as "1e999" is consumed whole and leaves value at 0, so it passes here
    // and becomes Overflow below.
    if (text.empty() || error == std::errc::invalid_argument || end != text.data() + text.size() ||
        !std::isfinite(value))
        throw Failure(FailureNumber::TypeMismatch);
    if (error == std::errc::result_out_of_range) throw Failure(FailureNumber::Overflow);
    return value;
}

long long ParseWhole(std::string_view stored, long long lowest, long long highest) {
    // Whole-number conversion rounds halves to the even neighbour, as the stored texts were
    // always written by the program as whole numbers anyway.
    double rounded = std::nearbyint(ParseNumber(stored));
    // The range is checked after rounding and before the cast, which would be undefined for a
    // value that does not fit. With a highest of 32767, "32767.4" gives 32767, while "32767.5"
    // rounds to 32768 and overflows.
    if (rounded < static_cast<double>(lowest) || rounded > static_cast<double>(highest))
        throw Failure(FailureNumber::Overflow);
    return static_cast<long long>(rounded);
}

// A NUL byte (stored as "\x00", say) would end the text early in one place and not in another,
// and has no meaning in a page: it is dropped.
std::string Read(const SettingsStore& store, const KeyDefinition& key) {
    std::string value = store.Read(ProgramApplication, ProgramSection, key.name, key.missing);
    value.erase(std::remove(value.begin(), value.end(), '\0'), value.end());
    return value;
}

}  // namespace

const KeyDefinition* AllKeys(size_t& count) {
    count = std::size(KeyTable);
    return KeyTable;
}

// Names are compared exactly, letter case included. The result points at the table's copy, which
// lives as long as the program; compare definitions by name, since the constant in the header has
// another address.
const KeyDefinition* FindKey(std::string_view name) {
    for (const auto& key : KeyTable)
        if (key.name == name) return &key;
    return nullptr;
}

std::string ReadText(const SettingsStore& store, const KeyDefinition& key) { return Read(store, key); }

std::int16_t ReadCheckBox(const SettingsStore& store, const KeyDefinition& key) {
    return static_cast<std::int16_t>(ParseWhole(Read(store, key), std::numeric_limits<std::int16_t>::min(),
                                                std::numeric_limits<std::int16_t>::max()));
}

std::int16_t ReadSmallNumber(const SettingsStore& store, const KeyDefinition& key) {
    return ReadCheckBox(store, key);
}

bool ReadBoolean(const SettingsStore& store, const KeyDefinition& key) {
    const std::string stored = Read(store, key);  // the view below must not outlive it
    std::string_view text = Trimmed(stored);
    // Setting bit 0x20 folds ASCII capitals to small letters, so "TRUE" and "true" both match.
    if (text.size() == 4 && (text[0] | 0x20) == 't' && (text[1] | 0x20) == 'r' && (text[2] | 0x20) == 'u' &&
        (text[3] | 0x20) == 'e')
        return true;
    if (text.size() == 5 && (text[0] | 0x20) == 'f' && (text[1] | 0x20) == 'a' && (text[2] | 0x20) == 'l' &&
        (text[3] | 0x20) == 's' && (text[4] | 0x20) == 'e')
        return false;
    // A number converts too: zero is False, anything else True.
    return ParseNumber(text) != 0;
}

std::int32_t ReadColour(const SettingsStore& store, const KeyDefinition& key) {
    return static_cast<std::int32_t>(ParseWhole(Read(store, key), std::numeric_limits<std::int32_t>::min(),
                                                std::numeric_limits<std::int32_t>::max()));
}

float ReadFontSize(const SettingsStore& store, const KeyDefinition& key) {
    double value = ParseNumber(Read(store, key));
    // Checked while still a double, because converting a value beyond float's range would be
    // undefined.
    if (std::fabs(value) > std::numeric_limits<float>::max()) throw Failure(FailureNumber::Overflow);
    return static_cast<float>(value);
}

void WriteText(SettingsStore& store, const KeyDefinition& key, std::string_view value) {
    store.Write(ProgramApplication, ProgramSection, key.name, value);
}

void WriteNumber(SettingsStore& store, const KeyDefinition& key, long long value) {
    WriteText(store, key, std::to_string(value));
}

void WriteBoolean(SettingsStore& store, const KeyDefinition& key, bool value) {
    WriteText(store, key, value ? "True" : "False");
}

void WriteFontSize(SettingsStore& store, const KeyDefinition& key, float points) {
    char buffer[32];
    // Seven significant digits hide the noise of single precision: 0.1f is written as "0.1", not
    // as the longer expansion of its double.
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(points));
    WriteText(store, key, buffer);
}

}  // namespace quillpress
