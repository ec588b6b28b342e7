#pragma once

// What a translation's publisher allows, as the import records it beside the host's files in a
// file of Quillpress's own, Licence/<file base name>.txt under the module folder, so that the
// host's own formats stay as they are. One "Key=Value" line per field, CR LF, UTF-8; keys as
// the SWORD module's configuration names them.

#include <string>
#include <string_view>

namespace quillpress {

struct TranslationLicence {
    std::string distributionLicense;  // e.g. "Public Domain", "Creative Commons: BY-SA 4.0"
    std::string copyright;
    std::string shortCopyright;  // a line short enough for a page footer
    std::string copyrightNotes;

    bool operator==(const TranslationLicence&) const = default;
};

// "Licence/<fileBaseName>.txt", relative to the module folder.
std::string TranslationLicencePath(std::string_view fileBaseName);

// The file's content. Line breaks and tabs within a value become blanks, so that every value
// stays on its line.
std::string TranslationLicenceContent(const TranslationLicence& licence);

// Reads the file's content; unknown keys and lines without "=" are skipped, a missing key stays
// empty. Accepts LF as well as CR LF.
TranslationLicence ParseTranslationLicence(std::string_view content);

// The licence of the translation with file base name `fileBaseName` in `modulePath` (ending in
// "/"); the file is found without regard to letter case, as the host's files are. Gives an
// empty licence when there is no such file (a translation the import did not write).
TranslationLicence ReadTranslationLicence(const std::string& modulePath, std::string_view fileBaseName);

// The short copyright a page footer shows: ShortCopyright, or else Copyright; "" when neither.
std::string FooterCopyright(const TranslationLicence& licence);

}  // namespace quillpress
