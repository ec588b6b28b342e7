#pragma once

#include "errors/Failure.h"

namespace quillpress::testing {

// The number of the Failure that `action` throws, or 0 when it throws none.
int FailureOf(auto&& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.number();
    }
    return 0;
}

}  // namespace quillpress::testing
