#pragma once

// The one table of every key of section "Keys" of the program's store: its name, the kind of
// its value and the value that stands in when it is missing. Every reader and writer goes
// through these definitions and the typed helpers below.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "settings/SettingsStore.h"

namespace quillpress {

enum class KeyKind {
    CheckBox,     // "0", "1", "2"            -> 16-bit integer
    Boolean,      // "True" / "False"         -> bool
    Colour,       // decimal 32-bit value     -> 32-bit integer
    FontSize,     // decimal, single precision
    SmallNumber,  // decimal                  -> 16-bit integer
    Text,
};

struct KeyDefinition {
    std::string_view name;
    KeyKind kind;
    std::string_view missing;
};

namespace keys {
inline constexpr KeyDefinition chkBack{"chkBack", KeyKind::CheckBox, "0"};
inline constexpr KeyDefinition chkCSS{"chkCSS", KeyKind::CheckBox, "0"};
inline constexpr KeyDefinition chkUseNames{"chkUseNames", KeyKind::CheckBox, "1"};
inline constexpr KeyDefinition Use83{"Use83", KeyKind::CheckBox, "0"};
inline constexpr KeyDefinition chkDoubleSpace{"chkDoubleSpace", KeyKind::CheckBox, "0"};
inline constexpr KeyDefinition ModernPages{"ModernPages", KeyKind::CheckBox, "0"};
inline constexpr KeyDefinition SiteSearch{"SiteSearch", KeyKind::CheckBox, "1"};
inline constexpr KeyDefinition cboLang{"cboLang", KeyKind::Text, "BOOKS.TXT"};
inline constexpr KeyDefinition Index_Alignment{"Index_Alignment", KeyKind::Text, "Left"};
inline constexpr KeyDefinition alignmentLR{"alignmentLR", KeyKind::Text, "Left"};
inline constexpr KeyDefinition Drive1{"Drive1", KeyKind::Text, "C:"};
inline constexpr KeyDefinition Dir1{"Dir1", KeyKind::Text, "C:"};
inline constexpr KeyDefinition Font{"Font", KeyKind::Text, "Verdana"};
inline constexpr KeyDefinition FontSize{"FontSize", KeyKind::FontSize, "12"};
inline constexpr KeyDefinition FontBold{"FontBold", KeyKind::Boolean, "False"};
inline constexpr KeyDefinition FontItalic{"FontItalic", KeyKind::Boolean, "False"};
inline constexpr KeyDefinition ForeColor{"ForeColor", KeyKind::Colour, "8389122"};
inline constexpr KeyDefinition BackColor{"BackColor", KeyKind::Colour, "16777215"};
inline constexpr KeyDefinition Lang{"Lang", KeyKind::Text, "en-us English USA"};
inline constexpr KeyDefinition Charset{"Charset", KeyKind::Text, "windows-1252 (ANSI Latin 1)"};
inline constexpr KeyDefinition lblHyperlink{"lblHyperlink", KeyKind::Colour, "16711680"};
inline constexpr KeyDefinition lblActive{"lblActive", KeyKind::Colour, "255"};
inline constexpr KeyDefinition lblFollowed{"lblFollowed", KeyKind::Colour, "8323199"};
inline constexpr KeyDefinition lblRColor{"lblRColor", KeyKind::Colour, "255"};
inline constexpr KeyDefinition cboFont{"cboFont", KeyKind::Text, "Default Font"};
inline constexpr KeyDefinition cboSize{"cboSize", KeyKind::Text, "Default Size"};
inline constexpr KeyDefinition cboStyle{"cboStyle", KeyKind::Text, "Regular"};
inline constexpr KeyDefinition chkSmallCaps{"chkSmallCaps", KeyKind::CheckBox, "0"};
inline constexpr KeyDefinition chkAllCaps{"chkAllCaps", KeyKind::CheckBox, "0"};
inline constexpr KeyDefinition chkUnderline{"chkUnderline", KeyKind::CheckBox, "0"};
inline constexpr KeyDefinition chkRollover{"chkRollover", KeyKind::CheckBox, "1"};
inline constexpr KeyDefinition LinkToMain{"LinkToMain", KeyKind::Text, "Main Index: %bible%"};
inline constexpr KeyDefinition LCR{"LCR", KeyKind::SmallNumber, "2"};
inline constexpr KeyDefinition LinkBackSize{"LinkBackSize", KeyKind::SmallNumber, "3"};
inline constexpr KeyDefinition WaterMark{"WaterMark", KeyKind::CheckBox, "0"};
inline constexpr KeyDefinition BackImage{"BackImage", KeyKind::Text, "No Image Selected"};
inline constexpr KeyDefinition index_html{"index_html", KeyKind::Text, "Read the %bible% Online."};
inline constexpr KeyDefinition PageTitles{"PageTitles", KeyKind::Text,
                                          "FREE Online %bible%. %bk% Chapter %ch%:%vs%."};
inline constexpr KeyDefinition Description{
    "Description", KeyKind::Text,
    "Read the %bible% %bk% %ch%:%vs% Online or make your own for your "
    "Website or PC. Click on link at bottom of page to find out how..."};
inline constexpr KeyDefinition Keywords{"Keywords", KeyKind::Text,
                                        "%bible% %bk% %ch%:%vs%, Online Bible, Lumenstack, Quillpress, Free "
                                        "%bible% Online Bible, Free %bible% Bible, Christian literature, how "
                                        "to know Jesus, Christian Bible, Holy Scripture, God's Word"};
inline constexpr KeyDefinition DescriptionI{"DescriptionI", KeyKind::Text,
                                            "Read the %bible% Online or make your own for your Website or "
                                            "PC. Click on link at bottom of page to find out how..."};
inline constexpr KeyDefinition KeywordsI{"KeywordsI", KeyKind::Text,
                                         "%bible%, Online Bible, Lumenstack, Quillpress, Free Online Bible, "
                                         "Free Bible, Christian literature, how to know Jesus, Christian "
                                         "Bible, Holy Scripture, God's Word"};

// The host program's two keys (application "Lumenstack", section "Module_Path"); read only.
inline constexpr KeyDefinition LumenstackPath{"LumenstackPath", KeyKind::Text, ""};
inline constexpr KeyDefinition ModulePath{"ModulePath", KeyKind::Text, ""};
}  // namespace keys

// The whole number a missing key reads as, at compile time, so that a control starts from the
// very value the table gives (the sample box's colours and size, for one).
constexpr std::int32_t MissingWholeNumber(const KeyDefinition& key) {
    std::int32_t value = 0;
    for (char c : key.missing) {
        if (c < '0' || c > '9') throw std::invalid_argument("not a whole number");
        value = value * 10 + (c - '0');
    }
    return value;
}

// Every key of section "Keys", in the order of the table above (not the host's two).
const KeyDefinition* AllKeys(size_t& count);
const KeyDefinition* FindKey(std::string_view name);

// Typed access to section "Keys" of the program's store. A stored value that cannot be
// converted to the key's kind throws Failure (13, Type mismatch), or (6, Overflow) when it is
// a number outside the kind's range. NUL bytes of a stored value are dropped.
std::string ReadText(const SettingsStore& store, const KeyDefinition& key);
std::int16_t ReadCheckBox(const SettingsStore& store, const KeyDefinition& key);
std::int16_t ReadSmallNumber(const SettingsStore& store, const KeyDefinition& key);
bool ReadBoolean(const SettingsStore& store, const KeyDefinition& key);
std::int32_t ReadColour(const SettingsStore& store, const KeyDefinition& key);
float ReadFontSize(const SettingsStore& store, const KeyDefinition& key);

void WriteText(SettingsStore& store, const KeyDefinition& key, std::string_view value);
// WriteNumber: check boxes, colours, small numbers; WriteBoolean: "True" / "False"; WriteFontSize:
// "12", "10.5".
void WriteNumber(SettingsStore& store, const KeyDefinition& key, long long value);
void WriteBoolean(SettingsStore& store, const KeyDefinition& key, bool value);
void WriteFontSize(SettingsStore& store, const KeyDefinition& key, float points);

}  // namespace quillpress
