#pragma once

// The failure handling every handler of the windows arms first: the body runs; a failure is
// reported with the handler's label and the extra information built at that moment, and the
// handler then ends. ProgramEnd passes through.

#include <string_view>

#include "errors/ErrorReport.h"
#include "errors/FailureOf.h"

namespace quillpress {

// Returns true when the body ran to its end.
template <class Body, class Extra>
bool Handled(ErrorReporter& reporter, std::string_view label, Body&& body, Extra&& extra) {
    const auto failure = FailureOf(body);
    if (failure) reporter.ReportError(*failure, label, extra());
    return !failure;
}

}  // namespace quillpress
