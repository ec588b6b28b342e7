#pragma once

// Hyperlink colours and rollover effects of the plain pages. Builds EffectsStyle and
// BodyLinkAttributes (values of the ProgramState). Close builds, saves every key and
// hides; the close box unloads without building or saving (the next use loads anew from the
// settings).

#include <cstdint>

#include "ui/Controls.h"
#include "ui/Window.h"

namespace quillpress {

class SettingsStore;
struct ProgramState;

class frmEffects : public Window {
public:
    frmEffects(Toolkit& toolkit, SettingsStore& store, ProgramState& state);

    Button cmdHyperlink;
    ColourSwatch lblHyperlink;
    Button cmdActive;
    ColourSwatch lblActive;
    Button cmdFollowed;
    ColourSwatch lblFollowed;
    Frame Frame1;
    CheckBox chkRollover;
    CheckBox chkUnderline;
    CheckBox chkSmallCaps;
    CheckBox chkAllCaps;
    Button cmdRollover;
    ColourSwatch lblRColor;
    Label Label1;
    ComboBox cboFont;
    Label Label2;
    ComboBox cboSize;
    Label Label3;
    ComboBox cboStyle;
    Button cmdRestoreDefaults;
    Button cmdClose;

    void Form_Load() override;
    void cmdHyperlink_Click();
    void cmdActive_Click();
    void cmdFollowed_Click();
    void cmdRollover_Click();
    void cmdRestoreDefaults_Click();
    void cmdClose_Click();
    // The check boxes and lists have no handlers: their values count when Close builds.
    void chkRollover_Click() {}
    void chkUnderline_Click() {}
    void chkSmallCaps_Click() {}
    void chkAllCaps_Click() {}

    // ask 0 loads the controls from the settings, 1 puts the built-in defaults in, anything
    // else changes nothing.
    void SetDefaultHyperlinkColors(std::int16_t& ask);
    void SaveDefaultHyperlinkColors();
    void Effects();

protected:
    void Design() override;

private:
    void ChooseSwatchColour(ColourSwatch& swatch);

    SettingsStore& m_store;
    ProgramState& m_state;
};

}  // namespace quillpress
