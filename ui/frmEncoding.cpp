/*
 * Lets the user pick a page language and character set from two text files, and add entries to
 * those files. An entry travels as one text, a code, a blank and a description; the whole text is
 * stored in the settings, and CodeOf cuts out the code for the ProgramState. The two dialogs hold
 * references to each other: the first opens the second, which appends to the first one's files and
 * has it refill its lists on Close.
 */
#include "ui/frmEncoding.h"

#include "errors/Failure.h"
#include "host/FieldReader.h"
#include "platform/FileSystem.h"
#include "platform/TextPieces.h"
#include "settings/Keys.h"
#include "ui/Handled.h"
#include "ui/ProgramConfiguration.h"
#include "ui/ProgramState.h"
#include "ui/Toolkit.h"
#include "ui/frmMain.h"

namespace quillpress {

// "en-us English USA" gives "en-us". An empty text has no blank and therefore throws as well,
// while a text that begins with a blank gives an empty code.
std::string CodeOf(const std::string& entry) {
    size_t blank = entry.find(' ');
    if (blank == std::string::npos) throw Failure(FailureNumber::InvalidCall);
    return entry.substr(0, blank);
}

// The two dialogs need each other, so one is passed by reference before it is constructed. The
// constructors must therefore only bind these references and not call through them.
frmEncoding::frmEncoding(Toolkit& toolkit, SettingsStore& store, ProgramState& state, ErrorReporter& reporter,
                         std::string programFolder, frmMain& main, frmAddnew& addNew)
    : Window(toolkit, "frmEncoding", "Set Page Encoding Options"),
      m_store(store),
      m_state(state),
      m_reporter(reporter),
      m_programFolder(std::move(programFolder)),
      m_main(main),
      m_addNew(addNew) {
    Design();
}

void frmEncoding::Design() {
    Frame1 = {"Search Engine Information"};
    Label1 = {};
    cboLang = {};
    // Set after the assignment above, which replaces the whole control.
    cboLang.sorted = true;
    txtLang = {};
    Frame2 = {"Page Encoding"};
    Label2 = {};
    cboCharset = {};
    cboCharset.sorted = true;
    txtCharset = {};
    l3 = {};
    cmdAddNew = {"Add New", ""};
    cmdDone = {"Done/Close", ""};
}

// The adding dialog takes its paths from these two methods, so entries are appended to the very
// files that PopCombo reads.
std::string frmEncoding::EncPath() const { return ProgramFile(m_programFolder, "enc.txt"); }
std::string frmEncoding::LangPath() const { return ProgramFile(m_programFolder, "lang.txt"); }

void frmEncoding::Form_Load() {
    Label1.caption =
        "Language encoding. Here are some examples:\r\n'en-us' USA English\r\n'en-za' South African "
        "English\r\n"
        "'el' Greek\r\n'sq' Albanian\r\nIf in doubt, create a page in MS Front Page then view the source.";
    Label2.caption = "Document encoding. Select one from the drop down box\r\nType it in the text box below.";
    l3.caption =
        "To add to the Languages or the Charset information click the 'ADD NEW' button or you may edit the "
        "files "
        "called\r\n"
        "LANG.TXT and ENC.TXT respectively (found in the same folder as Quillpress.exe)\r\n"
        "NOTE: You must enter the new data the same as in the file WITH COMMAS AND QUOTATION MARKS.\r\n"
        "e.g. " +
        Q + "big5" + Q + "," + Q + "(Traditional Chinese - Big 5)" + Q;
    PopCombo();
}

void frmEncoding::PopCombo() {
    // Declared outside the steps so that the error report can name the file being read when one
    // fails.
    std::string path;
    Handled(
        m_reporter, "PopulateCharset",
        [&] {
            const SettingsStore& store = m_store;
            path = EncPath();
            FieldReader enc = FieldReader::FromFile(path);
            while (!enc.AtEnd()) {
                std::string name = enc.ReadText();
                std::string description = enc.ReadText();
                // The code goes first because CodeOf takes the text before the first blank: the
                // fields "big5" and "(Traditional Chinese - Big 5)" become one entry whose code is
                // "big5".
                cboCharset.AddItem(name + " " + description);
            }
            cboCharset.text = ReadText(store, keys::Charset);
            txtCharset.text = ReadText(store, keys::Charset);

            path = LangPath();
            FieldReader lang = FieldReader::FromFile(path);
            while (!lang.AtEnd()) {
                // This file holds its fields the other way round, description before code, so they
                // are swapped when joined: "English USA" and "en-us" become "en-us English USA".
                std::string language = lang.ReadText();
                std::string code = lang.ReadText();
                cboLang.AddItem(code + " " + language);
            }
            cboLang.text = ReadText(store, keys::Lang);
            txtLang.text = ReadText(store, keys::Lang);
        },
        [&] { return path; });
}

// PopCombo only appends, so without clearing first every entry would appear twice. It also puts
// the stored entries back, which drops a choice not yet saved with Done.
void frmEncoding::RefillLists() {
    cboLang.Clear();
    cboCharset.Clear();
    PopCombo();
}

void frmEncoding::cboLang_Click() { txtLang.text = cboLang.text; }
void frmEncoding::cboCharset_Click() { txtCharset.text = cboCharset.text; }

void frmEncoding::cmdAddNew_Click() { m_addNew.Show(); }

void frmEncoding::cmdDone_Click() {
    // The list texts are stored, while the close step takes its codes from the text boxes, so a
    // text typed into a box affects the ProgramState but not the settings. Storing comes before
    // GetEncoding because the main window shows the saved entries.
    WriteText(m_store, keys::Lang, cboLang.text);
    WriteText(m_store, keys::Charset, cboCharset.text);
    m_main.GetEncoding();
    Form_Unload();
}

void frmEncoding::Form_Unload() {
    Handled(
        m_reporter, "UnloadEncoding",
        [&] {
            // The language is assigned first: with "el Greek" and a character set text without a
            // blank, PageLanguage becomes "el" and PageCharset keeps its former value.
            m_state.PageLanguage = CodeOf(txtLang.text);
            m_state.PageCharset = CodeOf(txtCharset.text);
        },
        [&] { return "Lang: " + m_state.PageLanguage + "\r\nCharset: " + m_state.PageCharset; });
    // Outside the handled step, so the window also disappears after a failure there has been
    // reported.
    Hide();
}

void frmEncoding::Form_QueryUnload() { cmdDone_Click(); }

void frmEncoding::closeBox() {
    Form_QueryUnload();
    // Done only hides the window and leaves it loaded. Unload is what makes the next use read the
    // files and settings again.
    Unload();
}

// ---- frmAddnew --------------------------------------------------------------------------------

frmAddnew::frmAddnew(Toolkit& toolkit, ErrorReporter& reporter, frmEncoding& encoding)
    : Window(toolkit, "frmAddnew",
             "Add new Definitions to " + Q + "lang.txt" + Q + " and " + Q + "enc.txt" + Q),
      m_reporter(reporter),
      m_encoding(encoding) {
    Design();
}

void frmAddnew::Design() {
    Frame1 = {"Language"};
    Label4 = {"Language e.g. English USA"};
    txtLangLang = {};
    Label3 = {"Abbreviation e.g. en-us"};
    txtLangAbbr = {};
    cmdUpdLang = {"Update Language", ""};
    Frame2 = {"Encoding"};
    Label2 = {"Abbreviation e.g. windows-1252"};
    txtEncAbbr = {};
    Label1 = {"Language e.g. ANSI Latin 1"};
    txtEncLang = {};
    cmdUpdEnc = {"Update Encoding", ""};
    cmdCancel = {"Close", ""};
}

// field1 and field2 are in the file's order; first and second are the same two boxes, used only
// for the blank test. Entries already in the file are not looked for, so adding the same one twice
// appends it twice.
void frmAddnew::AppendRecord(const std::string& path, const std::string& field1, const std::string& field2,
                             const TextBox& first, const TextBox& second) {
    if (first.text.empty() || second.text.empty()) {
        m_toolkit.MessageBox("Both fields must have text in them", "Blank Field(s)",
                             MessageIcon::Exclamation);
        return;
    }
    // The lists quote every field and cannot hold a quote inside one: such a record would
    // garble every entry after it.
    if (field1.find('"') != std::string::npos || field2.find('"') != std::string::npos) {
        m_toolkit.MessageBox("Double quotes cannot be used in these fields", "Invalid Character",
                             MessageIcon::Exclamation);
        return;
    }
    // A record that cannot be appended is reported instead of being announced as added.
    const bool added = Handled(
        m_reporter, "AddNewRecord",
        [&] {
            int errnoValue = 0;
            // The fields "English USA" and "en-us" give the line "English USA","en-us" with both
            // pairs of quotes, ended by CR LF.
            if (!AppendToFile(path, Q + field1 + Q + "," + Q + field2 + Q + "\r\n", errnoValue))
                throw FailureFromErrno(errnoValue);
        },
        [&] { return path; });
    if (added) m_toolkit.MessageBox("Record Added", "Record Added", MessageIcon::Information);
}

void frmAddnew::cmdUpdLang_Click() {
    // Description before abbreviation, the order in which PopCombo reads lang.txt.
    AppendRecord(m_encoding.LangPath(), txtLangLang.text, txtLangAbbr.text, txtLangAbbr, txtLangLang);
}

void frmAddnew::cmdUpdEnc_Click() {
    // Abbreviation before description, the reverse of the language file.
    AppendRecord(m_encoding.EncPath(), txtEncAbbr.text, txtEncLang.text, txtEncAbbr, txtEncLang);
}

void frmAddnew::cmdCancel_Click() {
    // Only this button refills the lists. After the close box, new entries appear at the encoding
    // dialog's next refill or load.
    m_encoding.RefillLists();
    Hide();
}

}  // namespace quillpress
