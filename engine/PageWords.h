#pragma once

// The words modern pages show of their own (labels, buttons, messages, landmarks' names), in the
// page's language. They come from the table "words.txt" of the program folder, laid over the
// copy of it built into the program, so that a program folder seeded by an older version still
// has every word. Its format is described at the top of ship/words.txt: sections "[code]" of
// "key=word" lines.
//
// To give pages a new word: add "key=word" to the "[en]" section of ship/words.txt (and to the
// other languages' sections where you know the word), then write options.Words.Word("key").

#include <map>
#include <string>
#include <string_view>

namespace quillpress {

// The file name of the table in the program folder.
inline constexpr std::string_view PageWordsFileName = "words.txt";

class PageWords {
public:
    // English words from the built-in table.
    PageWords();

    // The words for `language` (a page language such as "es", "pt-BR", "en_US"; letter case
    // does not count): for every key, the word of the section of the full code, else of the
    // code before "-" or "_", else of "[en]". `table` is the text of a words.txt; the built-in
    // table comes first and `table` is laid over it.
    PageWords(std::string_view table, std::string_view language);

    // The word of `key`; the key itself for a key no section has, so a missing word shows on the
    // page rather than vanishing.
    std::string Word(std::string_view key) const;

private:
    std::map<std::string, std::string, std::less<>> m_words;
};

// The words for `language` from programFolder + "/words.txt" over the built-in table; the
// built-in table alone when the file cannot be read.
PageWords ReadPageWords(const std::string& programFolder, std::string_view language);

}  // namespace quillpress
