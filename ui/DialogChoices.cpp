/*
 * Gathers the dialogs' share of the compile options. Each helper loads one dialog and then copies
 * its controls, so the values are there even if the user never opened it; the remaining options
 * are copied from the Application's strings and configuration.
 */
#include "ui/DialogChoices.h"

#include "ui/Application.h"

namespace quillpress {
namespace {

void FillBackground(frmBackground& background, CompileOptions& options) {
    background.Load();
    // Only value 1 counts as on; a grey box (2) gives false, just like an empty one.
    options.WaterMark = background.chkWaterMark.value == 1;
    options.BackImage = background.txtImagepath.text;
}

void FillTitles(frmPAgeTitles& titles, CompileOptions& options) {
    titles.Load();
    options.PageTitleTemplate = titles.txtPageTitles.text;
    options.IndexTitleTemplate = titles.txtIndex_html.text;
}

void FillMetaTexts(frmKeywords& meta, CompileOptions& options) {
    meta.Load();
    options.DescriptionTemplate = meta.txtDescription.text;
    options.KeywordsTemplate = meta.txtKeyWords.text;
    options.IndexDescriptionTemplate = meta.txtDescriptionI.text;
    options.IndexKeywordsTemplate = meta.txtKeywordsI.text;
}

void FillLinkBack(frmLinkToMAin& link, CompileOptions& options) {
    link.Load();
    options.LinkBackText = link.txtLinkToMain.text;
    // This comes from a field of the dialog, not from a control's text, but still needs the Load
    // above.
    options.AlignWord = link.AlignWord;
    options.LinkBackSize = link.cboSize.text;
}

}  // namespace

void FillDialogChoices(Application& app, CompileOptions& options) {
    // A Failure from one of these loads leaves the function at once, with the later options not
    // filled in.
    FillBackground(app.background, options);
    FillTitles(app.pageTitles, options);
    FillMetaTexts(app.keywords, options);
    FillLinkBack(app.linkToMain, options);

    options.PageLanguage = app.PageLanguage;
    options.PageCharset = app.PageCharset;
    options.EffectsStyle = app.EffectsStyle;
    options.BodyLinkAttributes = app.BodyLinkAttributes;
    options.StyleSheetLink = app.StyleSheetLink;
    options.CustomHeaderText = app.CustomHeaderText;
    options.CustomFooterText = app.CustomFooterText;
    options.HomePageAddress = app.configuration().HomePageAddress;
    options.ProductPageAddress = app.configuration().ProductPageAddress;
}

}  // namespace quillpress
