/*
 * Turns a verse's page markup into plain UTF-8 text, and splits such text into words whose numbers
 * ignore case and accents. VisibleVerseText does the first part; Split does the second, trying a
 * quick scan of its own and handing the whole text to ICU when a character outside that scan's
 * small set turns up. Each splitter numbers words in a vocabulary of its own, and the lock is
 * taken only to hand that vocabulary out. Numbers of different splitters therefore compare only
 * after WordTable::Merge has mapped them to one list, which has to wait until the splitting is
 * done.
 */
#include "engine/SearchText.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <cctype>
#include <cstdint>
#include <cstring>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "errors/Failure.h"
#include "platform/TextCase.h"

namespace quillpress {
namespace {

// Windows-1252's characters for the bytes 0x80 to 0x9F; the others are Latin-1's.
constexpr char16_t Windows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The choice is made for the whole text: one invalid sequence and every byte is read as one
// Windows-1252 character, even those that would have been valid UTF-8.
std::string AsUtf8(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    icu::UnicodeString wide;
    for (unsigned char c : text)
        wide.append(static_cast<char16_t>(c >= 0x80 && c < 0xA0 ? Windows1252High[c - 0x80] : c));
    std::string out;
    return wide.toUTF8String(out);
}

// Zero, surrogates and values past U+10FFFF become U+FFFD, so the output stays valid UTF-8.
// Example: 0xB6 lies below 0x800 and gives 0xC0 | 2 and 0x80 | 0x36, the bytes C2 B6.
void AppendCodePoint(std::string& out, std::uint32_t c) {
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character reference at the start of `text` appended to `out`; its length, or 0 for none
// that is known (then the "&" is text).
size_t AppendReference(std::string_view text, std::string& out) {
    // `text` begins with the "&". For "&amp;" the semicolon is at 4, the name is the 3 characters
    // from 1, and the length returned is 5. The limit of 12 keeps a stray "&" from pairing with a
    // semicolon far on in the verse.
    const size_t end = text.find(';');
    if (end == std::string_view::npos || end > 12) return 0;
    const std::string_view name = text.substr(1, end - 1);
    static constexpr std::pair<std::string_view, std::string_view> named[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    for (const auto& [entity, character] : named)
        if (name == entity) {
            out += character;
            return end + 1;
        }
    if (name.size() < 2 || name[0] != '#') return 0;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    std::uint32_t value = 0;
    for (char c : digits) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : hex && std::isxdigit(static_cast<unsigned char>(c))
                              ? (std::tolower(static_cast<unsigned char>(c)) - 'a' + 10)
                              : -1;
        if (digit < 0) return 0;
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        // Checked after every digit, so the value before a step is at most 0x10FFFF and times 16
        // still fits 32 bits: a long run of digits cannot wrap round to a valid character.
        if (value > 0x10FFFF) return 0;
    }
    AppendCodePoint(out, value);
    return end + 1;
}

// `tag` must be in lower case, and `text` must begin at a "<", which is not checked here. The
// character after the name has to end it, so "<sup>" and "<sup class" match "sup" but "<superb>"
// does not. The size test makes sure that character exists.
bool StartsWithTag(std::string_view text, std::string_view tag) {
    if (text.size() <= tag.size() + 1) return false;
    for (size_t i = 0; i < tag.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i + 1])) != tag[i]) return false;
    const char after = text[tag.size() + 1];
    return after == '>' || after == ' ' || after == '/' || after == '\t' || after == '\r' || after == '\n';
}

// A tag that breaks the line or starts a block: what is on either side is not one word.
bool IsBlockTag(std::string_view tag) {
    // The tag comes with its "<" but without its ">". A closing tag counts like its opening one,
    // as "</p>" parts words just as "<p>" does.
    std::string_view name = tag.substr(1);
    if (!name.empty() && name.front() == '/') name.remove_prefix(1);
    size_t length = 0;
    while (length < name.size() && std::isalnum(static_cast<unsigned char>(name[length]))) ++length;
    const std::string lower = ToLowerAscii(name.substr(0, length));
    for (std::string_view block : {"br", "p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "li", "ul", "ol",
                                   "blockquote", "hr", "table", "tr", "td", "th"})
        if (lower == block) return true;
    return false;
}

