// The main window: start-up, the enabling rules, the check boxes and options, the sample text,
// closing and Restore ALL Defaults, driven the way a user drives them.

#include <gtest/gtest.h>

#include <functional>

#include "platform/FileSystem.h"
#include "ui/UiFixture.h"

namespace quillpress::testing {
namespace {

// Removes one slash from the end, so "/tmp/" becomes "/tmp". A lone "/" is kept, as removing it
// would leave no folder at all.
std::string WithoutFinalSlash(std::string folder) {
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// Ends in "/" because the expected paths are made by adding the rest directly, as in Host +
// "Modules/Bible/TINY.TXT".
const std::string Host = std::string(QUILLPRESS_TEST_DATA) + "/host/";

using MainWindow = UiFixture;

// With an empty store the program must come up without a report, show its main window and hold
// usable values throughout. Other tests rely on the defaults that are pinned here.
TEST_F(MainWindow, FirstRunShowsEveryDefault) {
    Application& a = Start();
    frmMain& main = a.main;

    // The text after the check is evaluated just when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(ui.reports.empty()) << ui.reports.front();
    EXPECT_TRUE(ui.saw("main:frmMain"));
    EXPECT_TRUE(main.isShown());
    EXPECT_EQ(main.Caption, "Lumenstack HTML Bible Compiler Ver 5.0.3");

    // The extra parentheses around the vector keep the preprocessor from taking the commas between
    // the braces as separate macro arguments.
    EXPECT_EQ(main.cboBibleName.items, (std::vector<std::string>{"Tiny English, Revised", "Second Sample"}));
    EXPECT_EQ(main.cboBibleName.listIndex, 0);
    EXPECT_EQ(main.txtBibleSel.text, "Tiny English, Revised");
    EXPECT_EQ(main.txtFilename.text, Host + "Modules/Bible/TINY.TXT");
    // The box says BOOKS.TXT although the list of languages below does not contain that name.
    EXPECT_EQ(main.cboLang.text, "BOOKS.TXT");
    EXPECT_EQ(main.cboLang.items,
              (std::vector<std::string>{"BOOKS_German.txt", "BOOKS_Short.txt", "books_spanish.TXT"}));
    ASSERT_EQ(main.cboStartBook.items.size(), 66u);
    // The range covers the whole Bible: the lists count from 0, so the last of 66 books has index
    // 65.
    EXPECT_EQ(main.cboStartBook.listIndex, 0);
    EXPECT_EQ(main.cboStartBook.text, "Genesis");
    EXPECT_EQ(main.cboEndBook.listIndex, 65);
    EXPECT_EQ(a.state.BookChapters[1], 3);
    EXPECT_EQ(a.state.BookChapters[3], 1);

    EXPECT_EQ(a.state.OutputFolder, CurrentFolder());
    EXPECT_EQ(main.txtOutputPath.text, CurrentFolder());
    EXPECT_EQ(main.Drive1.drive, "/");
    // No start-up step fills this box, so it still has the control's own name as its text.
    EXPECT_EQ(main.txthttpRoot.text, "txthttpRoot");

    EXPECT_EQ(a.state.LinkAlignment, "Left");
    EXPECT_TRUE(main.optAlignLeft.value);
    EXPECT_FALSE(main.OptAlignCenter.value || main.OptAlignJust.value);
    EXPECT_EQ(main.chkUseNames.value, 1);
    for (const CheckBox* off : {&main.chkCSS, &main.chkBack, &main.chkUse83, &main.chkDoubleSpace})
        EXPECT_EQ(off->value, 0) << off->caption;
    // The rules that switch controls off depend on the stylesheet and the background boxes. Both
    // are off, so everything they govern must be enabled.
    for (bool enabled : {main.chkBack.enabled, main.txtSample.enabled, main.cmdBackColour.enabled,
                         main.cmdForeColour.enabled, main.cmdFont.enabled, main.Frame3.enabled,
                         main.cmdEffects.enabled, main.OptAlignJust.enabled})
        EXPECT_TRUE(enabled);

    EXPECT_EQ(main.Sb.panels[1], "Language: en-us");
    EXPECT_EQ(main.Sb.panels[2], "Charset: windows-1252");
    // The foreground is 8389122, or 0x800202. Red is the lowest byte, so it reads 02, 02, 80. The
    // font of 12 points is shown as size 3.
    EXPECT_EQ(main.txtSample.text,
              "Sample Text [Font:  Verdana]\r\n[Fontsize:3] [Format: None]\r\n[Foreground:#020280#]\r\n"
              "[Background:#FFFFFF#]");
    EXPECT_EQ(a.state.StyleSheetLink, "<link rel=\"STYLESHEET\" type=\"text/css\" href=\"default.css\">");

    // Every dialog but the encoding dialog is preloaded, so its values exist.
    for (const Window* w : {static_cast<Window*>(&a.effects), static_cast<Window*>(&a.linkToMain),
                            static_cast<Window*>(&a.background), static_cast<Window*>(&a.customHeader),
                            static_cast<Window*>(&a.customFooter), static_cast<Window*>(&a.pageTitles),
                            static_cast<Window*>(&a.keywords)}) {
        EXPECT_TRUE(w->isLoaded()) << w->name();
        EXPECT_FALSE(w->isShown()) << w->name();
    }
    // This dialog loads at its first showing or when it is asked to, so the page language and
    // charset in the status bar must come from another place than its controls.
    EXPECT_FALSE(a.encoding.isLoaded());
    EXPECT_EQ(a.state.EffectsStyle,
              "<style fprolloverstyle>A:hover {color: #FF0000; text-decoration: none; }</style>");
    EXPECT_EQ(a.state.BodyLinkAttributes, "");

    // Start-up only reads, but for the link-back size its dialog saves at every load.
    EXPECT_EQ(store.size(), 1u);
    EXPECT_EQ(stored("LinkBackSize"), "3");
}

// The values stored here differ from the defaults, so a setting that is not read shows up as a
// default.
TEST_F(MainWindow, RestoresTheSavedChoices) {
    // Two keys hold an alignment, and they are given different values to show which one counts:
    // Index_Alignment selects the button, not alignmentLR.
    Store(store, "Index_Alignment", "Justify");
    Store(store, "alignmentLR", "Center");
    Store(store, "FontBold", "True");
    Store(store, "chkBack", "1");
    Store(store, "chkUseNames", "0");
    Store(store, "Use83", "1");
    Store(store, "Charset", "utf-8 (Unicode UTF-8)");
    Store(store, "cboLang", "BOOKS_German.txt");
    Application& a = Start();
    frmMain& main = a.main;

    EXPECT_TRUE(ui.reports.empty());
    EXPECT_TRUE(main.OptAlignJust.value);
    EXPECT_FALSE(main.OptAlignCenter.value);
    EXPECT_EQ(a.state.LinkAlignment, "Justify");
    // Skips the first line of the sample, then takes the 29 characters of the second: 27 for the
    // two brackets and the blank between them, and 2 for the line end.
    EXPECT_EQ(main.txtSample.text.substr(main.txtSample.text.find("\r\n") + 2, 29),
              "[Fontsize:3] [Format: Bold]\r\n");
    EXPECT_EQ(main.chkBack.value, 1);
    EXPECT_TRUE(main.chkBack.enabled);         // the enabling rules settle it at the end
    EXPECT_FALSE(main.cmdBackColour.enabled);  // while a background image is used
    EXPECT_EQ(main.chkUseNames.value, 0);
    EXPECT_EQ(main.chkUse83.value, 1);
    EXPECT_EQ(main.Sb.panels[2], "Charset: utf-8");
    EXPECT_EQ(main.cboLang.text, "BOOKS_German.txt");
    // The name of the first book comes from the chosen language file, so it is no longer the
    // English one.
    EXPECT_NE(main.cboStartBook.text, "Genesis");
}

// A stored output folder that does not exist stops start-up halfway. The user still gets the
// window, in the state reached so far, and the controls handled by later steps keep their initial
// values.
TEST_F(MainWindow, StartUpFailureReportsAndShowsTheWindowAsReached) {
    Store(store, "Dir1", "/no/such/folder/any/more");
    Application& a = Start();

    ASSERT_EQ(ui.reportLabels(), (std::vector<std::string>{"Form Load - MAIN"}));
    // The extra information is the file of the Bible, which was set before the folder step and is
    // not the cause of the failure.
    EXPECT_NE(ui.reports[0].find("Extra Info   : \r\n" + Host + "Modules/Bible/TINY.TXT\r\n"),
              std::string::npos);
    EXPECT_TRUE(a.main.isShown());
    // Nothing after the folder step ran.
    EXPECT_EQ(a.main.cboBibleName.listIndex, -1);
    EXPECT_FALSE(a.effects.isLoaded());
    EXPECT_FALSE(a.customHeader.isLoaded());
    // The sample was never written, so the box still has the control's name as its text.
    EXPECT_EQ(a.main.txtSample.text, "txtSample");
    EXPECT_EQ(a.main.Sb.panels[1], "");
}

// The one translation in the list has no module file in this folder, so the list of Bibles stays
// empty and selecting its first entry fails.
TEST_F(MainWindow, NoUsableTranslationFailsAtTheSelection) {
    TempFolder host;
    host.Write("Sysdefs/Translations.txt", "1,0,\"Gone\",\"GONE\"\r\n");
    host.Write("Sysdefs/BOOKS.TXT", ReadFile(Host + "Sysdefs/BOOKS.TXT"));
    // The program finds the host's folders through these two settings. They must be changed before
    // Start, which reads them.
    hostStore.Write(HostApplication, HostSection, "LumenstackPath", host.folder());
    hostStore.Write(HostApplication, HostSection, "ModulePath", host.folder() + "Modules/");
    Application& a = Start();

    EXPECT_EQ(ui.reportLabels(), (std::vector<std::string>{"GetLang", "Form Load - MAIN"}));
    // With no translation selected the short name is empty, and the path ends in a bare ".TXT".
    EXPECT_NE(ui.reports[1].find("Extra Info   : \r\n" + host.folder() + "Modules/Bible/.TXT\r\n"),
              std::string::npos);
    EXPECT_EQ(a.main.cboBibleName.text, "cboBibleName");
    EXPECT_FALSE(a.pageTitles.isLoaded());
}

// These failures are worse than the ones above: the program ends before the main window is shown.
// Not even the link-back size, which a normal start stores, may be written.
TEST_F(MainWindow, StartUpFailuresThatEndTheProgramSaveNothing) {
    struct Case {
        const char* why;
        // Prepares the host's folder. A null function means that no host settings are written at
        // all.
        std::function<void(TempFolder&)> host;
        std::vector<std::string> reports;
        std::string lastTitle;
    };
    const Case cases[] = {
        {"no host settings: four failed readings of the lists",
         nullptr,
         {"GetLang", "Populate Combos", "Populate Combos", "Populate Combos", "Populate Combos"},
         "Path and/or file not found"},
        {"the first translation has no chapter index",
         [](TempFolder& host) {
             host.Write("Sysdefs/Translations.txt", "1,0,\"Lonely\",\"LONE\"\r\n");
             host.Write("Sysdefs/BOOKS.TXT", ReadFile(Host + "Sysdefs/BOOKS.TXT"));
             host.Write("Sysdefs/BOOKS_English.txt", ReadFile(Host + "Sysdefs/BOOKS.TXT"));
             // The module file exists, though empty, so the translation is accepted and start-up
             // gets as far as its chapter index, which is absent.
             host.Write("Modules/Bible/LONE.TXT", "");
         },
         {"Load Verse Count"},
         "File not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The rows need their own toolkit and stores. The fixture's stores could already hold host
        // settings, which the first row must not find.
        ScriptedToolkit toolkit;
        MemorySettingsStore programStore, host;
        TempFolder hostFolder;
        // An empty std::function converts to false; calling it would throw.
        if (c.host) {
            c.host(hostFolder);
            host.Write(HostApplication, HostSection, "LumenstackPath", hostFolder.folder());
            host.Write(HostApplication, HostSection, "ModulePath", hostFolder.folder() + "Modules/");
        }
        Application a(toolkit, programStore, host, programFolder.path().string());
        EXPECT_THROW(a.Start(), ProgramEnd);
        EXPECT_EQ(toolkit.reportLabels(), c.reports);
        EXPECT_EQ(toolkit.lastMessage().title, c.lastTitle);
        EXPECT_FALSE(toolkit.saw("main:frmMain"));
        EXPECT_EQ(programStore.size(), 0u);
    }
}

// Deliver is the outer frame around a handler: it turns a failure into a report under the given
// name and returns, so the program can take the next event.
TEST_F(MainWindow, AFailureEscapingAHandlerIsReportedAndTheProgramGoesOn) {
    Application& a = Start();
    // Start-up loaded the dialog. It has to be unloaded first, or the click would show it without
    // reading the bad colour.
    a.effects.closeBox();
    // A word where a colour number is expected makes the load fail.
    Store(store, "lblActive", "red");
    a.Deliver("cmdEffects_Click", [&] { a.main.cmdEffects_Click(); });
    EXPECT_EQ(ui.reportLabels(), (std::vector<std::string>{"cmdEffects_Click"}));
    EXPECT_NE(ui.reports[0].find("Error Number : 13"), std::string::npos);
    EXPECT_FALSE(a.effects.isLoaded()) << "the next use tries the load again";
    Store(store, "lblActive", "255");
    // Set just for the second attempt, because the first one fails while loading and never shows
    // the dialog.
    ui.whenShown("frmEffects", [&](Window&) { a.effects.cmdClose_Click(); });
    a.Deliver("cmdEffects_Click", [&] { a.main.cmdEffects_Click(); });
    // Still the one report of the first attempt, so the second went through.
    EXPECT_EQ(ui.reports.size(), 1u);
    EXPECT_TRUE(a.effects.isLoaded());
}

// Answering No must cancel the closing altogether: the window stays, typed text is kept and
// nothing is written.
TEST_F(MainWindow, ConfirmExitNoKeepsEverything) {
    Application& a = Start();
    a.main.txthttpRoot.text = "index.html";
    ui.answer("Confirm Exit", Answer::No);
    a.main.closeBox();

    EXPECT_EQ(ui.lastMessage().text, "All settings will be saved.\r\nOK?");
    EXPECT_EQ(ui.lastMessage().icon, MessageIcon::Question);
    EXPECT_EQ(ui.lastMessage().buttons, MessageButtons::YesNo);
    EXPECT_TRUE(a.main.isShown());
    EXPECT_EQ(a.main.txthttpRoot.text, "index.html");
    EXPECT_EQ(store.size(), 1u);
}

// Compares the store with a complete list, so both a forgotten key and an extra one fail. The
// clicks before the exit change two values, to show that the exit saves the current state and not
// what was loaded.
TEST_F(MainWindow, ConfirmExitYesSavesExactlyTheExitKeysAndEnds) {
    Application& a = Start();
    frmMain& main = a.main;
    Click(main.chkDoubleSpace, [&] { main.chkDoubleSpace_Click(); });
    SelectOption(main.OptAlignCenter, {&main.optAlignLeft, &main.OptAlignCenter, &main.OptAlignJust});
    main.OptAlignCenter_Click();
    EXPECT_EQ(store.size(), 1u) << "nothing of these is saved at the click";

    ui.answer("Confirm Exit", Answer::Yes);
    // A try block is used instead of EXPECT_THROW because the exit status inside the exception is
    // checked as well.
    try {
        main.cmdClose_Click();
        FAIL() << "the program did not end";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exitStatus, 0);
    }
    // The font size is stored in points, 12, and not as the 3 that the sample shows; colours are
    // decimal, and the folder has no final slash. LinkBackSize is in the list although the start
    // wrote it and not the exit.
    const std::map<std::string, std::string> want{{"BackColor", "16777215"},
                                                  {"ForeColor", "8389122"},
                                                  {"Font", "Verdana"},
                                                  {"FontSize", "12"},
                                                  {"Use83", "0"},
                                                  {"FontBold", "False"},
                                                  {"FontItalic", "False"},
                                                  {"alignmentLR", "Center"},
                                                  {"chkDoubleSpace", "1"},
                                                  {"Drive1", "/"},
                                                  {"Dir1", WithoutFinalSlash(CurrentFolder())},
                                                  {"Index_Alignment", "Center"},
                                                  {"LinkBackSize", "3"}};
    for (const auto& [key, value] : want) EXPECT_EQ(stored(key), value) << key;
    // Each wanted key was found above, so equal sizes mean that there are no others.
    EXPECT_EQ(store.size(), want.size());
}

// "Diagonal" fits none of the three buttons, so none is selected. On exit the unknown word stays
// under its own key, and alignmentLR gets no value.
TEST_F(MainWindow, AnUnknownAlignmentIsNotCopiedToAlignmentLR) {
    Store(store, "Index_Alignment", "Diagonal");
    Application& a = Start();
    EXPECT_FALSE(a.main.optAlignLeft.value || a.main.OptAlignCenter.value || a.main.OptAlignJust.value);
    ui.answer("Confirm Exit", Answer::Yes);
    EXPECT_THROW(a.main.Form_QueryUnload(), ProgramEnd);
    EXPECT_EQ(stored("Index_Alignment"), "Diagonal");
    EXPECT_EQ(stored("alignmentLR"), "<missing>");
}

// Covers the overlap of two rules: the background colour button is off while the stylesheet is
// used and also while a background image is used. Turning one of them off must not enable it while
// the other still holds.
TEST_F(MainWindow, StylesheetClickFlipsOnceWithItsMessageAndEnabling) {
    Application& a = Start();
    frmMain& main = a.main;
    Click(main.chkBack, [&] { main.chkBack_Click(); });  // a background image is in use
    // Forgets the messages so far, so the count below belongs to the stylesheet click alone.
    ui.messages.clear();

    Click(main.chkCSS, [&] { main.chkCSS_Click(); });
    EXPECT_EQ(main.chkCSS.value, 1);
    EXPECT_EQ(stored("chkCSS"), "1");
    // Exactly one message shows that the click is handled once; a second pass of the handler would
    // flip the box back or repeat the message.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.lastMessage().title, "CSS file to be used");
    EXPECT_EQ(ui.lastMessage().text,
              "Cascading Style Sheet 'default.css' will be used.\r\nPlease customize as required.");
    EXPECT_EQ(ui.lastMessage().icon, MessageIcon::Information);
    for (bool enabled :
         {main.chkBack.enabled, main.txtSample.enabled, main.cmdBackColour.enabled,
          main.cmdForeColour.enabled, main.cmdFont.enabled, main.Frame3.enabled, main.OptAlignJust.enabled,
          main.optAlignLeft.enabled, main.OptAlignCenter.enabled, main.cmdEffects.enabled})
        EXPECT_FALSE(enabled);

    Click(main.chkCSS, [&] { main.chkCSS_Click(); });
    EXPECT_EQ(main.chkCSS.value, 0);
    EXPECT_EQ(stored("chkCSS"), "0");
    EXPECT_EQ(ui.messages.size(), 1u) << "turning it off shows nothing";
    for (bool enabled :
         {main.chkBack.enabled, main.txtSample.enabled, main.cmdForeColour.enabled, main.cmdFont.enabled,
          main.Frame3.enabled, main.OptAlignJust.enabled, main.cmdEffects.enabled})
        EXPECT_TRUE(enabled);
    EXPECT_FALSE(main.cmdBackColour.enabled) << "stays off while chkBack is on";

    // Without a background image the colour button comes back with the rest.
    Click(main.chkBack, [&] { main.chkBack_Click(); });
    // On and off once more, now with the image box off: the colour button is disabled by the
    // stylesheet alone and returns with it.
    Click(main.chkCSS, [&] { main.chkCSS_Click(); });
    EXPECT_FALSE(main.cmdBackColour.enabled);
    Click(main.chkCSS, [&] { main.chkCSS_Click(); });
    EXPECT_TRUE(main.cmdBackColour.enabled);
}

// The handler runs for both directions of the box, but just turning it on opens the dialog, so the
// count of showings stays at 1 after the second click.
TEST_F(MainWindow, BackgroundClickOpensTheDialogOnlyWhenTurnedOn) {
    Application& a = Start();
    frmMain& main = a.main;
    bool colourOffWhileOpen = false;
    ui.whenShown("frmBackground", [&](Window&) {
        // Read while the dialog is open: the button must be disabled before the dialog appears,
        // not when it returns.
        colourOffWhileOpen = !main.cmdBackColour.enabled;
        a.background.cmdClose_Click();
    });

    Click(main.chkBack, [&] { main.chkBack_Click(); });
    EXPECT_EQ(ui.count("show:frmBackground"), 1);
    EXPECT_TRUE(colourOffWhileOpen) << "off already while the image is chosen";
    EXPECT_FALSE(main.cmdBackColour.enabled);
    EXPECT_EQ(stored("chkBack"), "1");

    Click(main.chkBack, [&] { main.chkBack_Click(); });
    EXPECT_EQ(ui.count("show:frmBackground"), 1);
    EXPECT_TRUE(main.cmdBackColour.enabled);
    EXPECT_EQ(stored("chkBack"), "0");
}

// The names box is saved at its click, while the alignment goes into the shared state and waits
// for the exit.
TEST_F(MainWindow, BookNamesAndAlignmentClicks) {
    Application& a = Start();
    frmMain& main = a.main;
    Click(main.chkUseNames, [&] { main.chkUseNames_Click(); });
    EXPECT_EQ(stored("chkUseNames"), "0");

    // Clicking the button that is already selected changes nothing.
    SelectOption(main.optAlignLeft, {&main.optAlignLeft, &main.OptAlignCenter, &main.OptAlignJust});
    main.optAlignLeft_Click();
    EXPECT_EQ(a.state.LinkAlignment, "Left");
    SelectOption(main.OptAlignJust, {&main.optAlignLeft, &main.OptAlignCenter, &main.OptAlignJust});
    main.OptAlignJust_Click();
    EXPECT_EQ(a.state.LinkAlignment, "Justify");
    EXPECT_EQ(stored("Index_Alignment"), "<missing>");
}

// This box is not among the keys written at exit, so its click is the one place where it is saved.
TEST_F(MainWindow, ModernPagesBoxIsRestoredSavedAtEachClickAndWipedByRestoreAll) {
    Store(store, "ModernPages", "1");
    Application& a = Start();
    frmMain& main = a.main;
    EXPECT_EQ(main.chkModern.value, 1);
    EXPECT_EQ(main.chkModern.caption, "Use Modern Pages");
    EXPECT_TRUE(main.chkModern.enabled);
    EXPECT_FALSE(main.chkModern.tooltip.empty());

    Click(main.chkModern, [&] { main.chkModern_Click(); });
    EXPECT_EQ(stored("ModernPages"), "0");
    Click(main.chkModern, [&] { main.chkModern_Click(); });
    EXPECT_EQ(stored("ModernPages"), "1");

    ui.answer("Restore Factory Settings", Answer::Yes);
    // Restoring everything ends the program by an exception, so the store can be examined
    // afterwards.
    EXPECT_THROW(main.cmdRestoreAll_Click(), ProgramEnd);
    EXPECT_EQ(stored("ModernPages"), "<missing>");
}

// A missing key counts as on for this box, so off has to be stored as an explicit "0". After the
// wipe, a missing key means on again.
TEST_F(MainWindow, SearchBoxIsOnByDefaultSavedAtEachClickAndWipedByRestoreAll) {
    Application& a = Start();
    frmMain& main = a.main;
    EXPECT_EQ(main.chkSearch.value, 1) << "on when nothing is stored";
    EXPECT_EQ(main.chkSearch.caption, "Add Search");
    EXPECT_TRUE(main.chkSearch.enabled);

    Click(main.chkSearch, [&] { main.chkSearch_Click(); });
    EXPECT_EQ(stored("SiteSearch"), "0");
    CompileOptions options;
    // Fills the compile's options from the main window; the same object is filled twice to show
    // that the value is set in both directions.
    main.FillChoices(options);
    EXPECT_FALSE(options.SiteSearch);
    Click(main.chkSearch, [&] { main.chkSearch_Click(); });
    EXPECT_EQ(stored("SiteSearch"), "1");
    main.FillChoices(options);
    EXPECT_TRUE(options.SiteSearch);

    ui.answer("Restore Factory Settings", Answer::Yes);
    EXPECT_THROW(main.cmdRestoreAll_Click(), ProgramEnd);
    EXPECT_EQ(stored("SiteSearch"), "<missing>");
}

// The stylesheet takes over the size of the link, so the list is enabled at the first showing and
// disabled at the second. The choice is made when the dialog is opened.
TEST_F(MainWindow, LinkBackSizeListFollowsTheStylesheetOption) {
    Application& a = Start();
    frmMain& main = a.main;
    std::vector<bool> seen;
    // Notes the state of the list while the dialog is open and then closes it. It is registered
    // twice, since a script serves one showing.
    auto record = [&](Window&) {
        seen.push_back(a.linkToMain.cboSize.enabled);
        a.linkToMain.cmdClose_Click();
    };
    ui.whenShown("frmLinkToMAin", record);
    main.cmdLinkToMain_Click();
    Click(main.chkCSS, [&] { main.chkCSS_Click(); });
    ui.whenShown("frmLinkToMAin", record);
    main.cmdLinkToMain_Click();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// The HTML size is the point size less 9, rounded to a whole number with halves going to the even
// one: 10.5 gives 1.5 and then 2, 11.5 gives 2.5 and also 2.
TEST_F(MainWindow, SampleTextDescribesTheStyle) {
    Application& a = Start();
    SampleBox& sample = a.main.txtSample;
    struct Case {
        const char* why;
        float size;
        bool bold, italic;
        // Red is the lowest byte: 10 + 11 * 256 + 12 * 65536 gives 0A, 0B, 0C in the text.
        ColourValue fore;
        std::string line2, line3;
    };
    const Case cases[] = {
        {"size 9 is 0", 9, false, false, 8389122, "[Fontsize:0] [Format: None]", "[Foreground:#020280#]"},
        {"size 8 is -1", 8, false, false, 8389122, "[Fontsize:-1] [Format: None]", "[Foreground:#020280#]"},
        {"10.5 rounds to even 2", 10.5f, true, false, 8389122, "[Fontsize:2] [Format: Bold]",
         "[Foreground:#020280#]"},
        {"11.5 rounds to even 2", 11.5f, false, true, 8389122, "[Fontsize:2] [Format: Italic]",
         "[Foreground:#020280#]"},
        {"both styles have no brackets", 12, true, true, 10 + 11 * 256 + 12 * 65536,
         "[Fontsize:3] Format: BoldItalic", "[Foreground:#0A0B0C#]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        sample.FontSize = c.size;
        sample.FontBold = c.bold;
        sample.FontItalic = c.italic;
        sample.ForeColor = c.fore;
        // The style fields are set directly, so the text must be rebuilt by hand before it is
        // compared.
        a.main.MakeSampleText();
        EXPECT_EQ(sample.text, "Sample Text [Font:  Verdana]\r\n" + c.line2 + "\r\n" + c.line3 +
                                   "\r\n[Background:#FFFFFF#]");
    }
}

// Each chooser must open at the present value, and cancelling must not put an empty font or a
// black colour in its place.
TEST_F(MainWindow, ChoosersPresetAndCancelKeepsTheStyle) {
    Application& a = Start();
    frmMain& main = a.main;
    const std::string before = main.txtSample.text;

    ui.chooseFont(std::nullopt);
    main.cmdFont_Click();
    ASSERT_EQ(ui.presetFonts.size(), 1u);
    EXPECT_EQ(ui.presetFonts[0].name, "Verdana");
    EXPECT_EQ(ui.presetFonts[0].size, 12);
    ui.chooseColour(std::nullopt);
    main.cmdForeColour_Click();
    ui.chooseColour(std::nullopt);
    main.cmdBackColour_Click();
    // Each colour chooser opens at the colour it changes.
    EXPECT_EQ(ui.presetColours, (std::vector<ColourValue>{0x800202, 0xFFFFFF}));
    EXPECT_EQ(main.txtSample.text, before);

    // A size of 10.5 is shown as 2, since 1.5 rounds to the even number; both styles together drop
    // the brackets around the format.
    ui.chooseFont(FontChoice{"Arial", 10.5f, true, true});
    main.cmdFont_Click();
    ui.chooseColour(0x00FF00);
    main.cmdBackColour_Click();
    EXPECT_EQ(main.txtSample.text,
              "Sample Text [Font:  Arial]\r\n[Fontsize:2] Format: BoldItalic\r\n[Foreground:#020280#]\r\n"
              "[Background:#00FF00#]");
    EXPECT_EQ(store.size(), 1u) << "the style is saved at exit only";
}

// The name of the language file is stored before the file is read. A file that cannot be used
// therefore stays stored, even when the failure ends the program.
TEST_F(MainWindow, ChoosingALanguageSavesItAtOnceEvenWhenItCannotBeRead) {
    Application& a = Start();
    frmMain& main = a.main;
    main.cboLang.Select(0);  // BOOKS_German.txt
    main.cboLang_Click();
    EXPECT_EQ(stored("cboLang"), "BOOKS_German.txt");
    EXPECT_EQ(main.cboStartBook.items.size(), 66u);
    EXPECT_EQ(main.cboStartBook.listIndex, 0);
    EXPECT_EQ(main.cboEndBook.listIndex, 65);
    EXPECT_NE(main.cboStartBook.text, "Genesis");

    // One name short of the 66 books, so the reading fails although the file exists.
    main.cboLang.Select(1);  // BOOKS_Short.txt has 65 lines
    EXPECT_THROW(main.cboLang_Click(), ProgramEnd);
    EXPECT_EQ(stored("cboLang"), "BOOKS_Short.txt");
    // The program asks for the path four times before it gives up.
    EXPECT_EQ(ui.count("input:Enter Lumenstack Path"), 4);
}

// The changed drive is reported and the output folder stays as it was, so a compile would still
// write to a folder that exists.
TEST_F(MainWindow, ADriveThatIsNotReadyKeepsTheFolder) {
    ui.roots = {"/", "/no-such-mount-point"};
    Application& a = Start();
    frmMain& main = a.main;
    main.Drive1.drive = "/no-such-mount-point";
    main.Drive1_Change();
    EXPECT_EQ(ui.reportLabels(), (std::vector<std::string>{"Drive_Change"}));
    EXPECT_NE(ui.reports[0].find("Drive not Ready or Drive not Available."), std::string::npos);
    EXPECT_EQ(a.state.OutputFolder, CurrentFolder());

    TempFolder out;
    main.Dir1.path = out.path().string();
    // The output folder ends in "/" while the folder list gives its path without one, so the
    // handler has to add it.
    main.Dir1_Change();
    EXPECT_EQ(a.state.OutputFolder, out.folder());
    EXPECT_EQ(main.txtOutputPath.text, out.folder());
    main.Dir1.path = "/";
    main.Dir1_Change();
    EXPECT_EQ(a.state.OutputFolder, "/") << "a root gets no second slash";
}

TEST_F(MainWindow, HelpOpensAtTheFocusedControl) {
    Application& a = Start();
    // The help page opens at the name of the control that has the focus, so a name is enough here
    // and no real focus is needed.
    a.main.ActiveControl = "txthttpRoot";
    a.main.cmdHelp_Click();
    EXPECT_TRUE(ui.saw("help:txthttpRoot"));
    EXPECT_EQ(ui.lastHelpPage, programFolder.path().string() + "/help.html");
}

TEST_F(MainWindow, RestoreAllNoChangesNothing) {
    Store(store, "Font", "Arial");
    Application& a = Start();
    const size_t before = store.size();
    // No answer has been queued for the question, and the toolkit then does not answer Yes, so the
    // restore stops there.
    a.main.cmdRestoreAll_Click();
    EXPECT_EQ(ui.lastMessage().title, "Restore Factory Settings");
    EXPECT_EQ(ui.lastMessage().text, "Are you sure???\r\nRerurn all settings to default?");
    // Compares with the count taken after Start, because the start itself stores the link-back
    // size.
    EXPECT_EQ(store.size(), before);
    EXPECT_EQ(a.main.txtSample.FontName, "Arial");
}

// The store is wiped and the windows take their defaults again before the program ends. The state
// checks after the exception show that this reload happened.
TEST_F(MainWindow, RestoreAllWipesReloadsAndEnds) {
    Store(store, "lblRColor", "65280");
    Store(store, "PageTitles", "My %bible%");
    Store(store, "Lang", "de German");
    Store(store, "Font", "Arial");
    Application& a = Start();
    EXPECT_NE(a.state.EffectsStyle.find("#00FF00"), std::string::npos);
    EXPECT_EQ(a.pageTitles.txtPageTitles.text, "My %bible%");

    ui.answer("Restore Factory Settings", Answer::Yes);
    try {
        a.main.cmdRestoreAll_Click();
        FAIL() << "the program did not end";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exitStatus, 0);
    }
    // Loading the link-back dialog stores its size, yet the store is empty at the end: no reload
    // may leave an entry behind, and the usual saving at exit must not run.
    EXPECT_EQ(store.size(), 0u) << "nothing is saved on the way out";
    EXPECT_EQ(ui.lastMessage().title, "Restart Quillpress");
    EXPECT_EQ(ui.lastMessage().text, "Please restart Quillpress to complete.");
    EXPECT_NE(a.state.EffectsStyle.find("#FF0000"), std::string::npos);
    EXPECT_EQ(a.pageTitles.txtPageTitles.text, "FREE Online %bible%. %bk% Chapter %ch%:%vs%.");
    EXPECT_EQ(a.main.txtSample.FontName, "Verdana");
    EXPECT_EQ(a.main.Sb.panels[1], "Language: en-us");
}

// Replaces the removal in the store by one that fails. The failure is reported once, but the
// message about the restart still appears and the program still ends.
TEST_F(MainWindow, RestoreAllSaysSoWhenTheSettingsCannotBeRemoved) {
    struct UnremovableStore : MemorySettingsStore {
        void Remove(std::string_view) override { throw Failure(70, "Permission denied"); }
    } unremovable;
    // Built with the failing store but with the fixture's toolkit, so answers and reports are
    // still found in ui.
    Application a(ui, unremovable, hostStore, programFolder.path().string());
    a.Start();

    ui.answer("Restore Factory Settings", Answer::Yes);
    EXPECT_THROW(a.main.cmdRestoreAll_Click(), ProgramEnd);
    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_NE(ui.reports.front().find("Permission denied"), std::string::npos) << ui.reports.front();
    EXPECT_NE(ui.reports.front().find("cmdRestoreAll_Click"), std::string::npos) << ui.reports.front();
    EXPECT_EQ(ui.lastMessage().title, "Restart Quillpress") << "the other steps still run";
}

// Needs neither windows nor stores, so it is a plain test without the fixture.
TEST(ProgramConfiguration, ReadsTheMakersAddresses) {
    // The text mixes the cases the parser must cope with: blanks around the equals sign, an empty
    // line, an unknown name and a line without any equals sign. The "=" in "?y=1" belongs to the
    // value, so the line is split at its first one.
    ProgramConfiguration c = ParseProgramConfiguration(
        "# addresses\r\nHomePageAddress = "
        "https://a.example/\r\n\r\nSupportAddress=https://s.example/x?y=1\r\n"
        "Unknown=1\r\nno equals sign\r\n");
    EXPECT_EQ(c.HomePageAddress, "https://a.example/");
    // An address that is not in the text is left empty.
    EXPECT_EQ(c.ProductPageAddress, "");
    EXPECT_EQ(c.SupportAddress, "https://s.example/x?y=1");

    // Reads the file from the folder that is shipped, so an address that is missing or misnamed
    // there fails the prefix check below.
    ProgramConfiguration shipped = ReadProgramConfiguration(QUILLPRESS_SHIP_DIR);
    for (const std::string* address :
         {&shipped.HomePageAddress, &shipped.ProductPageAddress, &shipped.SupportAddress})
        EXPECT_EQ(address->rfind("https://quillpress.example/", 0), 0u) << *address;
}

}  // namespace
}  // namespace quillpress::testing
