// The option dialogs: what each load step shows, which step saves, which only hides, and what
// the close box drops.

#include <gtest/gtest.h>

#include <filesystem>

#include "ui/UiFixture.h"

namespace quillpress::testing {
namespace {

using Dialogs = UiFixture;

// ---- effects -----------------------------------------------------------------------------------

TEST_F(Dialogs, EffectsTextsFollowTheControls) {
    // Start brings up the whole program on the scripted toolkit with nothing stored, so the dialog
    // is already loaded here although it was never shown.
    Application& a = Start();
    frmEffects& fx = a.effects;
    EXPECT_EQ(fx.Caption, "Rollover and Hyperlink Effects");
    EXPECT_EQ(fx.cboFont.items, ui.fonts);
    for (const ColourSwatch* s : {&fx.lblHyperlink, &fx.lblActive, &fx.lblFollowed, &fx.lblRColor})
        EXPECT_EQ(s->caption, "Default");

    // One row changes some controls and names the two texts that must follow. The style text and
    // the body attributes are checked separately because different controls feed them.
    struct Case {
        const char* why;
        std::function<void()> change;
        std::string style, attributes;
    };
    // The default rollover colour is 255, with red in the lowest byte, which is written as
    // #FF0000. Rows with the rollover on share this opening, so each lists just what follows the
    // colour.
    const std::string head = "<style fprolloverstyle>A:hover {color: #FF0000; ";
    const Case cases[] = {
        {"defaults", [] {}, head + "text-decoration: none; }</style>", ""},
        {"bold italic: italic early, bold last",
         [&] {
             // The wanted text pins the order of the parts: italic comes right after the colour,
             // bold comes last behind text-decoration, and no semicolon follows bold. A comparison
             // of whole strings catches a part that moves.
             fx.cboStyle.text = "Bold Italic";
             fx.chkAllCaps.value = 1;
         },
         head + "font-style: italic; text-transform: uppercase; text-decoration: none; font-weight: bold "
                "}</style>",
         ""},
        {"a style in lower case adds nothing", [&] { fx.cboStyle.text = "bold italic"; },
         head + "text-decoration: none; }</style>", ""},
        {"font, typed size, underline, small caps",
         [&] {
             // Type enters a size as text instead of picking a list entry, and it must reach the
             // style unchanged. Underline takes the place of "text-decoration: none" rather than
             // being added to it, and small caps follow it.
             fx.cboFont.Select(0);
             fx.cboSize.Type("1.3em");
             fx.chkUnderline.value = 1;
             fx.chkSmallCaps.value = 1;
         },
         head + "font-family: Arial; font-size: 1.3em; text-decoration: underline; font-variant: small-caps; "
                "}</style>",
         ""},
        {"rollover off empties the style whatever else is set",
         [&] {
             // Underline is set first to show that it counts for nothing once the rollover is off:
             // the result is an empty text, not an empty style element.
             fx.chkUnderline.value = 1;
             fx.chkRollover.value = 0;
         },
         "", ""},
        {"only the active colour chosen: two blanks after <body",
         [&] {
             // Colours hold red in the lowest byte, so 0x0C0B0A is red 0A, green 0B and blue 0C,
             // written as #0A0B0C. Three different bytes make a swapped order show up.
             ui.chooseColour(0x0C0B0A);
             fx.cmdActive_Click();
         },
         head + "text-decoration: none; }</style>", "<body  alink=\"#0A0B0C\""},
        {"cancelled choice still counts as chosen",
         [&] {
             // An answer of nullopt stands for a cancelled chooser. The two links still enter the
             // attributes, with their default colours #0000FF and #7F007F, because the click
             // itself marks them as chosen.
             ui.chooseColour(std::nullopt);
             fx.cmdHyperlink_Click();
             ui.chooseColour(std::nullopt);
             fx.cmdFollowed_Click();
         },
         head + "text-decoration: none; }</style>", "<body link=\"#0000FF\" vlink=\"#7F007F\""},
    };
    // The rows run on one dialog, so each has to start from the defaults. Without the reset, the
    // all caps of the second row would still be set in the third, which expects no uppercase.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::int16_t defaults = 1;
        fx.SetDefaultHyperlinkColors(defaults);
        c.change();
        // Changing a control's value directly runs no handler here, so the texts are rebuilt by an
        // explicit call before they are compared.
        fx.Effects();
        EXPECT_EQ(a.state.EffectsStyle, c.style);
        EXPECT_EQ(a.state.BodyLinkAttributes, c.attributes);
    }
}

// Shows the dialog twice. The first showing ends by the close box and must leave no setting
// behind; the second ends by Close and must save. What the first one did to the shared state texts
// is checked in between.
TEST_F(Dialogs, EffectsCloseSavesAndTheCloseBoxDrops) {
    Application& a = Start();
    frmEffects& fx = a.effects;
    // The script runs while the dialog is open, inside the cmdEffects_Click call further down, and
    // serves one showing. It therefore has to be registered before the click and again for the
    // next showing.
    ui.whenShown("frmEffects", [&](Window&) {
        ui.chooseColour(0x00FF00);
        fx.cmdRollover_Click();  // the rollover colour goes into the style at once
        EXPECT_NE(a.state.EffectsStyle.find("#00FF00"), std::string::npos);
        fx.cboStyle.Select(1);
        fx.closeBox();
    });
    a.main.cmdEffects_Click();
    EXPECT_FALSE(fx.isLoaded());
    EXPECT_NE(a.state.EffectsStyle.find("#00FF00"), std::string::npos) << "the texts keep their last value";
    // The helper gives "<missing>" for a key that is not in the store, so this tells a dropped
    // colour from one saved with its default value.
    EXPECT_EQ(stored("lblRColor"), "<missing>");

    ui.whenShown("frmEffects", [&](Window&) {
        EXPECT_EQ(fx.lblRColor.backColour, 255) << "loaded anew from the settings";
        EXPECT_EQ(fx.cboStyle.text, "Regular");
        fx.cboStyle.Select(1);
        ui.chooseColour(0x00FF00);
        fx.cmdHyperlink_Click();
        fx.cmdClose_Click();
    });
    a.main.cmdEffects_Click();
    // Close hides the dialog but keeps it loaded, so its controls hold their values; the close box
    // above unloaded it.
    EXPECT_TRUE(fx.isLoaded());
    EXPECT_FALSE(fx.isShown());
    EXPECT_EQ(stored("cboStyle"), "Bold");
    // Colours are stored as decimal numbers: 0x00FF00 is 65280.
    EXPECT_EQ(stored("lblHyperlink"), "65280");
    EXPECT_EQ(stored("chkRollover"), "1");
    // Close also writes controls that nobody touched, here the font and the rollover box, with the
    // values they had after loading.
    EXPECT_EQ(stored("cboFont"), "Default Font");
    EXPECT_EQ(a.state.BodyLinkAttributes, "<body link=\"#00FF00\"");
    EXPECT_NE(a.state.EffectsStyle.find("font-weight: bold"), std::string::npos);
}

// Restoring the defaults changes just the controls on the dialog. Until it is closed with Close,
// neither the shared texts nor the store follow, so leaving by the close box undoes the restore.
TEST_F(Dialogs, EffectsRestoreDefaultsThenCloseBoxLeavesTextsAndSettings) {
    // The settings must be in the store before Start, because start-up loads this dialog and reads
    // them then.
    Store(store, "lblActive", "65280");
    Store(store, "chkRollover", "0");
    Application& a = Start();
    frmEffects& fx = a.effects;
    // The swatch says "Default" while it has its default colour; 65280 differs from the default
    // 255, so the caption is empty.
    EXPECT_EQ(fx.lblActive.caption, "");
    const std::string style = a.state.EffectsStyle, attributes = a.state.BodyLinkAttributes;
    // With the rollover off the style is empty, yet the body attributes are still made from the
    // stored active colour: the rollover box governs the style alone.
    EXPECT_EQ(style, "");
    EXPECT_EQ(attributes, "<body  alink=\"#00FF00\"");

    // The answer is queued under the title of the question before the click that asks it. No must
    // leave the stored colour 65280 in the swatch.
    ui.answer("Confirm Restore Defaults", Answer::No);
    fx.cmdRestoreDefaults_Click();
    EXPECT_EQ(fx.lblActive.backColour, 65280);
    ui.answer("Confirm Restore Defaults", Answer::Yes);
    fx.cmdRestoreDefaults_Click();
    EXPECT_EQ(ui.lastMessage().text, "Are you sure?");
    EXPECT_EQ(fx.lblActive.backColour, 255);
    EXPECT_EQ(fx.lblActive.caption, "Default");
    fx.closeBox();
    EXPECT_EQ(a.state.EffectsStyle, style);
    EXPECT_EQ(a.state.BodyLinkAttributes, attributes);
    EXPECT_EQ(stored("lblActive"), "65280");
    EXPECT_EQ(stored("chkRollover"), "0");
}

// ---- link back ----------------------------------------------------------------------------------

TEST_F(Dialogs, LinkBackLoadsSavesAndDropsByStep) {
    // Nothing is stored under the link-back keys, so the checks that follow describe the defaults:
    // centred, size 3.
    Application& a = Start();
    frmLinkToMAin& link = a.linkToMain;
    EXPECT_EQ(link.txtLinkToMain.text, "Main Index: %bible%");
    EXPECT_TRUE(link.OCenter.value);
    EXPECT_EQ(link.AlignWord, "center");
    EXPECT_EQ(link.cboSize.text, "3");
    // The edit box shows its text in a point size that follows the chosen HTML size: 3 gives 11
    // here and 7 gives 15 below, eight more in both cases.
    EXPECT_EQ(link.txtLinkToMain.fontSize, 11);
    EXPECT_EQ(link.txtLinkToMainOK.text, "") << "the preview waits for Refresh";
    EXPECT_FALSE(link.txtBackToString.text.empty());

    // Alignment and size are saved at the click; the text only by Close.
    SelectOption(link.ORight, {&link.OLeft, &link.OCenter, &link.ORight});
    link.ORight_Click();
    EXPECT_EQ(stored("LCR"), "3");
    EXPECT_EQ(link.txtLinkToMainOK.alignment, TextAlignment::Right);
    // The list counts from 0 and its sizes from 1, so entry 6 is size "7".
    link.cboSize.Select(6);
    link.cboSize_Click();
    EXPECT_EQ(stored("LinkBackSize"), "7");
    EXPECT_EQ(link.txtLinkToMain.fontSize, 15);

    // Refresh fills in the placeholders for the preview and for the link's HTML. The book is
    // Genesis because that is the start book selected at start-up.
    link.txtLinkToMain.text = "Back to %bible% %bk%";
    link.cmdRefresh_Click();
    EXPECT_EQ(link.txtLinkToMainOK.text, "Back to Tiny English, Revised Genesis");
    EXPECT_NE(link.txtBackToString.text.find("Back to Tiny English, Revised"), std::string::npos)
        << link.txtBackToString.text;
    // Refresh works on the preview alone; the text reaches the store when Close is clicked.
    EXPECT_EQ(stored("LinkToMain"), "<missing>");

    link.closeBox();
    EXPECT_FALSE(link.isLoaded());
    EXPECT_EQ(stored("LinkToMain"), "<missing>");
    // The compile's rebuild of the link loads the dialog anew from the settings.
    a.main.RebuildLinkBack();
    EXPECT_TRUE(link.isLoaded());
    // The typed text is gone because it was never saved, while the right alignment is back because
    // its click had stored "3".
    EXPECT_EQ(link.txtLinkToMain.text, "Main Index: %bible%");
    EXPECT_TRUE(link.ORight.value);

    link.txtLinkToMain.text = "Index";
    link.cmdClose_Click();
    EXPECT_EQ(stored("LinkToMain"), "Index");
    EXPECT_TRUE(link.isLoaded());
}

// The stored alignment is a number and 3 means right; 7 matches no button. The dialog still loads,
// and the link is built with an empty align value instead of falling back to the centre.
TEST_F(Dialogs, LinkBackWithAnUnknownAlignmentSelectsNothing) {
    Store(store, "LCR", "7");
    Application& a = Start();
    frmLinkToMAin& link = a.linkToMain;
    EXPECT_FALSE(link.OLeft.value || link.OCenter.value || link.ORight.value);
    EXPECT_EQ(link.AlignWord, "");
    EXPECT_NE(link.txtBackToString.text.find("align=\"\""), std::string::npos) << link.txtBackToString.text;
}

// ---- background ---------------------------------------------------------------------------------

TEST_F(Dialogs, BackgroundImageAndWatermark) {
    // The dialog is used without being shown: start-up has loaded it, so its handlers can be
    // called directly.
    Application& a = Start();
    frmBackground& bg = a.background;
    EXPECT_EQ(bg.txtImagepath.text, "No Image Selected");
    EXPECT_EQ(bg.chkWaterMark.value, 0);

    // A cancelled file chooser must leave both the box and the store as they were.
    ui.chooseFile(std::nullopt);
    bg.cmdImageName_Click();
    // The filter is compared character by character, including the blanks around some of the
    // patterns.
    EXPECT_EQ(ui.fileFilters.back(),
              "*.gif - Compuserve GIF|*.gif| *.bmp - Windows Bitmap| *.bmp | *.* - All Files| *.*");
    EXPECT_EQ(bg.txtImagepath.text, "No Image Selected");
    EXPECT_EQ(stored("BackImage"), "<missing>");

    // Just the file name is kept, without its folder. That fits the note on this dialog, which
    // asks for the image to lie in the same folder as the finished pages.
    ui.chooseFile("/home/someone/pictures/paper.gif");
    bg.cmdImageName_Click();
    EXPECT_EQ(bg.txtImagepath.text, "paper.gif");
    EXPECT_EQ(stored("BackImage"), "paper.gif");

    // The helper flips the box before it calls the handler, as a user's click would, so the
    // handler finds the new value and saves it at once.
    Click(bg.chkWaterMark, [&] { bg.chkWaterMark_Click(); });
    EXPECT_EQ(stored("WaterMark"), "1");
    Click(bg.chkWaterMark, [&] { bg.chkWaterMark_Click(); });
    EXPECT_EQ(stored("WaterMark"), "0");

    bg.txtImagepath.text = "typed.png";
    bg.closeBox();
    EXPECT_EQ(stored("BackImage"), "paper.gif") << "the close box does not save a typed name";
    CompileOptions options;
    // FillRest needs values from this dialog, which the close box has just unloaded. It loads it
    // again from the settings, so the typed name is lost and the stored one is used.
    a.main.FillRest(options);
    EXPECT_EQ(options.BackImage, "paper.gif") << "the compile loads the dialog anew";

    bg.txtImagepath.text = "typed.png";
    bg.cmdClose_Click();
    EXPECT_EQ(stored("BackImage"), "typed.png");
    EXPECT_TRUE(bg.isLoaded());
}

// ---- custom header and footer -------------------------------------------------------------------

TEST_F(Dialogs, CustomTextRoundTripsThroughItsFile) {
    // The file has to exist before Start, because start-up loads the dialog and takes the header
    // text from it.
    programFolder.Write("CustomHeader.txt", "<p>Header</p>\r\n");
    Application& a = Start();
    frmCustomHeader& header = a.customHeader;
    frmCustomizeFooter& footer = a.customFooter;
    // Loading drops the CR LF at the end of the file and saving adds one. The two must stay in
    // balance, or the file would grow or shrink by a line end at each save.
    EXPECT_EQ(header.Text1.text, "<p>Header</p>");
    EXPECT_EQ(a.state.CustomHeaderText, "<p>Header</p>");
    EXPECT_EQ(footer.Text1.text, "");
    EXPECT_EQ(a.state.CustomFooterText, "");
    EXPECT_EQ(header.Label1.caption,
              "NOTE:\r\nThe custom header must ONLY include the HTML source between the BODY tags.\r\n"
              "Any other HTML will cause the header to interfere with the rest of the page.");
    EXPECT_EQ(footer.Caption, "Custom Footer - Paste HTML Code here.");

    ui.whenShown("frmCustomHeader", [&](Window&) { header.Command1_Click(); });
    a.main.cmdCustomHeader_Click();
    EXPECT_EQ(programFile("CustomHeader.txt"), "<p>Header</p>\r\n") << "an unchanged text round-trips";

    ui.whenShown("frmCustomizeFooter", [&](Window&) { footer.cmdDone_Click(); });
    a.main.cmdCustomFooter_Click();
    EXPECT_EQ(programFile("CustomFooter.txt"), "\r\n") << "an empty box writes only CR LF";

    // The close box saves the file but the pages of this run keep the old text.
    ui.whenShown("frmCustomHeader", [&](Window&) {
        // Unlike the option dialogs above, this dialog saves on its close box too. The difference
        // lies in the shared state: the text for the pages is taken over by the Command1 button
        // and not by the close box.
        header.Text1.text = "<b>new</b>";
        header.closeBox();
    });
    a.main.cmdCustomHeader_Click();
    EXPECT_FALSE(header.isLoaded());
    EXPECT_EQ(programFile("CustomHeader.txt"), "<b>new</b>\r\n");
    EXPECT_EQ(a.state.CustomHeaderText, "<p>Header</p>");

    ui.whenShown("frmCustomHeader", [&](Window&) {
        // The close box unloaded the dialog, so this showing reads the file again and finds the
        // text saved by the previous one.
        EXPECT_EQ(header.Text1.text, "<b>new</b>");
        header.Command1_Click();
    });
    a.main.cmdCustomHeader_Click();
    EXPECT_EQ(a.state.CustomHeaderText, "<b>new</b>");
}

TEST_F(Dialogs, CustomTextThatCannotBeSavedIsReported) {
    Application& a = Start();
    frmCustomizeFooter& footer = a.customFooter;
    // A folder where the file should be: the file cannot be replaced, whoever runs the test.
    std::filesystem::create_directory(programFolder.path() / "CustomFooter.txt");
    // Whether the dialog is still shown after Done can be seen just from within the script, as the
    // close box ends the showing right afterwards. The flag carries the answer out.
    bool stillShown = false;
    ui.whenShown("frmCustomizeFooter", [&](Window&) {
        footer.Text1.text = "<p>new</p>";
        footer.cmdDone_Click();
        stillShown = footer.isShown();
        footer.closeBox();
    });
    a.main.cmdCustomFooter_Click();
    // Done and the close box each try to save, so the failure is reported twice under the same
    // label.
    EXPECT_EQ(ui.reportLabels(), (std::vector<std::string>{"Unload_Form", "Unload_Form"}));
    EXPECT_NE(ui.reports[0].find("Extra Info   : \r\nCustomFooter.txt"), std::string::npos);
    EXPECT_TRUE(stillShown) << "after Done the dialog stays open";
    EXPECT_FALSE(footer.isLoaded()) << "after the close box it closes anyway";
    // The text is taken over for the pages of this run even though the file could not be written.
    EXPECT_EQ(a.state.CustomFooterText, "<p>new</p>");
}

// ---- page titles and META tags -----------------------------------------------------------------

TEST_F(Dialogs, TitlesPreviewAtEachKeyAndSaveOnRefreshOrClose) {
    // Before any key is pressed the previews hold fixed sample texts with their placeholders still
    // in them; these are not made from the two templates.
    Application& a = Start();
    frmPAgeTitles& titles = a.pageTitles;
    EXPECT_EQ(titles.txtPrevIndex.text, "Read the %bible% Online.");
    EXPECT_EQ(titles.txtPrevOther.text, "Read the %bible% online -  %book% Chapter %chap% : %vs%.");

    titles.txtIndex_html.text = "Read %bible%";
    // One key renews both previews, so the second changes although its template was not touched.
    // In it, %ch%:%vs% becomes "1:1-3", the first chapter of Genesis with its three verses.
    titles.Form_KeyUp();
    EXPECT_EQ(titles.txtPrevIndex.text, "Read Tiny English, Revised");
    EXPECT_EQ(titles.txtPrevOther.text, "FREE Online Tiny English, Revised. Genesis Chapter 1:1-3.");
    EXPECT_EQ(stored("index_html"), "<missing>");

    titles.cmdCheck_Click();
    // Refresh saves both templates, the untouched one with its default text.
    EXPECT_EQ(stored("index_html"), "Read %bible%");
    EXPECT_EQ(stored("PageTitles"), "FREE Online %bible%. %bk% Chapter %ch%:%vs%.");

    // An empty template gives an empty preview. It must not be saved by the preview or by the
    // close box, or the pages would have no title.
    titles.txtPageTitles.text = "";
    titles.Form_KeyUp();
    EXPECT_EQ(titles.txtPrevOther.text, "");
    titles.closeBox();
    EXPECT_EQ(stored("PageTitles"), "FREE Online %bible%. %bk% Chapter %ch%:%vs%.");
    // The compile loads the closed dialog again. The page title comes from the store and not from
    // the emptied box, and the index title is the one Refresh saved.
    CompileOptions options;
    a.main.FillRest(options);
    EXPECT_EQ(options.PageTitleTemplate, "FREE Online %bible%. %bk% Chapter %ch%:%vs%.");
    EXPECT_EQ(options.IndexTitleTemplate, "Read %bible%");

    a.pageTitles.txtPageTitles.text = "%bk% %ch%";
    a.pageTitles.cmdClose_Click();
    EXPECT_EQ(stored("PageTitles"), "%bk% %ch%");
}

// In contrast to the page titles, where the Refresh button saves, the same button on this dialog
// just previews. Close is the step that writes, and it writes four keys at once.
TEST_F(Dialogs, MetaPreviewsNeverSaveAndCloseSavesAllFour) {
    Application& a = Start();
    frmKeywords& meta = a.keywords;
    EXPECT_EQ(meta.txtKeywordsOKI.text, "");
    // The previews take the name of the Bible from the main window's box, so changing that box is
    // enough to see the new name in them.
    a.main.txtBibleSel.text = "KJV";
    meta.cmdCheck_Click();
    // An rfind from position 0 that returns 0 means that the text starts with the given words; the
    // rest of the list is left open.
    EXPECT_EQ(meta.txtKeywordsOKI.text.rfind("KJV, Online Bible, Lumenstack, Quillpress, ", 0), 0u);
    EXPECT_EQ(meta.txtDescriptionOKI.text,
              "Read the KJV Online or make your own for your Website or PC. Click on link at bottom of page "
              "to find "
              "out how...");
    EXPECT_EQ(meta.txtDescriptionOK.text.rfind("Read the KJV Genesis 1:1-3 Online", 0), 0u);

    // The keyword text passes through as typed, with its double comma and uneven blanks; just the
    // placeholder is replaced.
    meta.txtKeyWords.text = "a, b,,c %bk%";
    meta.Form_KeyUp();
    EXPECT_EQ(meta.txtKeyWordsOK.text, "a, b,,c Genesis");
    // The one entry is the link-back size that start-up stores, so neither the button nor the key
    // has added anything.
    EXPECT_EQ(store.size(), 1u);

    meta.closeBox();
    // Loading by hand after the close box shows that the typed keywords were dropped: the box has
    // the default again.
    meta.Load();
    EXPECT_EQ(meta.txtKeyWords.text, keys::Keywords.missing);
    meta.txtKeyWords.text = "a, b";
    meta.cmdClose_Click();
    EXPECT_EQ(stored("Keywords"), "a, b");
    // The three texts that were not changed are stored as well, each with the default that its key
    // gives when nothing is stored.
    EXPECT_EQ(stored("KeywordsI"), keys::KeywordsI.missing);
    EXPECT_EQ(stored("Description"), keys::Description.missing);
    EXPECT_EQ(stored("DescriptionI"), keys::DescriptionI.missing);
}

// ---- help captions ------------------------------------------------------------------------------

TEST_F(Dialogs, HelpCaptionsAreTheirLinesJoinedByCrLf) {
    Application& a = Start();
    // Start-up leaves the encoding dialog unloaded, and its note is filled in by loading. Without
    // this call the last row would compare a caption that is not there yet.
    a.encoding.Load();
    const char* placeholders[] = {
        "There are four special DYNAMIC words you may use:",
        "",
        "1. %bible% - The name of the Bible e.g. 'NIV'. (Taken from 'Translations.txt' in "
        "..\\Lumenstack\\Sysdefs "
        "Folder),",
        "2. %bk% - The name of the Book. (Taken from BOOKS_*.TXT in \\..Lumenstack\\sysdefs\\ folder),",
        "3. %ch% - the Chapter number e.g. '1, 2, 3' etc.,",
        "4. %vs% - the Number of verses for the Chapter being indexed e.g. '1-35, 1-25, 1-12' etc."};
    std::string placeholderLines;
    // The line end goes in front of each line, so the block can be added straight after another
    // caption. The empty second entry then gives a blank line.
    for (const char* line : placeholders) placeholderLines += "\r\n" + std::string(line);

    struct Case {
        const char* why;
        // A reference to the control's own text, so the comparison reads the caption of the loaded
        // dialog. It is valid as long as the application object lives.
        const std::string& caption;
        std::string want;
    };
    const Case cases[] = {
        {"page titles", a.pageTitles.L1.caption,
         "The text you enter in the Command Area is the text that will be used for the TITLE of each page\r\n"
         "The TITLES are what you see in the search Engines. E.g. 'Read the ASV Online'" +
             placeholderLines},
        {"META tags", a.keywords.L1.caption,
         "The text you enter in the Command Area is the text that will be used for the META TAGS of each "
         "page:\r\n"
         "1. The DESCRIPTION you see in the search Engines beneath the title. E.g. 'Read the ASV Chapter 22 "
         "Online...'\r\n"
         "2. The KEYWORDS are the terms Search Engines use to find your site on the Internet and rank it "
         "(Select "
         "your keywords carefully as this will enhance your sites popularity! Remember to seperate terms "
         "with "
         "commas)" +
             placeholderLines},
        {"link back", a.linkToMain.L1.caption,
         "Enter the text which appears on the top of each page as a link \r\n"
         "which allows clicking back to the 'index.html' page\r\n"
         "The special symbol '%bible%' will be replaced with the current Bible"},
        {"background", a.background.Label1.caption,
         "NOTE: For Compilation purposes it does not matter where the image file is.\r\n"
         "However, once compiled, the image file must reside in the same folder as the HTML Pages\r\n\r\n"
         "Select an image or type it's name in the box below."},
        {"encoding note", a.encoding.l3.caption,
         "To add to the Languages or the Charset information click the 'ADD NEW' button or you may edit the "
         "files "
         "called\r\n"
         "LANG.TXT and ENC.TXT respectively (found in the same folder as Quillpress.exe)\r\n"
         "NOTE: You must enter the new data the same as in the file WITH COMMAS AND QUOTATION MARKS.\r\n"
         "e.g. \"big5\",\"(Traditional Chinese - Big 5)\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.caption, c.want);
    }
}

// ---- error window -------------------------------------------------------------------------------

TEST_F(Dialogs, OnlyTheFirstReportOfARunBeeps) {
    // The application is made but not started: reporting must work before start-up has loaded any
    // window, since start-up itself can fail.
    Application& a = MakeApp();
    a.reporter().ReportError(Failure(53), "GetLang", "");
    a.reporter().ReportError(Failure(53), "GetLang", "again");
    EXPECT_EQ(ui.count("beep"), 2);
    ASSERT_EQ(ui.reports.size(), 2u);
    EXPECT_EQ(a.errorWindow.Caption, "An Error has ocurred.");
    // The window holds the latest report alone; the second text replaces the first.
    EXPECT_EQ(a.errorWindow.txtErr.text, ui.reports[1]);
    EXPECT_NE(
        ui.reports[1].find("If the error persists, please report it at: https://quillpress.example/support/"),
        std::string::npos);
    EXPECT_FALSE(a.errorWindow.isShown());
}

}  // namespace
}  // namespace quillpress::testing
