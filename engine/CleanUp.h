#pragma once

// The two jobs that frame a compile: the stylesheet copy before it and the removal of the pages
// of books before the first chosen book after it.

#include <cstdint>

#include "engine/CompileOptions.h"
#include "engine/OutputFiles.h"
#include "errors/UserInterface.h"

namespace quillpress {

// Copies ProgramFolder + "/default.css" to OutputFolder + "default.css", adding CR LF, and
// replaces any copy there. Throws Failure when the template cannot be read (53 when missing) or
// the copy cannot be written.
void CopyCSS(const CompileOptions& options, OutputFiles& files);

// Deletes the chapter pages of books 1 to StartBook - 1 under the names the compile gave them,
// showing each name in the status text. Every name counts, deleted or not; a name that could
// reach outside the output folder is skipped and still counted. Never fails.
std::int16_t CleanUp(const CompileOptions& options, OutputFiles& files, UserInterface& ui);

}  // namespace quillpress
