#pragma once

// The one progress line that a compile's status texts become on a terminal. It knows the three
// texts the compile writes: "Compiling file <pages> <book>", "Building index file..." and
// "Removing extra HTML .. <file>"; any other text is shown as it stands.

#include <string>
#include <string_view>

namespace quillpress {

struct ProgressState {
    int pagesDone = 0;   // chapter pages finished so far
    int pagesTotal = 0;  // chapters of the translation; 0 when unknown
    std::string what;    // the current book, or what the compile is doing
};

// Reads a status text. `pagesTotal` is the chapter count of the translation being compiled;
// `previous` is what the line showed before (the index and clean-up keep its page count).
ProgressState ReadProgress(std::string_view statusText, int pagesTotal, const ProgressState& previous);

// The visible line, at most `width` characters: a bar of "#" and "." of the pages done, the
// pages as done/total, and the current book or step. Without a total the bar is left out.
std::string RenderProgress(const ProgressState& state, int width);

}  // namespace quillpress
