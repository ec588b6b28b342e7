#pragma once

// Writes a host installation (host folder = module folder) all or nothing, even when the
// import is killed: the whole new installation is built in a staging folder beside the host
// folder (".<name>.import-<pid>-<n>"), and takes the host folder's place in one step.
//
// - A host folder that does not exist is made by renaming the staging folder (missing parent
//   folders are made, and removed again on failure).
// - An existing host folder is first copied into the staging folder (hard links where the file
//   system allows them, so the copy is cheap), the import's files are written over the copy,
//   and the two folders exchange their names in one step (renameat2 RENAME_EXCHANGE); the old
//   installation, now under the staging name, is then removed. Until the exchange every reader
//   sees the old installation complete; after it, the new one. The new folder gets the old
//   one's permissions, and, when the import runs as root, its owner: the copied folders keep
//   theirs, and what the import writes belongs to the host folder's owner. Files that others
//   wrote into the host folder after it was copied (new ones, and ones replaced or changed) are
//   moved into the new installation before the old one is removed, unless the import wrote
//   the same name. A host folder named through a symbolic link is replaced where the link
//   points, and the link stays.
// - A host folder that holds anything is refused unless `force` is given. With `force`, the
//   import adds to it: its catalogue keeps its other translations, the imported ones are added
//   or replaced, book-name lists that it already has are kept, and the imported translations'
//   files replace files of the same name. Host files are matched without regard to letter case,
//   as the host names them.
// - Imports into one host folder take turns (a lock on its parent folder, held from the checks
//   to the end of the import): the second waits, then reads what the first left.
// - Staging folders left by an import that was killed are removed by the next import into a
//   folder beside them. A running import holds a lock on its staging folder, so its neighbours
//   never take it for a leftover.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "import/HostFiles.h"
#include "import/ImportedBible.h"
#include "platform/FolderLock.h"

namespace quillpress {

// Told each step of an installation as it is reached: "staged" (the staging folder is made),
// "copied" (the existing installation is copied into it, before the first file is written), "written" (every
// file is written), "exchanged" (the new installation is in place; the old one is still to be removed). A
// kill at any of them leaves the host folder as it was or as the import makes it.
using InstallationStepObserver = std::function<void(std::string_view step)>;

class HostInstallation {
public:
    // Checks the host folder, removes leftovers of killed imports beside it and makes the
    // staging folder. Throws Failure: 75 when the host folder holds files and `force` is not
    // given, or is not a folder; 13 when its catalogue cannot be read (with `force`); the
    // failure of the file system otherwise.
    HostInstallation(const std::string& hostFolder, bool force, InstallationStepObserver observer = {});
    // Removes the staging folder, and what was made for it, unless Commit succeeded.
    ~HostInstallation();
    HostInstallation(const HostInstallation&) = delete;
    HostInstallation& operator=(const HostInstallation&) = delete;

    // The host folder as an absolute path ending in "/", as it was given (a symbolic link stays
    // a link).
    const std::string& hostFolder() const { return m_hostFolder; }

    void AddBookNames(const BookNameFile& list);
    // Writes the translation's text file and chapter index file under its file base name and
    // gives it its catalogue record. Returns the record's display name.
    std::string AddBible(const ImportedBible& bible);
    // Writes a file of the import's own, such as a translation's licence record; `relative` is
    // a path below the host folder, "/"-separated.
    void AddFile(const std::string& relative, const std::string& content);
    // A folder of the import's own beside the host folder (made at the first call, locked like
    // the staging folder, removed with it), for what the import needs to unpack.
    const std::string& ScratchFolder();
    // Writes the catalogue and puts the installation in place in one step.
    void Commit();

private:
    void Discard();
    void MakeMissingParents(const std::filesystem::path& target);
    void LockParentFolder(const std::filesystem::path& target);
    void MakeLockedFolder(std::string& path, FolderLock& lock) const;
    void RemoveScratchFolder();
    void EnsureCopied();
    void WriteStaged(const std::string& relative, const std::string& content);
    std::string StagedPathOf(const std::string& relative) const;
    std::string ShownName(const std::string& stagedPath) const;
    void CopyExistingInstallation();
    void CommitWhole();
    void CommitByExchange();
    void Reached(std::string_view step) const;

    std::string m_hostFolder;     // absolute, ending in "/", as given
    std::string m_targetFolder;   // the folder replaced: m_hostFolder with links resolved, no "/"
    std::string m_stagingFolder;  // absolute, ending in "/"
    FolderLock m_stagingLock;     // on the staging folder, while this import runs
    std::string m_scratchFolder;  // "" until asked for
    FolderLock m_scratchLock;
    FolderLock m_parentLock;  // on the host folder's parent, while this import runs
    bool m_copied = false;
    struct CopiedFolder {
        std::string path;  // in the staging folder
        unsigned mode;
        uid_t owner;
        gid_t group;
    };
    // What a copied file or link was when it was copied, by its path below the host folder:
    // one that differs at the exchange was written by someone else meanwhile.
    struct CopiedEntry {
        ino_t inode;
        std::int64_t modified;  // nanoseconds
        off_t size;
    };
    void GiveOwners();
    void CarryOverAndRemoveOld(const std::string& oldFolder);
    std::vector<CopiedFolder> m_copiedFolders;         // in the order copied, parents first
    std::map<std::string, CopiedEntry> m_copiedFiles;  // by relative path
    std::set<std::string> m_writtenFiles;              // staged paths the import wrote
    unsigned m_targetMode = 0755;                      // permissions of the folder replaced
    uid_t m_targetOwner = 0;
    gid_t m_targetGroup = 0;
    bool m_whole = true;  // the host folder is built whole (it did not exist)
    bool m_committed = false;
    std::vector<std::string> m_createdParents;  // deepest last
    std::vector<CatalogueRecord> m_catalogue;
    InstallationStepObserver m_observer;
};

}  // namespace quillpress
