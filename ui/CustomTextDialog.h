#pragma once

// The twin dialogs of the custom header and footer: HTML kept in a file of the program folder
// and handed to the pages through a program-wide value. Done sets the value, saves the file and
// hides; the close box saves the file, leaves the value, and unloads.
//
// The file holds the text followed by one CR LF; loading drops that one CR LF again, so an
// unchanged text round-trips. Saving replaces the file as a whole, so a crash or a full disk
// leaves the previous text.

#include <string>

#include "ui/Controls.h"
#include "ui/Window.h"

namespace quillpress {

class ErrorReporter;
struct ProgramState;

struct CustomTextKind {
    const char* name;       // "frmCustomHeader"
    const char* caption;    // window caption
    const char* doneName;   // member name of the Done button
    const char* fileName;   // "CustomHeader.txt"
    const char* loadLabel;  // "Load_Custom_Header"
    const char* note;       // note lines joined by CR LF
};

class CustomTextDialog : public Window {
public:
    TextBox Text1;
    Label Label1;

    void Form_Load() override;
    // The unload step: writes the file and hides. Done calls it directly; the close box runs it
    // as the dialog unloads.
    void Form_Unload() override;

    // The file's full path in the program folder.
    std::string FilePath() const;
    // The text the dialog holds, loaded from its file when the dialog is not loaded.
    const std::string& LoadedText();

protected:
    CustomTextDialog(Toolkit& toolkit, ErrorReporter& reporter, ProgramState& state,
                     std::string programFolder, const CustomTextKind& kind);
    void Design() override;
    // Done: the program-wide value takes the text, then the unload step runs.
    void Done();
    virtual std::string& ProgramWideValue() = 0;

    const CustomTextKind& m_kind;
    ErrorReporter& m_reporter;
    ProgramState& m_state;
    std::string m_programFolder;
};

class frmCustomHeader : public CustomTextDialog {
public:
    frmCustomHeader(Toolkit& toolkit, ErrorReporter& reporter, ProgramState& state,
                    std::string programFolder);
    Button Command1;
    void Command1_Click() { Done(); }

protected:
    std::string& ProgramWideValue() override;
};

class frmCustomizeFooter : public CustomTextDialog {
public:
    frmCustomizeFooter(Toolkit& toolkit, ErrorReporter& reporter, ProgramState& state,
                       std::string programFolder);
    Button cmdDone;
    void cmdDone_Click() { Done(); }

protected:
    std::string& ProgramWideValue() override;
};

}  // namespace quillpress
