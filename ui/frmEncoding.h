#pragma once

// The page language and character set, chosen from the lists of lang.txt and enc.txt (program
// folder). Not loaded at start-up. Done saves the two list entries, runs the main window's
// GetEncoding and the close step; the close box runs Done and then unloads, which runs the close
// step once more. The close step sets PageLanguage and PageCharset from the two text boxes.

#include <string>

#include "ui/Controls.h"
#include "ui/Window.h"

namespace quillpress {

class ErrorReporter;
class SettingsStore;
class frmAddnew;
class frmMain;
struct ProgramState;

// The code of a list entry: its text before the first blank. An entry without a blank has no
// code: throws Failure (5, Invalid procedure call or argument).
std::string CodeOf(const std::string& entry);

class frmEncoding : public Window {
public:
    frmEncoding(Toolkit& toolkit, SettingsStore& store, ProgramState& state, ErrorReporter& reporter,
                std::string programFolder, frmMain& main, frmAddnew& addNew);

    Frame Frame1;
    Label Label1;
    ComboBox cboLang;
    TextBox txtLang;
    Frame Frame2;
    Label Label2;
    ComboBox cboCharset;
    TextBox txtCharset;
    Label l3;
    Button cmdAddNew;
    Button cmdDone;

    void Form_Load() override;
    void cboLang_Click();
    void cboCharset_Click();
    void cmdAddNew_Click();
    void cmdDone_Click();
    // The close box: Done, then the dialog unloads (the close step runs again).
    void Form_QueryUnload();
    void closeBox() override;

    // Fills both lists from enc.txt and lang.txt and sets lists and boxes to the saved entries.
    void PopCombo();
    // Empties both lists and fills them again from the files (after entries were added).
    void RefillLists();

    std::string EncPath() const;   // enc.txt in the program folder
    std::string LangPath() const;  // lang.txt in the program folder

protected:
    void Design() override;
    // The close step.
    void Form_Unload() override;

private:
    SettingsStore& m_store;
    ProgramState& m_state;
    ErrorReporter& m_reporter;
    std::string m_programFolder;
    frmMain& m_main;  // its status bar shows the saved entries
    frmAddnew& m_addNew;
};

// Appends new entries to lang.txt and enc.txt. Close refreshes the encoding dialog's lists.
class frmAddnew : public Window {
public:
    frmAddnew(Toolkit& toolkit, ErrorReporter& reporter, frmEncoding& encoding);

    Frame Frame1;
    Label Label4;
    TextBox txtLangLang;
    Label Label3;
    TextBox txtLangAbbr;
    Button cmdUpdLang;
    Frame Frame2;
    Label Label2;
    TextBox txtEncAbbr;
    Label Label1;
    TextBox txtEncLang;
    Button cmdUpdEnc;
    Button cmdCancel;

    void cmdUpdLang_Click();
    void cmdUpdEnc_Click();
    void cmdCancel_Click();

protected:
    void Design() override;

private:
    void AppendRecord(const std::string& path, const std::string& field1, const std::string& field2,
                      const TextBox& first, const TextBox& second);

    ErrorReporter& m_reporter;
    // The dialog that opens this one: its files take the entries and its lists show them.
    frmEncoding& m_encoding;
};

}  // namespace quillpress
