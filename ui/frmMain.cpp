/*
 * Runs the main window: it restores the user's choices at start-up, keeps controls and settings in
 * step while they change, and hands the choices to a compile. StartUp works in a fixed order,
 * since the lists need the host folders, the selection needs the lists, and the link dialog needs
 * the selection. ProgramState holds what outlives a single handler, such as the catalogue, the
 * output folder, the link alignment and the verse counts. Some check boxes store themselves when
 * clicked; most other choices reach the settings in SaveDefaults on the way out. RunCompile is
 * given this window, whose FillChoices and FillRest copy the controls into the compile's options.
 */
#include "ui/frmMain.h"

#include <algorithm>

#include "engine/CompileOptions.h"
#include "host/TranslationLanguage.h"
#include "host/TranslationLicence.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/TextPieces.h"
#include "platform/Version.h"
#include "settings/Keys.h"
#include "ui/CustomTextDialog.h"
#include "ui/DialogChoices.h"
#include "ui/Handled.h"
#include "ui/ProgramConfiguration.h"
#include "ui/ProgramState.h"
#include "ui/Toolkit.h"
#include "ui/frmBackground.h"
#include "ui/frmEffects.h"
#include "ui/frmEncoding.h"
#include "ui/frmKeywords.h"
#include "ui/frmLinkToMAin.h"
#include "ui/frmPAgeTitles.h"

