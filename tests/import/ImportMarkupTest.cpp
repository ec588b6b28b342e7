// The words of Jesus (--red-letters) and the footnotes (--notes) of the Debian KJV
// (sword-text-kjv), checked in every verse against the plain import and against libsword's own
// reading of the module's notes; and those of the WEB (sword-text-web), whose notes often stand
// where the words of Jesus end or begin, word for word against its plain import.

#include <gtest/gtest.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>

#include <map>
#include <regex>
#include <sstream>

#include "import/ImportSwordCommand.h"
#include "import/ImportTestSupport.h"
#include "settings/MemorySettingsStore.h"
#include "support/TempFolder.h"

namespace quillpress {
namespace {

using testing::CrLfLines;
using testing::ReadFile;
using testing::TabFields;

// The reference library on disk. The import under test and libsword's own reading both start from
// it, so a difference between them comes from the import and not from different module data.
constexpr const char* DebianLibrary = "/usr/share/sword";

using testing::VerseTexts;

VerseTexts ImportModule(const std::string& module, const std::vector<std::string>& flags,
                        const testing::TempFolder& folder) {
    return testing::ImportDebianModule(module, flags, folder);
}

class ImportMarkup : public ::testing::Test {
protected:
    // One plain import and one with both flags: each kind of markup is checked with the other's
    // markers taken out, which also shows that they do not disturb each other.
    static void SetUpTestSuite() {
        testing::TempFolder folder;
        plain = new VerseTexts(ImportModule("engKJV2006eb", {}, folder));
        testing::TempFolder marked;
        both = new VerseTexts(ImportModule("engKJV2006eb", {"--red-letters", "--notes"}, marked));
    }
    static void TearDownTestSuite() {
        delete plain;
        delete both;
    }
    // The marked verses without one kind of markup.
    static VerseTexts Without(const std::regex& markup) {
        VerseTexts verses;
        for (const auto& [verse, text] : *both) verses[verse] = std::regex_replace(text, markup, "");
        return verses;
    }
    static VerseTexts* plain;
    static VerseTexts* both;
};

VerseTexts* ImportMarkup::plain = nullptr;
VerseTexts* ImportMarkup::both = nullptr;

// Matches the whole marker with its title and letters, so that replacing it leaves no trace of the
// note in the verse.
const std::regex NoteMarker("<sup class=\"fn\" title=\"[^\"]*\">[a-z]+</sup>");
// Matches the tags alone: the words between them belong to the verse and must stay. It takes out
// every closing span tag, whatever opened it.
const std::regex WordsOfJesusTag("<span class=\"wj\">|</span>");

void ExpectRedLettersSpanTheWordsOfJesusWithBalancedMarkupInEveryVerse(const VerseTexts* redLetters,
                                                                       const VerseTexts* plain) {
    EXPECT_EQ(redLetters->at("43 3 16"), "<span class=\"wj\">" + plain->at("43 3 16") + "</span>");
    EXPECT_EQ(redLetters->at("43 3 16"),
              "<span class=\"wj\">¶ For God so loved the world, that he gave his only begotten Son, that "
              "whosoever believeth in him should not perish, but have everlasting life.</span>");
    EXPECT_EQ(redLetters->at("40 1 1"), plain->at("40 1 1"));

    ASSERT_EQ(redLetters->size(), plain->size());
    const std::string open = "<span class=\"wj\">", close = "</span>";
    int versesWithSpans = 0;
    for (const auto& [verse, text] : *redLetters) {
        // Names the verse and its full text in the messages of all the checks below, which do not
        // do so themselves.
        SCOPED_TRACE(verse + ": " + text);
        // Only the two tags, alternating, starting with an opening one; never an empty span.
        std::string words;
        bool inside = false;
        bool any = false;
        // The loop header has no step. Each branch moves "at" past what it has read, a whole tag
        // or one byte, and a failed assertion leaves the function.
        for (size_t at = 0; at < text.size();) {
            if (text.compare(at, open.size(), open) == 0) {
                ASSERT_FALSE(inside) << "nested span";
                ASSERT_NE(text.compare(at + open.size(), close.size(), close), 0) << "empty span";
                inside = any = true;
                at += open.size();
            } else if (text.compare(at, close.size(), close) == 0) {
                ASSERT_TRUE(inside) << "a span closed that was not open";
                inside = false;
                at += close.size();
            } else {
                // Runs after both known tags have been ruled out, so any "<" left is foreign
                // markup. Note markers would fail here too, which is why the caller removes them
                // first.
                ASSERT_NE(text[at], '<') << "other markup";
                words += text[at++];
            }
        }
        EXPECT_FALSE(inside) << "a span left open";
        EXPECT_EQ(words, plain->at(verse)) << "the words differ from the plain text";
        versesWithSpans += any;
    }
    // A floor against an import that marks almost nothing: verses without spans pass every check
    // in the loop.
    EXPECT_GT(versesWithSpans, 1500);
}

// What libsword itself reads as a verse's footnotes (cross-references are no footnotes).
int FootnotesOf(sword::SWModule& module, sword::VerseKey& key) {
    module.setKey(key);
    // Called for its side effect: rendering the entry fills the attributes that are read next. The
    // returned text is not needed.
    module.renderText();
    int count = 0;
    for (const auto& [number, attributes] : module.getEntryAttributes()["Footnote"]) {
        // A note without a type counts as a footnote; only the type "crossReference" is left out.
        auto type = attributes.find("type");
        if (type == attributes.end() || type->second != "crossReference") ++count;
    }
    return count;
}

void ExpectOneLetteredMarkerPerFootnoteOfTheModule(const VerseTexts* notes, const VerseTexts* plain) {
    // The last argument keeps libsword from adding modules of the user's home folder, so that only
    // the named library is read.
    sword::SWMgr manager(DebianLibrary, true, nullptr, false, false);
    manager.setGlobalOption("Footnotes", "On");
    sword::SWModule* module = manager.getModule("engKJV2006eb");
    ASSERT_NE(module, nullptr);
    // createKey hands over ownership, and the unique_ptr frees the key. The cast relies on this
    // module being keyed by verse.
    std::unique_ptr<sword::VerseKey> key(static_cast<sword::VerseKey*>(module->createKey()));
    key->setIntros(false);
    // Stricter than NoteMarker: a title holding angle brackets does not match, so such a marker is
    // missing from "got" and the counts differ.
    const std::regex marker("<sup class=\"fn\" title=\"([^\"<>]*)\">([a-z]+)</sup>");

    struct Chapter {
        const char* why;
        const char* osis;
        int book, chapter;
    };
    const Chapter chapters[] = {
        {"the first chapter", "Gen", 1, 1},
        {"the law", "Exod", 2, 20},
        {"a psalm with a title", "Ps", 19, 23},
        {"the longest chapter", "Ps", 19, 119},
        {"more notes than letters: aa, ab, ... follow z", "1Chr", 13, 11},
        {"the most notes of any chapter", "Dan", 27, 11},
    };
    for (const auto& c : chapters) {
        SCOPED_TRACE(c.why);
        key->setBookName(c.osis);
        key->setChapter(c.chapter);
        // Both counts start again for each chapter, and so does the expected lettering.
        int want = 0, got = 0;
        for (int verse = 1; verse <= key->getVerseMax(); ++verse) {
            key->setVerse(verse);
            want += FootnotesOf(*module, *key);
            std::string text = notes->at(std::to_string(c.book) + " " + std::to_string(c.chapter) + " " +
                                         std::to_string(verse));
            for (std::sregex_iterator it(text.begin(), text.end(), marker), end; it != end; ++it) {
                std::string letter;
                // Letters count as a, b, ... z, aa, ab, with no zero digit, hence the n - 1.
                // Marker 26 gives "z" and stops, since 25 / 26 is 0. Marker 28 gives "b", leaves n
                // = 27 / 26 = 1, and puts "a" in front: "ab".
                for (int n = ++got; n > 0; n = (n - 1) / 26)
                    letter.insert(letter.begin(), char('a' + (n - 1) % 26));
                EXPECT_EQ((*it)[2], letter) << text;
                EXPECT_FALSE((*it)[1].str().empty()) << text;
            }
        }
        EXPECT_EQ(got, want);
        // Without this, a chapter where libsword finds no notes would pass as 0 equal to 0.
        EXPECT_GT(want, 0);
    }

    // Without its markers, every verse is the plain text.
    for (const auto& [verse, text] : *notes) {
        ASSERT_EQ(std::regex_replace(text, NoteMarker, ""), plain->at(verse)) << verse << ": " << text;
    }
}

// One test, so that the two imports of the KJV are made once: each test runs in a process of its
// own.
TEST_F(ImportMarkup, KeepsTheWordsOfJesusAndTheFootnotesOfEveryVerse) {
    const VerseTexts redLetters = Without(NoteMarker);
    {
        // A failed ASSERT in the helper leaves only the helper, so the notes are still checked
        // afterwards. The trace tells which flag failed.
        SCOPED_TRACE("--red-letters");
        ExpectRedLettersSpanTheWordsOfJesusWithBalancedMarkupInEveryVerse(&redLetters, plain);
    }
    const VerseTexts notes = Without(WordsOfJesusTag);
    {
        SCOPED_TRACE("--notes");
        ExpectOneLetteredMarkerPerFootnoteOfTheModule(&notes, plain);
    }
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

TEST(ImportMarkupOfTheWeb, LeavesTheWordsOfEveryChapterAsThePlainImportHasThem) {
    testing::TempFolder plainFolder, markedFolder;
    const VerseTexts plain = ImportModule("engWEB2015eb", {}, plainFolder);
    const VerseTexts marked = ImportModule("engWEB2015eb", {"--red-letters", "--notes"}, markedFolder);
    ASSERT_EQ(marked.size(), plain.size());
    const std::regex markup("<sup class=\"fn\" title=\"[^\"]*\">[a-z]+</sup>|<span class=\"wj\">|</span>");
    // Chapter by chapter, so that a failure names the chapter and what it glued.
    std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>> chapters;
    int notes = 0, spans = 0;
    for (const auto& [verse, text] : marked) {
        const std::string chapter = verse.substr(0, verse.rfind(' '));
        const std::string words = std::regex_replace(text, markup, "");
        for (const auto& word : Words(words)) chapters[chapter].first.push_back(word);
        for (const auto& word : Words(plain.at(verse))) chapters[chapter].second.push_back(word);
        // Nor does the markup move a blank: a note stands right after its word.
        EXPECT_EQ(words, plain.at(verse)) << verse << ": " << text;
        notes += static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), NoteMarker),
                                                std::sregex_iterator()));
        spans += text.find("<span class=\"wj\">") != std::string::npos;
    }
    // Every chapter with words, those of the books after Revelation included.
    EXPECT_EQ(chapters.size(), 1388u);
    for (const auto& [chapter, words] : chapters) EXPECT_EQ(words.first, words.second) << chapter;
    // John 3:16, where a note stands between the words of Jesus.
    EXPECT_EQ(std::regex_replace(marked.at("43 3 16"), NoteMarker, ""),
              "<span class=\"wj\">For God so loved the world, that he gave his only born</span> "
              "<span class=\"wj\">Son, that whoever believes in him should not perish, but have eternal "
              "life.</span>");
    EXPECT_GT(notes, 1000);
    EXPECT_GT(spans, 1500);
}

}  // namespace
}  // namespace quillpress
