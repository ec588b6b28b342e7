/*
 * Lets the user edit two title templates and see what they expand to. The two editable boxes hold
 * the working copy: LoadTitles fills them from the settings store, SaveTitles writes them back,
 * and FillChoices passes them to a compile. Preview runs the same text through BuildTitles with
 * the main window's current selection and changes only the read-only boxes.
 */
#include "ui/frmPAgeTitles.h"

#include "engine/CompileOptions.h"
#include "engine/Titles.h"
#include "platform/TextPieces.h"
#include "settings/Keys.h"
#include "ui/PlaceholderHelp.h"
#include "ui/ProgramState.h"
#include "ui/frmMain.h"

namespace quillpress {

frmPAgeTitles::frmPAgeTitles(Toolkit& toolkit, SettingsStore& store, ProgramState& state,
                             ErrorReporter& reporter, const frmMain& main)
    : Window(toolkit, "frmPAgeTitles", "Page Titles Setup"),
      m_store(store),
      m_state(state),
      m_reporter(reporter),
      m_main(main) {
    // Called from a constructor, this virtual call runs this class's Design.
    Design();
}

void frmPAgeTitles::Design() {
    Frame1 = {"Command Area"};
    Label2 = {"Enter Title for " + Q + "Index.html" + Q + " Page"};
    txtIndex_html = {};
    Label3 = {"Enter Title for all other HTML Pages"};
    txtPageTitles = {};
    Frame2 = {"Preview Area Examples"};
    Label4 = {"How the Search Engines will display the Title of your " + Q + "Index.html" + Q + " page"};
    txtPrevIndex = {};
    // Set after the assignment above, which replaces the whole control and with it this flag.
    txtPrevIndex.readOnly = true;
    // Form_Load does not call Preview, so this sample stays visible until the first key release or
    // Refresh.
    txtPrevIndex.text = "Read the %bible% Online.";
    Label1 = {"How the Search Engines will display the Title of all your other pages"};
    txtPrevOther = {};
    txtPrevOther.readOnly = true;
    txtPrevOther.text = "Read the %bible% online -  %book% Chapter %chap% : %vs%.";
    cmdCheck = {"Refresh", ""};
    cmdClose = {"Close", ""};
    L1 = {};
}

void frmPAgeTitles::Form_Load() {
    L1.caption =
        std::string(
            "The text you enter in the Command Area is the text that will be used for the TITLE of each "
            "page\r\n"
            "The TITLES are what you see in the search Engines. E.g. 'Read the ASV Online'\r\n") +
        PlaceholderHelp;
    LoadTitles();
}

void frmPAgeTitles::LoadTitles() {
    txtIndex_html.text = ReadText(m_store, keys::index_html);
    txtPageTitles.text = ReadText(m_store, keys::PageTitles);
}

void frmPAgeTitles::SaveTitles() {
    WriteText(m_store, keys::index_html, txtIndex_html.text);
    WriteText(m_store, keys::PageTitles, txtPageTitles.text);
}

void frmPAgeTitles::FillChoices(CompileOptions& options) {
    // Comes before the boxes are read, so that a dialog not yet opened gives the stored templates.
    Load();
    options.PageTitleTemplate = txtPageTitles.text;
    options.IndexTitleTemplate = txtIndex_html.text;
}

// The selection is read at each call, so a translation changed in the main window shows at the
// next preview.
void frmPAgeTitles::Preview() {
    const frmMain& main = m_main;
    txtPrevIndex.text = BuildTitles(txtIndex_html.text, main.SelectedBibleName(), main.FirstBookName(), "1",
                                    m_state.VerseCounts, m_reporter);
    txtPrevOther.text = BuildTitles(txtPageTitles.text, main.SelectedBibleName(), main.FirstBookName(), "1",
                                    m_state.VerseCounts, m_reporter);
}

void frmPAgeTitles::cmdCheck_Click() {
    // Works from the boxes, not the store, so it need not wait for the save.
    Preview();
    SaveTitles();
}

void frmPAgeTitles::Form_KeyUp() { Preview(); }

void frmPAgeTitles::cmdClose_Click() {
    SaveTitles();
    Hide();
}

}  // namespace quillpress