// The end of a note that starts at `at` ("<sup" with class "fn"), past its "</sup>"; npos when
// it is not a note.
size_t NoteEnd(std::string_view html, size_t at) {
    if (!StartsWithTag(html.substr(at), "sup")) return std::string_view::npos;
    const size_t close = html.find('>', at);
    if (close == std::string_view::npos) return std::string_view::npos;
    const std::string tag = ToLowerAscii(html.substr(at, close - at));
    if (tag.find("class=\"fn\"") == std::string::npos && tag.find("class=fn") == std::string::npos)
        return std::string_view::npos;
    // With no end tag the note takes the rest of the verse; returning the size ends the caller's
    // loop.
    const size_t end = html.find("</sup>", close);
    return end == std::string_view::npos ? html.size() : end + 6;
}

}  // namespace

// Plain verses are returned as they are; the rest go through one pass that drops tags and notes,
// resolves references and collapses white space. Both ways must agree on what plain text is, so
// anything the pass would change has to fail the quick test.
std::string VisibleVerseText(std::string_view verseHtml) {
    // Most verses are plain text already: single blanks, no markup.
    bool plain = !verseHtml.empty() && verseHtml.front() != ' ' && verseHtml.back() != ' ';
    for (size_t i = 0; plain && i < verseHtml.size(); ++i) {
        const auto c = static_cast<unsigned char>(verseHtml[i]);
        // Reading the character before is within bounds: a verse that starts with a blank was
        // ruled out above, so a blank here has an index of at least 1. Control characters leave
        // the quick way because tabs and line ends must become blanks.
        plain = c != '<' && c != '&' && c >= 0x20 && (c != ' ' || verseHtml[i - 1] != ' ');
    }
    if (plain && IsValidUtf8(verseHtml)) return std::string(verseHtml);
    const std::string html = AsUtf8(verseHtml);
    std::string text;
    text.reserve(html.size());
    // True while a further blank would be superfluous: at the start and after a blank. Each branch
    // that adds a visible character must set it to false, or the next blank is lost.
    bool blank = true;  // no blank at the start
    auto addBlank = [&] {
        if (!blank) text += ' ';
        blank = true;
    };
    for (size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (c == '<') {
            if (const size_t note = NoteEnd(html, i); note != std::string_view::npos) {
                // The note's text is dropped but a blank takes its place, so that the words on
                // either side of it do not run together.
                addBlank();
                i = note;
                continue;
            }
            const size_t close = html.find('>', i);
            if (close == std::string::npos) {  // not a tag: text
                text += c;
                blank = false;
                ++i;
                continue;
            }
            // Other tags vanish without a blank, since they may stand inside a word:
            // "L<small>ORD</small>" gives "LORD".
            if (IsBlockTag(std::string_view(html).substr(i, close - i))) addBlank();
            i = close + 1;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') {
            addBlank();
            ++i;
        } else if (c == '&') {
            const size_t before = text.size();
            const size_t length = AppendReference(std::string_view(html).substr(i), text);
            if (length == 0) {
                text += c;
                ++i;
            } else {
                i += length;
            }
            // A reference that gives a plain blank is taken back and added by the rule for blanks,
            // so "a &#32;b" gives "a b". Comparing with the size before makes sure the blank came
            // from this reference.
            if (text.size() == before + 1 && text.back() == ' ') {
                text.pop_back();
                addBlank();
            } else {
                blank = false;
            }
        } else {
            text += c;
            blank = false;
            ++i;
        }
    }
    // Runs of blanks were collapsed, so there is at most one to remove.
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Makes the form under which spellings of a word count as one. Decomposing splits a letter from
// its accents, the marks are dropped, and what is left is put in lower case and composed again:
// "É" becomes "E" and U+0301, then "E", then "e".
std::string FoldWord(std::string_view word) {
    bool ascii = true;
    for (unsigned char c : word) ascii = ascii && c < 0x80;
    // ASCII has no marks to drop, so lower case alone gives the same result without ICU.
    if (ascii) return ToLowerAscii(word);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) throw Failure(FailureNumber::InvalidCall);
    const icu::UnicodeString decomposed = nfd->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(word.data(), static_cast<int32_t>(word.size()))),
        status);
    icu::UnicodeString bare;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) bare.append(c);
        // A character outside the BMP takes two UTF-16 units; stepping by one would look at its
        // second half again.
        i += U16_LENGTH(c);
    }
    bare.toLower(icu::Locale::getRoot());
    // Lower-casing gives a capital sigma at the end of a word its final form. Turning final sigmas
    // into the ordinary one lets a word match however its sigma was written.
    bare.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x03C2)),
                        icu::UnicodeString(static_cast<UChar>(0x03C3)));
    const icu::UnicodeString composed = nfc->normalize(bare, status);
    if (U_FAILURE(status)) throw Failure(FailureNumber::InvalidCall);
    std::string out;
    return composed.toUTF8String(out);
}

