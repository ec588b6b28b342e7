#include "errors/Failure.h"
#include "library/FieldReader.h"
#include "library/HostLibrary.h"
#include "platform/FileSystem.h"
#include "settings/Keys.h"

namespace quillpress {
namespace {

constexpr int kBookCount = CanonicalBooks;

// The catalogue's file base name becomes part of two paths; one that could lead out of the
// host's Bible and Index folders is not a usable translation.
bool IsPlainFileBaseName(const std::string& name) {
    // A NUL is refused too, because a path handed on as a C string would end there.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// One record is four fields: number, a 16-bit number, display name, file base name. A malformed
// number throws and so loses the whole catalogue, while an unwanted record is merely skipped.
TranslationCatalogue ReadCatalogue(const std::string& path, const HostFolders& folders) {
    TranslationCatalogue catalogue;
    FieldReader reader = FieldReader::FromFile(path);
    while (!reader.AtEnd()) {
        double number = reader.ReadNumber();
        reader.ReadInt16();  // unused, but must be a 16-bit whole number
        std::string displayName = reader.ReadText();
        std::string fileBaseName = reader.ReadText();
        // The skips come after all four fields are read, so the reader stands at the next record.
        // A 999 stays, a 1000 goes.
        if (number >= 1000) continue;
        if (!IsPlainFileBaseName(fileBaseName)) continue;
        // Tested after the name check, since the base name is put into a path here.
        if (!FileExists(ResolveHostPath(TextFilePath(folders, fileBaseName)))) continue;
        // Both lists grow together; adding to one alone would shift the positions callers use for
        // both.
        catalogue.TranslationNames.push_back(std::move(displayName));
        catalogue.TranslationFiles.push_back(std::move(fileBaseName));
    }
    return catalogue;
}

// The next line (ended by CR LF, LF or CR), or false when the content has no further line.
bool NextLine(std::string_view& content, std::string_view& line) {
    // Tested before the search, so a line end at the very end of the content gives no extra empty
    // line. "a\r\n\r\nb" gives "a", "" and "b", then false.
    if (content.empty()) return false;
    size_t end = content.find_first_of("\r\n");
    line = content.substr(0, end);
    if (end == std::string_view::npos) {
        content = {};
    } else {
        // CR LF must go as a pair; taking the CR alone would make the LF an empty line of its own.
        size_t skip = content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n' ? 2 : 1;
        content.remove_prefix(end + skip);
    }
    return true;
}

BookNameList ReadBookNames(const std::string& path) {
    std::string content;
    int error = 0;
    if (!ReadWholeFile(ResolveHostPath(path), content, error)) throw FailureFromErrno(error);
    BookNameList books;
    std::string_view rest = content;
    for (int i = 1; i <= kBookCount; ++i) {
        std::string_view line;
        if (!NextLine(rest, line)) throw Failure(FailureNumber::InputPastEndOfFile);
        size_t lastTab = line.rfind('\t');
        // The full name is what follows the last tab, the short name what stands between the first
        // two. In "1\tGen\tGenesis" the tabs are at 1 and 5, so the short name is the 5 - 1 - 1 =
        // 3 characters from 2, "Gen". Columns between the second and the last tab are ignored.
        books.FullNames.emplace_back(lastTab == std::string_view::npos ? line : line.substr(lastTab + 1));
        size_t firstTab = line.find('\t');
        size_t secondTab = firstTab == std::string_view::npos ? firstTab : line.find('\t', firstTab + 1);
        // A line with fewer than two tabs fails the whole list; the names gathered so far go with
        // it.
        if (secondTab == std::string_view::npos) throw Failure(FailureNumber::InvalidCall);
        books.ShortNames[i] = std::string(line.substr(firstTab + 1, secondTab - firstTab - 1));
    }
    return books;
}

// The names of books from 67 on: the host's lists hold the 66 books only, so an installation
// whose translations add books after Revelation keeps their names in a list of its own beside
// them, "<host folder>Books/<list name>", lines "<number> TAB <short name> TAB <full name>" from
// 67 on. The names of the list chosen, else those of the default list's; reading stops at the
// first line that does not name the next book, and a missing list adds nothing.
void AddFurtherBookNames(const HostFolders& folders, const std::string& listName, BookNameList& books) {
    std::string content;
    int error = 0;
    if (!ReadWholeFile(ResolveHostPath(FurtherBookNamesPath(folders, listName)), content, error) &&
        !ReadWholeFile(ResolveHostPath(FurtherBookNamesPath(folders, "BOOKS.TXT")), content, error))
        return;
    std::string_view rest = content;
    std::string_view line;
    for (int number = CanonicalBooks + 1; number < BookTableSize && NextLine(rest, line); ++number) {
        const std::string expected = std::to_string(number) + '\t';
        size_t secondTab = line.find('\t', expected.size());
        if (line.substr(0, expected.size()) != expected || secondTab == std::string_view::npos ||
            secondTab + 1 >= line.size())
            break;
        books.ShortNames[number] = std::string(line.substr(expected.size(), secondTab - expected.size()));
        books.FullNames.emplace_back(line.substr(secondTab + 1));
    }
}

}  // namespace

std::string FurtherBookNamesPath(const HostFolders& folders, const std::string& listName) {
    return folders.HostPath + "Books/" + listName;
}

TranslationCatalogue SharedCatalogue::Read(const std::string& path, const HostFolders& folders) {
    // Held during the reading as well, so a second thread asking for the same catalogue waits for
    // the first result instead of checking the text files again.
    std::lock_guard lock(m_mutex);
    // The text folder is part of the key because the skipping of records depends on which text
    // files exist there.
    const auto key = std::make_pair(path, TextFilePath(folders, ""));
    auto found = m_read.find(key);
    // When ReadCatalogue throws, nothing has been stored yet, so the next call tries again.
    if (found == m_read.end()) found = m_read.emplace(key, ReadCatalogue(path, folders)).first;
    return found->second;
}

PopulateResult PopulateCombos(std::int16_t which, const std::string& cboLangText, HostFolders& folders,
                              UserInterface& ui, ErrorReporter& reporter, SharedCatalogue* shared) {
    int failedAttempts = 0;
    for (;;) {
        PopulateResult result;
        std::string path;
        try {
            if (which != 0) {
                path = folders.SysdefsPath + "Translations.txt";
                result.catalogue = shared ? shared->Read(path, folders) : ReadCatalogue(path, folders);
                result.catalogueRead = true;
            }
            path = folders.SysdefsPath + cboLangText;
            result.books = ReadBookNames(path);
            AddFurtherBookNames(folders, cboLangText, result.books);
            return result;
        } catch (const Failure& failure) {
            // Ends the program after the fourth failure; otherwise read again with the new folders.
            ManualPathEntry(failure, path, failedAttempts, folders, ui, reporter);
        }
    }
}

std::vector<std::string> GetLang(const HostFolders& folders, ErrorReporter& reporter) {
    std::vector<std::string> names;
    try {
        int error = 0;
        if (!ListMatchingFiles(folders.SysdefsPath, "BOOKS_", ".txt", names, error))
            throw FailureFromErrno(error);
        if (names.empty()) throw Failure(FailureNumber::FileNotFound);
    } catch (const Failure& failure) {
        // The report carries the last name found before the failure, if there was one.
        reporter.ReportError(failure, "GetLang",
                             "No Language Definition file found\r\n" + (names.empty() ? "" : names.back()));
    }
    return names;
}

TranslationSelection SelectTranslation(const TranslationCatalogue& catalogue, size_t position,
                                       const HostFolders& folders, VerseCounts& verseCounts,
                                       UserInterface& ui, ErrorReporter& reporter, ChapterIndexCache* cache) {
    // Checked before anything is loaded, so a bad position leaves the previous verse counts in
    // place.
    if (position >= catalogue.TranslationFiles.size() || position >= catalogue.TranslationNames.size())
        throw Failure(FailureNumber::SubscriptOutOfRange);
    TranslationSelection selection;
    selection.txtBibleSel = catalogue.TranslationNames[position];
    selection.txtFilename = TextFilePath(folders, catalogue.TranslationFiles[position]);
    LoadVerseCount(ChapterIndexPath(folders, catalogue.TranslationFiles[position]), verseCounts, ui, reporter,
                   cache);
    return selection;
}

BookNameList ChangeBookLanguage(const std::string& cboLangText, SettingsStore& store, HostFolders& folders,
                                UserInterface& ui, ErrorReporter& reporter) {
    // Saved before reading, so the choice survives even when reading the list then fails.
    WriteText(store, keys::cboLang, cboLangText);
    // With 0 the catalogue is left alone. A failing list goes through manual path entry, so
    // `folders` may come back changed.
    return PopulateCombos(0, cboLangText, folders, ui, reporter).books;
}

void BooksInChapters(const TranslationCatalogue& catalogue, size_t selected, const HostFolders& folders,
                     BookChapterTable& bookChapters, UserInterface& ui, ErrorReporter& reporter,
                     ChapterIndexCache* cache) {
    if (selected >= catalogue.TranslationFiles.size() || selected >= catalogue.TranslationNames.size()) {
        // Reported rather than thrown, unlike in SelectTranslation; `bookChapters` stays as it
        // was.
        reporter.ReportError(Failure(FailureNumber::SubscriptOutOfRange), "BooksInChapters", "");
        return;
    }
    BooksInChapters(ChapterIndexPath(folders, catalogue.TranslationFiles[selected]),
                    catalogue.TranslationNames[selected], bookChapters, ui, reporter, cache);
}

}  // namespace quillpress
