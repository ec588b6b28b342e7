#pragma once

// The main window: every choice of a compile that is not made in an option dialog, the buttons
// that open the dialogs, the Compile button and the status bar. Its load step is the program's
// start-up; its closing request asks "Confirm Exit" and, on Yes, saves the exit-time keys and
// ends the program (throws ProgramEnd).
//
// Events (see docs/windows.md): for a check box the adapter calls CheckBox::Toggle() and then
// the box's _Click handler; for an option button SelectOption() and then its _Click; for a list
// ComboBox::Select() and then its _Click; for the drive and folder lists it sets `drive` or
// `path` and calls Drive1_Change or Dir1_Change; buttons call their _Click directly. The close
// box and cmdClose both reach Form_QueryUnload.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CompileDriver.h"
#include "host/HostLists.h"
#include "ui/CompileIntents.h"
#include "ui/Controls.h"
#include "ui/DialogChoices.h"
#include "ui/Window.h"

namespace quillpress {

class ErrorReporter;
class SettingsStore;
class UserInterface;
struct ProgramConfiguration;
struct ProgramState;

class frmMain : public Window, public CompileFrontEnd, public CompileIntents {
public:
    // `ui` and `reporter` are what the library and the engine talk to; `dialogs` are the windows
    // the buttons open (they may be built after this one: they are used from Form_Load on).
    frmMain(Toolkit& toolkit, SettingsStore& store, const SettingsStore& hostStore, ProgramState& state,
            UserInterface& ui, ErrorReporter& reporter, const ProgramConfiguration& configuration,
            std::string programFolder, OptionDialogs dialogs);

    // Bible selection.
    Frame Frame1;
    Label Label1;
    ComboBox cboBibleName;
    Label Label5;
    TextBox txtBibleSel;
    Label Label6;
    TextBox txtFilename;
    Label Label2;
    ComboBox cboStartBook;
    Label Label3;
    ComboBox cboEndBook;

    // Output folder.
    Frame Frame2;
    DriveList Drive1;
    FolderList Dir1;
    Label Label8;
    Label Label7;
    TextBox txtOutputPath;

    // Site address.
    Label Label4;
    TextBox txthttpRoot;

    // Book-name language.
    Frame Frame4;
    ComboBox cboLang;

    CheckBox chkCSS;
    CheckBox chkBack;
    CheckBox chkUseNames;
    CheckBox chkUse83;
    CheckBox chkDoubleSpace;
    CheckBox chkModern;
    CheckBox chkSearch;  // with modern pages only

    // Link alignment.
    Frame Frame3;
    OptionButton OptAlignJust;
    OptionButton optAlignLeft;
    OptionButton OptAlignCenter;

    // Page style.
    SampleBox txtSample;
    Button cmdFont;
    Button cmdForeColour;
    Button cmdBackColour;

    Button cmdEffects;
    Button cmdLinkToMain;
    Button cmdCustomHeader;
    Button cmdCustomFooter;
    Button cmdPageEncoding;
    Button cmdPageTitles;
    Button cmdKeyWords;

    Button cmdCompile;
    Button cmdRestoreAll;
    Button cmdHelp;
    Button cmdClose;

    StatusBar Sb;

    // The member name of the control that has the focus, kept up to date by the adapter; the
    // help opens at its topic.
    std::string ActiveControl;

    // The start-up sequence; failures are reported ("Form Load - MAIN") and skip the rest.
    void Form_Load() override;
    // Program start: loads the window (start-up) and shows it as the main window.
    void Start();

    // The closing request (close box and cmdClose): "Confirm Exit"; on Yes the unload step
    // saves the exit-time keys and throws ProgramEnd{0}.
    void Form_QueryUnload();
    void closeBox() override { Form_QueryUnload(); }

    void chkCSS_Click();
    void chkBack_Click();
    void chkUseNames_Click();
    void chkUse83_Click() {}
    void chkDoubleSpace_Click() {}
    void chkModern_Click();
    void chkSearch_Click();
    void optAlignLeft_Click();
    void OptAlignCenter_Click();
    void OptAlignJust_Click();
    void cboBibleName_Click();
    void cboLang_Click();
    void Drive1_Change();
    void Dir1_Change();

