#pragma once

// A scripted implementation of the narrow user interface: answers and input texts are queued by
// the test, and every call is recorded in order, so a test can assert the exact sequence of
// boxes, reports and status texts that a user would see.

#include <deque>
#include <string>
#include <vector>

#include "errors/UserInterface.h"

namespace quillpress::testing {

struct ShownMessage {
    std::string text;
    std::string title;
    MessageIcon icon;
    MessageButtons buttons;
};

struct ShownInput {
    std::string prompt;
    std::string title;
    std::string proposed;
};

// One entry per call, in order: "message:<title>", "input:<title>", "report:<label line>", "status:<text>".
class RecordingUserInterface : public UserInterface {
public:
    // Queued answers for YesNo boxes (default No when none is queued) and input boxes (default: the
    // proposed text when none is queued).
    void QueueAnswer(Answer answer) { m_answers.push_back(answer); }
    void QueueInput(std::string text) { m_inputs.push_back(std::move(text)); }

    Answer MessageBox(std::string_view text, std::string_view title, MessageIcon icon,
                      MessageButtons buttons) override {
        messages.push_back({std::string(text), std::string(title), icon, buttons});
        events.push_back("message:" + std::string(title));
        if (buttons == MessageButtons::Ok) return Answer::Ok;
        if (m_answers.empty()) return Answer::No;
        Answer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    std::string InputBox(std::string_view prompt, std::string_view title,
                         std::string_view proposed) override {
        inputs.push_back({std::string(prompt), std::string(title), std::string(proposed)});
        events.push_back("input:" + std::string(title));
        if (m_inputs.empty()) return std::string(proposed);
        std::string text = m_inputs.front();
        m_inputs.pop_front();
        return text;
    }

    void StatusText(std::string_view text) override {
        statusTexts.emplace_back(text);
        lastStatus = std::string(text);
    }

    void ShowErrorReport(std::string_view reportText) override {
        reports.emplace_back(reportText);
        events.push_back("report:" + ReportLabel(reportText));
    }

    // The label of a report text ("Module       : <label>." line), without the final dot.
    static std::string ReportLabel(std::string_view report) {
        const std::string head = "Module       : ";
        size_t at = report.find(head);
        if (at == std::string::npos) return {};
        size_t end = report.find("\r\n", at);
        std::string line(report.substr(at + head.size(), end - at - head.size()));
        if (!line.empty() && line.back() == '.') line.pop_back();
        return line;
    }

    std::vector<ShownMessage> messages;
    std::vector<ShownInput> inputs;
    std::vector<std::string> reports;
    std::vector<std::string> statusTexts;
    std::vector<std::string> events;  // messages, inputs and reports, in order (not status texts)
    std::string lastStatus;

private:
    std::deque<Answer> m_answers;
    std::deque<std::string> m_inputs;
};

}  // namespace quillpress::testing