namespace quillpress {
namespace {

// The text of a list entry before its first blank.
std::string BeforeFirstBlank(const std::string& text) { return text.substr(0, text.find(' ')); }

}  // namespace

// Apart from the program folder, which is moved in, the services are held by reference, so the
// caller must keep the stores, state and reporter alive as long as the window.
frmMain::frmMain(Toolkit& toolkit, SettingsStore& store, const SettingsStore& hostStore, ProgramState& state,
                 UserInterface& ui, ErrorReporter& reporter, const ProgramConfiguration& configuration,
                 std::string programFolder, OptionDialogs dialogs)
    : Window(toolkit, "frmMain", ""),
      m_store(store),
      m_hostStore(hostStore),
      m_state(state),
      m_ui(ui),
      m_reporter(reporter),
      m_configuration(configuration),
      m_programFolder(std::move(programFolder)),
      m_dialogs(dialogs) {
    Design();
}

// Puts the controls into their starting state. The texts that repeat a control's own name, such as
// "cboStartBook", stand only until StartUp fills the control.
void frmMain::Design() {
    Frame1 = {"Bible Selection Information"};
    Label1 = {"Select a Bible to convert to HTML"};
    cboBibleName = {};
    cboBibleName.text = "cboBibleName";
    Label5 = {"Selected Bible"};
    txtBibleSel = {};
    // The NoBibleChosen, NoOutputPathChosen and NoRootChosen texts stay in their boxes until a
    // choice is made, and FillChoices passes the boxes' texts on as they are, so an unmade choice
    // reaches the compile in this form.
    txtBibleSel.text = NoBibleChosen;
    Label6 = {"File Name"};
    txtFilename = {};
    txtFilename.text = "txtFilename";
    Label2 = {"Select Starting Book"};
    cboStartBook = {};
    cboStartBook.text = "cboStartBook";
    Label3 = {"Select ending Book"};
    cboEndBook = {};
    cboEndBook.text = "cboEndBook";

    Frame2 = {"Output Path"};
    Drive1 = {};
    // SelectDrive accepts only a root that is in this list, so the list must be filled before the
    // stored drive is selected.
    Drive1.drives = m_toolkit.MountedRoots();
    Dir1 = {};
    Label8 = {"Selected Output path"};
    Label7 = {"WARNING: Files in the Output Path will be overwritten."};
    txtOutputPath = {};
    txtOutputPath.text = NoOutputPathChosen;

    Label4 = {
        "Enter the Root Address for this Bible on your Website . e.g. index.html or "
        "https://quillpress.example/bibles/kjv/index.html"};
    txthttpRoot = {};
    txthttpRoot.text = NoRootChosen;
    txthttpRoot.tooltip = "Typically you will enter " + Q + "index.htm" + Q + " for 8.3 filenames or " + Q +
                          "index.html" + Q + " for long filenames.";

    Frame4 = {"Language File"};
    cboLang = {};
    cboLang.sorted = true;
    cboLang.tooltip = "The language to be used for the NAMES ofthe Books. E.g. " + Q + "Genesis" + Q + ", " +
                      Q + "Exodus" + Q + " etc.";

    chkCSS = {0, true, "Use Cascading Style Sheet",
              "Use Cascading Style sheets to really make your pages look good!"};
    chkBack = {0, true, "Use Background Image", "Select the image for all page backgrounds."};
    chkUseNames = {0, true, "Include Book Names",
                   "Start each verse with the name of the Book. E.g. " + Q + "GEN 1:1 In the beginning..." +
                       Q + " OR " + Q + "1:1 In the beginning..." + Q};
    chkUse83 = {0, true, "Use 8.3 File Names",
                "Check to use filenames like " + Q + "01_001.htm" + Q +
                    " or uncheck for long filenames like " + Q + "genesis_1.html" + Q};
    chkDoubleSpace = {0, true, "Use Double Line Spacing", "Check to force a line break between verses."};
    chkModern = {0, true, "Use Modern Pages",
                 "Check for HTML5 pages that read well on phones, link to every verse and list themselves "
                 "for search engines; uncheck for the classic pages."};
    // The only check box that starts ticked; like the others it takes its stored value in StartUp.
    chkSearch = {1, true, "Add Search",
                 "With modern pages: a search of every word of the translation, in the pages themselves, "
                 "with no server."};

    Frame3 = {"Overall Link Alignment", "All Hyperlinks (including those in the " + Q + "index.html" + Q +
                                            " file) will have this alignment."};
    OptAlignJust = {false, true, "Justify", ""};
    optAlignLeft = {false, true, "Left", ""};
    OptAlignCenter = {false, true, "Center", ""};

    txtSample = {};
    txtSample.multiLine = true;
    txtSample.text = "txtSample";
    cmdFont = {"Font", "Choose Font and Style"};
    cmdForeColour = {"Text Color", ""};
    cmdBackColour = {"Background Color", "Choose Background color"};

    cmdEffects = {"Effects", "Set Rollover effects and more."};
    cmdLinkToMain = {"Link back to Main Page",
                     "Set Text value as well as Left, Centre or Right Alignment and font size."};
    cmdCustomHeader = {"Custom Header", "Insert your own custon HTML code for the header you want to use."};
    cmdCustomFooter = {"Custom Footer", "Insert your own custon HTML code for the footer you want to use."};
    cmdPageEncoding = {"Page Encoding",
                       "Set the Page encoding for the language of the document you are making."};
    cmdPageTitles = {"Page Titles", "Customize the page titles."};
    cmdKeyWords = {"Meta Tags", "Set the META tag values for KEYWORDS and DESCRIPTION."};

    cmdCompile = {"Compile", "Click To Compile Multiple HTML Pages."};
    cmdRestoreAll = {"Restore ALL Defaults", "Clear All settings and return to the defaults."};
    cmdHelp = {"Help", ""};
    cmdClose = {"Close", ""};

    // Of the status bar's panels, 0 shows the compile's progress, 1 the language and 2 the
    // charset.
    Sb = {};
    ActiveControl.clear();
}

// ---- start-up and shut-down -------------------------------------------------------------------

void frmMain::Start() {
    // Loading comes before showing, so the window appears with its choices already restored. A
    // start-up that stopped early has set m_startUpStopped by then, and the window is shown all
    // the same.
    Load();
    MarkShown();
    m_toolkit.ShowMainWindow(*this);
}

void frmMain::Form_Load() {
    // The file name is passed as a function and not as a value, because the box is filled only in
    // the course of StartUp.
    m_startUpStopped = !Handled(
        m_reporter, "Form Load - MAIN", [&] { StartUp(); }, [&] { return txtFilename.text; });
}

// Restores the window from the settings. A failure thrown from any step skips all the steps after
// it, so the order decides what is already in place when the start-up stops.
void frmMain::StartUp() {
    SettingsStore& store = m_store;

    chkBack.value = ReadCheckBox(store, keys::chkBack);
    // This state is provisional: EnableDisableOptions at the end sets chkBack.enabled by the
    // stylesheet box, while the colour button stays disabled as long as the background box is
    // ticked.
    if (chkBack.value == 1) {
        cmdBackColour.enabled = false;
        chkBack.enabled = false;
    }
    chkUseNames.value = ReadCheckBox(store, keys::chkUseNames);
    chkUse83.value = ReadCheckBox(store, keys::Use83);

    Caption = "Lumenstack HTML Bible Compiler Ver " + std::string(ProgramVersionText);

    // The folders come first, because the language list, the catalogue and the translation's file
    // path are all looked up through them.
    DiscoverHostFolders(m_hostStore, m_state.HostFolders);
    GetLang();
    // Set before PopulateCombos, which passes this text on to choose the book names.
    cboLang.text = ReadText(store, keys::cboLang);
    // A named variable is needed because PopulateCombos takes its argument by non-const reference.
    std::int16_t which = 1;
    PopulateCombos(which);

    txtBibleSel.text = cboBibleName.text;
    const auto& files = m_state.Catalogue.TranslationFiles;
    // With an empty catalogue the path is built from an empty name, as front() on an empty list
    // would be undefined. The check further down then stops the start-up.
    txtFilename.text = TextFilePath(m_state.HostFolders, files.empty() ? std::string() : files.front());

    // Anything but "Left", a stored "Justify" included, selects Center here. The choice is
    // interim: SetLinkAlignmentFrom below sets all three options from Index_Alignment.
    if (ReadText(store, keys::alignmentLR) == "Left") {
        SelectOption(optAlignLeft, {&optAlignLeft, &OptAlignCenter, &OptAlignJust});
        optAlignLeft_Click();
    } else {
        SelectOption(OptAlignCenter, {&optAlignLeft, &OptAlignCenter, &OptAlignJust});
        OptAlignCenter_Click();
    }
    chkDoubleSpace.value = ReadCheckBox(store, keys::chkDoubleSpace);
    chkModern.value = ReadCheckBox(store, keys::ModernPages);
    chkSearch.value = ReadCheckBox(store, keys::SiteSearch);

    // The drive must come before the folder: Drive1_Change moves the folder list to the drive's
    // current folder, which would overwrite the stored folder if it ran second.
    SelectDrive(ReadText(store, keys::Drive1));
    SelectFolder(ReadText(store, keys::Dir1));

    SetLinkAlignmentFrom(ReadText(store, keys::Index_Alignment));

    // The texts are copied into the shared state here, so they are at hand even if the user never
    // opens the two dialogs.
    m_state.CustomHeaderText = m_dialogs.customHeader.LoadedText();
    m_state.CustomFooterText = m_dialogs.customFooter.LoadedText();
    m_dialogs.background.Load();

    // Position 0 exists only in a list that is not empty. The failure ends StartUp and is reported
    // through Form_Load.
    if (cboBibleName.items.empty()) throw Failure(380, "Invalid property value");
    cboBibleName.Select(0);
    // Selecting a position and reacting to it are separate steps, so the handler is called by
    // hand. BooksInChapters must follow, since it works on the selected position.
    cboBibleName_Click();
    BooksInChapters();

    m_dialogs.pageTitles.Load();
    m_dialogs.effects.Load();
    m_dialogs.keywords.Load();

    GetDefaults();
    GetEncoding();
    // Loaded this late because its Form_Load builds the link's HTML from the main window's
    // selected Bible and page font, which are set above.
    m_dialogs.linkToMain.Load();

    // GetDefaults reads neither of these two, so the sample text is made a second time to name the
    // right style.
    txtSample.FontBold = ReadBoolean(store, keys::FontBold);
    txtSample.FontItalic = ReadBoolean(store, keys::FontItalic);
    MakeSampleText();

    // Setting the value directly skips chkCSS_Click and with it the message about the stylesheet.
    // EnableDisableOptions follows because it needs both this box and the background box in their
    // stored state.
    chkCSS.value = ReadCheckBox(store, keys::chkCSS);
    EnableDisableOptions();

    m_state.StyleSheetLink = MakeStyleSheetLink();
}

// Keeps the given text in the shared state even when it matches none of the options: "Right" would
// leave all three off and LinkAlignment at "Right".
void frmMain::SetLinkAlignmentFrom(const std::string& alignment) {
    m_state.LinkAlignment = alignment;
    optAlignLeft.value = alignment == "Left";
    OptAlignCenter.value = alignment == "Center";
    OptAlignJust.value = alignment == "Justify";
}

void frmMain::Form_QueryUnload() {
    Answer answer = m_toolkit.MessageBox(std::string("All settings will be saved.") + CRLF + "OK?",
                                         "Confirm Exit", MessageIcon::Question, MessageButtons::YesNo);
    // Answering No leaves the window open with nothing saved; any other answer goes on to save and
    // end.
    if (answer == Answer::No) return;
    Form_Unload();
}

void frmMain::Form_Unload() {
    // The settings are written before the throw, because ProgramEnd leaves this function at once
    // and unwinds to whoever catches it.
    SaveDefaults();
    throw ProgramEnd{0};
}

// Reads the sample's colours, font name and size, but not bold and italic, which StartUp reads
// itself.
void frmMain::GetDefaults() {
    SettingsStore& store = m_store;
    txtSample.BackColor = ReadColour(store, keys::BackColor);
    txtSample.ForeColor = ReadColour(store, keys::ForeColor);
    txtSample.FontName = ReadText(store, keys::Font);
    txtSample.FontSize = ReadFontSize(store, keys::FontSize);
    MakeSampleText();
}

// Writes what the click handlers do not store on their own. The boxes for stylesheet, background,
// book names, modern pages and search are missing here because their handlers write them at each
// change.
void frmMain::SaveDefaults() {
    SettingsStore& store = m_store;
    WriteNumber(store, keys::BackColor, txtSample.BackColor);
    WriteNumber(store, keys::ForeColor, txtSample.ForeColor);
    WriteText(store, keys::Font, txtSample.FontName);
    WriteFontSize(store, keys::FontSize, txtSample.FontSize);
    WriteNumber(store, keys::Use83, chkUse83.value);
    WriteBoolean(store, keys::FontBold, txtSample.FontBold);
    WriteBoolean(store, keys::FontItalic, txtSample.FontItalic);
    const std::string& alignment = m_state.LinkAlignment;
    // This key takes only the three known words, so an unknown alignment leaves its former value;
    // Index_Alignment below takes the text whatever it is.
    if (alignment == "Left" || alignment == "Center" || alignment == "Justify")
        WriteText(store, keys::alignmentLR, alignment);
    WriteNumber(store, keys::chkDoubleSpace, chkDoubleSpace.value);
    WriteText(store, keys::Drive1, Drive1.drive);
    WriteText(store, keys::Dir1, Dir1.path);
    WriteText(store, keys::Index_Alignment, alignment);
}

// ---- output folder ----------------------------------------------------------------------------

void frmMain::SelectDrive(const std::string& stored) {
    const std::string drive = RootOfStoredDrive(stored);
    // The stored text is first turned into a root and must then equal an entry of the list
    // exactly. A drive that is no longer mounted throws before Drive1 is touched.
    if (std::find(Drive1.drives.begin(), Drive1.drives.end(), drive) == Drive1.drives.end())
        throw Failure(68, "Device unavailable");
    Drive1.drive = drive;
    Drive1_Change();
}

void frmMain::SelectFolder(const std::string& stored) {
    std::string folder = stored;
    // A bare "C:" names no folder here, so the current folder takes its place.
    if (stored == "C:" || stored == "c:") {
        folder = CurrentFolder();
        // The trailing slash is cut, so "/home/a/" becomes "/home/a"; the length test keeps the
        // root "/" from becoming empty.
        if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    }
    // Checked before Dir1 is changed, so a folder that has gone leaves the one Drive1_Change
    // selected in place.
    if (folder.empty() || !FolderExists(folder)) throw Failure(FailureNumber::PathNotFound);
    Dir1.path = folder;
    Dir1_Change();
}

// A failure in here goes to Handled and its report, whereas the failure SelectDrive throws itself
// travels on to its caller.
void frmMain::Drive1_Change() {
    Handled(
        m_reporter, "Drive_Change",
        [&] {
            const std::string& drive = Drive1.drive;
            // Tested before the folder list moves, so a drive that is not ready leaves the output
            // folder as it was.
            if (drive.empty() || !FolderExists(drive)) throw Failure(71, "Disk not ready");
            // The folder list shows the drive's current folder.
            Dir1.path = FolderOnDrive(Drive1.drives, drive, CurrentFolder());
            Dir1_Change();
        },
        [] { return std::string("Drive not Ready or Drive not Available."); });
}

// Keeps the rule that OutputFolder ends in a slash, so a file name can be appended directly:
// "/home/a" becomes "/home/a/", and a path that already ends in one stays unchanged. Every change
// of Dir1.path has to be followed by this call, or the compile would use the former folder.
void frmMain::Dir1_Change() {
    m_state.OutputFolder = Dir1.path;
    if (m_state.OutputFolder.empty() || m_state.OutputFolder.back() != '/') m_state.OutputFolder += "/";
    txtOutputPath.text = m_state.OutputFolder;
}

// ---- translation and book lists ---------------------------------------------------------------

void frmMain::GetLang() {
    // AddItem appends and nothing is cleared first, so a second call would list each language
    // twice.
    for (const auto& name : quillpress::GetLang(m_state.HostFolders, m_reporter)) cboLang.AddItem(name);
}

void frmMain::PopulateCombos(std::int16_t& Which) {
    PopulateResult result = quillpress::PopulateCombos(Which, cboLang.text, m_state.HostFolders, m_ui,
                                                       m_reporter, m_state.sharedCatalogue);
    // When no catalogue was read, the present one and its list of translations stay; the book
    // lists are filled either way.
    if (result.catalogueRead) {
        m_state.Catalogue = result.catalogue;
        const auto& names = m_state.Catalogue.TranslationNames;
        if (!names.empty()) cboBibleName.text = names.front();
        // The names are added in catalogue order, and that order must be kept: SelectedPosition
        // uses the list position directly as the index into the catalogue.
        for (const auto& name : names) cboBibleName.AddItem(name);
    }
    FillBookLists(result.books);
}

// Appends to both lists, so a caller that replaces the names has to clear them first, as
// cboLang_Click does.
void frmMain::FillBookLists(const BookNameList& books) {
    for (const auto& name : books.FullNames) {
        cboStartBook.AddItem(name);
        cboEndBook.AddItem(name);
    }
    // Short names are stored by book number, which starts at 1, so slot 0 is not filled.
    for (int book = 1; book < BookTableSize; ++book) m_state.BookShortNames[book] = books.ShortNames[book];
    cboStartBook.Select(0);
    // The last book, Revelation in a list of the 66, or the last book that follows it.
    cboEndBook.Select(std::max(65, static_cast<int>(cboEndBook.items.size()) - 1));
    // Taken from the filled list, so the verse counts use the same names in the same order as the
    // two boxes.
    m_state.VerseCounts.SetBookList(cboStartBook.items);
}

// No selection (position -1) is outside the catalogue like any other position past its end.
size_t frmMain::SelectedPosition() const { return static_cast<size_t>(cboBibleName.listIndex); }

// Updates the two text boxes and lets SelectTranslation work on the verse counts. It leaves
// m_state.BookChapters alone; that table is made by BooksInChapters, which shares the chapter
// index cache with this call.
void frmMain::cboBibleName_Click() {
    const TranslationSelection selection =
        SelectTranslation(m_state.Catalogue, SelectedPosition(), m_state.HostFolders, m_state.VerseCounts,
                          m_ui, m_reporter, &m_state.chapterIndexCache);
    txtBibleSel.text = selection.translationName;
    txtFilename.text = selection.textFilePath;
}

void frmMain::cboLang_Click() {
    // Both lists are emptied because FillBookLists only appends. Refilling them also resets the
    // range to the first and the last book, so a range chosen before is lost.
    cboStartBook.Clear();
    cboEndBook.Clear();
    FillBookLists(ChangeBookLanguage(cboLang.text, m_store, m_state.HostFolders, m_ui, m_reporter));
}

// ---- check boxes and options ------------------------------------------------------------------

void frmMain::EnableDisableOptions() {
    if (chkCSS.value == 1) {
        for (bool* enabled : {&chkBack.enabled, &txtSample.enabled, &cmdBackColour.enabled,
                              &cmdForeColour.enabled, &cmdFont.enabled, &Frame3.enabled,
                              &OptAlignJust.enabled, &optAlignLeft.enabled, &OptAlignCenter.enabled})
            *enabled = false;
    } else if (chkCSS.value == 0) {
        for (bool* enabled :
             {&chkBack.enabled, &txtSample.enabled, &cmdForeColour.enabled, &cmdFont.enabled, &Frame3.enabled,
              &OptAlignJust.enabled, &optAlignLeft.enabled, &OptAlignCenter.enabled})
            *enabled = true;
        // The colour button is left out of the list above because it also depends on the
        // background box: with an image in use it stays disabled.
        if (chkBack.value == 0) cmdBackColour.enabled = true;
    }
}

namespace {
// Any value other than 1 becomes 1, so a box that is neither 0 nor 1 ends up ticked.
void Flip(CheckBox& box) { box.value = box.value == 1 ? 0 : 1; }
}  // namespace

// For callers that have not flipped the box yet. A click has already done so, which is why
// chkCSS_Click goes straight to StyleSheetChanged.
void frmMain::CSSCheck() {
    Flip(chkCSS);
    StyleSheetChanged();
}

void frmMain::StyleSheetChanged() {
    // The effects button works the other way round from the box: it is available only while the
    // stylesheet is off.
    cmdEffects.enabled = chkCSS.value != 1;
    WriteNumber(m_store, keys::chkCSS, chkCSS.value);
    EnableDisableOptions();
}

void frmMain::chkCSS_Click() {
    // The click has flipped the box once; what follows is what the box's handlers leave behind.
    StyleSheetChanged();
    // Shown last, when the setting is stored and the controls are already adjusted, and only on
    // turning the box on.
    if (chkCSS.value == 1)
        m_toolkit.MessageBox(std::string("Cascading Style Sheet 'default.css' will be used.") + CRLF +
                                 "Please customize as required.",
                             "CSS file to be used", MessageIcon::Information);
}

// The counterpart of CSSCheck: it flips the box itself, which chkBack_Click must not do a second
// time.
void frmMain::updateCheck() {
    Flip(chkBack);
    BackgroundChanged();
}

void frmMain::BackgroundChanged() {
    if (chkBack.value == 1) {
        cmdBackColour.enabled = false;
        // A name left by UseBackgroundImage is handed to the dialog directly; without one the
        // dialog is shown for the user to choose.
        if (m_backgroundToType)
            m_dialogs.background.ChooseImage(*m_backgroundToType);
        else
            m_dialogs.background.Show();
    } else {
        cmdBackColour.enabled = true;
    }
    // Written after the dialog call has returned, with the value read at that moment, so a change
    // made to the box in the meantime is the one stored.
    WriteNumber(m_store, keys::chkBack, chkBack.value);
}

// The click has flipped the box once: turned on, the background dialog is shown once.
void frmMain::chkBack_Click() { BackgroundChanged(); }

void frmMain::chkUseNames_Click() { WriteNumber(m_store, keys::chkUseNames, chkUseNames.value); }

void frmMain::chkModern_Click() { WriteNumber(m_store, keys::ModernPages, chkModern.value); }

void frmMain::chkSearch_Click() { WriteNumber(m_store, keys::SiteSearch, chkSearch.value); }

// The three option handlers act only when their option is on, and change only the shared state;
// SaveDefaults carries the result to the settings.
void frmMain::optAlignLeft_Click() {
    if (optAlignLeft.value) m_state.LinkAlignment = "Left";
}
void frmMain::OptAlignCenter_Click() {
    if (OptAlignCenter.value) m_state.LinkAlignment = "Center";
}
void frmMain::OptAlignJust_Click() {
    if (OptAlignJust.value) m_state.LinkAlignment = "Justify";
}

// ---- choices by intent -----------------------------------------------------------------------

void frmMain::ChooseTranslation(int position) {
    // The position counts from 0. Select and the handler together do what a pick by hand does;
    // without the handler the text boxes and verse counts would still belong to the former
    // translation.
    cboBibleName.Select(position);
    cboBibleName_Click();
}

void frmMain::ChooseBookList(int position) {
    cboLang.Select(position);
    cboLang_Click();
}

void frmMain::SetOutputFolder(const std::string& folder) {
    Dir1.path = folder;
    Dir1_Change();
}

void frmMain::SetRootAddress(const std::string& address) {
    // Form_KeyUp is called because changing the text from code is no key press, and the handler
    // would otherwise miss the new address.
    txthttpRoot.text = address;
    Form_KeyUp();
}

// This and the switches below go through the click handler and do not set the value themselves, so
// the setting is stored and dependent controls follow as they do for a user. The result is passed
// on from ClickUntil.
std::optional<std::string> frmMain::UseStylesheet(bool on) {
    return ClickUntil(chkCSS, on, [this] { chkCSS_Click(); });
}
std::optional<std::string> frmMain::UseShortFileNames(bool on) {
    return ClickUntil(chkUse83, on, [this] { chkUse83_Click(); });
}
std::optional<std::string> frmMain::UseBookNames(bool on) {
    return ClickUntil(chkUseNames, on, [this] { chkUseNames_Click(); });
}
std::optional<std::string> frmMain::UseDoubleSpacing(bool on) {
    return ClickUntil(chkDoubleSpace, on, [this] { chkDoubleSpace_Click(); });
}
std::optional<std::string> frmMain::UseModernPages(bool on) {
    return ClickUntil(chkModern, on, [this] { chkModern_Click(); });
}
std::optional<std::string> frmMain::UseSearch(bool on) {
    return ClickUntil(chkSearch, on, [this] { chkSearch_Click(); });
}

std::optional<std::string> frmMain::UseBackgroundImage(bool on, const std::string& image) {
    // A ticked box needs no click, which would turn it off; only the image name is replaced.
    if (on && chkBack.value == 1) {
        m_dialogs.background.TypeImageName(image);
        return std::nullopt;
    }
    // Ticking the box opens the background dialog: the name is typed there and Close pressed.
    if (on) m_backgroundToType = image;
    auto refused = ClickUntil(chkBack, on, [this] { chkBack_Click(); });
    // Cleared again so that a later click by hand opens the dialog and does not reuse this name.
    m_backgroundToType.reset();
    return refused;
}

std::optional<std::string> frmMain::UseWatermark(bool on) { return m_dialogs.background.UseWatermark(on); }

// ---- encoding and sample ----------------------------------------------------------------------

void frmMain::GetEncoding() {
    // Only the part before the first blank counts: an entry "utf-8 Unicode" gives "utf-8". Without
    // a blank, find returns npos and substr keeps the whole text.
    m_state.PageCharset = BeforeFirstBlank(ReadText(m_store, keys::Charset));
    Sb.panels[2] = "Charset: " + m_state.PageCharset;
    m_state.PageLanguage = BeforeFirstBlank(ReadText(m_store, keys::Lang));
    Sb.panels[1] = "Language: " + m_state.PageLanguage;
    m_toolkit.RepaintStatusBar(Sb);
}

// The text does not follow the box's properties by itself, so code that changes a font or colour
// calls this afterwards. The size shown is the HTML size HtmlSizeOf derives, not the font size
// stored in the box.
void frmMain::MakeSampleText() {
    std::string format;
    // The case of both styles must be tested first, or bold italic would be caught by the bold
    // branch.
    if (txtSample.FontBold && txtSample.FontItalic)
        format = " Format: BoldItalic";
    else if (txtSample.FontBold)
        format = " [Format: Bold]";
    else if (txtSample.FontItalic)
        format = " [Format: Italic]";
    else
        format = " [Format: None]";
    txtSample.text = "Sample Text [Font: " + std::string(" ") + txtSample.FontName + "]" + CRLF +
                     "[Fontsize:" + std::to_string(HtmlSizeOf(txtSample.FontSize)) + "]" + format + CRLF +
                     "[Foreground:#" + ColourText(txtSample.ForeColor) + "#]" + CRLF + "[Background:#" +
                     ColourText(txtSample.BackColor) + "#]";
}

void frmMain::cmdFont_Click() {
    Handled(
        m_reporter, "Select Font",
        [&] {
            // The font dialog works on a copy, which is written back only once the call has
            // returned; if it throws, the sample keeps its font.
            FontChoice font{txtSample.FontName, txtSample.FontSize, txtSample.FontBold, txtSample.FontItalic};
            m_toolkit.ChooseFont(font);
            txtSample.FontName = font.name;
            txtSample.FontSize = font.size;
            txtSample.FontBold = font.bold;
            txtSample.FontItalic = font.italic;
            MakeSampleText();
        },
        [] { return std::string(); });
}

void frmMain::cmdForeColour_Click() {
    // As with the font, the dialog gets a copy, and the sample changes after the call has
    // returned.
    ColourValue colour = txtSample.ForeColor;
    m_toolkit.ChooseColour(colour);
    txtSample.ForeColor = colour;
    MakeSampleText();
}

void frmMain::cmdBackColour_Click() {
    ColourValue colour = txtSample.BackColor;
    m_toolkit.ChooseColour(colour);
    txtSample.BackColor = colour;
    MakeSampleText();
}

// ---- dialog buttons ---------------------------------------------------------------------------

void frmMain::cmdEffects_Click() { m_dialogs.effects.Show(); }

void frmMain::cmdLinkToMain_Click() { m_dialogs.linkToMain.ShowWithSizeList(chkCSS.value != 1); }

void frmMain::cmdCustomHeader_Click() { m_dialogs.customHeader.Show(); }
void frmMain::cmdCustomFooter_Click() { m_dialogs.customFooter.Show(); }
void frmMain::cmdPageEncoding_Click() { m_dialogs.encoding.Show(); }
void frmMain::cmdPageTitles_Click() { m_dialogs.pageTitles.Show(); }
void frmMain::cmdKeyWords_Click() { m_dialogs.keywords.Show(); }

void frmMain::cmdHelp_Click() {
    m_toolkit.OpenHelp(ProgramFile(m_programFolder, HelpPageName), ActiveControl);
}

void frmMain::cmdRestoreAll_Click() {
    const std::string title(ProgramTitle);
    Answer answer =
        m_toolkit.MessageBox(std::string("Are you sure???") + CRLF + "Rerurn all settings to default?",
                             "Restore Factory Settings", MessageIcon::Question, MessageButtons::YesNo);
    if (answer == Answer::No) return;
    // Each step goes on even when the one before it failed. The reloads only refill windows that
    // the end of the program drops a moment later, so their failures change nothing; a wipe that
    // failed leaves the settings in place, which the user is told before being asked to restart.
    auto step = [](auto&& body) {
        try {
            body();
        } catch (const std::exception&) {  // Failure among them
        }
    };
    // Removal has its own report, where the steps below swallow their failures in silence.
    if (auto failure = FailureOf([&] { m_store.Remove(ProgramApplication); }))
        m_reporter.ReportError(*failure, "cmdRestoreAll_Click", "The settings could not be removed.");
    // Unloading first makes the load start afresh and read the settings again; a dialog that is
    // still loaded would keep its old values.
    step([&] {
        m_dialogs.effects.Unload();
        m_dialogs.effects.Load();
    });
    step([&] {
        m_dialogs.pageTitles.Unload();
        m_dialogs.pageTitles.Load();
    });
    step([&] {
        // A newly constructed SampleBox supplies the starting values, so they are kept in one
        // place and not repeated here.
        const SampleBox defaults;
        txtSample.BackColor = defaults.BackColor;
        txtSample.ForeColor = defaults.ForeColor;
        txtSample.FontName = defaults.FontName;
        txtSample.FontSize = defaults.FontSize;
        txtSample.FontBold = defaults.FontBold;
        txtSample.FontItalic = defaults.FontItalic;
        MakeSampleText();
        GetEncoding();
    });
    // Wrapped as a step too, so that a message box that fails cannot prevent the end of the
    // program.
    step([&] {
        m_toolkit.MessageBox("Please restart " + title + " to complete.", "Restart " + title,
                             MessageIcon::Information);
    });
    // Thrown directly and not by way of Form_Unload, whose SaveDefaults would write the present
    // values back into the settings just removed.
    throw ProgramEnd{0};
}

// ---- compile ----------------------------------------------------------------------------------

void frmMain::ShowProgress(std::string_view text) {
    // The text is copied into the panel, because the view may point to characters that are gone
    // after the call.
    Sb.panels[0] = std::string(text);
    m_toolkit.RepaintStatusBar(Sb);
}

void frmMain::cmdCompile_Click() {
    // The progress panel shows this compile's progress alone: what the one before left there goes,
    // also when this one stops at a check or fails before it writes a page.
    if (!Sb.panels[0].empty()) {
        Sb.panels[0].clear();
        m_toolkit.RepaintStatusBar(Sb);
    }
    // With outputFiles set, the compile is given that object; otherwise the shorter overload runs.
    // The result is kept in m_lastCompile either way.
    m_lastCompile = m_state.outputFiles ? RunCompile(*this, m_ui, m_reporter, *m_state.outputFiles)
                                        : RunCompile(*this, m_ui, m_reporter);
}

// Fills in the first part of the options: the switches, the texts as they stand in the boxes, and
// the folders. Only a box value of exactly 1 counts as on.
void frmMain::FillChoices(CompileOptions& options) {
    options.UseStyleSheet = chkCSS.value == 1;
    options.UseBackground = chkBack.value == 1;
    options.UseBookNames = chkUseNames.value == 1;
    options.DoubleSpace = chkDoubleSpace.value == 1;
    options.Use83 = chkUse83.value == 1;
    options.ModernPages = chkModern.value == 1;
    options.SiteSearch = chkSearch.value == 1;
    options.OutputPathText = txtOutputPath.text;
    options.BibleSelText = txtBibleSel.text;
    options.RootAddress = txthttpRoot.text;
    options.BookNameLanguage = cboLang.text;
    // The stylesheet copy runs before the checks and needs both folders.
    options.OutputFolder = m_state.OutputFolder;
    options.OutputFolderUnpublished = m_state.OutputFolderUnpublished;
    options.PageThreads = m_state.PageThreads;
    options.ProgramFolder = m_programFolder;
}

void frmMain::SetFocus(std::string_view control) { m_toolkit.SetFocus(*this, control); }

std::string frmMain::RebuildLinkBack() {
    // A link-back dialog closed by its close box is loaded anew from the settings here.
    return m_dialogs.linkToMain.LinkBackHtml();
}

// Makes the chapter table for the selected translation. A change of translation does not do this
// by itself, so it has to run again before FillRest copies m_state.BookChapters.
void frmMain::BooksInChapters() {
    quillpress::BooksInChapters(m_state.Catalogue, SelectedPosition(), m_state.HostFolders,
                                m_state.BookChapters, m_ui, m_reporter, &m_state.chapterIndexCache);
}

// Needs options that have been through FillChoices, because it tests options.ModernPages to decide
// whether to read the translation's records.
void frmMain::FillRest(CompileOptions& options) {
    options.OutputFolder = m_state.OutputFolder;
    options.BibleName = txtBibleSel.text;
    options.BibleTextFile = txtFilename.text;
    // An imported translation's licence record gives modern pages their copyright line,
    const auto& files = m_state.Catalogue.TranslationFiles;
    // and its language record their language and direction.
    if (options.ModernPages && cboBibleName.listIndex >= 0 &&
        static_cast<size_t>(cboBibleName.listIndex) < files.size()) {
        // The condition above rules out both no selection (-1) and a position past the end, so the
        // index is valid. Names and files of the catalogue must run in the same order for this to
        // be the selected translation's file.
        const std::string& file = files[static_cast<size_t>(cboBibleName.listIndex)];
        options.CopyrightNotice =
            FooterCopyright(ReadTranslationLicence(m_state.HostFolders.ModulePath, file));
        const TranslationLanguage language = ReadTranslationLanguage(m_state.HostFolders.ModulePath, file);
        options.TranslationLanguage = language.code;
        options.TranslationRightToLeft = language.rightToLeft;
    }
    // List positions count from 0 and book numbers from 1: position 0 is book 1 and position 39 is
    // book 40. Without a selection the range starts at book 1.
    options.StartBook = cboStartBook.listIndex >= 0 ? cboStartBook.listIndex + 1 : 1;
    options.StartBookName = cboStartBook.text;
    options.EndBook = cboEndBook.listIndex + 1;
    options.BookList = cboStartBook.items;
    options.BookShortNames = m_state.BookShortNames;
    // The pages look books up by number; a translation that holds only some books has them at
    // other positions of the table BooksInChapters makes.
    const auto& chapterRecords = m_state.VerseCounts.records();
    // For example, a translation that begins with book 40 has that book in the table's first
    // place, and ChaptersByBookNumber puts it under 40. With no chapter records there is nothing
    // to sort by, and the table is taken as it is.
    options.BookChapters =
        chapterRecords.empty() ? m_state.BookChapters : ChaptersByBookNumber(chapterRecords);

    options.FontName = txtSample.FontName;
    options.FontSize = txtSample.FontSize;
    options.FontBold = txtSample.FontBold;
    options.FontItalic = txtSample.FontItalic;
    // Taken from the shared state and not from the option buttons, so an alignment that matches
    // none of the three still reaches the pages.
    options.LinkAlignment = m_state.LinkAlignment;

    FillDialogChoices(m_dialogs, m_state, m_configuration, options);
    options.ProgramFolder = m_programFolder;
}

const VerseCounts& frmMain::verseCounts() const { return m_state.VerseCounts; }

}  // namespace quillpress
