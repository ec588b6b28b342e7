/*
 * Writes and reads the licence record through one table that ties each key to its struct member.
 * Because both directions walk that table, they cannot drift apart, and what is written parses
 * back to the same values apart from replaced line breaks and tabs.
 */
#include "host/TranslationLicence.h"

#include <utility>

#include "host/RecordFile.h"
#include "platform/FileSystem.h"

namespace quillpress {
namespace {

// The row order is the order of the lines written. A renamed key would leave that field empty when
// files already on disk are read.
const std::pair<const char*, std::string TranslationLicence::*> Fields[] = {
    {"DistributionLicense", &TranslationLicence::distributionLicense},
    {"Copyright", &TranslationLicence::copyright},
    {"ShortCopyright", &TranslationLicence::shortCopyright},
    {"CopyrightNotes", &TranslationLicence::copyrightNotes},
};

}  // namespace

std::string TranslationLicencePath(std::string_view fileBaseName) {
    return "Licence/" + std::string(fileBaseName) + ".txt";
}

std::string TranslationLicenceContent(const TranslationLicence& licence) {
    std::string content;
    for (const auto& [key, field] : Fields)
        content += std::string(key) + "=" + RecordValue(licence.*field) + "\r\n";
    return content;
}

TranslationLicence ParseTranslationLicence(std::string_view content) {
    TranslationLicence licence;
    // Keys must match exactly and values keep their blanks, unlike in the language record, which
    // trims both.
    ForEachRecordLine(content, [&](std::string_view key, std::string_view value) {
        for (const auto& [name, field] : Fields)
            if (key == name) licence.*field = std::string(value);
    });
    return licence;
}

TranslationLicence ReadTranslationLicence(const std::string& modulePath, std::string_view fileBaseName) {
    const auto content = ReadRecordFile(ResolveHostPath(modulePath + TranslationLicencePath(fileBaseName)));
    return content ? ParseTranslationLicence(*content) : TranslationLicence{};
}

std::string FooterCopyright(const TranslationLicence& licence) {
    return licence.shortCopyright.empty() ? licence.copyright : licence.shortCopyright;
}

}  // namespace quillpress