// What a splitter keeps of ICU between texts. `text` is opened again for each text rather than
// allocated anew, and is closed here, before the iterator that last read it is destroyed.
struct WordSplitter::Icu {
    std::unique_ptr<icu::BreakIterator> words;
    UText* text = nullptr;
    ~Icu() {
        if (text) utext_close(text);
    }
};

// The number and the pointer are taken under one lock, so they belong to the same vocabulary. The
// pointer is used long after the call, so vocabularies added later must not move the earlier ones.
std::pair<std::uint32_t, WordTable::Vocabulary*> WordTable::NewVocabulary() {
    std::lock_guard lock(m_mutex);
    m_vocabularies.emplace_back();
    return {static_cast<std::uint32_t>(m_vocabularies.size() - 1), &m_vocabularies.back()};
}

// Gives every word one number across all vocabularies, in the order first met. With {"in", "the"}
// and {"the", "end"}, the list is in, the, end and the numbers are {0, 1} and {1, 2}. No lock is
// taken and the map's keys are views into the vocabularies, so no splitter may still be adding
// words.
void WordTable::Merge() {
    std::unordered_map<std::string_view, std::uint32_t> numbers;
    m_words.clear();
    m_numbers.assign(m_vocabularies.size(), {});
    for (std::size_t v = 0; v < m_vocabularies.size(); ++v) {
        m_numbers[v].reserve(m_vocabularies[v].size());
        for (const std::string& word : m_vocabularies[v]) {
            const auto [found, added] = numbers.try_emplace(word, static_cast<std::uint32_t>(m_words.size()));
            if (added) m_words.push_back(word);
            m_numbers[v].push_back(found->second);
        }
    }
}

// Makes ICU load the data that splitting and folding use, then drops the iterator. A failure is
// not reported here; the constructor and FoldWord check their own calls.
void PrepareWordSplitting() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Normalizer2::getNFDInstance(status);
    icu::Normalizer2::getNFCInstance(status);
    const std::unique_ptr<icu::BreakIterator> words(
        icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
}

// Splitters are made on the thread that then starts the page threads.
WordSplitter::WordSplitter(WordTable& table) : WordSplitter(table.NewVocabulary()) {}

// Takes the pair so that the number and the vocabulary come from a single call of NewVocabulary.
WordSplitter::WordSplitter(std::pair<std::uint32_t, WordTable::Vocabulary*> vocabulary)
    : m_icu(std::make_unique<Icu>()), m_vocabulary(vocabulary.first), m_words(*vocabulary.second) {
    PrepareWordSplitting();
    UErrorCode status = U_ZERO_ERROR;
    m_icu->words.reset(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !m_icu->words) throw Failure(FailureNumber::InvalidCall);
}

// Defined here, where Icu is a complete type and can be deleted.
WordSplitter::~WordSplitter() = default;

