#include "ui/frmErr.h"

#include "ui/Toolkit.h"

namespace quillpress {

frmErr::frmErr(Toolkit& toolkit) : Window(toolkit, "frmErr", "An Error has ocurred.") { Design(); }

void frmErr::Design() {
    txtErr = {};
    txtErr.multiLine = true;
    txtErr.verticalScrollBar = true;
    txtErr.fontName = "Fixedsys";
    cmdClose = {"Close", ""};
}

void frmErr::Form_Load() {
    // The first report of a run is announced; a beep that fails is of no consequence.
    for (int i = 0; i < 2; ++i) {
        try {
            m_toolkit.Beep();
        } catch (...) {
        }
    }
}

void frmErr::ShowReport(std::string_view reportText) {
    Load();
    txtErr.text = std::string(reportText);
    Show();
}

void frmErr::cmdClose_Click() { Hide(); }

}  // namespace quillpress
