#pragma once

// What a program does at start-up with a settings file it cannot read: it says so and ends,
// rather than take the file for an empty one and run on the defaults (and, at exit, fail to
// save them over a file it never read).

#include <string_view>

#include "errors/UserInterface.h"
#include "settings/IniSettingsStore.h"

namespace quillpress {

// True when the application's settings file can be read or does not exist. Otherwise shows a
// message box (critical icon, title "Settings cannot be read") that names the file and the
// reason, and returns false; the file is left as it is.
bool SettingsReadableAtStart(UserInterface& ui, const IniSettingsStore& store, std::string_view application);

}  // namespace quillpress
