/*
 * Builds a lookup from keys to words for one page language. The table text is parsed into named
 * sections, the built-in table first and the given one over it, and the sections that fit the
 * language are then merged into m_words from general to particular. Word afterwards reads only
 * that merged map.
 */
#include "engine/PageWords.h"

#include <vector>

#include "engine/PageWordsBuiltIn.h"
#include "platform/FileSystem.h"
#include "platform/TextCase.h"

namespace quillpress {
namespace {

using Sections = std::map<std::string, std::map<std::string, std::string>, std::less<>>;

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A language code as the sections are named: lower case, "-" between its parts.
std::string SectionName(std::string_view code) {
    std::string name = ToLowerAscii(Trimmed(code));
    for (char& c : name)
        if (c == '_') c = '-';
    return name;
}

// Adds the table's sections to `sections`, a word of the table replacing one already there.
void ReadTable(std::string_view table, Sections& sections) {
    std::string section;
    while (!table.empty()) {
        const size_t end = table.find('\n');
        const std::string_view line = Trimmed(table.substr(0, end));
        // A last line without a newline has no `end`; emptying the table then ends the loop after
        // that line.
        table = end == std::string_view::npos ? std::string_view() : table.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        // One character cannot be both brackets, so the line has at least two and size() - 2
        // cannot wrap.
        if (line.front() == '[' && line.back() == ']') {
            section = SectionName(line.substr(1, line.size() - 2));
            continue;
        }
        // The first "=" splits the line, so a word may itself contain "=": "a=b=c" gives key "a"
        // and word "b=c".
        const size_t equals = line.find('=');
        if (section.empty() || equals == std::string_view::npos) continue;
        sections[section][std::string(Trimmed(line.substr(0, equals)))] =
            std::string(Trimmed(line.substr(equals + 1)));
    }
}

}  // namespace

PageWords::PageWords() : PageWords({}, "en") {}

PageWords::PageWords(std::string_view table, std::string_view language) {
    Sections sections;
    ReadTable(BuiltInPageWords, sections);
    ReadTable(table, sections);
    const std::string full = SectionName(language);
    // "pt_BR" becomes "pt-br" and gives the order en, pt, pt-br; "en" gives just en. An empty
    // language adds an empty name, which ReadTable never stores, so English remains.
    std::vector<std::string> order{"en"};
    const std::string primary = full.substr(0, full.find('-'));
    if (primary != "en") order.push_back(primary);
    if (full != primary) order.push_back(full);
    // Later sections are the more particular: their words replace the general ones.
    for (const std::string& name : order) {
        const auto found = sections.find(name);
        if (found == sections.end()) continue;
        for (const auto& [key, word] : found->second) m_words[key] = word;
    }
}

std::string PageWords::Word(std::string_view key) const {
    const auto found = m_words.find(key);
    return std::string(found != m_words.end() ? std::string_view(found->second) : key);
}

PageWords ReadPageWords(const std::string& programFolder, std::string_view language) {
    std::string table;
    int errnoValue = 0;
    // Clearing drops whatever a failed read may have left in `table`, so that only the built-in
    // words count.
    if (!ReadWholeFile(programFolder + "/" + std::string(PageWordsFileName), table, errnoValue))
        table.clear();
    return PageWords(table, language);
}

}  // namespace quillpress
