#pragma once

// The program's own configuration, a file of the program folder ("quillpress.conf"): key=value
// lines, blank lines and lines starting with "#" ignored. It holds the maker's three addresses.

#include <string>
#include <string_view>

namespace quillpress {

inline constexpr std::string_view ProgramTitle = "Quillpress";
inline constexpr const char* HelpPageName = "help.html";
inline constexpr const char* ConfigurationFileName = "quillpress.conf";

// A file of the program folder (given without a final "/").
inline std::string ProgramFile(const std::string& programFolder, std::string_view name) {
    return programFolder + "/" + std::string(name);
}

struct ProgramConfiguration {
    std::string HomePageAddress;
    std::string ProductPageAddress;
    std::string SupportAddress;
};

// Parses the text of a configuration file; unknown keys are ignored, a key given twice keeps
// the last value. Blanks around keys and values are dropped.
ProgramConfiguration ParseProgramConfiguration(const std::string& text);

// Reads programFolder + "/quillpress.conf". A missing or unreadable file gives empty addresses:
// the program still runs, only the credit line and the report show no address.
ProgramConfiguration ReadProgramConfiguration(const std::string& programFolder);

}  // namespace quillpress
