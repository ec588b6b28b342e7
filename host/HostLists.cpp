/*
 * Loads the lists behind the user's choices of translation and book language, and acts on a choice
 * once made. PopulateCombos reads the catalogue and a book-name list, asking for the folders again
 * after each failure, so the caller's HostFolders may come back changed. A position in the
 * catalogue it returns then serves SelectTranslation and BooksInChapters, which turn it into a
 * chapter index path and leave the reading to the chapter index functions.
 */
#include "host/HostLists.h"

#include "errors/Failure.h"
#include "platform/FileSystem.h"
#include "settings/Keys.h"

namespace quillpress {

PopulateResult PopulateCombos(std::int16_t which, const std::string& bookNameListFile, HostFolders& folders,
                              UserInterface& ui, ErrorReporter& reporter, SharedCatalogue* shared) {
    int failedAttempts = 0;
    for (;;) {
        // Made anew for each attempt, so a catalogue read from the old folders is not paired with
        // books from the new ones.
        PopulateResult result;
        // Declared outside the try block and set before each read, so the handler can report which
        // list failed.
        std::string path;
        try {
            // With 0 the catalogue is left alone and only the book names are read.
            if (which != 0) {
                path = folders.SysdefsPath + "Translations.txt";
                result.catalogue = shared ? shared->Read(path, folders) : ReadCatalogue(path, folders);
                result.catalogueRead = true;
            }
            path = folders.SysdefsPath + bookNameListFile;
            result.books = ReadBookNameList(folders, bookNameListFile);
            return result;
        } catch (const Failure& failure) {
            // Ends the program after the fourth failure; otherwise read again with the new folders.
            ManualPathEntry(failure, path, failedAttempts, folders, ui, reporter);
        }
    }
}

// Failures are reported and not thrown, so a caller has to be ready for an empty list.
std::vector<std::string> GetLang(const HostFolders& folders, ErrorReporter& reporter) {
    std::vector<std::string> names;
    try {
        int error = 0;
        if (!ListMatchingFiles(folders.SysdefsPath, "BOOKS_", ".txt", names, error))
            throw FailureFromErrno(error);
        // A listing that succeeds but matches nothing is turned into File not found, so it takes
        // the same reporting path as a folder that cannot be listed.
        if (names.empty()) throw Failure(FailureNumber::FileNotFound);
    } catch (const Failure& failure) {
        reporter.ReportError(failure, "GetLang",
                             "No Language Definition file found\r\n" + (names.empty() ? "" : names.back()));
    }
    return names;
}

TranslationSelection SelectTranslation(const TranslationCatalogue& catalogue, size_t position,
                                       const HostFolders& folders, VerseCounts& verseCounts,
                                       UserInterface& ui, ErrorReporter& reporter, ChapterIndexCache* cache) {
    // Names and files are separate vectors joined only by position, so the position must lie
    // within both.
    if (position >= catalogue.TranslationFiles.size() || position >= catalogue.TranslationNames.size())
        throw Failure(FailureNumber::SubscriptOutOfRange);
    TranslationSelection selection;
    selection.translationName = catalogue.TranslationNames[position];
    selection.textFilePath = TextFilePath(folders, catalogue.TranslationFiles[position]);
    // Replaces the caller's verse counts. If the index cannot be read, ProgramEnd leaves from here
    // and no selection is returned.
    LoadVerseCount(ChapterIndexPath(folders, catalogue.TranslationFiles[position]), verseCounts, ui, reporter,
                   cache);
    return selection;
}

BookNameList ChangeBookLanguage(const std::string& bookNameListFile, SettingsStore& store,
                                HostFolders& folders, UserInterface& ui, ErrorReporter& reporter) {
    // Saved before reading, so the choice survives even when reading the list then fails.
    WriteText(store, keys::cboLang, bookNameListFile);
    // The 0 skips the catalogue, so no shared one is passed. A failed read still leads to the
    // folder prompts and may change `folders`.
    return PopulateCombos(0, bookNameListFile, folders, ui, reporter).books;
}

void BooksInChapters(const TranslationCatalogue& catalogue, size_t selected, const HostFolders& folders,
                     BookChapterTable& bookChapters, UserInterface& ui, ErrorReporter& reporter,
                     ChapterIndexCache* cache) {
    // Unlike SelectTranslation, a position out of range is reported here and not thrown, and the
    // chapter table stays as it was.
    if (selected >= catalogue.TranslationFiles.size() || selected >= catalogue.TranslationNames.size()) {
        reporter.ReportError(Failure(FailureNumber::SubscriptOutOfRange), "BooksInChapters", "");
        return;
    }
    BooksInChapters(ChapterIndexPath(folders, catalogue.TranslationFiles[selected]),
                    catalogue.TranslationNames[selected], bookChapters, ui, reporter, cache);
}

}  // namespace quillpress
