/*
 * Gathers one compile's options from three sources: four dialogs that fill in their own part, the
 * shared program state and the configuration.
 */
#include "ui/DialogChoices.h"

#include "ui/CustomTextDialog.h"
#include "ui/ProgramConfiguration.h"
#include "ui/ProgramState.h"
#include "ui/frmBackground.h"
#include "ui/frmKeywords.h"
#include "ui/frmLinkToMAin.h"
#include "ui/frmPAgeTitles.h"

namespace quillpress {

void FillDialogChoices(const OptionDialogs& dialogs, const ProgramState& state,
                       const ProgramConfiguration& configuration, CompileOptions& options) {
    // A Failure from one of these calls leaves the options partly filled.
    dialogs.background.FillChoices(options);
    dialogs.pageTitles.FillChoices(options);
    dialogs.keywords.FillChoices(options);
    dialogs.linkToMain.FillChoices(options);

    // Plain copies of the state at this moment: header or footer text still being edited, which
    // Done has not stored yet, is not picked up.
    options.PageLanguage = state.PageLanguage;
    options.PageCharset = state.PageCharset;
    options.EffectsStyle = state.EffectsStyle;
    options.BodyLinkAttributes = state.BodyLinkAttributes;
    options.StyleSheetLink = state.StyleSheetLink;
    options.CustomHeaderText = state.CustomHeaderText;
    options.CustomFooterText = state.CustomFooterText;
    options.HomePageAddress = configuration.HomePageAddress;
    options.ProductPageAddress = configuration.ProductPageAddress;
}

}  // namespace quillpress
