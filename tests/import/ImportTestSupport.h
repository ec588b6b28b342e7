#pragma once

// Functions shared by the import tests: splitting the host's CR LF files, listing folders and
// importing one of Debian's modules.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "import/ImportSwordCommand.h"
#include "settings/MemorySettingsStore.h"
#include "support/TempFolder.h"

namespace quillpress::testing {

// The lines of a CR LF file, without their line ends. A final line without CR LF is kept as is,
// so a file with a bare LF shows up as a line that still holds it.
inline std::vector<std::string> CrLfLines(const std::string& content) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < content.size()) {
        size_t end = content.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(content.substr(at));
            break;
        }
        lines.push_back(content.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

inline std::vector<std::string> TabFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t at = 0;
    for (;;) {
        size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) return fields;
        at = tab + 1;
    }
}

// Every file and folder below `folder`, as paths relative to it.
inline std::set<std::string> TreeOf(const std::filesystem::path& folder) {
    std::set<std::string> entries;
    if (!std::filesystem::exists(folder)) return entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        entries.insert(std::filesystem::relative(entry.path(), folder).string());
    return entries;
}

// Verse text by "book chapter verse" (the host's book number), e.g. "43 3 16".
using VerseTexts = std::map<std::string, std::string>;

// Imports `module` of Debian's SWORD library with `flags` into `folder`'s "host" and gives its
// verses, as the text file holds them.
inline VerseTexts ImportDebianModule(const std::string& module, const std::vector<std::string>& flags,
                                     const TempFolder& folder) {
    MemorySettingsStore settings;
    ImportSwordEnvironment environment{"/usr/share/sword", &settings};
    std::vector<std::string> args{module, "--host", folder.folder() + "host"};
    args.insert(args.end(), flags.begin(), flags.end());
    std::ostringstream out, err;
    EXPECT_EQ(RunImportSwordCommand(args, out, err, environment), 0) << err.str();
    VerseTexts verses;
    for (const auto& line : CrLfLines(ReadFile(folder.path() / "host/Bible" / (module + ".TXT")))) {
        auto f = TabFields(line);
        verses[f[1] + " " + f[2] + " " + f[3]] = f[4];
    }
    return verses;
}

}  // namespace quillpress::testing
