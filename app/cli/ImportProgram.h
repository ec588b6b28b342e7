#pragma once

// import-sword runs in a program of its own, quillpress-import-sword, installed beside
// quillpress-cli: only it links SWORD, whose forty-odd shared libraries would otherwise be
// loaded and relocated at the start of every compile.

#include <string>
#include <vector>

namespace quillpress {

// The Debian package that installs the import program; quillpress-cli's own package leaves it
// out, since SWORD's library recommends a whole Bible front end.
inline constexpr const char* ImportPackageName = "quillpress-sword";

// The import program beside the running executable.
std::string ImportProgramPath();

// Runs the import program with `args` (the arguments after "import-sword"), sharing this
// process's standard streams and environment, and gives its exit status; 1 with a message on
// stderr when it cannot be started, naming ImportPackageName when the program is missing.
int RunImportProgram(const std::vector<std::string>& args);

}  // namespace quillpress
