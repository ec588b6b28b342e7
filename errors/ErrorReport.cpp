#include "errors/ErrorReport.h"

namespace quillpress {

std::string ReportText(const ReportContext& context, int number, std::string_view description,
                       std::string_view label, std::string_view extra) {
    const std::string crlf = "\r\n";
    std::string text;
    text += "An Error has occured." + crlf;
    text += "Title        : Quillpress" + crlf;
    text += "App Path     : " + context.appPath + crlf;
    text += "Software Ver : 5.0.3." + crlf;
    text += "Module       : " + std::string(label) + "." + crlf;
    text += "Error Number : " + std::to_string(number) + crlf;
    text += "Description  : " + std::string(description) + "." + crlf;
    text += "Extra Info   : " + crlf;
    text += std::string(extra) + crlf;
    text += crlf;
    text += "If the error persists, please report it at: " + context.supportAddress + crlf;
    text += "PLEASE SUPPLY A FULL DESCRIPTION OF THE ERROR," + crlf;
    text += "EXACTLY as you see it in this error message.";
    return text;
}

void ErrorReporter::ReportError(int number, std::string_view description, std::string_view label,
                                std::string_view extra) {
    m_ui.ShowErrorReport(ReportText(m_context, number, description, label, extra));
}

}  // namespace quillpress
