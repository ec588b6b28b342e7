#pragma once

// The language a translation is written in, as the import records it beside the host's files
// in a file of Quillpress's own, Language/<file base name>.txt under the module folder (beside
// Licence/, host/TranslationLicence.h). One "Key=Value" line per field, CR LF, UTF-8:
//   Lang=es              the SWORD module's language code, as its conf's Lang gives it
//   Direction=RtoL       only for a module whose conf says its text runs right to left
// A host the import did not write has no such file: its translations have no recorded language.

#include <string>
#include <string_view>

namespace quillpress {

struct TranslationLanguage {
    std::string code;          // "es", "grc", "zh_Hant"; empty when none is recorded
    bool rightToLeft = false;  // the record says Direction=RtoL

    bool operator==(const TranslationLanguage&) const = default;
};

// "Language/<fileBaseName>.txt", relative to the module folder.
std::string TranslationLanguagePath(std::string_view fileBaseName);

// The file's content: the Lang line always (empty when the module names none), the Direction
// line only for right-to-left text. Line breaks and tabs in the code become blanks.
std::string TranslationLanguageContent(const TranslationLanguage& language);

// Reads the file's content; unknown keys and lines without "=" are skipped. Accepts LF as well
// as CR LF; blanks round a value do not count. Direction matches "RtoL" in any letter case.
TranslationLanguage ParseTranslationLanguage(std::string_view content);

// The record of the translation with file base name `fileBaseName` in `modulePath` (ending in
// "/"), found without regard to letter case as the host's files are; none (an empty code) when
// there is no such file.
TranslationLanguage ReadTranslationLanguage(const std::string& modulePath, std::string_view fileBaseName);

// The name of the book-name list the import writes for a language: "BOOKS_" + the language's
// English name + ".txt" ("es" gives "BOOKS_Spanish.txt", "pt_BR" "BOOKS_Portuguese.txt"), by
// ICU's names of languages; "" for an empty or unknown code.
std::string BookNameListOf(std::string_view languageCode);

}  // namespace quillpress
