#pragma once

// The title templates of the index page and the chapter pages, with previews. Refresh previews
// and saves; every key release previews only; Close saves and hides; the close box unloads
// without saving (the next use loads anew from the settings).

#include "ui/Controls.h"
#include "ui/Window.h"

namespace quillpress {

struct CompileOptions;
class ErrorReporter;
class SettingsStore;
class frmMain;
struct ProgramState;

class frmPAgeTitles : public Window {
public:
    frmPAgeTitles(Toolkit& toolkit, SettingsStore& store, ProgramState& state, ErrorReporter& reporter,
                  const frmMain& main);

    Frame Frame1;
    Label Label2;
    TextBox txtIndex_html;
    Label Label3;
    TextBox txtPageTitles;
    Frame Frame2;
    Label Label4;
    TextBox txtPrevIndex;
    Label Label1;
    TextBox txtPrevOther;
    Button cmdCheck;
    Button cmdClose;
    Label L1;

    void Form_Load() override;
    void cmdCheck_Click();
    void cmdClose_Click();
    void Form_KeyUp() override;

    void LoadTitles();
    void SaveTitles();
    // The compile's title templates; a dialog closed by its close box is loaded anew.
    void FillChoices(CompileOptions& options);

protected:
    void Design() override;

private:
    void Preview();

    SettingsStore& m_store;
    ProgramState& m_state;
    ErrorReporter& m_reporter;
    // The main window's selection, which the previews use.
    const frmMain& m_main;
};

}  // namespace quillpress
