#pragma once

// Writes a host installation (host folder = module folder) so that a failure leaves the host
// folder as it was: every file is first built in a staging folder beside the host folder, and
// only a complete build is moved into place.
//
// - A host folder that does not exist is built whole and moved into place in one step (missing
//   parent folders are made, and removed again on failure).
// - An existing host folder keeps its place and permissions; the files are moved into it one by
//   one, the catalogue last, and if a move fails the files already moved are put back. One that
//   holds anything is refused unless `force` is given. With `force`, the import adds to it: its catalogue
//   keeps its other translations, the imported ones are added or replaced, book-name lists that it already
//   has are kept, and the imported translations' files replace files of the same name.
// Host files are matched without regard to letter case, as the host names them.

#include <string>
#include <utility>
#include <vector>

#include "import/HostFiles.h"
#include "import/ImportedBible.h"

namespace quillpress {

class HostInstallation {
public:
    // Checks the host folder and makes the staging folder. Throws Failure: 75 when the host
    // folder holds files and `force` is not given, or is not a folder; 13 when its catalogue
    // cannot be read (with `force`); the failure of the file system otherwise.
    HostInstallation(const std::string& hostFolder, bool force);
    // Removes the staging folder, and what was made for it, unless Commit succeeded.
    ~HostInstallation();
    HostInstallation(const HostInstallation&) = delete;
    HostInstallation& operator=(const HostInstallation&) = delete;

    // The host folder as an absolute path ending in "/".
    const std::string& hostFolder() const { return m_hostFolder; }

    void AddBookNames(const BookNameFile& list);
    // Writes the translation's text file and chapter index file under its file base name and
    // gives it its catalogue record. Returns the record's display name.
    std::string AddBible(const ImportedBible& bible);
    // Writes the catalogue and moves everything into place.
    void Commit();

private:
    void WriteStaged(const std::string& relative, const std::string& content);
    void CommitWhole();
    void CommitInto();

    std::string m_hostFolder;     // absolute, ending in "/"
    std::string m_stagingFolder;  // absolute, ending in "/"
    bool m_whole = true;          // the host folder is built whole (it did not exist)
    bool m_committed = false;
    std::vector<std::string> m_createdParents;  // deepest last
    std::vector<CatalogueRecord> m_catalogue;
    std::vector<std::string> m_staged;  // relative paths, in the order they were written
};

}  // namespace quillpress
