#pragma once

// The background image of the pages and the watermark flag; the compile reads txtImagepath and
// chkWaterMark. Close saves the name and hides; the close box unloads without saving a typed
// name (the next use loads anew from the settings).

#include <string>

#include "ui/Controls.h"
#include "ui/Window.h"

namespace quillpress {

class frmBackground : public Window {
public:
    explicit frmBackground(Application& app);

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

protected:
    void Design() override;
};

}  // namespace quillpress
