#pragma once

// What the search of a site knows of a verse: the text a reader sees in it, and its words as a
// search compares them. The search script in the browser splits and folds a query the same way
// (Intl.Segmenter is ICU's word break there too), so a word found here is a word typed there.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillpress {

// The text a reader sees of a verse as the pages write it: notes (<sup class="fn" ...>...</sup>,
// their letter and their text) leave a blank where they stood, every other tag goes and its
// content stays (the words of Jesus), a block tag (<br>, <p>, a heading) is a blank, character
// references are the characters they stand for (the five of markup, "&nbsp;" and numeric ones;
// others stay as written), runs of white space are one blank, and none is left at either end.
// Text that is not valid UTF-8 is read as Windows-1252.
std::string VisibleVerseText(std::string_view verseHtml);

// A word as the search compares it: decomposed, without its combining marks (accents, Hebrew
// points), in lower case (Unicode's rules, root locale), final sigma as sigma, composed again.
// "Génesis" and "GENESIS" are "genesis"; "ΘΕΟΣ" and "θεός" are "θεοσ". `word` is UTF-8.
std::string FoldWord(std::string_view word);

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The folded words of one compile, numbered from 0 as they are first met. Shared by the threads
// that split the pages' words; each asks for a word once only (WordSplitter keeps the numbers).
class WordTable {
public:
    std::uint32_t Number(const std::string& folded);
    // Every word, by number; only once no thread adds any more.
    const std::vector<std::string>& Words() const { return m_words; }

private:
    std::mutex m_mutex;
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> m_numbers;
    std::vector<std::string> m_words;
};

// Splits texts into words at ICU's word boundaries: a piece with a letter, a digit, a kana or an
// ideograph is a word, blanks and punctuation between them are not. Made for one thread; it
// keeps the number of every word it met, as written, so a text's repeated words are folded and
// looked up in the shared table once.
// Makes what ICU needs to split and fold words (its normalizers, its word-break rules), which ICU
// makes once, at first use, synchronised in a way the thread checks cannot see. Called on a
// thread before it starts threads that split words, it makes them before any of those does.
void PrepareWordSplitting();

class WordSplitter {
public:
    explicit WordSplitter(WordTable& table);
    ~WordSplitter();
    WordSplitter(const WordSplitter&) = delete;
    WordSplitter& operator=(const WordSplitter&) = delete;

    // The numbers of the folded words of `text` (UTF-8) in order, into `words` (replaced).
    void Split(std::string_view text, std::vector<std::uint32_t>& words);

    // The words of `text` as written, in order: by the way for plain text when it applies
    // (`quick`), else by ICU. Both ways give the same words wherever the quick way applies.
    std::vector<std::string_view> Words(std::string_view text, bool quick);

private:
    template <typename Each>
    bool SplitPlain(std::string_view text, Each&& each);
    template <typename Each>
    void SplitByIcu(std::string_view text, Each&& each);
    std::uint32_t NumberOf(std::string_view word);

    struct Icu;
    std::unique_ptr<Icu> m_icu;
    WordTable& m_table;
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> m_numbers;
};

}  // namespace quillpress
