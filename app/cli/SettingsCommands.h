#pragma once

// settings list | get KEY | set KEY VALUE, on section "Keys" of the program's store, and reset
// (Restore ALL Defaults through the main window's own button).

#include <string>
#include <string_view>

#include "app/cli/Cli.h"

namespace quillpress {

class SettingsStore;
class IniSettingsStore;

// A settings file that exists but cannot be read is never taken for an empty one: false, after
// a line on err that names the file and the reason, when the application's file cannot be read.
bool SettingsReadable(const IniSettingsStore& store, std::string_view application,
                      const CliEnvironment& environment);

int ListSettings(const SettingsStore& store, const CliEnvironment& environment);
int GetSetting(const SettingsStore& store, const std::string& name, const CliEnvironment& environment);
// KEY must be a key of the table of keys and VALUE must be a value the windows can read for it
// (the conversions of start-up and the compile; a check box takes 0, 1 or 2); otherwise a usage
// error and nothing is written.
int SetSetting(SettingsStore& store, const std::string& name, const std::string& value,
               const CliEnvironment& environment);
int ResetSettings(bool yes, const CliEnvironment& environment);

}  // namespace quillpress
