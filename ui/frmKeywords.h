#pragma once

// The four META templates (DESCRIPTION and KEYWORDS of the index page and of the chapter pages),
// with previews. Refresh and every key release preview only; Close saves and hides; the close
// box unloads without saving (the next use loads anew from the settings).

#include "ui/Controls.h"
#include "ui/Window.h"

namespace quillpress {

struct CompileOptions;
class ErrorReporter;
class SettingsStore;
class frmMain;
struct ProgramState;

class frmKeywords : public Window {
public:
    frmKeywords(Toolkit& toolkit, SettingsStore& store, ProgramState& state, ErrorReporter& reporter,
                const frmMain& main);

    Frame Frame1;
    Frame Frame4;
    Label Label6;
    TextBox txtKeywordsI;
    Label Label3;
    TextBox txtKeyWords;
    Frame Frame3;
    Label Label5;
    TextBox txtDescriptionI;
    Label Label2;
    TextBox txtDescription;
    Frame Frame2;
    Label Label8;
    TextBox txtKeywordsOKI;
    Label Label7;
    TextBox txtDescriptionOKI;
    Label Label1;
    TextBox txtKeyWordsOK;
    Label Label4;
    TextBox txtDescriptionOK;
    Button cmdCheck;
    Button cmdClose;
    Label L1;

    void Form_Load() override;
    void cmdCheck_Click();
    void cmdClose_Click();
    void Form_KeyUp() override;

    void LoadMETA();
    void SaveMETA();
    void RefreshTitles();
    // The compile's META templates; a dialog closed by its close box is loaded anew.
    void FillChoices(CompileOptions& options);

protected:
    void Design() override;

private:
    SettingsStore& m_store;
    ProgramState& m_state;
    ErrorReporter& m_reporter;
    // The main window's selection, which the previews use.
    const frmMain& m_main;
};

}  // namespace quillpress
