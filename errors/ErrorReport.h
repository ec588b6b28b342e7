#pragma once

#include <string>
#include <string_view>

#include "errors/Failure.h"
#include "errors/UserInterface.h"

namespace quillpress {

// What the report says about the program itself.
struct ReportContext {
    std::string appPath;         // folder of the executable, without a final separator
    std::string supportAddress;  // the maker's support address, from the program's configuration
};

// The fixed-layout report text: thirteen lines joined by CR LF, no line end after the last.
std::string ReportText(const ReportContext& context, int number, std::string_view description,
                       std::string_view label, std::string_view extra);

// The one error report. Every procedure that handles failures catches them and calls
// ReportError with its own label and the extra information it holds.
class ErrorReporter {
public:
    ErrorReporter(UserInterface& ui, ReportContext context) : m_ui(ui), m_context(std::move(context)) {}

    void ReportError(int number, std::string_view description, std::string_view label,
                     std::string_view extra);
    void ReportError(const Failure& failure, std::string_view label, std::string_view extra) {
        ReportError(failure.number(), failure.description(), label, extra);
    }

    const ReportContext& context() const { return m_context; }

private:
    UserInterface& m_ui;
    ReportContext m_context;
};

}  // namespace quillpress
