#pragma once

// A scripted Toolkit: the test queues the user's answers (per message-box title, per input-box
// title), the chooser results and what the user does in a window while it is shown modally;
// every call is recorded in order, so a test asserts what the user saw.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/Toolkit.h"
#include "ui/Window.h"
#include "ui/frmErr.h"

namespace quillpress::testing {

struct ShownBox {
    std::string text;
    std::string title;
    MessageIcon icon;
    MessageButtons buttons;
};

class ScriptedToolkit : public Toolkit {
public:
    // --- what the user will do -------------------------------------------------------------
    // The answer to the next Yes/No box of this title (No when none is queued).
    void answer(const std::string& title, Answer given) { m_answers[title].push_back(given); }
    // The text typed into the next input box of this title (the proposed text when none).
    void type(const std::string& title, const std::string& text) { m_typed[title].push_back(text); }
    // The next colour or font chooser: a choice, or nothing for Cancel (Cancel when none).
    void chooseColour(std::optional<ColourValue> colour) { m_colours.push_back(colour); }
    void chooseFont(std::optional<FontChoice> font) { m_fonts.push_back(font); }
    void chooseFile(std::optional<std::string> path) { m_files.push_back(path); }
    // What the user does the next time the window of this name is shown modally; when nothing
    // is queued the user closes it with its close box.
    void whenShown(const std::string& windowName, std::function<void(Window&)> action) {
        m_actions[windowName].push_back(std::move(action));
    }

    // What happens elsewhere while the next message box of this title waits for its answer.
    void whileMessageShown(const std::string& title, std::function<void()> action) {
        m_whileShown[title].push_back(std::move(action));
    }

    std::vector<std::string> fonts{"Arial", "Courier New", "Times New Roman", "Verdana"};
    std::vector<std::string> roots{"/"};

    // --- what the user saw ------------------------------------------------------------------
    // One entry per call, in order: "message:<title>", "input:<title>", "report:<label>",
    // "show:<window>", "hide:<window>", "unload:<window>", "colour", "font", "file", "beep",
    // "help:<topic>", "focus:<control>".
    std::vector<std::string> calls;
    std::vector<ShownBox> messages;
    std::vector<std::string> reports;  // report texts as shown in frmErr
    std::vector<std::string> fileFilters;
    std::vector<std::string> statusPaints;  // panel 1 at each repaint
    StatusBar lastStatusBar;
    std::string lastHelpPage;

    const ShownBox& lastMessage() const { return messages.back(); }
    bool saw(const std::string& call) const {
        for (const auto& c : calls)
            if (c == call) return true;
        return false;
    }
    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
    // The label of each report shown, in order.
    std::vector<std::string> reportLabels() const {
        std::vector<std::string> labels;
        for (const auto& c : calls)
            if (c.rfind("report:", 0) == 0) labels.push_back(c.substr(7));
        return labels;
    }

    // --- Toolkit ----------------------------------------------------------------------------
    Answer MessageBox(std::string_view text, std::string_view title, MessageIcon icon,
                      MessageButtons buttons) override {
        messages.push_back({std::string(text), std::string(title), icon, buttons});
        calls.push_back("message:" + std::string(title));
        if (auto& actions = m_whileShown[std::string(title)]; !actions.empty()) {
            const auto action = std::move(actions.front());
            actions.pop_front();
            action();
        }
        if (buttons == MessageButtons::Ok) return Answer::Ok;
        auto& queue = m_answers[std::string(title)];
        if (queue.empty()) return Answer::No;
        Answer given = queue.front();
        queue.pop_front();
        return given;
    }

    std::string InputBox(std::string_view, std::string_view title, std::string_view proposed) override {
        calls.push_back("input:" + std::string(title));
        auto& queue = m_typed[std::string(title)];
        if (queue.empty()) return std::string(proposed);
        std::string text = queue.front();
        queue.pop_front();
        return text;
    }

    bool ChooseColour(ColourValue& colour) override {
        calls.push_back("colour");
        presetColours.push_back(colour);
        if (m_colours.empty()) return false;
        auto choice = m_colours.front();
        m_colours.pop_front();
        if (!choice) return false;
        colour = *choice;
        return true;
    }
    std::vector<ColourValue> presetColours;

    bool ChooseFont(FontChoice& font) override {
        calls.push_back("font");
        presetFonts.push_back(font);
        if (m_fonts.empty()) return false;
        auto choice = m_fonts.front();
        m_fonts.pop_front();
        if (!choice) return false;
        font = *choice;
        return true;
    }
    std::vector<FontChoice> presetFonts;

    std::optional<std::string> ChooseFileToOpen(std::string_view filter, int) override {
        calls.push_back("file");
        fileFilters.emplace_back(filter);
        if (m_files.empty()) return std::nullopt;
        auto choice = m_files.front();
        m_files.pop_front();
        return choice;
    }

    std::vector<std::string> ScreenFonts() override { return fonts; }
    std::vector<std::string> MountedRoots() override { return roots; }

    void ShowMainWindow(Window& window) override { calls.push_back("main:" + window.name()); }

    void ShowModal(Window& window) override {
        if (auto* err = dynamic_cast<frmErr*>(&window)) {
            reports.push_back(err->txtErr.text);
            calls.push_back("report:" + ReportLabel(err->txtErr.text));
            err->cmdClose_Click();
            return;
        }
        calls.push_back("show:" + window.name());
        auto& queue = m_actions[window.name()];
        if (queue.empty()) {
            window.closeBox();
            return;
        }
        auto action = std::move(queue.front());
        queue.pop_front();
        action(window);
    }

    void Hide(Window& window) override {
        if (!dynamic_cast<frmErr*>(&window)) calls.push_back("hide:" + window.name());
    }
    void Unload(Window& window) override { calls.push_back("unload:" + window.name()); }

    void RepaintStatusBar(const StatusBar& bar) override {
        lastStatusBar = bar;
        statusPaints.push_back(bar.panels[0]);
    }
    void SetFocus(Window&, std::string_view control) override {
        calls.push_back("focus:" + std::string(control));
    }
    void Beep() override { calls.push_back("beep"); }
    void OpenHelp(std::string_view helpPage, std::string_view topic) override {
        lastHelpPage = std::string(helpPage);
        calls.push_back("help:" + std::string(topic));
    }

    // The label of a report text (its "Module       : <label>." line), without the final dot.
    static std::string ReportLabel(const std::string& report) {
        const std::string head = "Module       : ";
        size_t at = report.find(head);
        if (at == std::string::npos) return {};
        size_t end = report.find("\r\n", at);
        std::string line = report.substr(at + head.size(), end - at - head.size());
        if (!line.empty() && line.back() == '.') line.pop_back();
        return line;
    }

private:
    std::map<std::string, std::deque<Answer>> m_answers;
    std::map<std::string, std::deque<std::string>> m_typed;
    std::deque<std::optional<ColourValue>> m_colours;
    std::deque<std::optional<FontChoice>> m_fonts;
    std::deque<std::optional<std::string>> m_files;
    std::map<std::string, std::deque<std::function<void(Window&)>>> m_actions;
    std::map<std::string, std::deque<std::function<void()>>> m_whileShown;
};

}  // namespace quillpress::testing
