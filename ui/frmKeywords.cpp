/*
 * Edits the four META templates and shows each one expanded with the main window's current
 * selection. Loading the window copies the settings into the template boxes, RefreshTitles passes
 * the boxes through BuildTitles into the read-only previews, and the close button writes the boxes
 * back. FillChoices hands the compile the boxes themselves, so typing that has not been saved yet
 * counts while the window stays loaded. The previews are neither stored nor passed on.
 */
#include "ui/frmKeywords.h"

#include "engine/CompileOptions.h"
#include "engine/Titles.h"
#include "platform/TextPieces.h"
#include "settings/Keys.h"
#include "ui/PlaceholderHelp.h"
#include "ui/ProgramState.h"
#include "ui/frmMain.h"

namespace quillpress {

frmKeywords::frmKeywords(Toolkit& toolkit, SettingsStore& store, ProgramState& state, ErrorReporter& reporter,
                         const frmMain& main)
    : Window(toolkit, "frmKeywords", "META Description and Keywords"),
      m_store(store),
      m_state(state),
      m_reporter(reporter),
      m_main(main) {
    // Called here and not from Window's constructor, where a virtual call would not reach this
    // class's Design and the controls below would not exist yet.
    Design();
}

void frmKeywords::Design() {
    // Both lambdas return a fresh box, so running Design again also drops whatever text the box
    // held.
    auto templateBox = [] {
        TextBox box;
        box.multiLine = true;
        box.verticalScrollBar = true;
        return box;
    };
    auto previewBox = [] {
        TextBox box;
        box.multiLine = true;
        box.readOnly = true;
        return box;
    };
    Frame1 = {"Command Area"};
    Frame4 = {"META Keywords"};
    Label6 = {Q + "index.html" + Q + " page"};
    txtKeywordsI = templateBox();
    Label3 = {"All other Pages"};
    txtKeyWords = templateBox();
    Frame3 = {"META Descriptions"};
    Label5 = {Q + "index.html" + Q + " page"};
    txtDescriptionI = templateBox();
    Label2 = {"All other Pages"};
    txtDescription = templateBox();
    Frame2 = {"Preview Area Examples"};
    Label8 = {"META Keywords - " + Q + "index.html" + Q};
    txtKeywordsOKI = previewBox();
    Label7 = {"META Description - " + Q + "index.html" + Q};
    txtDescriptionOKI = previewBox();
    Label1 = {"META Keywords - All other pages"};
    txtKeyWordsOK = previewBox();
    Label4 = {"META Description All other pages"};
    txtDescriptionOK = previewBox();
    cmdCheck = {"Refresh", ""};
    cmdClose = {"Close", ""};
    L1 = {};
}

void frmKeywords::Form_Load() {
    L1.caption =
        std::string(
            "The text you enter in the Command Area is the text that will be used for the META TAGS of "
            "each page:\r\n"
            "1. The DESCRIPTION you see in the search Engines beneath the title. E.g. 'Read the ASV "
            "Chapter 22 Online...'\r\n"
            "2. The KEYWORDS are the terms Search Engines use to find your site on the Internet and rank "
            "it (Select your keywords carefully as this will enhance your sites popularity! Remember to "
            "seperate terms with commas)\r\n") +
        PlaceholderHelp;
    // Only the templates are filled here; the previews wait for the first Refresh or key release.
    LoadMETA();
}

void frmKeywords::LoadMETA() {
    const SettingsStore& store = m_store;
    txtKeywordsI.text = ReadText(store, keys::KeywordsI);
    txtDescriptionI.text = ReadText(store, keys::DescriptionI);
    txtKeyWords.text = ReadText(store, keys::Keywords);
    txtDescription.text = ReadText(store, keys::Description);
}

// The pairing of key and box must mirror LoadMETA: a pair swapped on one side shows only at the
// next load, as one template turning up in another's box.
void frmKeywords::SaveMETA() {
    SettingsStore& store = m_store;
    WriteText(store, keys::KeywordsI, txtKeywordsI.text);
    WriteText(store, keys::DescriptionI, txtDescriptionI.text);
    WriteText(store, keys::Keywords, txtKeyWords.text);
    WriteText(store, keys::Description, txtDescription.text);
}

void frmKeywords::FillChoices(CompileOptions& options) {
    // Load comes before the reads, so a dialog that is not loaded takes its templates from the
    // settings and does not hand over empty boxes.
    Load();
    options.DescriptionTemplate = txtDescription.text;
    options.KeywordsTemplate = txtKeyWords.text;
    options.IndexDescriptionTemplate = txtDescriptionI.text;
    options.IndexKeywordsTemplate = txtKeywordsI.text;
}

// The names are fetched from the main window on each call, so another Bible or starting book
// chosen there shows at the next refresh.
void frmKeywords::RefreshTitles() {
    const std::string& bible = m_main.SelectedBibleName();
    const std::string& book = m_main.FirstBookName();
    auto expand = [&](const TextBox& box) {
        // All four templates get the same names and the fixed "1", the index templates included.
        return BuildTitles(box.text, bible, book, "1", m_state.VerseCounts, m_reporter);
    };
    txtDescriptionOKI.text = expand(txtDescriptionI);
    txtKeywordsOKI.text = expand(txtKeywordsI);
    txtDescriptionOK.text = expand(txtDescription);
    txtKeyWordsOK.text = expand(txtKeyWords);
}

void frmKeywords::cmdCheck_Click() { RefreshTitles(); }
void frmKeywords::Form_KeyUp() { RefreshTitles(); }

void frmKeywords::cmdClose_Click() {
    // Saving comes before hiding: if a write throws, the window stays open with the typed text.
    SaveMETA();
    Hide();
}

}  // namespace quillpress
