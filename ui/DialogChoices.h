#pragma once

// What a compile takes from the option dialogs and from the program-wide values they keep: the
// background, the page titles, the META texts, the link back, the page encoding, the effects,
// the custom header and footer, and the maker's addresses of the configuration. The main window
// adds its own controls' choices; this is the one place the compile reads the dialogs.

#include "engine/CompileOptions.h"

namespace quillpress {

class Application;

// Fills the dialogs' part of `options`. Dialogs closed by their close box are loaded anew from
// the settings by this use, in the order background, page titles, META texts, link back; a
// stored value a dialog cannot read throws Failure to the compile.
void FillDialogChoices(Application& app, CompileOptions& options);

}  // namespace quillpress
