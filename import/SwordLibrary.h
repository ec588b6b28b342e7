#pragma once

// The SWORD modules installed on this machine, read through libsword. Only this class sees
// libsword; the rest of the import works on ImportedBible.

#include <memory>
#include <string>
#include <vector>

#include "host/TranslationLanguage.h"
#include "host/TranslationLicence.h"
#include "import/ImportedBible.h"
#include "import/PlainVerseText.h"

namespace quillpress {

// The host's number of the book SWORD names `osisName`: 1 to 66 in the order of SWORD's KJV
// versification, 67 on for the books after Revelation (SwordLibrary::FurtherBookNames), 0 for
// a book the host has no number for.
int HostBookNumber(const char* osisName);

class SwordLibrary {
public:
    // An empty `libraryPath` uses SWORD's own search (SWORD_PATH, /etc/sword.conf, ~/.sword,
    // /usr/share/sword); otherwise only the SWORD library in that folder (holding mods.d/).
    explicit SwordLibrary(const std::string& libraryPath = {});
    ~SwordLibrary();
    SwordLibrary(const SwordLibrary&) = delete;
    SwordLibrary& operator=(const SwordLibrary&) = delete;

    // The name of the installed Bible text module that `requested` names: its module name
    // (exact, then without regard to case), or else its abbreviation when exactly one module
    // has it. Throws Failure 53 when no module matches, 5 when the abbreviation is ambiguous,
    // 13 when the module is a commentary, dictionary or other non-Bible module, 70 when it is
    // locked.
    std::string FindBibleModule(const std::string& requested) const;

    // Every verse of the books of the Bible module `moduleName` (as given by FindBibleModule)
    // that have text, as plain UTF-8 text, by the host's book number: the 66 books of the
    // Protestant canon, then the books after Revelation (a deuterocanon) from 67 in the order of
    // FurtherBookNames. A book with text that the host's numbering has no place for is left out
    // and named in the result's warnings, as are words of Jesus that are never closed (they end
    // with their verse). Throws Failure 6 when a book has a chapter of more than 255 verses, 53
    // when no verse has any text.
    // `markup` keeps the words of Jesus and the footnotes as HTML (PlainVerseText.h); without it
    // the text is plain.
    ImportedBible ReadBible(const std::string& moduleName, const VerseMarkup& markup = {}) const;

    // The names of the 66 books in SWORD's locale `locale` ("en", "es", "de", ...): the locale's
    // abbreviation as short name and its book name as full name. Throws Failure 53 when SWORD
    // has no such locale.
    std::vector<ImportedBookName> BookNames(const std::string& locale) const;
    // The names of the books numbered from 67, in that order, likewise.
    std::vector<ImportedBookName> FurtherBookNames(const std::string& locale) const;

    // The names of the installed Bible text modules, sorted.
    std::vector<std::string> BibleModuleNames() const;
    // The names of all installed modules, sorted.
    std::vector<std::string> ModuleNames() const;

    // The licence fields of the module's conf (DistributionLicense, Copyright, ShortCopyright,
    // CopyrightNotes), each on one line; "" for those it leaves out. Each field, like the
    // abbreviation ReadBible gives and the language, is carried as ConfFields.h says: UTF-8
    // without control characters, within its bound; Failure 13 or 6 names the field.
    TranslationLicence Licence(const std::string& moduleName) const;

    // The module's language: its conf's Lang, and whether its Direction is RtoL.
    TranslationLanguage Language(const std::string& moduleName) const;

    // The module's conf file, as "mods.d/<file>" of the library folder given at construction;
    // "" when the library is SWORD's own search or no conf of the folder names the module.
    std::string ConfFileOf(const std::string& moduleName) const;

    // Throws Failure 53 when the module's data folder is missing or holds no file: a conf
    // without its data.
    void CheckModuleData(const std::string& moduleName) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace quillpress
