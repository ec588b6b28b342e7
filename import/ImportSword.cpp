/*
 * Turns an import request into an installed set of Bibles in the host folder. Module names are
 * first settled against a SwordLibrary, then licences and languages are checked for the whole
 * list, and after that each Bible is read and handed to one HostInstallation, whose Commit comes
 * last. Failures leave as exceptions, and those about one module pass through AboutModule, which
 * puts the package and conf file in front. The order matters: a package can be opened only after
 * the installation exists, because it is unpacked into the installation's scratch folder.
 */
#include "import/ImportSword.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "errors/Failure.h"
#include "import/ConfFields.h"
#include "import/HostFiles.h"
#include "import/ModuleLicence.h"
#include "import/ModulePackage.h"
#include "import/SwordLibrary.h"
#include "platform/TextCase.h"

namespace quillpress {
namespace {

// Where the modules come from: a package unpacked into the import's own scratch folder, a
// SWORD library folder, or SWORD's own search.
std::string LibraryFolder(const ImportSwordRequest& request, const std::string& swordLibraryPath,
                          HostInstallation& installation) {
    if (request.from.empty()) return swordLibraryPath;
    namespace fs = std::filesystem;
    // The overload with an error code returns a status instead of throwing, so a path that is
    // missing or cannot be examined falls through to the last branch and is reported as
    // FileNotFound. Links are followed: a link to a folder counts as a folder.
    std::error_code error;
    const fs::file_status status = fs::status(request.from, error);
    std::string folder;
    if (fs::is_directory(status)) {
        folder = fs::absolute(request.from).string();
    } else if (fs::is_regular_file(status)) {
        folder = installation.ScratchFolder();
        UnpackModulePackage(request.from, folder);
    } else if (fs::exists(status)) {
        // A FIFO or a device would block or never end.
        throw Failure(FailureNumber::BadFileName, request.from + " is neither a module package nor a folder");
    } else {
        throw Failure(FailureNumber::FileNotFound, "no module package or SWORD library " + request.from);
    }
    // Applies to an unpacked package and to a folder alike. The message names request.from, since
    // the scratch folder would mean nothing to the user.
    if (!fs::is_directory(fs::path(folder) / "mods.d"))
        throw Failure(FailureNumber::FileNotFound,
                      request.from + " holds no SWORD module (no mods.d/ folder)");
    return folder;
}

// A failure about one module of a package or folder names its conf file there.
Failure AboutModule(const Failure& failure, const ImportSwordRequest& request, const SwordLibrary& library,
                    const std::string& module) {
    // Modules from SWORD's own library have no package to name, so their failure passes unchanged.
    // Otherwise the number is kept and only the text grows: package P, conf file C and description
    // D give "P: C: D", or "P: D" when no conf file is known.
    if (request.from.empty()) return failure;
    std::string conf = library.ConfFileOf(module);
    return Failure(failure.number(),
                   request.from + (conf.empty() ? "" : ": " + conf) + ": " + failure.description());
}

// "x.y" and "x_y" both become the files of x_y: the second would replace the first's text and
// catalogue record.
void CheckDistinctFiles(const std::vector<std::string>& names, const ImportSwordRequest& request) {
    // Compares each pair once. Case is ignored because "KJV" and "kjv" would be a single file on a
    // file system that does not tell them apart. The names must already be free of exact
    // duplicates, or a module would clash with itself; ModulesToImport sees to that.
    for (size_t i = 0; i < names.size(); ++i) {
        for (size_t j = i + 1; j < names.size(); ++j) {
            const std::string base = SafeFileBaseName(names[i]);
            if (!EqualIgnoringAsciiCase(base, SafeFileBaseName(names[j]))) continue;
            throw Failure(FailureNumber::BadFileName,
                          (request.from.empty() ? "" : request.from + ": ") + "SWORD modules \"" + names[i] +
                              "\" and \"" + names[j] + "\" would both be written as Bible/" + base +
                              ".TXT; import them into different host folders");
        }
    }
}

// Resolves what the user asked for into module names, in the order of first mention. An empty
// request means every Bible the library lists.
std::vector<std::string> ModulesToImport(const ImportSwordRequest& request, const SwordLibrary& library) {
    std::vector<std::string> requested = request.modules;
    if (requested.empty()) {
        requested = library.BibleModuleNames();
        // With no Bible among them, the first module's own refusal names what it is instead.
        if (requested.empty() && !library.ModuleNames().empty()) requested = {library.ModuleNames().front()};
        // Reached only when the library lists no module of any kind. ImportSwordModules refuses a
        // request with neither modules nor package, so request.from has a value to show here.
        if (requested.empty())
            throw Failure(FailureNumber::FileNotFound, request.from + " holds no SWORD module");
    }
    std::vector<std::string> names;
    for (const auto& module : requested) {
        std::string name;
        try {
            name = library.FindBibleModule(module);
            // Data files are checked only for a package or folder the user named; modules from
            // SWORD's own library skip this step.
            if (!request.from.empty()) library.CheckModuleData(name);
        } catch (const Failure& failure) {
            // Passes the word as requested, because name is still empty when FindBibleModule is
            // what failed.
            throw AboutModule(failure, request, library, module);
        }
        // Duplicates are dropped after resolving, so a module given once by name and once by
        // abbreviation is imported once.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    CheckDistinctFiles(names, request);
    return names;
}

void CheckLicence(const std::string& name, const TranslationLicence& licence,
                  const ImportSwordRequest& request, const SwordLibrary& library) {
    // Permission only lifts the refusal; the translation is still recorded as not open, through
    // openLicence.
    if (IsOpenLicence(licence.distributionLicense) || request.havePermission) return;
    std::string stated = licence.distributionLicense.empty()
                             ? "states no licence (no DistributionLicense in its conf)"
                             : "has the licence \"" + licence.distributionLicense + "\"";
    throw AboutModule(
        Failure(FailureNumber::PermissionDenied,
                "SWORD module \"" + name + "\" " + stated +
                    ", which does not let you publish it on a site of your own; "
                    "import it with --have-permission only if its copyright holder allows you to"),
        request, library, name);
}

// The legacy pages show the display name as it stands, in every title and link back: an
// abbreviation with markup would put it into every page.
void ChooseDisplayName(ImportedBible& bible, const ImportSwordRequest& request) {
    // A requested name replaces the abbreviation before that is looked at, so --name also rescues
    // a module whose own abbreviation would be refused.
    if (!request.displayName.empty()) {
        if (std::string fault = DisplayNameFault(request.displayName); !fault.empty())
            throw Failure(FailureNumber::InvalidCall, "the name given with --name " + fault);
        bible.abbreviation = request.displayName;
        return;
    }
    if (std::string fault = DisplayNameFault(bible.abbreviation); !fault.empty()) {
        throw Failure(FailureNumber::TypeMismatch,
                      "SWORD module \"" + bible.moduleName + "\": its Abbreviation \"" + bible.abbreviation +
                          "\" " + fault + "; give the translation a display name with --name NAME");
    }
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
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

ImportSwordResult ImportSwordModules(const ImportSwordRequest& request, const std::string& swordLibraryPath) {
    if (request.modules.empty() && request.from.empty())
        throw Failure(FailureNumber::InvalidCall, "no SWORD module to import");
    // Without a package, the modules are checked before anything is made beside the host folder.
    std::optional<SwordLibrary> library;
    // The names are filled in one of two places: before the installation is made when SWORD's
    // library is used, or after it when a package has to be unpacked first.
    std::vector<std::string> moduleNames;
    if (request.from.empty()) {
        library.emplace(swordLibraryPath);
        moduleNames = ModulesToImport(request, *library);
    }
    HostInstallation installation(request.hostFolder, request.force, request.onStep);
    if (!library) {
        library.emplace(LibraryFolder(request, swordLibraryPath, installation));
        moduleNames = ModulesToImport(request, *library);
    }
    // Counted after resolving, since a package given without module names may turn out to hold
    // several Bibles.
    if (!request.displayName.empty() && moduleNames.size() > 1)
        throw Failure(FailureNumber::InvalidCall,
                      "--name gives one translation its display name, but " +
                          std::to_string(moduleNames.size()) +
                          " modules are to be imported: import them one at a time");
    // Both lists run parallel to moduleNames: entry i belongs to module i. Filling them for the
    // whole list first means a refused licence on the last module stops the import before any
    // Bible text is read.
    std::vector<TranslationLicence> licences;
    std::vector<TranslationLanguage> languages;
    for (const auto& name : moduleNames) {
        try {
            licences.push_back(library->Licence(name));
            languages.push_back(library->Language(name));
        } catch (const Failure& failure) {
            throw AboutModule(failure, request, *library, name);
        }
        // Stands outside the try block because CheckLicence already calls AboutModule itself;
        // inside, the package and conf file would be put in front twice.
        CheckLicence(name, licences.back(), request, *library);
    }

    ImportSwordResult result;
    result.hostFolder = installation.hostFolder();
    bool furtherBooks = false;
    for (size_t i = 0; i < moduleNames.size(); ++i) {
        const std::string& name = moduleNames[i];
        ImportedBible bible;
        try {
            bible = library->ReadBible(name, request.markup);
            ChooseDisplayName(bible, request);
        } catch (const Failure& failure) {
            throw AboutModule(failure, request, *library, name);
        }
        ImportedTranslation translation;
        translation.moduleName = name;
        translation.fileBaseName = SafeFileBaseName(name);
        translation.books = bible.BookCount();
        translation.warnings = bible.warnings;
        // Index 66 of the books holds book 67, the first after Revelation. Once one module has
        // text there, the flag stays true for the rest.
        furtherBooks =
            furtherBooks || std::any_of(bible.books.begin() + CanonicalBookCount, bible.books.end(),
                                        [](const ImportedBook& book) { return !book.chapters.empty(); });
        translation.chapters = bible.ChapterCount();
        translation.verses = bible.VerseCount();
        translation.licence = licences[i];
        translation.openLicence = IsOpenLicence(licences[i].distributionLicense);
        // The name to report is the one AddBible returns, which can differ from the abbreviation
        // when another translation already shows that name.
        translation.displayName = installation.AddBible(bible);
        installation.AddFile(TranslationLicencePath(translation.fileBaseName),
                             TranslationLicenceContent(translation.licence));
        translation.language = languages[i];
        installation.AddFile(TranslationLanguagePath(translation.fileBaseName),
                             TranslationLanguageContent(translation.language));
        result.translations.push_back(std::move(translation));
    }
    // Written once, after the last module, because whether the lists need names for books from 67
    // on depends on all the Bibles read.
    for (const auto& language : ImportedBookNameLanguages()) {
        installation.AddBookNames(
            {language.fileName, library->BookNames(language.locale),
             furtherBooks ? library->FurtherBookNames(language.locale) : std::vector<ImportedBookName>{}});
    }
    // Must stay last: every exception thrown above leaves the function without reaching it.
    installation.Commit();
    return result;
}

}  // namespace quillpress
