// Imports of the SWORD modules that Debian ships (sword-text-kjv, sword-text-web,
// sword-text-sparv), read back with the host readers the main window uses.

#include <gtest/gtest.h>

#include <numeric>
#include <sstream>

#include "host/HostLists.h"
#include "import/ImportSwordCommand.h"
#include "import/ImportTestSupport.h"
#include "platform/TextCase.h"
#include "settings/MemorySettingsStore.h"
#include "support/RecordingUserInterface.h"
#include "support/TempFolder.h"

namespace quillpress {
namespace {

using testing::CrLfLines;
using testing::ReadFile;
using testing::TabFields;

// What start-up and the translation list read from the host installation, and everything they
// showed the user while doing it.
struct HostView {
    // Holds the translation catalogue as well as the English book names; for the other two
    // languages only the names are kept.
    PopulateResult english;
    BookNameList spanish, german;
    std::vector<std::string> languages;
    // Indexed by book number from 1, which is why the sums in the tests skip element 0.
    BookChapterTable bookChapters{};
    VerseCounts verseCounts;
    testing::RecordingUserInterface ui;
};

// Googletest builds a new fixture for each test, so each import has its own folder, settings store
// and recorded messages, and no test sees another's translations.
class SwordModules : public ::testing::Test {
protected:
    // Imports the modules into a fresh host folder, registers it, and reads it the way start-up
    // does, then selects the first translation.
    void ImportAndRead(std::vector<std::string> modules) {
        // The module names stay in front and the options follow them. The vector is taken by
        // value, so the caller's list is not touched.
        modules.insert(modules.end(), {"--host", host.folder(), "--register", "--force"});
        std::ostringstream out, err;
        ImportSwordEnvironment environment;
        // Registration writes to this in-memory store, and DiscoverHostFolders reads the same
        // store below. That is how the folders found there prove that --register worked.
        environment.hostSettings = &hostSettings;
        // The ASSERT macros return from the function they stand in, so this helper has to return
        // void. The error stream is added to the message if the import fails.
        ASSERT_EQ(RunImportSwordCommand(modules, out, err, environment), 0) << err.str();
        output = out.str();

        ErrorReporter reporter(view.ui, {"/app", "support@example.org"});
        // Fills in the folders that each reader below is given, so it comes before them.
        DiscoverHostFolders(hostSettings, folders);
        view.languages = GetLang(folders, reporter);
        view.english = PopulateCombos(1, "BOOKS.TXT", folders, view.ui, reporter);
        view.spanish = PopulateCombos(0, "BOOKS_Spanish.txt", folders, view.ui, reporter).books;
        view.german = PopulateCombos(0, "BOOKS_German.txt", folders, view.ui, reporter).books;
        // Entry 0 is selected next, which needs a catalogue with at least one translation.
        ASSERT_FALSE(view.english.catalogue.TranslationNames.empty());
        SelectTranslation(view.english.catalogue, 0, folders, view.verseCounts, view.ui, reporter);
        // GetVSCnt is asked for a book by name, such as "Psalms", so the counts are given the
        // English names as well.
        view.verseCounts.SetBookList(view.english.books.FullNames);
        BooksInChapters(view.english.catalogue, 0, folders, view.bookChapters, view.ui, reporter);
    }

    std::string TextFile(const std::string& base) const {
        return ReadFile(host.path() / "Bible" / (base + ".TXT"));
    }

    // The line of a chapter and verse, found by its fields.
    static std::string VerseLineOf(const std::string& text, int book, int chapter, int verse) {
        // The tabs on both sides make each number match as a whole field: "\t19\t3\t1\t" finds
        // Psalm 3:1 but not 3:10 or 3:11. The leading tab also keeps the running number at the
        // start of a line from being taken for the book.
        std::string key = "\t" + std::to_string(book) + "\t" + std::to_string(chapter) + "\t" +
                          std::to_string(verse) + "\t";
        size_t at = text.find(key);
        if (at == std::string::npos) return {};
        // Goes back to the line break before the match and steps over its two characters. The
        // first line has no break before it and starts at 0.
        size_t start = text.rfind("\r\n", at);
        start = start == std::string::npos ? 0 : start + 2;
        // If the last line has no line break, find gives npos and substr stops at the end of the
        // text.
        return text.substr(start, text.find("\r\n", at) - start);
    }

