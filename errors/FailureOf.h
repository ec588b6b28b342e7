#pragma once

// The one place where the entry points of a compile, a library index and a window's handler
// turn what a step threw into the Failure it stands for: a Failure as it is, and the standard
// library's ways of running out of memory or past the end of a list as the numbered failures of
// the same meaning. Anything else (ProgramEnd among it) passes through to the front end.

#include <new>
#include <optional>
#include <stdexcept>

#include "errors/Failure.h"

namespace quillpress {

// Runs `body`; gives the failure it ended through, or nothing when it ran to its end.
template <class Body>
std::optional<Failure> FailureOf(Body&& body) {
    try {
        body();
        return std::nullopt;
    } catch (const Failure& failure) {
        return failure;
    } catch (const std::bad_alloc&) {
        // The memory of the failed step is given back by the unwinding, so a report can be made.
        return Failure(FailureNumber::OutOfMemory);
    } catch (const std::length_error&) {
        return Failure(FailureNumber::OutOfMemory);
    } catch (const std::out_of_range&) {
        return Failure(FailureNumber::SubscriptOutOfRange);
    }
}

}  // namespace quillpress
