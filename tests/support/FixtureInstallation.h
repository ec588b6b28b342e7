#pragma once

// The world the window tests start in: the shipped program-folder files in a folder of the
// test's own, and the host's two keys pointing at the fixture host installation
// (tests/data/host/). Needs QUILLPRESS_SHIP_DIR.

#include <filesystem>
#include <string>

#include "settings/SettingsStore.h"

namespace quillpress::testing {

inline void UseFixtureInstallation(const std::filesystem::path& programFolder, SettingsStore& hostStore) {
    for (const char* file : {"default.css", "lang.txt", "enc.txt", "quillpress.conf", "help.html"})
        std::filesystem::copy_file(std::string(QUILLPRESS_SHIP_DIR) + "/" + file, programFolder / file);
    const std::string host = std::string(QUILLPRESS_TEST_DATA) + "/host/";
    hostStore.Write(HostApplication, HostSection, "LumenstackPath", host);
    hostStore.Write(HostApplication, HostSection, "ModulePath", host + "Modules/");
}

}  // namespace quillpress::testing
