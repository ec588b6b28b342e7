/*
 * Writes and reads the small "Key=Value" record of a translation's licence. One table of keys and
 * members drives both directions, so a record written here reads back the same, apart from line
 * breaks and tabs turned into blanks. Reading resolves the path, checks the file's type, loads it
 * and parses it.
 */
#include "library/TranslationLicence.h"

#include <sys/stat.h>

#include <utility>

#include "platform/FileSystem.h"

namespace quillpress {
namespace {

// Writing follows this order; parsing accepts any order. A member without an entry here is neither
// written nor read.
const std::pair<const char*, std::string TranslationLicence::*> Fields[] = {
    {"DistributionLicense", &TranslationLicence::distributionLicense},
    {"Copyright", &TranslationLicence::copyright},
    {"ShortCopyright", &TranslationLicence::shortCopyright},
    {"CopyrightNotes", &TranslationLicence::copyrightNotes},
};

std::string OneLine(std::string_view value) {
    std::string out(value);
    for (char& c : out)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    return out;
}

}  // namespace

std::string TranslationLicencePath(std::string_view fileBaseName) {
    return "Licence/" + std::string(fileBaseName) + ".txt";
}

std::string TranslationLicenceContent(const TranslationLicence& licence) {
    std::string content;
    // An empty field still gets its line, with nothing after the "=".
    for (const auto& [key, field] : Fields)
        content += std::string(key) + "=" + OneLine(licence.*field) + "\r\n";
    return content;
}

TranslationLicence ParseTranslationLicence(std::string_view content) {
    TranslationLicence licence;
    while (!content.empty()) {
        size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        // A last line without a line feed is taken whole, and the empty rest ends the loop.
        content = end == std::string_view::npos ? std::string_view{} : content.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        // Keys must match exactly, letter case included; when one is repeated, the last line wins.
        for (const auto& [key, field] : Fields)
            if (line.substr(0, equals) == key) licence.*field = std::string(line.substr(equals + 1));
    }
    return licence;
}

TranslationLicence ReadTranslationLicence(const std::string& modulePath, std::string_view fileBaseName) {
    const std::string path = ResolveHostPath(modulePath + TranslationLicencePath(fileBaseName));
    // Only a file: anything else in its place (a FIFO would block the read) is no record.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    std::string content;
    int ignored = 0;
    // A failed read gives the same empty licence as a missing file; the cause is dropped.
    if (!ReadWholeFile(path, content, ignored)) return {};
    return ParseTranslationLicence(content);
}

std::string FooterCopyright(const TranslationLicence& licence) {
    return licence.shortCopyright.empty() ? licence.copyright : licence.shortCopyright;
}

}  // namespace quillpress
