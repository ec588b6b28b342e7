#pragma once

// The error window: shows one finished report text at a time, modally. It is created at the
// first report of a run (two beeps) and kept, hidden, between reports.

#include <string_view>

#include "ui/Controls.h"
#include "ui/Window.h"

namespace quillpress {

class frmErr : public Window {
public:
    explicit frmErr(Toolkit& toolkit);

    TextBox txtErr;  // white text on dark blue, fixed-pitch font; selectable for copying
    Button cmdClose;

    // Puts the report into txtErr and shows the window modally; returns when it is closed.
    void ShowReport(std::string_view reportText);

    void Form_Load() override;
    void cmdClose_Click();
    // The close box only hides the window: it is kept for the next report.
    void closeBox() override { cmdClose_Click(); }

    static constexpr ColourValue TextColour = 16777215;
    static constexpr ColourValue BackgroundColour = 8388608;  // red 0, green 0, blue 128

protected:
    void Design() override;
};

}  // namespace quillpress
