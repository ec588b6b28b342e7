#pragma once

// The per-user settings store on disk: one INI file per application,
// <configFolder>/<Application>/settings.ini, one INI group per section.
//
// - Reading never creates anything; a missing file, section or key gives the reader's default.
//   Section and key names match without regard to ASCII letter case, the first entry winning.
// - Every write locks <file>.lock (flock), re-reads the file, changes the one key and replaces
//   the file through a temporary file in the same folder, so several running copies never lose
//   each other's keys and a crash or a full disk leaves the previous file whole. Lines the
//   store does not understand (comments, damaged lines) are kept as they stand.
// - A write that fails throws Failure (70 Permission denied, 61 Disk full, 75 ...) and leaves
//   the previous file as it was; so does a write when the existing file cannot be read.
// - Values are escaped so that any byte string round-trips (docs/library.md).

#include <string>
#include <string_view>

#include "settings/SettingsStore.h"

namespace quillpress {

class IniSettingsStore : public SettingsStore {
public:
    // `configFolder` holds one folder per application; DefaultConfigFolder() in the programs.
    explicit IniSettingsStore(std::string configFolder);

    // ${XDG_CONFIG_HOME:-~/.config}, without a final "/". A relative XDG_CONFIG_HOME is ignored.
    static std::string DefaultConfigFolder();

    std::string Read(std::string_view application, std::string_view section, std::string_view key,
                     std::string_view missing) const override;
    void Write(std::string_view application, std::string_view section, std::string_view key,
               std::string_view value) override;
    // Deletes the application's settings file (its lock file stays, empty).
    void Remove(std::string_view application) override;

    // The settings file of an application. Throws Failure (52 Bad file name) for a name that
    // is empty, "." or "..", or holds "/" or a NUL byte.
    std::string FilePath(std::string_view application) const;

private:
    std::string m_configFolder;
};

// The text forms of the file, for tests and tools.
std::string EncodeIniValue(std::string_view value);
std::string DecodeIniValue(std::string_view stored);
std::string EncodeIniName(std::string_view name);  // section and key names
std::string DecodeIniName(std::string_view stored);

}  // namespace quillpress
