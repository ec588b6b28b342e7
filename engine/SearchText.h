#pragma once

// What the search of a site knows of a verse: the text a reader sees in it, and its words as a
// search compares them. The search script in the browser splits and folds a query the same way
// (Intl.Segmenter is ICU's word break there too), so a word found here is a word typed there.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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

// The folded words of one compile. Each WordSplitter numbers the words it meets by numbers of its
// own, in a vocabulary kept here, so that threads splitting at once never wait for each other (a
// table they all numbered words in, under one lock, cost the KJV's compile 40 ms of waiting);
// once no thread splits any more, Merge gives every folded word one number for the compile.
class WordTable {
public:
    // Folded words, by a splitter's numbers.
    using Vocabulary = std::vector<std::string>;

    // A new, empty vocabulary and its number; it stays where it is. Any thread.
    std::pair<std::uint32_t, Vocabulary*> NewVocabulary();
    // Numbers every folded word of every vocabulary once, from 0, in the order of the vocabularies
    // and of their words. Only once no thread splits any more.
    void Merge();
    // Every word, by the compile's number (after Merge).
    const std::vector<std::string>& Words() const { return m_words; }
    // The compile's number of word `word` of vocabulary `vocabulary` (after Merge).
    std::uint32_t Number(std::uint32_t vocabulary, std::uint32_t word) const {
        return m_numbers[vocabulary][word];
    }

private:
    std::mutex m_mutex;
    std::deque<Vocabulary> m_vocabularies;
    std::vector<std::string> m_words;
    std::vector<std::vector<std::uint32_t>> m_numbers;
};

// Texts, each with a number, in one open-addressed table (linear probing; the texts one after the
// other in one string). WordSplitter looks up every word of every verse in it: a node-based map's
// hashing and pointer chasing were the largest part of splitting a translation's words.
class TextNumbers {
public:
    static constexpr std::uint32_t None = UINT32_MAX;

    // The number of `text`; None when it has none.
    std::uint32_t Find(std::string_view text) const;
    // Gives `text`, which has none yet, `number`.
    void Add(std::string_view text, std::uint32_t number);

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t at = 0, size = 0;
        std::uint32_t number = None;  // None: an empty slot
    };
    // The slot of `text`, or the empty one where it would go.
    std::size_t SlotOf(std::string_view text, std::uint64_t hash) const;

    std::vector<Slot> m_slots = std::vector<Slot>(4096);
    std::string m_texts;
    std::size_t m_count = 0;
};

// Splits texts into words at ICU's word boundaries: a piece with a letter, a digit, a kana or an
// ideograph is a word, blanks and punctuation between them are not. Made for one thread; it
// keeps the number of every word it met, as written, so a text's repeated words are folded once.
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

    // The numbers of the folded words of `text` (UTF-8) in order, into `words` (replaced): this
    // splitter's own numbers, one for each folded word, in its vocabulary.
    void Split(std::string_view text, std::vector<std::uint32_t>& words);
    std::uint32_t vocabulary() const { return m_vocabulary; }

    // The words of `text` as written, in order: by the way for plain text when it applies
    // (`quick`), else by ICU. Both ways give the same words wherever the quick way applies.
    std::vector<std::string_view> Words(std::string_view text, bool quick);

private:
    explicit WordSplitter(std::pair<std::uint32_t, WordTable::Vocabulary*> vocabulary);
    template <typename Each>
    bool SplitPlain(std::string_view text, Each&& each);
    template <typename Each>
    void SplitByIcu(std::string_view text, Each&& each);
    std::uint32_t NumberOf(std::string_view word);

    struct Icu;
    std::unique_ptr<Icu> m_icu;
    std::uint32_t m_vocabulary;
    WordTable::Vocabulary& m_words;
    TextNumbers m_numbers;  // of the words as written
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> m_folded;
};

}  // namespace quillpress