    testing::TempFolder host;
    MemorySettingsStore hostSettings;
    HostFolders folders;
    HostView view;
    std::string output;
};

// Follows one import all the way: the command's output, the registered folders, the book names,
// the chapter and verse counts, and finally the text file itself. The totals of 1189 chapters and
// 31102 verses must come out the same from each of them.
TEST_F(SwordModules, KingJamesVersionReadsBackWithoutAReport) {
    ImportAndRead({"engKJV2006eb"});
    EXPECT_EQ(output,
              "Imported \"KJV\" from SWORD module engKJV2006eb: 66 books, 1189 chapters, 31102 verses\n"
              "  Copyright: PUBLIC DOMAIN\n"
              "  Licence: Public Domain\n"
              "Host installation: " +
                  host.folder() +
                  "\nRegistered as the host's folders (LumenstackPath and ModulePath)\n"
                  "Pages will declare the character set utf-8, the imported text's (stored as the Page "
                  "Encoding choice \"utf-8 (Unicode UTF-8)\")\n");
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(view.ui.events.empty()) << view.ui.events.front();
    EXPECT_TRUE(view.ui.reports.empty());

    EXPECT_EQ(folders.HostPath, host.folder());
    EXPECT_EQ(folders.ModulePath, host.folder());
    EXPECT_EQ(view.english.catalogue.TranslationNames, std::vector<std::string>{"KJV"});
    EXPECT_EQ(view.english.catalogue.TranslationFiles, std::vector<std::string>{"engKJV2006eb"});
    EXPECT_EQ(view.languages,
              (std::vector<std::string>{"BOOKS_Dutch.txt", "BOOKS_English.txt", "BOOKS_French.txt",
                                        "BOOKS_German.txt", "BOOKS_Italian.txt", "BOOKS_Portuguese.txt",
                                        "BOOKS_Spanish.txt"}));
    const auto& english = view.english.books;
    EXPECT_EQ(english.FullNames.front(), "Genesis");
    EXPECT_EQ(english.FullNames.back(), "Revelation of John");
    // The short names are looked up by book number, the full names from zero: Psalms, book 19, is
    // at ShortNames[19], while Genesis, book 1, is at FullNames[0].
    EXPECT_EQ(english.ShortNames[19], "Ps");
    EXPECT_EQ(view.spanish.FullNames[0], "Génesis");
    EXPECT_EQ(view.spanish.ShortNames[22], "Cant");
    EXPECT_EQ(view.german.FullNames[0], "1. Mose");

    EXPECT_EQ(std::accumulate(view.bookChapters.begin() + 1, view.bookChapters.end(), 0), 1189);
    EXPECT_EQ(view.bookChapters[1], 50);
    EXPECT_EQ(view.bookChapters[19], 150);
    EXPECT_EQ(view.bookChapters[66], 22);
    const auto& records = view.verseCounts.records();
    ASSERT_EQ(records.size(), 1189u);
    // There is one record for each chapter, so adding up their verses must give the verse total
    // that the command printed.
    EXPECT_EQ(std::accumulate(records.begin(), records.end(), 0L,
                              [](long sum, const VerseCountRecord& r) { return sum + r.Verses; }),
              31102);
    // The reporter used while reading was local to ImportAndRead, so the lookup needs one of its
    // own.
    ErrorReporter reporter(view.ui, {"/app", ""});
    EXPECT_EQ(view.verseCounts.GetVSCnt("Psalms", "119", reporter), "176");

    std::string text = TextFile("engKJV2006eb");
    EXPECT_TRUE(IsValidUtf8(text));
    EXPECT_EQ(text.find_first_of("<>"), std::string::npos);
    auto lines = CrLfLines(text);
    ASSERT_EQ(lines.size(), 31102u);
    EXPECT_EQ(lines.front(), "1\t1\t1\t1\tIn the beginning God created the heaven and the earth.");
    // Psalm 3 has a title ahead of its first verse; the line must begin with the verse's own
    // words.
    EXPECT_EQ(VerseLineOf(text, 19, 3, 1),
              "13959\t19\t3\t1\tLORD, how are they increased that trouble me! many are they that rise up "
              "against me.");
    EXPECT_EQ(VerseLineOf(text, 43, 11, 35), "26559\t43\t11\t35\tJesus wept.");
    EXPECT_EQ(lines.back(), "31102\t66\t22\t21\tThe grace of our Lord Jesus Christ be with you all. Amen.");
    // The fields are running number, book, chapter, verse and text. ASSERT stops at the first bad
    // line instead of reporting thousands.
    for (const auto& line : lines) ASSERT_EQ(TabFields(line).size(), 5u) << line;
}

TEST_F(SwordModules, WorldEnglishBibleHasItsDeuterocanonAfterRevelation) {
    ImportAndRead({"engWEB2015eb"});
    EXPECT_TRUE(view.ui.events.empty()) << view.ui.events.front();
    EXPECT_EQ(view.english.catalogue.TranslationNames, std::vector<std::string>{"WEB"});
    // Its versification (NRSVA) has the deuterocanon: 14 books with text follow Revelation, from 67
    // on (the Prayer of Azariah, Susanna and Bel have none in this module).
    std::string text = TextFile("engWEB2015eb");
    auto lines = CrLfLines(text);
    int lastBook = 0;
    std::vector<int> furtherBooks;
    for (const auto& line : lines) {
        int book = std::stoi(TabFields(line)[1]);
        // Up to Revelation the book number may only stay or go up by one, so no book can be
        // missing. After 66 it may jump, as from 72 to 76, but it must never go back.
        ASSERT_TRUE(book == lastBook || (lastBook < 66 && book == lastBook + 1) ||
                    (lastBook >= 66 && book > lastBook))
            << line;
        // Notes a book once, at its first line, before lastBook catches up with it.
        if (book != lastBook && book > 66) furtherBooks.push_back(book);
        lastBook = book;
    }
    // The gap from 73 to 75 shows that a book without text keeps its number and the books after it
    // are not moved up.
    EXPECT_EQ(furtherBooks, (std::vector<int>{67, 68, 69, 70, 71, 72, 76, 77, 78, 79, 80, 81, 82, 83}));
    EXPECT_EQ(std::accumulate(view.bookChapters.begin() + 1, view.bookChapters.end(), 0), 1394);
    EXPECT_EQ(view.verseCounts.records().size(), 1394u);
    // NRSVA counts two verses more than KJV in the 66 books (3 John 15, Rev 12:18).
    EXPECT_EQ(lines.size(), 31104u + 6513u);
    // The index counts from zero and the running number from one: the 66 books fill indexes 0 to
    // 31103, so Tobit opens at index 31104 with number 31105.
    EXPECT_EQ(lines[31104],
              "31105\t67\t1\t1\tThe book of the words of Tobit, the son of Tobiel, the son of Ananiel, the "
              "son of Aduel, the son of Gabael, of the seed of Asiel, of the tribe of Naphtali;");
    // The footnote after "God" leaves the two words apart.
    EXPECT_EQ(lines.front(), "1\t1\t1\t1\tIn the beginning, God created the heavens and the earth.");
    // The module keeps its glossary after the last verse; it is not Revelation 22:21.
    EXPECT_EQ(lines[31103],
              "31104\t66\t22\t21\tThe grace of the Lord Jesus Christ be with all the saints. Amen.");
    EXPECT_EQ(text.find_first_of("<>"), std::string::npos);
}

TEST_F(SwordModules, ReinaValeraKeepsItsAccentsInUtf8) {
    ImportAndRead({"spaRV1909eb"});
    EXPECT_TRUE(view.ui.events.empty()) << view.ui.events.front();
    EXPECT_EQ(view.english.catalogue.TranslationNames, std::vector<std::string>{"RV1909"});
    std::string text = TextFile("spaRV1909eb");
    EXPECT_TRUE(IsValidUtf8(text));
    // The accented letters are compared byte for byte with UTF-8 literals, so text in another
    // encoding would fail here even if it looked right on screen.
    EXPECT_EQ(VerseLineOf(text, 1, 1, 5),
              "5\t1\t1\t5\tY llamó Dios á la luz Día, y á las tinieblas llamó Noche: y fué la tarde y la "
              "mañana un día.");
    // Strong's numbers that the renderer leaves behind are gone, and so is their blank.
    EXPECT_EQ(VerseLineOf(text, 1, 1, 30),
              "30\t1\t1\t30\tY á toda bestia de la tierra, y á todas las aves de los cielos, y á todo lo que "
              "se mueve "
              "sobre la tierra, en que hay vida, toda hierba verde les será para comer: y fué así.");
    EXPECT_EQ(text.find_first_of("<>"), std::string::npos);
}

}  // namespace
}  // namespace quillpress
