/*
 * Keeps a translation's language and writing direction as a small text of "key=value" lines, and
 * turns a language code into the name of a book-name list. The content builder and the parser are
 * a pair and must agree on the keys. Reading builds the path, resolves letter case, then parses; a
 * record that cannot be read gives a default-constructed result, not an error.
 */
#include "library/TranslationLanguage.h"

#include <sys/stat.h>
#include <unicode/uloc.h>

#include "platform/FileSystem.h"
#include "platform/TextCase.h"

namespace quillpress {
namespace {

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Line breaks and tabs become blanks, so a code holding "\nDirection=RtoL" stays one value and
// cannot add a line of its own.
std::string OneLine(std::string_view value) {
    std::string out(value);
    for (char& c : out)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    return out;
}

}  // namespace

std::string TranslationLanguagePath(std::string_view fileBaseName) {
    return "Language/" + std::string(fileBaseName) + ".txt";
}

std::string TranslationLanguageContent(const TranslationLanguage& language) {
    std::string content = "Lang=" + OneLine(language.code) + "\r\n";
    if (language.rightToLeft) content += "Direction=RtoL\r\n";
    return content;
}

TranslationLanguage ParseTranslationLanguage(std::string_view content) {
    TranslationLanguage language;
    while (!content.empty()) {
        const size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        // The last line may lack "\n"; without this case npos + 1 wraps to 0 and the loop never
        // ends.
        content = end == std::string_view::npos ? std::string_view{} : content.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        // Keys must match in exact case, and a repeated key overwrites the earlier value.
        if (key == "Lang") language.code = std::string(value);
        if (key == "Direction") language.rightToLeft = EqualIgnoringAsciiCase(value, "RtoL");
    }
    return language;
}

TranslationLanguage ReadTranslationLanguage(const std::string& modulePath, std::string_view fileBaseName) {
    const std::string path = ResolveHostPath(modulePath + TranslationLanguagePath(fileBaseName));
    // Only a file: anything else in its place (a FIFO would block the read) is no record.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    std::string content;
    int ignored = 0;
    if (!ReadWholeFile(path, content, ignored)) return {};
    return ParseTranslationLanguage(content);
}

// "de-AT" is cut to "de", named "German" and gives "BOOKS_German.txt"; an empty result means no
// list name could be derived.
std::string BookNameListOf(std::string_view languageCode) {
    const std::string code(Trimmed(languageCode));
    if (code.empty()) return {};
    char language[ULOC_LANG_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLanguage(code.c_str(), language, sizeof language, &status);
    if (U_FAILURE(status) || language[0] == '\0') return {};
    UChar name[64];
    status = U_ZERO_ERROR;
    const int32_t length = uloc_getDisplayLanguage(language, "en", name, 64, &status);
    // ICU answers a code it has no name for with the code itself.
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || length <= 0 || length >= 64) return {};
    std::string english;
    for (int32_t i = 0; i < length; ++i) {
        // Each UTF-16 unit is narrowed to one char, which is right only for ASCII.
        if (name[i] >= 0x80) return {};
        english += static_cast<char>(name[i]);
    }
    if (EqualIgnoringAsciiCase(english, language)) return {};
    return "BOOKS_" + english + ".txt";
}

}  // namespace quillpress
