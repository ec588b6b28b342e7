#pragma once

#include <string>

namespace quillpress {

// The folder of the running executable, without a final "/" (the error report's "App Path").
std::string ExecutableFolder();

// The program folder: where default.css, lang.txt, enc.txt, CustomHeader.txt, CustomFooter.txt
// and the program's configuration live, without a final "/". QUILLPRESS_PROGRAM_DIR overrides;
// otherwise the executable's folder.
std::string ProgramFolder();

}  // namespace quillpress
