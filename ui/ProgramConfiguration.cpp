/*
 * Turns key=value text into the three addresses, line by line, starting from empty ones. Reading
 * the file is kept apart from parsing, so text from elsewhere can be parsed too.
 */
#include "ui/ProgramConfiguration.h"

#include <sstream>

#include "platform/FileSystem.h"

namespace quillpress {
namespace {

std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r";
    // Text made up only of blanks has no first character to keep and gives an empty string.
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

ProgramConfiguration ParseProgramConfiguration(const std::string& text) {
    ProgramConfiguration configuration;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // getline splits at LF, so trimming also removes the CR of a CR LF line end.
        line = Trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        // The first "=" divides the line, so "SupportAddress = a=b" gives the value "a=b".
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = Trimmed(line.substr(0, equals));
        std::string value = Trimmed(line.substr(equals + 1));
        // Keys must match exactly, including letter case.
        if (key == "HomePageAddress")
            configuration.HomePageAddress = value;
        else if (key == "ProductPageAddress")
            configuration.ProductPageAddress = value;
        else if (key == "SupportAddress")
            configuration.SupportAddress = value;
    }
    return configuration;
}

ProgramConfiguration ReadProgramConfiguration(const std::string& programFolder) {
    std::string content;
    int errnoValue = 0;
    if (!ReadWholeFile(programFolder + "/" + ConfigurationFileName, content, errnoValue)) return {};
    return ParseProgramConfiguration(content);
}

}  // namespace quillpress
