#pragma once

// The failure handling every handler of the windows arms first: the body runs; a failure is
// reported with the handler's label and the extra information built at that moment, and the
// handler then ends. ProgramEnd passes through.

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "errors/ErrorReport.h"
#include "errors/Failure.h"

namespace quillpress {

// Returns true when the body ran to its end.
template <class Body, class Extra>
bool Handled(ErrorReporter& reporter, std::string_view label, Body&& body, Extra&& extra) {
    try {
        body();
        return true;
    } catch (const Failure& failure) {
        reporter.ReportError(failure, label, extra());
    } catch (const std::out_of_range&) {
        reporter.ReportError(Failure(FailureNumber::SubscriptOutOfRange), label, extra());
    } catch (const std::bad_alloc&) {
        reporter.ReportError(Failure(FailureNumber::OutOfMemory), label, extra());
    }
    return false;
}

}  // namespace quillpress
