/*
 * Checks how a host's translation catalogue and book lists are read, and how the choices made from
 * them are handled. Tests run either on the fixture folders or on a small host written to a
 * temporary folder. The recording interface stands in for the windows: no recorded events means
 * the read was silent, and recorded reports give the label, number and extra text to compare. A
 * catalogue from PopulateCombos is what SelectTranslation and BooksInChapters later index into, so
 * the positions checked in the first tests matter to the last ones.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "HostTestSupport.h"
#include "host/HostLists.h"
#include "settings/Keys.h"
#include "settings/MemorySettingsStore.h"
#include "support/TempFolder.h"

namespace quillpress {
namespace {

using testing::FixtureFolders;
using testing::RecordingUserInterface;
using testing::ReportExtra;
using testing::ReportNumber;
using testing::TempFolder;

// Lines are numbered from 1 and end in CR LF, with three fields split by two tabs; a count of 1
// gives "1", "B1", "Book 1". A count of 66 makes a complete list and 65 one that ends a book too
// early.
std::string BookLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += std::to_string(i) + "\tB" + std::to_string(i) + "\tBook " + std::to_string(i) + "\r\n";
    return text;
}

// A host installation of its own in a temporary folder, with a valid BOOKS.TXT.
struct SmallHost {
    // Must stay declared before folders, whose initialiser calls temp.folder(); members are built
    // in declaration order, so swapping the two would use the folder before it exists.
    TempFolder temp;
    HostFolders folders{temp.folder(), temp.folder() + "Modules/", temp.folder() + "Sysdefs/"};
    SmallHost() { temp.Write("Sysdefs/BOOKS.TXT", BookLines(66)); }
    // Gives a catalogue record the text file it needs to be offered. The tests check only that the
    // file is there, so a single verse line is enough.
    void Text(const std::string& name) { temp.Write("Modules/Bible/" + name + ".TXT", "x\t1\t1\t1\tv\r\n"); }
};

TEST(PopulateCombos, ReadsTheFixtureCatalogueAndBookNames) {
    HostFolders folders = FixtureFolders();
    RecordingUserInterface ui;
    ErrorReporter reporter(ui, testing::TestReportContext());
    PopulateResult result = PopulateCombos(1, "BOOKS.TXT", folders, ui, reporter);
    EXPECT_TRUE(ui.events.empty());
    EXPECT_TRUE(result.catalogueRead);
    // 1200 is skipped although its files exist, GONE has no text file, SECOND is second.txt.
    EXPECT_EQ(result.catalogue.TranslationNames,
              (std::vector<std::string>{"Tiny English, Revised", "Second Sample"}));
    EXPECT_EQ(result.catalogue.TranslationFiles, (std::vector<std::string>{"TINY", "SECOND"}));
    // An assertion that stops the test, because the indexing up to 65 below would run past a
    // shorter vector.
    ASSERT_EQ(result.books.FullNames.size(), 66u);
    EXPECT_EQ(result.books.FullNames[0], "Genesis");
    EXPECT_EQ(result.books.FullNames[21], "Song of Solomon");
    EXPECT_EQ(result.books.FullNames[65], "Revelation");
    // Short names are stored by book number, so position 0 stays empty, while full names start at
    // 0: Genesis is FullNames[0] but ShortNames[1].
    EXPECT_EQ(result.books.ShortNames[1], "Gen");
    EXPECT_EQ(result.books.ShortNames[66], "Rev");
    EXPECT_EQ(result.books.ShortNames[0], "");

    // A first argument of 0 reads the book names alone and leaves the catalogue empty and marked
    // as unread.
    PopulateResult booksOnly = PopulateCombos(0, "BOOKS.TXT", folders, ui, reporter);
    EXPECT_FALSE(booksOnly.catalogueRead);
    EXPECT_TRUE(booksOnly.catalogue.TranslationNames.empty());
}

// Programs started side by side over one host (a library's translations) take the catalogue
// the first read, checks of the text files included, instead of reading it again.
TEST(PopulateCombos, TakesASharedCatalogueAsFirstRead) {
    SmallHost host;
    host.temp.Write("Sysdefs/Translations.txt", "1,1,\"One\",ONE\r\n2,1,\"Two\",TWO\r\n");
    host.Text("ONE");
    host.Text("TWO");
    RecordingUserInterface ui;
    ErrorReporter reporter(ui, testing::TestReportContext());
    SharedCatalogue shared;
    // The folders are taken by value, so nothing a call does to them can reach the host's own copy
    // and affect the next call.
    const auto names = [&](HostFolders folders) {
        return PopulateCombos(1, "BOOKS.TXT", folders, ui, reporter, &shared).catalogue.TranslationNames;
    };
    EXPECT_EQ(names(host.folders), (std::vector<std::string>{"One", "Two"}));
    // Deleting the file makes a kept catalogue and a fresh read differ: the shared one still lists
    // Two, while the unshared read below finds no text file and drops it.
    std::filesystem::remove(host.temp.path() / "Modules/Bible/TWO.TXT");
    EXPECT_EQ(names(host.folders), (std::vector<std::string>{"One", "Two"})) << "read once";
    EXPECT_EQ(PopulateCombos(1, "BOOKS.TXT", host.folders, ui, reporter).catalogue.TranslationNames,
              std::vector<std::string>{"One"})
        << "unshared, read again";
    SmallHost other;
    other.temp.Write("Sysdefs/Translations.txt", "1,1,\"Other\",OTHER\r\n");
    other.Text("OTHER");
    // The same shared object is passed with other folders, so this fails if the kept catalogue is
    // not tied to its host.
    EXPECT_EQ(names(other.folders), std::vector<std::string>{"Other"}) << "another host is its own";
    EXPECT_TRUE(ui.events.empty());
}

TEST(PopulateCombos, ReadsBookListsOfEveryShape) {
    struct Case {
        const char* why;
        std::string list;
        std::string wantFirstFull, wantFirstShort, wantLastFull;
    };
    // The byte E9 is expected back unchanged, so names are not converted to UTF-8. In the literal,
    // the hex escape ends at "n", which is not a hex digit.
    const Case cases[] = {
        {"four fields: second is short, last is full", "BOOKS_German.txt", "1. Mose", "Gen", "Offenbarung"},
        {"Windows-1252 bytes, LF ends, 67th line ignored", "books_spanish.TXT", "G\xE9nesis", "Gen",
         "Apocalipsis"},
        {"the list name matched without regard to case", "BOOKS_SPANISH.txt", "G\xE9nesis", "Gen",
         "Apocalipsis"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        HostFolders folders = FixtureFolders();
        RecordingUserInterface ui;
        ErrorReporter reporter(ui, testing::TestReportContext());
        BookNameList books = PopulateCombos(0, c.list, folders, ui, reporter).books;
        EXPECT_TRUE(ui.events.empty());
        ASSERT_EQ(books.FullNames.size(), 66u);
        EXPECT_EQ(books.FullNames.front(), c.wantFirstFull);
        EXPECT_EQ(books.ShortNames[1], c.wantFirstShort);
        EXPECT_EQ(books.FullNames.back(), c.wantLastFull);
    }
}

TEST(PopulateCombos, BrokenListsLeadToTheManualPathEntry) {
    struct Case {
        const char* why;
        std::string catalogue;  // empty: use the list failure below
        std::string bookList;
        int wantNumber;
        std::string wantFile;
    };
    // The number tells the causes apart. A 65-line list and a record with three of its four fields
    // both run out of input and give 62; 40000 exceeds the 16-bit limit of 32767 and gives 6; a
    // word in a number field gives 13.
    const Case cases[] = {
        {"a book list of 65 lines", "", "BOOKS_Short.txt", 62, "Sysdefs/BOOKS_Short.txt"},
        {"a book list that does not exist", "", "BOOKS_None.txt", 53, "Sysdefs/BOOKS_None.txt"},
        {"a book line with one tab", "", "OneTab.txt", 5, "Sysdefs/OneTab.txt"},
        {"field 2 beyond 16 bits", "1,40000,Name,TEXT\r\n", "BOOKS.TXT", 6, "Sysdefs/Translations.txt"},
        {"field 1 not a number", "one,1,Name,TEXT\r\n", "BOOKS.TXT", 13, "Sysdefs/Translations.txt"},
        {"a record cut short", "1,1,Name\r\n", "BOOKS.TXT", 62, "Sysdefs/Translations.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        SmallHost host;
        host.Text("TEXT");
        // The default catalogue is valid and its text file exists, so in the first three cases
        // only the book list can fail.
        host.temp.Write("Sysdefs/Translations.txt", c.catalogue.empty() ? "1,1,Name,TEXT\r\n" : c.catalogue);
        host.temp.Write("Sysdefs/BOOKS_Short.txt", BookLines(65));
        // Nine good lines come before the broken one and 66 after it, so the file is long enough
        // and the failure can only come from the line with one tab.
        host.temp.Write("Sysdefs/OneTab.txt", BookLines(9) + "10\tTen\r\n" + BookLines(66));
        RecordingUserInterface ui;
        // The user types the same folders again and again: every attempt fails the same way.
        for (int i = 0; i < 4; ++i) {
            // The answers are queued in pairs, host folder first and then module folder, with
            // enough pairs for the four reports expected below.
            ui.QueueInput(host.folders.HostPath);
            ui.QueueInput(host.folders.ModulePath);
        }
        ErrorReporter reporter(ui, testing::TestReportContext());
        EXPECT_THROW(PopulateCombos(1, c.bookList, host.folders, ui, reporter), ProgramEnd);
        ASSERT_EQ(ui.reports.size(), 4u);
        EXPECT_EQ(RecordingUserInterface::ReportLabel(ui.reports[0]), "Populate Combos");
        EXPECT_EQ(ReportNumber(ui.reports[0]), c.wantNumber);
        EXPECT_EQ(ReportExtra(ui.reports[0]), host.temp.folder() + c.wantFile);
        // After the first attempt the folder is spelled as the manual entry spells it.
        std::string again = c.wantFile;
        // Swaps the first seven characters, "Sysdefs", for a spelling of the same length; this
        // relies on every wantFile starting with that folder.
        again.replace(0, 7, "SysDefs");
        EXPECT_EQ(ReportExtra(ui.reports[3]), host.temp.folder() + again);
    }
}

TEST(PopulateCombos, OffersOnlyUsableTranslations) {
    SmallHost host;
    host.Text("FIVE");
    host.Text("BIG");
    host.Text("SEVEN");
    // This file really exists: from Modules/Bible, the record's "../../outside/Bible/ESCAPE" leads
    // to it. The record must therefore be dropped for leaving the module folder, not for lacking a
    // file.
    host.temp.Write("outside/Bible/ESCAPE.TXT", "x\t1\t1\t1\tv\r\n");
    // The last record shows what is still accepted: blanks around fields, -32768 as the lowest
    // 16-bit value, and a comma inside quotes that does not split the name.
    host.temp.Write("Sysdefs/Translations.txt",
                    "5,1,Five,FIVE\r\n"
                    "1200,1,Big,BIG\r\n"
                    "7,1,Seven,SEVEN\r\n"
                    "8,1,Missing,NOFILE\r\n"
                    "9,1,Escape,../../outside/Bible/ESCAPE\r\n"
                    "  10 , -32768 ,  \"Quoted, with comma\"  ,FIVE\r\n");
    RecordingUserInterface ui;
    ErrorReporter reporter(ui, testing::TestReportContext());
    PopulateResult result = PopulateCombos(1, "BOOKS.TXT", host.folders, ui, reporter);
    EXPECT_TRUE(ui.events.empty());  // skipped records say nothing
    EXPECT_EQ(result.catalogue.TranslationNames,
              (std::vector<std::string>{"Five", "Seven", "Quoted, with comma"}));
    // Names and files are parallel lists, so two records that use the same text file both stay,
    // and FIVE appears twice.
    EXPECT_EQ(result.catalogue.TranslationFiles, (std::vector<std::string>{"FIVE", "SEVEN", "FIVE"}));
}

TEST(GetLang, ListsBookListsInAnyCaseOrReports53) {
    RecordingUserInterface ui;
    ErrorReporter reporter(ui, testing::TestReportContext());
    // BOOKS_Short.txt is listed although loading it fails, so a listed name is no promise of a
    // complete list. BOOKS.TXT itself is left out.
    EXPECT_EQ(GetLang(FixtureFolders(), reporter),
              (std::vector<std::string>{"BOOKS_German.txt", "BOOKS_Short.txt", "books_spanish.TXT"}));
    EXPECT_TRUE(ui.events.empty());

    SmallHost host;  // BOOKS.TXT only
    HostFolders folders = host.folders;
    folders.SysdefsPath = host.temp.folder() + "SYSDEFS/";  // the folder found without regard to case
    // Finding no list is reported but not thrown: the caller gets an empty vector and carries on.
    EXPECT_TRUE(GetLang(folders, reporter).empty());
    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_EQ(RecordingUserInterface::ReportLabel(ui.reports[0]), "GetLang");
    EXPECT_EQ(ReportNumber(ui.reports[0]), 53);
    EXPECT_EQ(ReportExtra(ui.reports[0]), "No Language Definition file found\r\n");
}

TEST(SelectionHandlers, ChoosingATranslationLoadsItsVerseCounts) {
    HostFolders folders = FixtureFolders();
    RecordingUserInterface ui;
    ErrorReporter reporter(ui, testing::TestReportContext());
    TranslationCatalogue catalogue = PopulateCombos(1, "BOOKS.TXT", folders, ui, reporter).catalogue;
    VerseCounts verseCounts;
    TranslationSelection selection = SelectTranslation(catalogue, 1, folders, verseCounts, ui, reporter);
    EXPECT_EQ(selection.translationName, "Second Sample");
    EXPECT_EQ(selection.textFilePath, folders.ModulePath + "Bible/SECOND.TXT");
    EXPECT_EQ(verseCounts.records().size(), 3u);  // Index/Second.txt.index, found without regard to case
    EXPECT_TRUE(ui.events.empty());
    // The catalogue holds two translations, at positions 0 and 1, so 2 is just past the end; here
    // the failure reaches the caller.
    EXPECT_THROW(SelectTranslation(catalogue, 2, folders, verseCounts, ui, reporter), Failure);

    BookChapterTable chapters{};
    BooksInChapters(catalogue, 0, folders, chapters, ui, reporter);
    // The table is indexed by book number: books 1 to 3 have 3, 2 and 1 chapters, and book 4 has
    // none.
    EXPECT_EQ((std::vector<int>{chapters[1], chapters[2], chapters[3], chapters[4]}),
              (std::vector<int>{3, 2, 1, 0}));
    // Unlike SelectTranslation, this handler catches a bad position itself and turns it into one
    // report, so no exception is expected.
    BooksInChapters(catalogue, 5, folders, chapters, ui, reporter);
    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_EQ(RecordingUserInterface::ReportLabel(ui.reports[0]), "BooksInChapters");
    EXPECT_EQ(ReportNumber(ui.reports[0]), 9);
}

TEST(SelectionHandlers, ChoosingALanguageSavesItEvenWhenReadingItFails) {
    HostFolders folders = FixtureFolders();
    MemorySettingsStore store;
    RecordingUserInterface ui;
    ErrorReporter reporter(ui, testing::TestReportContext());
    BookNameList books = ChangeBookLanguage("BOOKS_German.txt", store, folders, ui, reporter);
    EXPECT_EQ(books.FullNames.front(), "1. Mose");
    EXPECT_EQ(ReadText(store, keys::cboLang), "BOOKS_German.txt");

    // No folder input is queued, so the failed read ends the program. The store must already hold
    // the new name by then, which requires saving before reading.
    EXPECT_THROW(ChangeBookLanguage("BOOKS_Short.txt", store, folders, ui, reporter), ProgramEnd);
    EXPECT_EQ(ReadText(store, keys::cboLang), "BOOKS_Short.txt");
}

}  // namespace
}  // namespace quillpress