    void cmdFont_Click();
    void cmdForeColour_Click();
    void cmdBackColour_Click();
    void cmdEffects_Click();
    void cmdLinkToMain_Click();
    void cmdCustomHeader_Click();
    void cmdCustomFooter_Click();
    void cmdPageEncoding_Click();
    void cmdPageTitles_Click();
    void cmdKeyWords_Click();
    void cmdCompile_Click();
    void cmdRestoreAll_Click();
    void cmdHelp_Click();
    void cmdClose_Click() { Form_QueryUnload(); }

    // Procedures of the window.
    void updateCheck();
    void CSSCheck();
    void EnableDisableOptions();
    void GetEncoding();
    void GetDefaults();
    void SaveDefaults();
    void MakeSampleText();
    void PopulateCombos(std::int16_t& Which);
    void GetLang();

    // CompileIntents: the choices by intent (the command line sets its choices through these
    // alone), the same code the controls' events run.
    const std::vector<std::string>& TranslationNames() const override { return cboBibleName.items; }
    const std::vector<std::string>& BookListNames() const override { return cboLang.items; }
    const std::vector<std::string>& BookNames() const override { return cboStartBook.items; }
    const std::string& ChosenBookList() const override { return cboLang.text; }
    void ChooseTranslation(int position) override;
    void ChooseBookList(int position) override;
    void ChooseFirstBook(int position) override { cboStartBook.Select(position); }
    void ChooseLastBook(int position) override { cboEndBook.Select(position); }
    void SetOutputFolder(const std::string& folder) override;
    void SetRootAddress(const std::string& address) override;
    std::optional<std::string> UseStylesheet(bool on) override;
    std::optional<std::string> UseShortFileNames(bool on) override;
    std::optional<std::string> UseBookNames(bool on) override;
    std::optional<std::string> UseDoubleSpacing(bool on) override;
    std::optional<std::string> UseModernPages(bool on) override;
    std::optional<std::string> UseSearch(bool on) override;
    std::optional<std::string> UseBackgroundImage(bool on, const std::string& image) override;
    std::optional<std::string> UseWatermark(bool on) override;
    void Compile() override { cmdCompile_Click(); }
    void RestoreAllDefaults() override { cmdRestoreAll_Click(); }
    const CompileResult& lastCompile() const override { return m_lastCompile; }
    bool startUpStopped() const override { return m_startUpStopped; }
    CompileFrontEnd& compileFrontEnd() override { return *this; }

    // What the window shows, as the option dialogs read it.
    const std::string& SelectedBibleName() const { return txtBibleSel.text; }
    const std::string& FirstBookName() const { return cboStartBook.text; }
    const std::string& RootAddress() const override { return txthttpRoot.text; }
    int StylesheetValue() const { return chkCSS.value; }  // 0 off, 1 on, 2 grey
    const std::string& PageFontName() const { return txtSample.FontName; }
    // Panel 1 of the status bar: a compile's progress and the library's status texts.
    void ShowProgress(std::string_view text);

    // CompileFrontEnd: what the compile driver reads.
    void FillChoices(CompileOptions& options) override;
    void SetFocus(std::string_view control) override;
    std::string RebuildLinkBack() override;
    std::int64_t SampleBackColour() const override { return txtSample.BackColor; }
    std::int64_t SampleForeColour() const override { return txtSample.ForeColor; }
    int SelectedBibleIndex() const override { return cboBibleName.listIndex; }
    void BooksInChapters() override;
    void FillRest(CompileOptions& options) override;
    const VerseCounts& verseCounts() const override;

protected:
    void Design() override;
    void Form_Unload() override;

private:
    void StartUp();
    // The book lists, the short names and the verse counts' book list, from a book-name list.
    void FillBookLists(const BookNameList& books);
    // The position of the selection in cboBibleName, as the catalogue is indexed.
    size_t SelectedPosition() const;
    void SelectDrive(const std::string& stored);
    void SelectFolder(const std::string& stored);
    void SetLinkAlignmentFrom(const std::string& alignment);
    // What follows a change of chkCSS or chkBack, however it was changed.
    void StyleSheetChanged();
    void BackgroundChanged();

    SettingsStore& m_store;
    const SettingsStore& m_hostStore;
    ProgramState& m_state;
    UserInterface& m_ui;
    ErrorReporter& m_reporter;
    const ProgramConfiguration& m_configuration;
    std::string m_programFolder;
    OptionDialogs m_dialogs;

    CompileResult m_lastCompile;
    bool m_startUpStopped = false;
    // The image that UseBackgroundImage types into the background dialog it opens.
    std::optional<std::string> m_backgroundToType;
};

}  // namespace quillpress
