/*
 * Turns colour, font and style controls into two pieces of HTML held in the shared ProgramState: a
 * hover style block and the start of a body tag with link colours. Loading fills the controls from
 * the settings and builds both pieces, so they exist before the dialog is shown. The swatch
 * captions carry state: "Default" keeps a link colour out of the body tag. Close builds again and
 * then stores the controls.
 */
#include "ui/frmEffects.h"

#include "engine/CompileOptions.h"
#include "platform/TextPieces.h"
#include "settings/Keys.h"
#include "ui/ProgramState.h"
#include "ui/Toolkit.h"

namespace quillpress {
namespace {

// Taken from the key definitions, so a default changed there also changes which loaded colours are
// captioned "Default" and what Restore Defaults puts in.
constexpr ColourValue DefaultHyperlink = MissingWholeNumber(keys::lblHyperlink);  // blue
constexpr ColourValue DefaultActive = MissingWholeNumber(keys::lblActive);        // red
constexpr ColourValue DefaultFollowed = MissingWholeNumber(keys::lblFollowed);    // purple
constexpr ColourValue DefaultRollover = MissingWholeNumber(keys::lblRColor);      // red

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

}  // namespace

frmEffects::frmEffects(Toolkit& toolkit, SettingsStore& store, ProgramState& state)
    : Window(toolkit, "frmEffects", "Rollover and Hyperlink Effects"), m_store(store), m_state(state) {
    Design();
}

void frmEffects::Design() {
    cmdHyperlink = {"Hyperlink Color", ""};
    lblHyperlink = {};
    cmdActive = {"Active Hyperlink", ""};
    lblActive = {};
    cmdFollowed = {"Followed Hyperlink", ""};
    lblFollowed = {};
    Frame1 = {"Rollover Effects"};
    chkRollover = {0, true, "Enable Hyperlink Rollover Effexts", ""};
    chkUnderline = {0, true, "Underline", ""};
    chkSmallCaps = {0, true, "Small Caps", ""};
    chkAllCaps = {0, true, "All Caps", ""};
    cmdRollover = {"Rollover Color", ""};
    lblRColor = {};
    Label1 = {"Font"};
    cboFont = {};
    Label2 = {"Font Size"};
    cboSize = {};
    // Effects copies the chosen text unchanged into font-size, so an entry has to be a CSS size
    // with its unit.
    cboSize.items = {"8pt", "10pt", "12pt", "14pt", "18pt", "24pt", "36pt", "10px", "0.5in"};
    Label3 = {"Font Style"};
    cboStyle = {};
    // Effects searches the text for "Bold" and "Italic", so "Bold Italic" switches on both and
    // "Regular" neither.
    cboStyle.items = {"Regular", "Bold", "Italic", "Bold Italic"};
    cmdRestoreDefaults = {"Restore Defaults", ""};
    cmdClose = {"Close", ""};
}

void frmEffects::Form_Load() {
    // Load runs Design just before this, which empties the list, so loading again does not double
    // the fonts. When the toolkit returns no fonts, the saved font still appears as the text.
    for (const auto& font : m_toolkit.ScreenFonts()) cboFont.AddItem(font);
    chkRollover.value = 1;
    // The parameter is a non-const reference, so the literal 0 could not be passed directly.
    std::int16_t ask = 0;
    SetDefaultHyperlinkColors(ask);
    Effects();
}

void frmEffects::SetDefaultHyperlinkColors(std::int16_t& ask) {
    if (ask == 0) {
        const SettingsStore& store = m_store;
        struct Swatch {
            ColourSwatch& swatch;
            const KeyDefinition& key;
            ColourValue defaultColour;
        };
        for (const Swatch& s : {Swatch{lblHyperlink, keys::lblHyperlink, DefaultHyperlink},
                                Swatch{lblActive, keys::lblActive, DefaultActive},
                                Swatch{lblFollowed, keys::lblFollowed, DefaultFollowed},
                                Swatch{lblRColor, keys::lblRColor, DefaultRollover}}) {
            s.swatch.backColour = ReadColour(store, s.key);
            // The caption is set here but not cleared in the other case, which relies on Design
            // having emptied it. A stored colour equal to the default counts as not chosen.
            if (s.swatch.backColour == s.defaultColour) s.swatch.caption = "Default";
        }
        cboFont.text = ReadText(store, keys::cboFont);
        cboSize.text = ReadText(store, keys::cboSize);
        cboStyle.text = ReadText(store, keys::cboStyle);
        chkSmallCaps.value = ReadCheckBox(store, keys::chkSmallCaps);
        chkAllCaps.value = ReadCheckBox(store, keys::chkAllCaps);
        chkUnderline.value = ReadCheckBox(store, keys::chkUnderline);
        chkRollover.value = ReadCheckBox(store, keys::chkRollover);
    } else if (ask == 1) {
        lblHyperlink = {DefaultHyperlink, "Default"};
        lblActive = {DefaultActive, "Default"};
        lblFollowed = {DefaultFollowed, "Default"};
        lblRColor = {DefaultRollover, "Default"};
        cboFont.text = "Default Font";
        cboSize.text = "Default Size";
        cboStyle.text = "Regular";
        chkSmallCaps.value = 0;
        chkAllCaps.value = 0;
        chkUnderline.value = 0;
        chkRollover.value = 1;
    }
}

// Stores the same eleven keys that SetDefaultHyperlinkColors reads, so a control added to one
// belongs in the other too. The captions are not stored, since loading works them out from the
// colours.
void frmEffects::SaveDefaultHyperlinkColors() {
    SettingsStore& store = m_store;
    WriteNumber(store, keys::lblHyperlink, lblHyperlink.backColour);
    WriteNumber(store, keys::lblActive, lblActive.backColour);
    WriteNumber(store, keys::lblFollowed, lblFollowed.backColour);
    WriteNumber(store, keys::lblRColor, lblRColor.backColour);
    WriteText(store, keys::cboFont, cboFont.text);
    WriteText(store, keys::cboSize, cboSize.text);
    WriteText(store, keys::cboStyle, cboStyle.text);
    WriteNumber(store, keys::chkSmallCaps, chkSmallCaps.value);
    WriteNumber(store, keys::chkAllCaps, chkAllCaps.value);
    WriteNumber(store, keys::chkUnderline, chkUnderline.value);
    WriteNumber(store, keys::chkRollover, chkRollover.value);
}

// With Arial, 12pt, Bold Italic and the underline and capitals boxes off, the colour is followed
// by "font-family: Arial; font-size: 12pt; font-style: italic; text-decoration: none; font-weight:
// bold }</style>".
void frmEffects::Effects() {
    std::string s = "<style fprolloverstyle>A:hover {color: #" + ColourText(lblRColor.backColour) + "; ";
    if (cboFont.text != "Default Font") s += "font-family: " + cboFont.text + "; ";
    if (cboSize.text != "Default Size") s += "font-size: " + cboSize.text + "; ";
    if (Contains(cboStyle.text, "Italic")) s += "font-style: italic; ";
    if (chkAllCaps.value == 1) s += "text-transform: uppercase; ";
    // Written in both cases, because browsers underline links by default and leaving the property
    // out would not remove the line.
    s += chkUnderline.value == 1 ? "text-decoration: underline; " : "text-decoration: none; ";
    if (chkSmallCaps.value == 1) s += "font-variant: small-caps; ";
    if (Contains(cboStyle.text, "Bold")) s += "font-weight: bold ";
    s += "}</style>";
    // Rollover switched off drops the whole block, whatever the other controls hold.
    if (chkRollover.value == 0) s.clear();
    m_state.EffectsStyle = s;

    std::string attributes;
    if (lblHyperlink.caption != "Default")
        attributes = "link=" + Q + "#" + ColourText(lblHyperlink.backColour) + Q;
    // The leading blank separates this attribute from the one before it.
    if (lblActive.caption != "Default")
        attributes += " alink=" + Q + "#" + ColourText(lblActive.backColour) + Q;
    if (lblFollowed.caption != "Default")
        attributes += " vlink=" + Q + "#" + ColourText(lblFollowed.backColour) + Q;
    // The tag stays open, without its ">". With all three captions at "Default" the text remains
    // empty and no tag is begun.
    if (!attributes.empty()) attributes = "<body " + attributes;
    m_state.BodyLinkAttributes = attributes;
}

void frmEffects::ChooseSwatchColour(ColourSwatch& swatch) {
    ColourValue colour = swatch.backColour;
    m_toolkit.ChooseColour(colour);
    swatch.backColour = colour;
    // Even a cancelled choice counts as chosen.
    swatch.caption.clear();
}

void frmEffects::cmdHyperlink_Click() { ChooseSwatchColour(lblHyperlink); }
void frmEffects::cmdActive_Click() { ChooseSwatchColour(lblActive); }
void frmEffects::cmdFollowed_Click() { ChooseSwatchColour(lblFollowed); }

// Effects rebuilds both texts, so link colours picked earlier in the dialog also reach the
// ProgramState here, before Close.
void frmEffects::cmdRollover_Click() {
    ChooseSwatchColour(lblRColor);
    Effects();
}

void frmEffects::cmdRestoreDefaults_Click() {
    if (m_toolkit.MessageBox("Are you sure?", "Confirm Restore Defaults", MessageIcon::Question,
                             MessageButtons::YesNo) == Answer::No)
        return;
    // Only the controls change: the stored settings and the built texts keep their values until
    // Close.
    std::int16_t ask = 1;
    SetDefaultHyperlinkColors(ask);
}

void frmEffects::cmdClose_Click() {
    Effects();
    SaveDefaultHyperlinkColors();
    Hide();
}

}  // namespace quillpress
