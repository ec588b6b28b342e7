/*
 * Edits the link back to the index page and keeps its finished HTML in txtBackToString. A change
 * of alignment or size is written to the settings at once, while the text is written only by the
 * close button. Each of these changes ends in SetString, which builds the HTML from this window's
 * controls, AlignWord and the main window's values. Callers outside reach the result through
 * LinkBackHtml or the separate parts through FillChoices, both of which load the dialog first.
 */
#include "ui/frmLinkToMAin.h"

#include <charconv>

#include "engine/CompileOptions.h"
#include "engine/LinkBack.h"
#include "engine/Titles.h"
#include "errors/Failure.h"
#include "settings/Keys.h"
#include "ui/ProgramState.h"
#include "ui/frmMain.h"

namespace quillpress {

// The whole text must be one number that fits 16 bits: "3" gives 3, "3pt" fails because reading
// stops at the p, "+3" fails because from_chars takes no plus sign, and "40000" fails as out of
// range.
std::int16_t LinkBackSizeOf(const std::string& text) {
    std::int16_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw Failure(FailureNumber::TypeMismatch);
    return value;
}

frmLinkToMAin::frmLinkToMAin(Toolkit& toolkit, SettingsStore& store, ProgramState& state,
                             ErrorReporter& reporter, const frmMain& main)
    : Window(toolkit, "frmLinkToMAin", "Link Text back to main page"),
      m_store(store),
      m_state(state),
      m_reporter(reporter),
      m_main(main) {
    Design();
}

void frmLinkToMAin::Design() {
    Label1 = {"Type in the Text"};
    txtLinkToMain = {};
    Label2 = {"Preview"};
    txtLinkToMainOK = {};
    txtLinkToMainOK.readOnly = true;
    Frame1 = {"Alignment"};
    OLeft = {false, true, "Left", ""};
    OCenter = {false, true, "Center", ""};
    ORight = {false, true, "Right", ""};
    Label3 = {"Font Size"};
    cboSize = {};
    cboSize.items = {"1", "2", "3", "4", "5", "6", "7"};
    cboSize.text = "1";
    cmdRefresh = {"Refresh", ""};
    cmdClose = {"Close", ""};
    L1 = {};
    txtBackToString = {};
    txtBackToString.readOnly = true;
    txtBackToString.multiLine = true;
    txtBackToString.verticalScrollBar = true;
    // AlignWord is no control, so it is cleared by hand; otherwise the word of an earlier load
    // could outlast a reload that selects no option.
    AlignWord.clear();
}

void frmLinkToMAin::Form_Load() {
    const SettingsStore& store = m_store;
    txtLinkToMain.text = ReadText(store, keys::LinkToMain);
    L1.caption =
        "Enter the text which appears on the top of each page as a link \r\n"
        "which allows clicking back to the 'index.html' page\r\n"
        "The special symbol '%bible%' will be replaced with the current Bible";
    // The numbers and words match those the option handlers pass to Align. Any other stored number
    // selects no option, leaves AlignWord as it is and makes SetJustification return without a
    // change.
    std::int16_t n = ReadSmallNumber(store, keys::LCR);
    if (n == 1) {
        SelectOption(OLeft, {&OLeft, &OCenter, &ORight});
        AlignWord = "left";
    } else if (n == 2) {
        SelectOption(OCenter, {&OLeft, &OCenter, &ORight});
        AlignWord = "center";
    } else if (n == 3) {
        SelectOption(ORight, {&OLeft, &OCenter, &ORight});
        AlignWord = "right";
    }
    SetJustification(n);
    cboSize.text = ReadText(store, keys::LinkBackSize);
    // This comes last because SetFontSize goes on to SetString, which reads the link text,
    // AlignWord and the size text set above.
    SetFontSize(LinkBackSizeOf(cboSize.text));
}

void frmLinkToMAin::SetJustification(std::int16_t Justification) {
    TextAlignment alignment;
    switch (Justification) {
        case 1:
            alignment = TextAlignment::Left;
            break;
        case 2:
            alignment = TextAlignment::Center;
            break;
        case 3:
            alignment = TextAlignment::Right;
            break;
        default:
            return;
    }
    txtLinkToMain.alignment = alignment;
    txtLinkToMainOK.alignment = alignment;
}

void frmLinkToMAin::SetFontSize(std::int16_t Size) {
    // The shown size is the list's size plus 8, so 1 gives 9 and 7 gives 15. It affects only the
    // two text boxes; the HTML gets the list's own text.
    txtLinkToMain.fontSize = static_cast<float>(Size + 8);
    txtLinkToMainOK.fontSize = static_cast<float>(Size + 8);
    WriteNumber(m_store, keys::LinkBackSize, Size);
    SetString();
}

void frmLinkToMAin::SetString() {
    const frmMain& main = m_main;
    LinkBackInputs inputs;
    inputs.chkCSS = main.StylesheetValue();
    inputs.AlignWord = AlignWord;
    inputs.RootAddress = main.RootAddress();
    inputs.LinkBackText = txtLinkToMain.text;
    inputs.BibleName = main.SelectedBibleName();
    inputs.FontName = main.PageFontName();
    inputs.LinkBackSize = cboSize.text;
    // The qualified name is needed: inside the class, plain SetString means this member, which
    // hides the free function.
    txtBackToString.text = quillpress::SetString(inputs, m_state.VerseCounts, m_reporter);
}

void frmLinkToMAin::ShowWithSizeList(bool sizeListEnabled) {
    Load();
    cboSize.enabled = sizeListEnabled;
    Show();
}

std::string frmLinkToMAin::LinkBackHtml() {
    Load();
    // The HTML is rebuilt on each request because the Bible, root address, font or stylesheet box
    // in the main window may have changed since the last click here.
    SetString();
    return txtBackToString.text;
}

void frmLinkToMAin::FillChoices(CompileOptions& options) {
    Load();
    options.LinkBackText = txtLinkToMain.text;
    options.AlignWord = AlignWord;
    options.LinkBackSize = cboSize.text;
}

// Stores the number at once, so the choice survives even the close box. AlignWord must be set
// before SetString, which puts it into the HTML.
void frmLinkToMAin::Align(std::int16_t justification, const char* word) {
    SetJustification(justification);
    WriteNumber(m_store, keys::LCR, justification);
    AlignWord = word;
    SetString();
}

void frmLinkToMAin::OLeft_Click() { Align(1, "left"); }
void frmLinkToMAin::OCenter_Click() { Align(2, "center"); }
void frmLinkToMAin::ORight_Click() { Align(3, "right"); }

// The text is converted before SetFontSize runs, so one that is no number throws before anything
// is stored.
void frmLinkToMAin::cboSize_Click() { SetFontSize(LinkBackSizeOf(cboSize.text)); }

void frmLinkToMAin::cmdRefresh_Click() {
    const frmMain& main = m_main;
    // The preview's text is made only here; the other handlers change its alignment and font size
    // but not its words.
    txtLinkToMainOK.text = BuildTitles(txtLinkToMain.text, main.SelectedBibleName(), main.FirstBookName(),
                                       "1", m_state.VerseCounts, m_reporter);
    SetString();
}

void frmLinkToMAin::cmdClose_Click() {
    Hide();
    // Only the text is left to store: Align and SetFontSize have already written the alignment and
    // the size.
    WriteText(m_store, keys::LinkToMain, txtLinkToMain.text);
}

}  // namespace quillpress
