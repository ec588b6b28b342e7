#pragma once

// Imports SWORD Bible modules into a host installation whose host folder is also its module
// folder: Sysdefs/Translations.txt, the book-name lists, and for every module Bible/<name>.TXT,
// Index/<name>.TXT.INDEX and its licence record (host/TranslationLicence.h), where <name> is
// the module's name (characters other than letters, digits, "_" and "-" become "_"). A
// translation is shown under the module's abbreviation, or under its module name when it has
// none or another translation already shows that name.

#include <string>
#include <vector>

#include "host/TranslationLanguage.h"
#include "host/TranslationLicence.h"
#include "import/HostInstallation.h"
#include "import/PlainVerseText.h"

namespace quillpress {

struct ImportSwordRequest {
    std::vector<std::string> modules;  // module names or abbreviations; a repeated one counts once
    std::string hostFolder;
    // A module package (.zip) or a folder laid out as a SWORD library; "" for the modules SWORD
    // finds. With it, no module names mean every Bible module it holds.
    std::string from;
    bool force = false;           // import into a host folder that already holds files
    bool havePermission = false;  // the user may publish modules whose licence does not allow it
    // The display name of the one module imported, in place of its abbreviation; "" for none.
    std::string displayName;
    VerseMarkup markup;               // words of Jesus and notes kept in the verse text
    InstallationStepObserver onStep;  // told each step of putting the installation in place
};

struct ImportedTranslation {
    std::string moduleName;
    std::string displayName;
    std::string fileBaseName;
    int books = 0;
    int chapters = 0;
    long verses = 0;
    TranslationLicence licence;
    TranslationLanguage language;       // recorded in Language/<fileBaseName>.txt
    bool openLicence = true;            // false: imported only because of havePermission
    std::vector<std::string> warnings;  // what the reading left out or mended, one line each
};

struct ImportSwordResult {
    std::string hostFolder;  // absolute, ending in "/"
    std::vector<ImportedTranslation> translations;
};

// The book-name lists the import writes: file name in Sysdefs/ and SWORD locale. "BOOKS.TXT",
// the host's default list, is English.
struct BookNameLanguage {
    const char* fileName;
    const char* locale;
};
const std::vector<BookNameLanguage>& ImportedBookNameLanguages();

// Checks the package or folder, every module (a Bible text with data, a licence that allows
// publishing unless havePermission) and the host folder before the installation is written
// (HostInstallation). `swordLibraryPath` is the SWORD library to read when request.from is
// empty ("" for SWORD's own search). Throws Failure with a one-line description, naming the
// package or folder and the module's conf file when the module came from there; the host folder
// is then as it was.
ImportSwordResult ImportSwordModules(const ImportSwordRequest& request,
                                     const std::string& swordLibraryPath = {});

}  // namespace quillpress
