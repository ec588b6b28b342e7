#pragma once

// import-sword runs in a program of its own, quillpress-import-sword, installed beside
// quillpress-cli: only it links SWORD, whose forty-odd shared libraries would otherwise be
// loaded and relocated at the start of every compile.

#include <string>
#include <vector>

namespace quillpress {

// The import program beside the running executable.
std::string ImportProgramPath();

// Runs the import program with `args` (the arguments after "import-sword"), sharing this
// process's standard streams and environment, and gives its exit status; 1 with a message on
// stderr when it cannot be started.
int RunImportProgram(const std::vector<std::string>& args);

}  // namespace quillpress
