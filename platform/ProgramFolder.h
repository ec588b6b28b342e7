#pragma once

#include <string>

namespace quillpress {

// The folder of the running executable, without a final "/" (the error report's "App Path").
std::string ExecutableFolder();

// The program folder: where default.css, lang.txt, enc.txt, CustomHeader.txt, CustomFooter.txt
// and the program's configuration live, without a final "/". QUILLPRESS_PROGRAM_DIR overrides;
// otherwise ResolveProgramFolder for the executable's folder and the user's environment.
std::string ProgramFolder();

// Where the shipped files lie decides:
// - beside the executable (a build tree, a copy kept in one folder): the executable's folder;
// - in <prefix>/share/quillpress/ of an installed program (<prefix>/bin/): the per-user copy
//   ${XDG_DATA_HOME:-~/.local/share}/Quillpress/, seeded from the shipped files so that the
//   files users edit stay writable. A file already there is kept (it may hold the user's
//   edits), except help.html, which follows the installed program; each copy is written to a
//   temporary name first, so an interrupted seeding never leaves half a file. When the per-user
//   folder cannot be made, the read-only shipped folder is used;
// - neither: the executable's folder.
// `overrideFolder`, `dataHome` and `home` are the values of QUILLPRESS_PROGRAM_DIR,
// XDG_DATA_HOME and HOME (null when unset); a relative XDG_DATA_HOME is ignored.
std::string ResolveProgramFolder(const std::string& executableFolder, const char* overrideFolder,
                                 const char* dataHome, const char* home);

}  // namespace quillpress
