/*
 * Moves a block of HTML between a file of the program folder, an edit box and a field of the
 * shared program state. Loading fills the box from the file; Done copies the box into the state
 * and then runs the same unload step that writes the file. The two concrete dialogs differ only in
 * their constant kind record, their button and the state field they hand back. File failures are
 * thrown inside Handled, so they end as a report and not as an exception to the caller.
 */
#include "ui/CustomTextDialog.h"

#include "errors/Failure.h"
#include "platform/FileSystem.h"
#include "ui/Handled.h"
#include "ui/ProgramConfiguration.h"
#include "ui/ProgramState.h"

namespace quillpress {
namespace {

const CustomTextKind HeaderKind{
    "frmCustomHeader",
    "Custom Header - Paste HTML Code here.",
    "Command1",
    "CustomHeader.txt",
    "Load_Custom_Header",
    "NOTE:\r\nThe custom header must ONLY include the HTML source between the BODY tags.\r\n"
    "Any other HTML will cause the header to interfere with the rest of the page."};

const CustomTextKind FooterKind{
    "frmCustomizeFooter",
    "Custom Footer - Paste HTML Code here.",
    "cmdDone",
    "CustomFooter.txt",
    "Load_Custom_Footer",
    "NOTE:\r\nThe custom footer must ONLY include the HTML source between the BODY tags."};

}  // namespace

// The kind is kept by reference, so it must outlive the dialog; the two constants above last for
// the whole run.
CustomTextDialog::CustomTextDialog(Toolkit& toolkit, ErrorReporter& reporter, ProgramState& state,
                                   std::string programFolder, const CustomTextKind& kind)
    : Window(toolkit, kind.name, kind.caption),
      m_kind(kind),
      m_reporter(reporter),
      m_state(state),
      m_programFolder(std::move(programFolder)) {}

void CustomTextDialog::Design() {
    Text1 = {};
    Text1.multiLine = true;
    Text1.verticalScrollBar = true;
    Text1.horizontalScrollBar = true;
    Label1 = {};
}

std::string CustomTextDialog::FilePath() const { return ProgramFile(m_programFolder, m_kind.fileName); }

const std::string& CustomTextDialog::LoadedText() {
    Load();
    return Text1.text;
}

void CustomTextDialog::Form_Load() {
    Handled(
        m_reporter, m_kind.loadLabel,
        [&] {
            const std::string path = FilePath();
            // A file that does not exist is no failure: the box keeps what it holds and the note
            // is still shown.
            if (FileExists(path)) {
                std::string content;
                int errnoValue = 0;
                // Throwing here leaves both the box and the note untouched, since they are set
                // only after a good read.
                if (!ReadWholeFile(path, content, errnoValue)) throw FailureFromErrno(errnoValue);
                // Saving adds one CR LF; dropping it here lets an unchanged text round-trip.
                if (content.size() >= 2 && content.compare(content.size() - 2, 2, "\r\n") == 0)
                    content.resize(content.size() - 2);
                Text1.text = content;
            }
            Label1.caption = m_kind.note;
        },
        [&] { return std::string(m_kind.fileName); });
}

void CustomTextDialog::Form_Unload() {
    const bool saved = Handled(
        m_reporter, "Unload_Form",
        [&] {
            int errnoValue = 0;
            // An empty box gives a file of two bytes, which loads as an empty text again.
            if (!ReplaceFileContent(FilePath(), Text1.text + "\r\n", errnoValue))
                throw FailureFromErrno(errnoValue);
        },
        [&] { return std::string(m_kind.fileName); });
    // After a failed write the window is not hidden here, so the text stays in view for another
    // try.
    if (saved) Hide();
}

void CustomTextDialog::Done() {
    // Set before the save, so the new text is in the program state even when writing the file
    // fails.
    ProgramWideValue() = Text1.text;
    Form_Unload();
}

frmCustomHeader::frmCustomHeader(Toolkit& toolkit, ErrorReporter& reporter, ProgramState& state,
                                 std::string programFolder)
    : CustomTextDialog(toolkit, reporter, state, std::move(programFolder), HeaderKind) {
    // Design resets only the shared box and label, so the button is filled in separately.
    Design();
    Command1 = {"Done", ""};
}
std::string& frmCustomHeader::ProgramWideValue() { return m_state.CustomHeaderText; }

frmCustomizeFooter::frmCustomizeFooter(Toolkit& toolkit, ErrorReporter& reporter, ProgramState& state,
                                       std::string programFolder)
    : CustomTextDialog(toolkit, reporter, state, std::move(programFolder), FooterKind) {
    Design();
    cmdDone = {"Done", ""};
}
// Returns a reference into the shared state, which lets Done assign through it.
std::string& frmCustomizeFooter::ProgramWideValue() { return m_state.CustomFooterText; }

}  // namespace quillpress
