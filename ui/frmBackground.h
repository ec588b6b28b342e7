#pragma once

// The background image of the pages and the watermark flag; the compile reads txtImagepath and
// chkWaterMark. Close saves the name and hides; the close box unloads without saving a typed
// name (the next use loads anew from the settings).

#include <optional>
#include <string>

#include "ui/Controls.h"
#include "ui/Window.h"

namespace quillpress {

struct CompileOptions;
class SettingsStore;

class frmBackground : public Window {
public:
    frmBackground(Toolkit& toolkit, SettingsStore& store);

    Label Label1;
    TextBox txtImagepath;
    CheckBox chkWaterMark;
    Button cmdImageName;
    Button cmdClose;

    void Form_Load() override;
    void chkWaterMark_Click();
    void cmdImageName_Click();
    void cmdClose_Click();
    // What the user does in the dialog to choose `image`: types its name and presses Close.
    void ChooseImage(const std::string& image);
    // The image name typed into the dialog, which stays as it is (no Close).
    void TypeImageName(const std::string& image);
    // What the user does to set the watermark box: clicks it until it shows the state; a
    // disabled box is left alone and its caption given back.
    std::optional<std::string> UseWatermark(bool on);
    // The compile's background choices; a dialog closed by its close box is loaded anew.
    void FillChoices(CompileOptions& options);

protected:
    void Design() override;

private:
    SettingsStore& m_store;
};

}  // namespace quillpress
