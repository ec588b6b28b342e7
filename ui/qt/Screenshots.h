#pragma once

// Renders every window of a started run to "<folder>/<window name>.png" (the error window with
// a sample report), without showing anything modally. Returns the files written; a file that
// cannot be written is left out and named in `problems`.

#include <string>
#include <vector>

namespace quillpress {
class Application;
}

namespace quillpress::qt {

class QtToolkit;

std::vector<std::string> RenderScreenshots(QtToolkit& toolkit, Application& app, const std::string& folder,
                                           std::vector<std::string>& problems);

}  // namespace quillpress::qt
