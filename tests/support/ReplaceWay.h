#pragma once

// The ways a compile can put a page in place, for tests that hold every one of them to the same
// promises. QUILLPRESS_REPLACE picks one for the output folders made while it is set.

#include <cstdlib>

namespace quillpress::testing {

// The default way (exchanging names), a named temporary file linked in, and rename over the old.
inline const char* const ReplaceWays[] = {"", "named", "rename-over"};

// Sets QUILLPRESS_REPLACE for the files objects made while it lives.
class ReplaceWay {
public:
    explicit ReplaceWay(const char* way) {
        if (*way) ::setenv("QUILLPRESS_REPLACE", way, 1);
    }
    ~ReplaceWay() { ::unsetenv("QUILLPRESS_REPLACE"); }
    ReplaceWay(const ReplaceWay&) = delete;
    ReplaceWay& operator=(const ReplaceWay&) = delete;
};

}  // namespace quillpress::testing
