#include "import/ImportSword.h"

#include <algorithm>

#include "errors/Failure.h"
#include "import/HostFiles.h"
#include "import/HostInstallation.h"

namespace quillpress {

const std::vector<BookNameLanguage>& ImportedBookNameLanguages() {
    static const std::vector<BookNameLanguage> languages = {
        {"BOOKS.TXT", "en"},
        {"BOOKS_English.txt", "en"},
        {"BOOKS_Spanish.txt", "es"},
        {"BOOKS_German.txt", "de"},
        {"BOOKS_French.txt", "fr"},
        {"BOOKS_Italian.txt", "it"},
        {"BOOKS_Portuguese.txt", "pt"},
        {"BOOKS_Dutch.txt", "nl"},
    };
    return languages;
}

ImportSwordResult ImportSwordModules(const ImportSwordRequest& request, const SwordLibrary& library) {
    if (request.modules.empty()) throw Failure(FailureNumber::InvalidCall, "no SWORD module to import");
    std::vector<std::string> moduleNames;
    for (const auto& requested : request.modules) {
        std::string name = library.FindBibleModule(requested);
        if (std::find(moduleNames.begin(), moduleNames.end(), name) == moduleNames.end())
            moduleNames.push_back(name);
    }

    HostInstallation installation(request.hostFolder, request.force);
    ImportSwordResult result;
    result.hostFolder = installation.hostFolder();
    for (const auto& name : moduleNames) {
        ImportedBible bible = library.ReadBible(name);
        ImportedTranslation translation;
        translation.moduleName = name;
        translation.fileBaseName = SafeFileBaseName(name);
        translation.chapters = bible.ChapterCount();
        translation.verses = bible.VerseCount();
        translation.displayName = installation.AddBible(bible);
        result.translations.push_back(std::move(translation));
    }
    for (const auto& language : ImportedBookNameLanguages())
        installation.AddBookNames({language.fileName, library.BookNames(language.locale)});
    installation.Commit();
    return result;
}

}  // namespace quillpress
