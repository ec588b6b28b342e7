/*
 * Writes and reads the small record of a translation's language, and derives a book-name list's
 * file name from a language code. Writing and parsing share the line rules of the record helpers,
 * and reading resolves the path first, then parses what it finds. A record that cannot be read
 * gives the same default value as one without known keys.
 */
#include "host/TranslationLanguage.h"

#include <unicode/uloc.h>

#include "host/RecordFile.h"
#include "platform/FileSystem.h"
#include "platform/TextCase.h"

namespace quillpress {
namespace {

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // For " es " the first kept position is 1 and the last 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string TranslationLanguagePath(std::string_view fileBaseName) {
    return "Language/" + std::string(fileBaseName) + ".txt";
}

std::string TranslationLanguageContent(const TranslationLanguage& language) {
    std::string content = "Lang=" + RecordValue(language.code) + "\r\n";
    if (language.rightToLeft) content += "Direction=RtoL\r\n";
    return content;
}

TranslationLanguage ParseTranslationLanguage(std::string_view content) {
    TranslationLanguage language;
    ForEachRecordLine(content, [&](std::string_view key, std::string_view value) {
        key = Trimmed(key);
        value = Trimmed(value);
        // A repeated key overwrites the earlier value, so the last line counts.
        if (key == "Lang") language.code = std::string(value);
        if (key == "Direction") language.rightToLeft = EqualIgnoringAsciiCase(value, "RtoL");
    });
    return language;
}

TranslationLanguage ReadTranslationLanguage(const std::string& modulePath, std::string_view fileBaseName) {
    const auto content = ReadRecordFile(ResolveHostPath(modulePath + TranslationLanguagePath(fileBaseName)));
    return content ? ParseTranslationLanguage(*content) : TranslationLanguage{};
}

std::string BookNameListOf(std::string_view languageCode) {
    const std::string code(Trimmed(languageCode));
    if (code.empty()) return {};
    char language[ULOC_LANG_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLanguage(code.c_str(), language, sizeof language, &status);
    // Only the language part goes on: "pt_BR" has become "pt", so regional variants share one
    // list.
    if (U_FAILURE(status) || language[0] == '\0') return {};
    UChar name[64];
    status = U_ZERO_ERROR;
    const int32_t length = uloc_getDisplayLanguage(language, "en", name, 64, &status);
    // ICU answers a code it has no name for with the code itself.
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || length <= 0 || length >= 64) return {};
    std::string english;
    for (int32_t i = 0; i < length; ++i) {
        // The cast below keeps one byte a character, so a name such as "Norwegian Bokmål" gives no
        // list rather than a garbled file name.
        if (name[i] >= 0x80) return {};
        english += static_cast<char>(name[i]);
    }
    if (EqualIgnoringAsciiCase(english, language)) return {};
    return "BOOKS_" + english + ".txt";
}

}  // namespace quillpress
