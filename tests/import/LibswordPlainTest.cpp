// Debian's KJV, WEB and RV1909 imported plain and with --study-text, verse by verse against
// libsword's own plain rendering of the same module: no verse missing, no markup leaking, and,
// with the study text's markup taken out, the words of the plain import.
#include <gtest/gtest.h>
#include <markupfiltmgr.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>
#include <versificationmgr.h>

#include <map>
#include <memory>
#include <regex>
#include <sstream>

#include "import/ImportSwordCommand.h"
#include "import/ImportTestSupport.h"
#include "import/SwordLibrary.h"
#include "platform/TextCase.h"
#include "settings/MemorySettingsStore.h"
#include "support/TempFolder.h"

namespace quillpress {
namespace {

using testing::CrLfLines;
using testing::ReadFile;
using testing::TabFields;

constexpr const char* DebianLibrary = "/usr/share/sword";

using testing::VerseTexts;

VerseTexts Imported(const std::string& module, const std::vector<std::string>& flags) {
    testing::TempFolder folder;
    return testing::ImportDebianModule(module, flags, folder);
}

// libsword's plain rendering of every verse that has text, with every option off.
VerseTexts LibswordRendering(const std::string& moduleName) {
    sword::SWMgr manager(DebianLibrary, true, new sword::MarkupFilterMgr(sword::FMT_PLAIN, sword::ENC_UTF8));
    for (const char* option : {"Footnotes", "Strong's Numbers", "Morphological Tags", "Cross-references",
                               "Headings", "Lemmas", "Words of Christ in Red"})
        manager.setGlobalOption(option, "Off");
    sword::SWModule* module = manager.getModule(moduleName.c_str());
    EXPECT_NE(module, nullptr) << moduleName;
    VerseTexts verses;
    if (!module) return verses;
    std::unique_ptr<sword::SWKey> key(module->createKey());
    auto& verseKey = dynamic_cast<sword::VerseKey&>(*key);
    verseKey.setIntros(false);
    const auto* system = sword::VersificationMgr::getSystemVersificationMgr()->getVersificationSystem(
        verseKey.getVersificationSystem());
    for (int b = 0; b < system->getBookCount(); ++b) {
        const auto* book = system->getBook(b);
        const int number = HostBookNumber(book->getOSISName());
        verseKey.setBookName(book->getOSISName());
        for (int c = 1; c <= book->getChapterMax(); ++c) {
            verseKey.setChapter(c);
            for (int v = 1; v <= book->getVerseMax(c); ++v) {
                verseKey.setVerse(v);
                module->setKey(verseKey);
                std::string text = module->stripText();
                if (text.find_first_not_of(" \t\r\n") == std::string::npos) continue;
                verses[std::to_string(number) + " " + std::to_string(c) + " " + std::to_string(v)] = text;
            }
        }
    }
    return verses;
}

// The characters of a text without its blanks and the remnants of markup libsword leaves
// (Strong's numbers of RV1909, "<H2416>"): what both renderings must agree on.
std::string Letters(const std::string& text) {
    static const std::regex remnant("<[^<>]*>");
    std::string out;
    for (char c : std::regex_replace(text, remnant, ""))
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
    return out;
}

// The verse without its titles and headings: each a span that may hold spans of its own, and
// the blank after it.
std::string WithoutTitles(std::string text) {
    for (size_t at = text.find("<span class=\""); at != std::string::npos;
         at = text.find("<span class=\"", at)) {
        if (text.compare(at, 20, "<span class=\"title\">") != 0 &&
            text.compare(at, 22, "<span class=\"heading\">") != 0) {
            ++at;
            continue;
        }
        size_t end = at + 1;
        for (int depth = 1; depth > 0 && end != std::string::npos;) {
            const size_t open = text.find("<span", end), close = text.find("</span>", end);
            if (close == std::string::npos) return text;
            depth += open < close ? 1 : -1;
            end = open < close ? open + 1 : close + 7;
        }
        if (end < text.size() && text[end] == ' ') ++end;
        text.erase(at, end - at);
    }
    return text;
}

// What --study-text adds, taken out again: the titles and headings with their text, notes with
// theirs, and every tag it writes.
std::string WithoutStudyTextMarkup(const std::string& text) {
    static const std::regex note("<sup class=\"fn\" title=\"[^\"]*\">[a-z]+</sup>");
    static const std::regex tags("<span class=\"(wj|divine-name|p)\">|</span>|<i>|</i>|<br class=\"[pl]\">");
    return std::regex_replace(std::regex_replace(WithoutTitles(text), note, ""), tags, "");
}

bool LastOfItsChapter(const VerseTexts& verses, const std::string& verse) {
    const size_t blank = verse.rfind(' ');
    return verses.count(verse.substr(0, blank + 1) +
                        std::to_string(std::stoi(verse.substr(blank + 1)) + 1)) == 0;
}

class LibswordPlain : public ::testing::TestWithParam<const char*> {};

TEST_P(LibswordPlain, EveryVerseHoldsLibswordsWordsWithAndWithoutTheStudyText) {
    const std::string module = GetParam();
    const VerseTexts libsword = LibswordRendering(module);
    const VerseTexts plain = Imported(module, {});
    const VerseTexts study = Imported(module, {"--study-text"});
    ASSERT_GT(libsword.size(), 30000u);
    ASSERT_EQ(study.size(), plain.size());
    int compared = 0;
    for (const auto& [verse, text] : libsword) {
        SCOPED_TRACE(module + " " + verse);
        auto ours = plain.find(verse);
        ASSERT_NE(ours, plain.end()) << "missing: " << text;
        std::string want = Letters(text), got = Letters(ours->second);
        // A module may keep text after the end of a chapter (WEB's glossary after Revelation 22:21).
        if (got != want && want.rfind(got, 0) == 0 && LastOfItsChapter(plain, verse)) want = got;
        EXPECT_EQ(got, want) << ours->second;
        EXPECT_EQ(ours->second.find_first_of("<>"), std::string::npos) << ours->second;
        ++compared;
    }
    for (const auto& [verse, text] : study) {
        SCOPED_TRACE(module + " " + verse);
        const std::string words = WithoutStudyTextMarkup(text);
        EXPECT_EQ(words.find_first_of("<>"), std::string::npos) << text;
        EXPECT_EQ(words, plain.at(verse)) << text;
    }
    EXPECT_EQ(compared, static_cast<int>(libsword.size()));
}

INSTANTIATE_TEST_SUITE_P(DebianModules, LibswordPlain,
                         ::testing::Values("engKJV2006eb", "engWEB2015eb", "spaRV1909eb"));

}  // namespace
}  // namespace quillpress