namespace {

// What a character is to word boundaries, for the characters the quick way knows: ASCII less the
// underscore and the controls, "¶", and the two single quotation marks.
enum class Kind { Letter, Digit, MidLetterOrNumber, MidNumber, Other, Unknown };

// The table is filled at compile time. The underscore is Unknown because Unicode's word rules join
// it to letters and digits ("a_b" is one word), which the quick way does not model.
struct AsciiKinds {
    Kind kinds[128];
    constexpr AsciiKinds() : kinds() {
        for (int c = 0; c < 128; ++c) {
            Kind kind = Kind::Other;
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                kind = Kind::Letter;
            else if (c >= '0' && c <= '9')
                kind = Kind::Digit;
            else if (c == '.' || c == '\'')
                kind = Kind::MidLetterOrNumber;
            else if (c == ',' || c == ';')
                kind = Kind::MidNumber;
            else if (c == '_' || c < 0x20 || c == 0x7F)
                kind = Kind::Unknown;
            kinds[c] = kind;
        }
    }
};
constexpr AsciiKinds Ascii;

// `length` receives the character's size in bytes. For an Unknown character it stays 1 whatever
// its real size, so callers must stop there and not step over it.
Kind KindAt(std::string_view text, size_t at, size_t& length) {
    const auto c = static_cast<unsigned char>(text[at]);
    length = 1;
    if (c < 0x80) return Ascii.kinds[c];
    const std::string_view rest = text.substr(at);
    if (rest.substr(0, 2) == "\xC2\xB6") {  // pilcrow
        length = 2;
        return Kind::Other;
    }
    if (rest.substr(0, 3) == "\xE2\x80\x98" || rest.substr(0, 3) == "\xE2\x80\x99") {  // quotation marks
        length = 3;
        return Kind::MidLetterOrNumber;
    }
    return Kind::Unknown;
}

// "don't" and "3.16" hold together, while "a,b" and "a.1" are parted: both sides must be of the
// same kind, and a comma joins digits only.
bool Joins(Kind before, Kind middle, Kind after) {
    if (before == Kind::Letter && after == Kind::Letter) return middle == Kind::MidLetterOrNumber;
    if (before == Kind::Digit && after == Kind::Digit)
        return middle == Kind::MidLetterOrNumber || middle == Kind::MidNumber;
    return false;
}

}  // namespace

// Word boundaries as ICU's rules put them in such text: letters and digits run together, and a
// full stop or an apostrophe between two letters, or one of those, a comma or a semicolon
// between two digits, stays inside the word. False for any other text, whose words so far are
// then given already.
template <typename Each>
bool WordSplitter::SplitPlain(std::string_view text, Each&& each) {
    size_t i = 0, length = 0;
    while (i < text.size()) {
        Kind kind = KindAt(text, i, length);
        if (kind == Kind::Unknown) return false;
        if (kind != Kind::Letter && kind != Kind::Digit) {
            i += length;
            continue;
        }
        const size_t start = i;
        i += length;
        while (i < text.size()) {
            size_t middleLength = 0, afterLength = 0;
            const Kind middle = KindAt(text, i, middleLength);
            if (middle == Kind::Unknown) return false;
            if (middle == Kind::Letter || middle == Kind::Digit) {
                // Letters and digits follow each other freely ("16th"); the last one's kind is
                // kept, as it decides whether a mark that follows can join.
                kind = middle;
                i += middleLength;
                continue;
            }
            // A mark that ends the text has nothing to join to, so "end." gives "end".
            if (i + middleLength >= text.size()) break;
            const Kind after = KindAt(text, i + middleLength, afterLength);
            if (after == Kind::Unknown) return false;
            // `i` still stands on the mark, which the outer loop then skips or looks at afresh.
            if (!Joins(kind, middle, after)) break;
            kind = after;
            i += middleLength + afterLength;
        }
        each(text.substr(start, i - start));
    }
    return true;
}

