#pragma once

// The host program's folders, its translation catalogue and its book-name lists: what start-up
// and the main window's selection handlers need, as data. The main window only copies the
// results into its lists.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "errors/ErrorReport.h"
#include "errors/UserInterface.h"
#include "library/BookTables.h"
#include "library/ChapterIndex.h"
#include "settings/SettingsStore.h"

namespace quillpress {

// HostPath, ModulePath and SysdefsPath; each ends in "/" when the host's settings are sound.
struct HostFolders {
    std::string HostPath;
    std::string ModulePath;
    std::string SysdefsPath;
};

// Discovery at start-up: reads the host's two keys (never writes them) and sets SysdefsPath.
void DiscoverHostFolders(const SettingsStore& hostStore, HostFolders& folders);

// Manual path entry after a failed reading of the host's lists: reports the failure ("Populate
// Combos", the path being read), explains, asks for both folders and counts the attempt. After
// the fourth failed attempt throws ProgramEnd.
void ManualPathEntry(const Failure& failure, const std::string& path, int& failedAttempts,
                     HostFolders& folders, UserInterface& ui, ErrorReporter& reporter);

struct TranslationCatalogue {
    std::vector<std::string> TranslationNames;  // display names, catalogue order
    std::vector<std::string> TranslationFiles;  // file base names, same positions
};

struct BookNameList {
    std::vector<std::string> FullNames;  // 66 names and those of further books; entry p names book p + 1
    BookShortNameTable ShortNames{};     // position i holds the short name of book i
};

// What PopulateCombos puts into the main window's lists.
struct PopulateResult {
    bool catalogueRead = false;      // Which was not 0
    TranslationCatalogue catalogue;  // to append to cboBibleName (its text becomes the first name)
    BookNameList books;              // to fill cboStartBook and cboEndBook
};

// The catalogue as first read, for programs that start side by side over one host (a library
// compiled in one run): reading it checks every translation's text file, so each program reading
// it again would make a library's start-ups grow with the square of its translations. Safe to
// share between threads.
class SharedCatalogue {
public:
    // The catalogue at `path` with the text files of `folders`, read only the first time.
    TranslationCatalogue Read(const std::string& path, const HostFolders& folders);

private:
    std::mutex m_mutex;
    std::map<std::pair<std::string, std::string>, TranslationCatalogue> m_read;
};

// Reads the catalogue (when which != 0) and the first 66 lines of the book-name list named by
// cboLangText (SysdefsPath + that name), then the names of further books that the installation
// keeps for that list (FurtherBookNamesPath; those of "BOOKS.TXT" when the list has none), retrying through
// ManualPathEntry on any failure (which may change `folders`); throws ProgramEnd after the fourth failure.
// Catalogue records numbered 1000 or more, records whose text file is missing and records whose file base
// name holds a path separator or is "." or ".." are skipped without a word. With `shared`, the catalogue is
// taken from there.
PopulateResult PopulateCombos(std::int16_t which, const std::string& cboLangText, HostFolders& folders,
                              UserInterface& ui, ErrorReporter& reporter, SharedCatalogue* shared = nullptr);

// The book-name list files "BOOKS_*.txt" of SysdefsPath, names only, sorted. Reports failure
// 53 ("GetLang") when there is none and returns what it found.
std::vector<std::string> GetLang(const HostFolders& folders, ErrorReporter& reporter);

// cboBibleName_Click as data: the display name for txtBibleSel and the text file's path for
// txtFilename of the translation at `position` (the list position in cboBibleName), after
// loading its verse counts with LoadVerseCount (which may end the program). A position outside
// the catalogue throws Failure (9, Subscript out of range) to the caller's handler.
struct TranslationSelection {
    std::string txtBibleSel;
    std::string txtFilename;
};
TranslationSelection SelectTranslation(const TranslationCatalogue& catalogue, size_t position,
                                       const HostFolders& folders, VerseCounts& verseCounts,
                                       UserInterface& ui, ErrorReporter& reporter,
                                       ChapterIndexCache* cache = nullptr);

// cboLang_Click as data: stores `cboLangText` under "cboLang" at once (a failing write throws
// Failure to the caller), then reloads the book names from that list (PopulateCombos with 0).
// The caller empties cboStartBook and cboEndBook, fills them from the result and selects the
// first and the last book, and hands the new full names to VerseCounts::SetBookList.
BookNameList ChangeBookLanguage(const std::string& cboLangText, SettingsStore& store, HostFolders& folders,
                                UserInterface& ui, ErrorReporter& reporter);

// BooksInChapters for the translation at `selected` in the catalogue: the index path is built
// from its file base name. A position outside the catalogue is reported ("BooksInChapters",
// empty path) like any other reading failure.
void BooksInChapters(const TranslationCatalogue& catalogue, size_t selected, const HostFolders& folders,
                     BookChapterTable& bookChapters, UserInterface& ui, ErrorReporter& reporter,
                     ChapterIndexCache* cache = nullptr);

// HostPath + "Books/" + list name: the names of books from 67 on for the host's book-name list of
// that name, one line "<number> TAB <short name> TAB <full name>" each, from 67 in order.
std::string FurtherBookNamesPath(const HostFolders& folders, const std::string& listName);

// Paths of a translation's files.
std::string TextFilePath(const HostFolders& folders,
                         const std::string& fileBaseName);  // ModulePath + "Bible/" + name + ".TXT"
std::string ChapterIndexPath(const HostFolders& folders,
                             const std::string& fileBaseName);  // HostPath + "Index/" + name + ".TXT.INDEX"

}  // namespace quillpress
