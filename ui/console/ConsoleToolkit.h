#pragma once

// The Toolkit of the command-line program. There is no display: the windows' message boxes and
// error reports are printed on the error stream, complete, with their CR LF line ends printed
// as "\n"; input boxes and Yes/No questions are asked on the input stream when it is a
// terminal and answered as a cancelled box (the empty text) or No when it is not. The compile's
// status texts become one redrawn progress line when the error stream is a terminal, and are
// not printed otherwise. Choosers are cancelled, there is no beep and no help viewer.
//
// A modal window other than the error window does what the front end queued for it with
// WhenShown (the command line's choices), or is closed by its close box.

#include <deque>
#include <functional>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "ui/Toolkit.h"
#include "ui/console/ProgressLine.h"

namespace quillpress {

struct ConsoleStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool inIsTerminal = false;   // questions and input boxes are asked
    bool errIsTerminal = false;  // the progress line is drawn
    int terminalWidth = 80;
};

class ConsoleToolkit : public Toolkit {
public:
    explicit ConsoleToolkit(ConsoleStreams streams) : m_io(streams) {}

    // Message boxes of this title go to the output stream instead (the completion message).
    void SendToOutput(std::string title) { m_toOutput.insert(std::move(title)); }
    // The number of chapter pages the running compile writes, asked when the progress line is
    // drawn (the chapter table is filled by the compile itself).
    void SetProgressTotal(std::function<int()> total) { m_total = std::move(total); }
    // What happens the next time the window of this name is shown modally.
    void WhenShown(const std::string& windowName, std::function<void(Window&)> action) {
        m_actions[windowName].push_back(std::move(action));
    }
    // The answer to the next Yes/No box of this title, given in advance (reset --yes).
    void PresetAnswer(const std::string& title, Answer answer) { m_presetAnswers[title] = answer; }
    // Ends the progress line, so that what follows starts on a clean line.
    void EndProgress();

    Answer MessageBox(std::string_view text, std::string_view title, MessageIcon icon,
                      MessageButtons buttons = MessageButtons::Ok) override;
    std::string InputBox(std::string_view prompt, std::string_view title, std::string_view proposed) override;

    bool ChooseColour(ColourValue&) override { return false; }
    bool ChooseFont(FontChoice&) override { return false; }
    std::optional<std::string> ChooseFileToOpen(std::string_view, int) override { return std::nullopt; }
    std::vector<std::string> ScreenFonts() override { return {}; }

    void ShowMainWindow(Window&) override {}
    void ShowModal(Window& window) override;
    void Hide(Window&) override {}
    void Unload(Window&) override {}
    void RepaintStatusBar(const StatusBar& bar) override;
    void SetFocus(Window&, std::string_view) override {}
    void Beep() override {}
    void OpenHelp(std::string_view, std::string_view) override {}

private:
    // Prints a text of the windows (CR LF between lines) followed by a line end.
    static void PrintLines(std::ostream& stream, std::string_view text);
    // One line from the input stream; false at its end.
    bool ReadLine(std::string& line);

    ConsoleStreams m_io;
    std::set<std::string, std::less<>> m_toOutput;
    std::function<int()> m_total;
    std::map<std::string, std::deque<std::function<void(Window&)>>> m_actions;
    std::map<std::string, Answer, std::less<>> m_presetAnswers;
    std::string m_lastStatus;
    ProgressState m_progress;
    std::string m_shownLine;
    bool m_progressShown = false;
};

}  // namespace quillpress
