#pragma once

// The per-user settings store on disk: one INI file per application,
// <configFolder>/<Application>/settings.ini, one INI group per section.
//
// - Reading never creates anything; a missing file, section or key gives the reader's default.
//   Section and key names match without regard to ASCII letter case, the first entry winning.
//   A file that exists but cannot be read (no permission, a folder or a FIFO in its place, ...)
//   is not taken for an empty one: reading throws the Failure (70, 52, ...); nor is one in
//   UTF-16 or with NUL bytes (13). Lines end in LF, CR LF or a CR alone.
// - The file is read once for as long as it stays the same file with the same size and times:
//   a run that reads many keys reads and parses it once, and sees another program's write at
//   its next read after the write.
// - Every write locks the folder that holds the file (flock on the folder: no lock file), re-reads
//   the file, changes the one key and replaces the file through a temporary file in the same
//   folder, so several running copies never lose each other's keys and a crash or a full disk
//   leaves the previous file whole; temporary files of killed writers are removed under the same
//   lock. Every line the store does not change is written back byte for byte, its line end
//   included; a line the store writes ends in CR LF (a replaced one keeps its line end). A
//   symbolic link in place of the file is followed and stays a link.
// - A write that fails throws Failure (70 Permission denied, 61 Disk full, 75 ...) and leaves
//   the previous file as it was; so does a write when the existing file cannot be read.
// - Values are escaped so that any byte string round-trips (docs/host.md).

#include <map>
#include <memory>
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
    // Deletes the application's settings file.
    void Remove(std::string_view application) override;

    // Reads the application's file now (the reading later reads use), so that a program can
    // refuse to start on settings it cannot read: throws the Failure that opening or reading
    // meets, 13 for a file in UTF-16 or with NUL bytes. A missing file is no failure.
    void CheckReadable(std::string_view application) const;

    // How many times a settings file was read and parsed so far.
    size_t fileReads() const { return m_fileReads; }

    // The settings file of an application. Throws Failure (52 Bad file name) for a name that
    // is empty, "." or "..", or holds "/" or a NUL byte.
    std::string FilePath(std::string_view application) const;

private:
    struct FileView;
    // The application's file as last read; null when nothing is stored. Throws when the file
    // exists but cannot be read.
    const FileView* CurrentView(std::string_view application) const;

    std::string m_configFolder;
    mutable std::map<std::string, std::shared_ptr<const FileView>> m_views;  // by application name
    mutable size_t m_fileReads = 0;
};

// The text forms of the file, for tests and tools.
std::string EncodeIniValue(std::string_view value);
std::string DecodeIniValue(std::string_view stored);
std::string EncodeIniName(std::string_view name);  // section and key names
std::string DecodeIniName(std::string_view stored);

}  // namespace quillpress
