#pragma once

// The host program's lists as the main window's choices: what start-up and the main window's
// selection handlers need, as data. The main window only copies the results into its lists.

#include <cstdint>
#include <string>
#include <vector>

#include "errors/ErrorReport.h"
#include "errors/UserInterface.h"
#include "host/BookNameList.h"
#include "host/BookTables.h"
#include "host/Catalogue.h"
#include "host/ChapterIndex.h"
#include "host/HostFolders.h"
#include "host/VerseCounts.h"
#include "settings/SettingsStore.h"

namespace quillpress {

// What PopulateCombos puts into the main window's lists.
struct PopulateResult {
    bool catalogueRead = false;      // Which was not 0
    TranslationCatalogue catalogue;  // for the translation list (the first name becomes its text)
    BookNameList books;              // for the start-book and end-book lists
};

// Reads the catalogue (when which != 0) and the first 66 lines of the book-name list whose file
// name is `bookNameListFile` (SysdefsPath + that name), then the names of further books that the installation
// keeps for that list (FurtherBookNamesPath; those of "BOOKS.TXT" when the list has none), retrying through
// ManualPathEntry on any failure (which may change `folders`); throws ProgramEnd after the fourth failure.
// The catalogue is read with ReadCatalogue, or, with `shared`, taken from there.
PopulateResult PopulateCombos(std::int16_t which, const std::string& bookNameListFile, HostFolders& folders,
                              UserInterface& ui, ErrorReporter& reporter, SharedCatalogue* shared = nullptr);

// The book-name list files "BOOKS_*.txt" of SysdefsPath, names only, sorted. Reports failure
// 53 ("GetLang") when there is none and returns what it found.
std::vector<std::string> GetLang(const HostFolders& folders, ErrorReporter& reporter);

// cboBibleName_Click as data: the display name and the text file's path of the translation at
// `position` (its position in the translation list), after loading its verse counts with
// LoadVerseCount (which may end the program). A position outside the catalogue throws Failure
// (9, Subscript out of range) to the caller's handler.
struct TranslationSelection {
    std::string translationName;  // the selected translation's display name
    std::string textFilePath;     // ModulePath + "Bible/" + its file base name + ".TXT"
};
TranslationSelection SelectTranslation(const TranslationCatalogue& catalogue, size_t position,
                                       const HostFolders& folders, VerseCounts& verseCounts,
                                       UserInterface& ui, ErrorReporter& reporter,
                                       ChapterIndexCache* cache = nullptr);

// cboLang_Click as data: stores `bookNameListFile`, the chosen book-name list's file name, under
// "cboLang" at once (a failing write throws Failure to the caller), then reloads the book names
// from that list (PopulateCombos with 0). The caller empties the start-book and end-book lists,
// fills them from the result and selects the first and the last book, and hands the new full
// names to VerseCounts::SetBookList.
BookNameList ChangeBookLanguage(const std::string& bookNameListFile, SettingsStore& store,
                                HostFolders& folders, UserInterface& ui, ErrorReporter& reporter);

// BooksInChapters for the translation at `selected` in the catalogue: the index path is built
// from its file base name. A position outside the catalogue is reported ("BooksInChapters",
// empty path) like any other reading failure.
void BooksInChapters(const TranslationCatalogue& catalogue, size_t selected, const HostFolders& folders,
                     BookChapterTable& bookChapters, UserInterface& ui, ErrorReporter& reporter,
                     ChapterIndexCache* cache = nullptr);

}  // namespace quillpress
