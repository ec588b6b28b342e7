/*
 * Lays out a failure as one fixed text and hands it to the user interface to show. ReportText only
 * builds the string from its arguments and the program's version; ReportError adds the stored
 * context and passes the result on.
 */
#include "errors/ErrorReport.h"

#include "platform/TextPieces.h"
#include "platform/Version.h"

namespace quillpress {

std::string ReportText(const ReportContext& context, int number, std::string_view description,
                       std::string_view label, std::string_view extra) {
    std::string text;
    text += "An Error has occured." + CRLF;
    text += "Title        : Quillpress" + CRLF;
    text += "App Path     : " + context.appPath + CRLF;
    text += "Software Ver : " + std::string(ProgramVersionText) + "." + CRLF;
    // The full stop is added here and after the description, so callers pass both without one.
    text += "Module       : " + std::string(label) + "." + CRLF;
    text += "Error Number : " + std::to_string(number) + CRLF;
    text += "Description  : " + std::string(description) + "." + CRLF;
    // The extra information starts on a line of its own because it may run over several, as the
    // one from TitleTemplate::Build does.
    text += "Extra Info   : " + CRLF;
    text += std::string(extra) + CRLF;
    text += CRLF;
    text += "If the error persists, please report it at: " + context.supportAddress + CRLF;
    text += "PLEASE SUPPLY A FULL DESCRIPTION OF THE ERROR," + CRLF;
    text += "EXACTLY as you see it in this error message.";
    return text;
}

void ErrorReporter::ReportError(int number, std::string_view description, std::string_view label,
                                std::string_view extra) {
    m_ui.ShowErrorReport(ReportText(m_context, number, description, label, extra));
}

}  // namespace quillpress
