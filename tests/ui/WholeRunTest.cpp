// One whole run on the fixture host installation with nothing stored: start-up, the choices a
// user makes in the window and every dialog, Compile, and the confirmed close.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/OutputFiles.h"
#include "ui/UiFixture.h"

namespace quillpress::testing {
namespace {

using WholeRun = UiFixture;

// Looks only at the entries directly in the folder and adds 1 for each whose extension is exactly
// ".html", so default.css does not count and neither would ".HTML" or pages in subfolders.
int CountPages(const std::filesystem::path& folder) {
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        pages += entry.path().extension() == ".html";
    return pages;
}

// The test plays the toolkit's part throughout: it sets a control's value, then calls the handler
// itself. The checks at the end depend on nearly each choice made here, so a changed step usually
// needs a changed expectation below.
TEST_F(WholeRun, StartChooseCompileAndCloseWritesEveryKey) {
    Application& a = Start();
    frmMain& main = a.main;
    ASSERT_TRUE(ui.reports.empty()) << ui.reports.front();

    TempFolder site;
    main.Dir1.path = site.path().string();
    main.Dir1_Change();
    main.txthttpRoot.text = "index.html";
    main.cboLang.Select(0);  // BOOKS_German.txt
    main.cboLang_Click();
    // Two clicks run the handler for both states and leave the box as it started.
    Click(main.chkUseNames, [&] { main.chkUseNames_Click(); });
    Click(main.chkUseNames, [&] { main.chkUseNames_Click(); });

    // The script for a window is registered before the click that opens it, because it has to run
    // while that click's handler is still at work.
    ui.whenShown("frmBackground", [&](Window&) {
        Click(a.background.chkWaterMark, [&] { a.background.chkWaterMark_Click(); });
        // The file is queued before the button asks for it. Only its name is expected in the
        // store: "/pictures/paper.gif" becomes "paper.gif".
        ui.chooseFile("/pictures/paper.gif");
        a.background.cmdImageName_Click();
        a.background.cmdClose_Click();
    });
    Click(main.chkBack, [&] { main.chkBack_Click(); });

    ui.whenShown("frmEffects", [&](Window&) {
        // 0x008000 is 32768 in decimal, the form expected in the store, and comes back as
        // "#008000" in the body tag of the next run.
        ui.chooseColour(0x008000);
        a.effects.cmdHyperlink_Click();
        a.effects.cmdClose_Click();
    });
    main.cmdEffects_Click();
    ui.whenShown("frmLinkToMAin", [&](Window&) {
        frmLinkToMAin& link = a.linkToMain;
        SelectOption(link.OLeft, {&link.OLeft, &link.OCenter, &link.ORight});
        link.OLeft_Click();
        link.txtLinkToMain.text = "Contents of %bible%";
        link.cmdClose_Click();
    });
    main.cmdLinkToMain_Click();
    // Closed with nothing changed, yet the loop over the keys at the end still expects a stored
    // value for each one.
    ui.whenShown("frmPAgeTitles", [&](Window&) { a.pageTitles.cmdClose_Click(); });
    main.cmdPageTitles_Click();
    ui.whenShown("frmKeywords", [&](Window&) { a.keywords.cmdClose_Click(); });
    main.cmdKeyWords_Click();
    ui.whenShown("frmEncoding", [&](Window&) { a.encoding.cmdDone_Click(); });
    main.cmdPageEncoding_Click();
    ui.whenShown("frmCustomHeader", [&](Window&) {
        a.customHeader.Text1.text = "<p>Welcome</p>";
        a.customHeader.Command1_Click();
    });
    main.cmdCustomHeader_Click();
    // Clicked once, unlike the boxes around it, so style sheets stay on for default.css, the link
    // in the index page and the stored "1".
    Click(main.chkCSS, [&] { main.chkCSS_Click(); });
    // Modern pages on and off again: the key is saved at each toggle, the pages stay legacy.
    Click(main.chkModern, [&] { main.chkModern_Click(); });
    Click(main.chkModern, [&] { main.chkModern_Click(); });
    Click(main.chkSearch, [&] { main.chkSearch_Click(); });
    Click(main.chkSearch, [&] { main.chkSearch_Click(); });

    main.cmdCompile_Click();
    ASSERT_TRUE(ui.reports.empty()) << ui.reports.front();
    EXPECT_EQ(main.lastCompile().outcome, CompileOutcome::Completed);
    EXPECT_EQ(ui.lastMessage().title, "Compilation Complete Quillpress");
    EXPECT_EQ(ui.lastMessage().text,
              "Compilation Complete!\r\n7 HTML pages created.\r\n0 pages removed\r\nRemaining pages 7");
    // The folder was new and empty, so the pages on disk must equal the 7 created less the 0
    // removed.
    EXPECT_EQ(CountPages(site.path()), 7);
    EXPECT_TRUE(std::filesystem::exists(site.path() / "default.css"));
    const std::string index = ReadFile(site.path() / "index.html");
    EXPECT_NE(index.find("Tiny English, Revised"), std::string::npos);
    EXPECT_NE(index.find(a.state.StyleSheetLink), std::string::npos);
    EXPECT_NE(index.find("<p>Welcome</p>"), std::string::npos);
    EXPECT_FALSE(ui.statusPaints.empty());
    EXPECT_EQ(main.Sb.panels[0], ui.statusPaints.back());

    ui.answer("Confirm Exit", Answer::Yes);
    // A confirmed close leaves by throwing ProgramEnd; catching it here lets the test go on to
    // examine the store. The answer must be queued first.
    EXPECT_THROW(main.closeBox(), ProgramEnd);
    size_t count = 0;
    const KeyDefinition* all = AllKeys(count);
    for (size_t i = 0; i < count; ++i)
        EXPECT_TRUE(store.Has(ProgramApplication, ProgramSection, all[i].name)) << all[i].name;
    // With each known key found above, an equal size shows that no other key was written.
    EXPECT_EQ(store.size(), count);
    EXPECT_EQ(stored("Dir1"), site.path().string());
    EXPECT_EQ(stored("cboLang"), "BOOKS_German.txt");
    EXPECT_EQ(stored("chkCSS"), "1");
    EXPECT_EQ(stored("chkBack"), "1");
    EXPECT_EQ(stored("WaterMark"), "1");
    EXPECT_EQ(stored("BackImage"), "paper.gif");
    EXPECT_EQ(stored("lblHyperlink"), "32768");
    EXPECT_EQ(stored("LCR"), "1");
    EXPECT_EQ(stored("LinkToMain"), "Contents of %bible%");
    // The file ends with a line break that the text box did not have; the next run drops it again
    // when it reads the header.
    EXPECT_EQ(programFile("CustomHeader.txt"), "<p>Welcome</p>\r\n");

    // The next run comes up with what this one saved.
    ScriptedToolkit next;
    // Shares the stores and the program folder with the first run but has its own toolkit, so only
    // its own reports are counted.
    Application again(next, store, hostStore, programFolder.path().string());
    again.Start();
    EXPECT_TRUE(next.reports.empty());
    EXPECT_EQ(again.state.OutputFolder, site.folder());
    EXPECT_EQ(again.main.chkCSS.value, 1);
    EXPECT_FALSE(again.main.txtSample.enabled);
    EXPECT_EQ(again.state.CustomHeaderText, "<p>Welcome</p>");
    EXPECT_EQ(again.state.BodyLinkAttributes, "<body link=\"#008000\"");
    EXPECT_EQ(again.main.txthttpRoot.text, "txthttpRoot") << "the root address is never kept";
}

// The pages are in place before "Compilation Complete!" waits for its OK: a compile started
// meanwhile (a scheduled one, say) takes the folder and is not told it is in use.
TEST_F(WholeRun, TheOutputFolderIsFreeWhileTheCompletionMessageIsShown) {
    Application& a = Start();
    TempFolder site;
    a.main.Dir1.path = site.path().string();
    a.main.Dir1_Change();
    a.main.txthttpRoot.text = "index.html";
    // Both start at the value that fails, so the test cannot pass if the message never appears and
    // the callback never runs.
    bool taken = false, busy = true;
    ui.whileMessageShown("Compilation Complete Quillpress", [&] {
        // A second object stands in for the other compile, and its claim is tried while
        // cmdCompile_Click is still waiting on the message.
        PosixOutputFiles other;
        const FolderLock lock = other.Claim(site.folder());
        taken = lock.held();
        busy = lock.busy();
    });

    a.main.cmdCompile_Click();

    ASSERT_EQ(a.main.lastCompile().outcome, CompileOutcome::Completed);
    EXPECT_TRUE(taken);
    EXPECT_FALSE(busy);
    EXPECT_EQ(CountPages(site.path()), 7);
}

// Compiles straight after start-up, with no root address entered: the check must end the run with
// its message and put the focus on the box to fill in.
TEST_F(WholeRun, CompileChecksStopBeforeAnyPage) {
    Application& a = Start();
    a.main.cmdCompile_Click();
    EXPECT_EQ(a.main.lastCompile().outcome, CompileOutcome::StoppedByCheck);
    EXPECT_EQ(ui.lastMessage().title, "No HTTP Root");
    EXPECT_TRUE(ui.saw("focus:txthttpRoot"));
}

}  // namespace
}  // namespace quillpress::testing