template <typename Each>
void WordSplitter::SplitByIcu(std::string_view text, Each&& each) {
    UErrorCode status = U_ZERO_ERROR;
    // Opened over the UTF-8 bytes themselves, so the iterator's boundaries are byte offsets and
    // can cut `text` directly.
    m_icu->text = utext_openUTF8(m_icu->text, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_FAILURE(status)) throw Failure(FailureNumber::InvalidCall);
    icu::BreakIterator& iterator = *m_icu->words;
    iterator.setText(m_icu->text, status);
    if (U_FAILURE(status)) throw Failure(FailureNumber::InvalidCall);
    int32_t start = iterator.first();
    // The rule status describes the stretch that ends at the boundary just reached. Values below
    // the limit stand for blanks and punctuation, which are passed over.
    for (int32_t end = iterator.next(); end != icu::BreakIterator::DONE; start = end, end = iterator.next())
        if (iterator.getRuleStatus() >= UBRK_WORD_NONE_LIMIT)
            each(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

// The slot that holds `text`, or the empty one where it would go, by linear probing. The mask
// needs a number of slots that is a power of two, and the loop ends only because Add keeps some
// slots empty. Hash and size are compared first, so the bytes are seldom read for a different
// text.
std::size_t TextNumbers::SlotOf(std::string_view text, std::uint64_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.number == None || (slot.hash == hash && slot.size == text.size() &&
                                    std::memcmp(m_texts.data() + slot.at, text.data(), text.size()) == 0))
            return i;
    }
}

// An empty slot's number is None, so a text not in the table needs no case of its own.
std::uint32_t TextNumbers::Find(std::string_view text) const {
    return m_slots[SlotOf(text, XXH3_64bits(text.data(), text.size()))].number;
}

// For a text that Find did not find; adding one twice would count it twice. Of 16 slots 12 may be
// filled: the 13th text gives 52 > 48 and doubles them. `number` must not be None, which marks an
// empty slot.
void TextNumbers::Add(std::string_view text, std::uint32_t number) {
    if ((m_count + 1) * 4 > m_slots.size() * 3) {  // at most three quarters full
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        // Each slot's stored hash finds its new place without hashing the text again; the texts
        // themselves stay where they are in `m_texts`.
        for (const Slot& slot : old)
            if (slot.number != None)
                m_slots[SlotOf(std::string_view(m_texts).substr(slot.at, slot.size), slot.hash)] = slot;
    }
    const std::uint64_t hash = XXH3_64bits(text.data(), text.size());
    // The offset is the size of `m_texts` before the text is appended, so this has to come first.
    // Offsets, unlike pointers, stay right when the string grows and moves; being 32 bits wide,
    // they limit the texts to 4 GiB together.
    m_slots[SlotOf(text, hash)] = {hash, static_cast<std::uint32_t>(m_texts.size()),
                                   static_cast<std::uint32_t>(text.size()), number};
    m_texts += text;
    ++m_count;
}

// Two lookups: first by the exact spelling, then by the folded form. "Lord" and "LORD" are each
// folded once and share the number of "lord"; after that the spelling alone finds it.
std::uint32_t WordSplitter::NumberOf(std::string_view word) {
    std::uint32_t number = m_numbers.Find(word);
    if (number == TextNumbers::None) {
        std::string folded = FoldWord(word);
        // A new word's number is its index in `m_words`, so the entry and the push below must go
        // together.
        const auto [found, added] = m_folded.try_emplace(folded, static_cast<std::uint32_t>(m_words.size()));
        if (added) m_words.push_back(std::move(folded));
        number = found->second;
        m_numbers.Add(word, number);
    }
    return number;
}

void WordSplitter::Split(std::string_view text, std::vector<std::uint32_t>& words) {
    words.clear();
    auto add = [&](std::string_view word) { words.push_back(NumberOf(word)); };
    if (SplitPlain(text, add)) return;
    // The quick way may have given some words before it met a character it does not know; ICU
    // starts again from the beginning, so these would appear twice.
    words.clear();
    SplitByIcu(text, add);
}

// The words as written, neither folded nor numbered. They are views into `text`, which must
// outlive them. With `quick` false ICU splits every text.
std::vector<std::string_view> WordSplitter::Words(std::string_view text, bool quick) {
    std::vector<std::string_view> words;
    auto add = [&](std::string_view word) { words.push_back(word); };
    if (quick && SplitPlain(text, add)) return words;
    words.clear();
    SplitByIcu(text, add);
    return words;
}

}  // namespace quillpress
