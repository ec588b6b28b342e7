#pragma once

// The command "import-sword [--from PACKAGE|FOLDER] MODULE... --host DIR [--register] [--force]
// [--have-permission] [--red-letters] [--notes] [--name NAME]" of quillpress-cli: imports SWORD
// Bible modules into a host installation in DIR (ImportSword.h), printing each one's short
// copyright and licence (what comes from a package as TerminalText, ConfFields.h, so that no
// escape code of a package reaches the terminal), and, with --register, records DIR as the host's
// installation and module folder in the host's settings (application "Lumenstack", section "Module_Path",
// keys "LumenstackPath" and "ModulePath"). That is the only place where Quillpress writes the host's
// settings.
// --register also stores the Page Encoding choice "utf-8" when the user has stored no character
// set, and warns when the user stored another one, which stays.

#include <ostream>
#include <string>
#include <vector>

#include "settings/SettingsStore.h"

namespace quillpress {

struct ImportSwordEnvironment {
    std::string swordLibraryPath;  // "" for SWORD's own search
    SettingsStore* hostSettings =
        nullptr;  // the host's and the program's; nullptr for the per-user INI store
};

inline constexpr int ImportSucceeded = 0;
inline constexpr int ImportFailed = 1;      // one line on err
inline constexpr int ImportUsageError = 2;  // the bad argument named on err, then the usage

// `args` are the arguments after "import-sword". Reports on `out` what was imported; failures
// on `err`. Returns the exit status.
int RunImportSwordCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunImportSwordCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                          const ImportSwordEnvironment& environment);

// The usage line, for --help and usage errors.
const char* ImportSwordUsage();

}  // namespace quillpress
