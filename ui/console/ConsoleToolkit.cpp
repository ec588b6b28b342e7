/*
 * Plays the part of the windows on a terminal: message and input boxes become printed text and
 * typed lines, and status texts become a progress line that is redrawn in place. Boxes and error
 * reports first call EndProgress, so their text does not land behind a half-drawn line. Other
 * modal windows are driven by actions queued under the window's name, and a preset answer is used
 * up by the first Yes/No box with its title.
 */
#include "ui/console/ConsoleToolkit.h"

#include <istream>
#include <ostream>

#include "platform/TextCase.h"
#include "ui/Window.h"
#include "ui/frmErr.h"

namespace quillpress {
namespace {

// Anything but these two words counts as No, the empty line included.
bool IsYes(std::string_view answer) {
    return EqualIgnoringAsciiCase(answer, "y") || EqualIgnoringAsciiCase(answer, "yes");
}

// std::getline removes the '\n' alone, so input with CR LF line ends would leave "y\r", which
// IsYes does not accept.
std::string WithoutCarriageReturn(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

void ConsoleToolkit::PrintLines(std::ostream& stream, std::string_view text) {
    std::string printed;
    printed.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        // A CR is dropped when an LF follows it directly: "a\r\nb" prints as two lines, while a
        // lone CR stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        printed += text[i];
    }
    stream << printed << '\n';
}

bool ConsoleToolkit::ReadLine(std::string& line) {
    if (!std::getline(m_io.in, line)) return false;
    line = WithoutCarriageReturn(line);
    return true;
}

void ConsoleToolkit::EndProgress() {
    if (!m_progressShown) return;
    // Goes back to the first column and erases the line, so the next text starts where the bar
    // stood.
    m_io.err << "\r\x1b[K" << std::flush;
    m_progressShown = false;
}

Answer ConsoleToolkit::MessageBox(std::string_view text, std::string_view title, MessageIcon,
                                  MessageButtons buttons) {
    EndProgress();
    std::ostream& stream = m_toOutput.count(title) ? m_io.out : m_io.err;
    stream << '[' << title << "]\n";
    PrintLines(stream, text);
    if (buttons == MessageButtons::Ok) {
        stream << std::flush;
        return Answer::Ok;
    }
    if (auto preset = m_presetAnswers.find(title); preset != m_presetAnswers.end()) {
        const Answer answer = preset->second;
        // Erased before returning, so a later box with this title is asked in the normal way.
        m_presetAnswers.erase(preset);
        stream << "(y/N) " << (answer == Answer::Yes ? "yes" : "no") << ": answered in advance\n"
               << std::flush;
        return answer;
    }
    if (!m_io.inIsTerminal) {
        stream << "(y/N) no: there is no terminal to ask\n" << std::flush;
        return Answer::No;
    }
    stream << "(y/N) " << std::flush;
    std::string answer;
    if (!ReadLine(answer)) {
        stream << '\n';
        return Answer::No;
    }
    return IsYes(answer) ? Answer::Yes : Answer::No;
}

std::string ConsoleToolkit::InputBox(std::string_view prompt, std::string_view title,
                                     std::string_view proposed) {
    EndProgress();
    m_io.err << '[' << title << "]\n" << prompt << " [" << proposed << "]: ";
    if (!m_io.inIsTerminal) {
        m_io.err << "(no terminal: cancelled)\n" << std::flush;
        return {};
    }
    m_io.err << std::flush;
    std::string typed;
    // The end of the input is a cancelled box; an empty line accepts the proposed text.
    if (!ReadLine(typed)) {
        m_io.err << '\n';
        return {};
    }
    return typed.empty() ? std::string(proposed) : typed;
}

void ConsoleToolkit::ShowModal(Window& window) {
    if (auto* report = dynamic_cast<frmErr*>(&window)) {
        EndProgress();
        m_io.err << '[' << report->Caption << "]\n";
        PrintLines(m_io.err, report->txtErr.text);
        m_io.err << std::flush;
        report->cmdClose_Click();
        return;
    }
    auto found = m_actions.find(window.name());
    if (found == m_actions.end() || found->second.empty()) {
        window.closeBox();
        return;
    }
    // The action leaves the queue before it runs, so an action that shows the same window again
    // gets the next entry and not itself.
    auto action = std::move(found->second.front());
    found->second.pop_front();
    action(window);
}

void ConsoleToolkit::RepaintStatusBar(const StatusBar& bar) {
    const std::string& status = bar.panels[0];
    // The encoding panels are repainted too; only a new first panel is progress.
    if (status.empty() || status == m_lastStatus) return;
    m_lastStatus = status;
    if (!m_io.errIsTerminal) return;
    m_progress = ReadProgress(status, m_total ? m_total() : 0, m_progress);
    // One column stays free (79 of 80): text in the last column can make a terminal wrap, and '\r'
    // would then return to the wrong row.
    std::string line = RenderProgress(m_progress, m_io.terminalWidth - 1);
    // m_shownLine outlives EndProgress, so the flag is tested too: after a message box an equal
    // line must be drawn again.
    if (m_progressShown && line == m_shownLine) return;
    m_io.err << '\r' << line << "\x1b[K" << std::flush;
    m_shownLine = std::move(line);
    m_progressShown = true;
}

}  // namespace quillpress
