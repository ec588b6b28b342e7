#pragma once

// What a compile takes from the option dialogs and from the program-wide values they keep: the
// background, the page titles, the META texts, the link back, the page encoding, the effects,
// the custom header and footer, and the maker's addresses of the configuration. The main window
// adds its own controls' choices; this is the one place the compile reads the dialogs.

#include "engine/CompileOptions.h"

namespace quillpress {

class frmBackground;
class frmCustomHeader;
class frmCustomizeFooter;
class frmEffects;
class frmEncoding;
class frmKeywords;
class frmLinkToMAin;
class frmPAgeTitles;
struct ProgramConfiguration;
struct ProgramState;

// The option dialogs that the main window opens.
struct OptionDialogs {
    frmEffects& effects;
    frmLinkToMAin& linkToMain;
    frmBackground& background;
    frmCustomHeader& customHeader;
    frmCustomizeFooter& customFooter;
    frmEncoding& encoding;
    frmPAgeTitles& pageTitles;
    frmKeywords& keywords;
};

// Fills the dialogs' part of `options`. Dialogs closed by their close box are loaded anew from
// the settings by this use, in the order background, page titles, META texts, link back; a
// stored value a dialog cannot read throws Failure to the compile.
void FillDialogChoices(const OptionDialogs& dialogs, const ProgramState& state,
                       const ProgramConfiguration& configuration, CompileOptions& options);

}  // namespace quillpress
