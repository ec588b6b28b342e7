#pragma once

// Imports SWORD Bible modules into a host installation whose host folder is also its module
// folder: Sysdefs/Translations.txt, the book-name lists, and for every module Bible/<name>.TXT
// and Index/<name>.TXT.INDEX, where <name> is the module's name (characters other than letters,
// digits, "_" and "-" become "_"). A translation is shown under the module's abbreviation, or
// under its module name when it has none or another translation already shows that name.

#include <string>
#include <vector>

#include "import/SwordLibrary.h"

namespace quillpress {

struct ImportSwordRequest {
    std::vector<std::string> modules;  // module names or abbreviations; a repeated one counts once
    std::string hostFolder;
    bool force = false;  // import into a host folder that already holds files
};

struct ImportedTranslation {
    std::string moduleName;
    std::string displayName;
    std::string fileBaseName;
    int chapters = 0;
    long verses = 0;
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

// Checks every module and the host folder before anything is written, then writes the
// installation (HostInstallation). Throws Failure with a one-line description; the host folder
// is then as it was.
ImportSwordResult ImportSwordModules(const ImportSwordRequest& request, const SwordLibrary& library);

}  // namespace quillpress
