#include "ui/DialogChoices.h"

#include "ui/Application.h"

namespace quillpress {

void FillDialogChoices(Application& app, CompileOptions& options) {
    app.background.FillChoices(options);
    app.pageTitles.FillChoices(options);
    app.keywords.FillChoices(options);
    app.linkToMain.FillChoices(options);

    options.PageLanguage = app.state.PageLanguage;
    options.PageCharset = app.state.PageCharset;
    options.EffectsStyle = app.state.EffectsStyle;
    options.BodyLinkAttributes = app.state.BodyLinkAttributes;
    options.StyleSheetLink = app.state.StyleSheetLink;
    options.CustomHeaderText = app.state.CustomHeaderText;
    options.CustomFooterText = app.state.CustomFooterText;
    options.HomePageAddress = app.configuration().HomePageAddress;
    options.ProductPageAddress = app.configuration().ProductPageAddress;
}

}  // namespace quillpress
