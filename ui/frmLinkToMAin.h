#pragma once

// The link back to the index page: its text, alignment and size, and the finished HTML in
// txtBackToString, which the compile reads. Close hides and saves the text; the close box
// unloads without saving (the next use loads anew from the settings).

#include <cstdint>
#include <string>

#include "ui/Controls.h"
#include "ui/Window.h"

namespace quillpress {

struct CompileOptions;
class ErrorReporter;
class SettingsStore;
class frmMain;
struct ProgramState;

// The size list's text as a whole number, the way the dialog reads it and the stored
// "LinkBackSize". Anything else throws Failure 13 (Type mismatch), reported by the handler that
// converts it.
std::int16_t LinkBackSizeOf(const std::string& text);

class frmLinkToMAin : public Window {
public:
    frmLinkToMAin(Toolkit& toolkit, SettingsStore& store, ProgramState& state, ErrorReporter& reporter,
                  const frmMain& main);

    Label Label1;
    TextBox txtLinkToMain;
    Label Label2;
    TextBox txtLinkToMainOK;
    Frame Frame1;
    OptionButton OLeft;
    OptionButton OCenter;
    OptionButton ORight;
    Label Label3;
    ComboBox cboSize;
    Button cmdRefresh;
    Button cmdClose;
    Label L1;
    TextBox txtBackToString;

    // "left", "center", "right"; empty until the first alignment is set.
    std::string AlignWord;

    void Form_Load() override;
    void OLeft_Click();
    void OCenter_Click();
    void ORight_Click();
    void cboSize_Click();
    void cmdRefresh_Click();
    void cmdClose_Click();

    void SetJustification(std::int16_t Justification);
    void SetFontSize(std::int16_t Size);
    // Rebuilds txtBackToString from the controls and the main window's current values.
    void SetString();

    // Shows the dialog, its size list enabled or not (the size does not count with a stylesheet).
    void ShowWithSizeList(bool sizeListEnabled);
    // The link back as the pages get it, rebuilt from the current values; a dialog closed by
    // its close box is loaded anew from the settings first.
    std::string LinkBackHtml();
    // The compile's link-back choices; a dialog closed by its close box is loaded anew.
    void FillChoices(CompileOptions& options);

protected:
    void Design() override;

private:
    void Align(std::int16_t justification, const char* word);

    SettingsStore& m_store;
    ProgramState& m_state;
    ErrorReporter& m_reporter;
    // The main window's selection, which the previews use.
    const frmMain& m_main;
};

}  // namespace quillpress
