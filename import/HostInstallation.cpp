#include "import/HostInstallation.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "errors/Failure.h"
#include "import/ConfFields.h"
#include "platform/FileSystem.h"
#include "platform/TextCase.h"

namespace quillpress {
namespace fs = std::filesystem;
namespace {

constexpr const char* CatalogueFile = "Sysdefs/Translations.txt";
constexpr const char* StagingInfix = ".import-";

Failure FileFailure(const std::string& what, const std::string& path, int errnoValue) {
    Failure cause = FailureFromErrno(errnoValue);
    return Failure(cause.number(), what + " " + path + ": " + cause.description());
}

Failure FileFailure(const std::string& what, const std::string& path, const std::error_code& error) {
    return FileFailure(what, path, error.value());
}

bool IsEmptyFolder(const fs::path& folder, std::error_code& error) {
    return fs::directory_iterator(folder, error) == fs::directory_iterator();
}

std::string StagingPrefix(const fs::path& target) { return "." + target.filename().string() + StagingInfix; }

// A staging folder whose import still runs is locked by it; one that can be locked was left by
// an import that died, and would otherwise stay forever.
void RemoveLeftoversOfKilledImports(const fs::path& target) {
    std::error_code error;
    const std::string prefix = StagingPrefix(target);
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator it(target.parent_path(), error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().filename().string().rfind(prefix, 0) == 0) leftovers.push_back(it->path());
    }
    for (const auto& leftover : leftovers) {
        int fd = ::open(leftover.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;  // not a folder: not ours
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) fs::remove_all(leftover, error);
        ::close(fd);
    }
}

// Copies one entry of the installation being replaced. Files are hard-linked: the import never
// writes into a file, it renames new files over the names, so the old installation keeps its
// content until the exchange.
void CopyEntry(const fs::path& from, const fs::path& to, const std::string& shownName) {
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) throw FileFailure("cannot read", shownName, errno);
    if (S_ISREG(st.st_mode)) {
        if (::link(from.c_str(), to.c_str()) == 0) return;
        std::error_code error;
        fs::copy_file(from, to, error);
        if (error) throw FileFailure("cannot copy", shownName, error);
        return;
    }
    if (S_ISLNK(st.st_mode)) {
        std::error_code error;
        fs::copy_symlink(from, to, error);
        if (error) throw FileFailure("cannot copy", shownName, error);
        return;
    }
    throw Failure(FailureNumber::PathFileAccessError,
                  "cannot carry " + shownName + " into the new installation: it is no file, folder or link");
}

std::int64_t ModifiedNanoseconds(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

HostInstallation::HostInstallation(const std::string& hostFolder, bool force,
                                   InstallationStepObserver observer)
    : m_observer(std::move(observer)) {
    if (hostFolder.empty()) throw Failure(FailureNumber::BadFileName, "the host folder is empty");
    fs::path target = fs::absolute(fs::path(hostFolder)).lexically_normal();
    if (target.filename().empty()) target = target.parent_path();  // "DIR/" names DIR
    m_hostFolder = target.string() + "/";

    MakeMissingParents(target);
    LockParentFolder(target);

    std::error_code error;
    fs::file_status status = fs::symlink_status(target, error);
    if (fs::exists(status)) {
        if (!fs::is_directory(fs::status(target, error))) {
            throw Failure(FailureNumber::PathFileAccessError,
                          "the host folder " + m_hostFolder + " is not a folder");
        }
        bool empty = IsEmptyFolder(target, error);
        if (error) throw FileFailure("cannot read the host folder", m_hostFolder, error);
        m_whole = false;
        if (!empty && !force) {
            throw Failure(FailureNumber::PathFileAccessError,
                          "the host folder " + m_hostFolder +
                              " already holds other files (use --force to import into it)");
        }
        // A link to the installation stays a link: what it points to is replaced.
        target = fs::canonical(target, error);
        if (error) throw FileFailure("cannot read the host folder", m_hostFolder, error);
    }
    m_targetFolder = target.string();

    try {
        if (!m_whole) {
            fs::path catalogue = ResolveHostPath(m_targetFolder + "/" + CatalogueFile);
            if (fs::exists(catalogue, error)) {
                std::string content;
                int cause = 0;
                if (!ReadWholeFile(catalogue.string(), content, cause))
                    throw FileFailure("cannot read the host's catalogue", catalogue.string(), cause);
                try {
                    m_catalogue = ParseCatalogue(content);
                } catch (const Failure& failure) {
                    throw Failure(FailureNumber::TypeMismatch, "cannot read the host's catalogue " +
                                                                   catalogue.string() + ": " +
                                                                   failure.description());
                }
            }
        }
        RemoveLeftoversOfKilledImports(target);
        MakeLockedFolder(m_stagingFolder, m_stagingLock);
        Reached("staged");
    } catch (...) {
        Discard();
        throw;
    }
}

// Parent folders are made first so that the staging folder can stand beside the host folder.
void HostInstallation::MakeMissingParents(const fs::path& target) {
    std::error_code error;
    std::vector<fs::path> missing;
    for (fs::path p = target.parent_path(); !p.empty() && !fs::exists(p, error); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.root_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0777) != 0) {
            int cause = errno;
            // Another import under the same new parent may have made it since the check; it is
            // that import's to remove, not ours.
            if (cause == EEXIST && fs::is_directory(*it, error)) continue;
            for (auto made = m_createdParents.rbegin(); made != m_createdParents.rend(); ++made)
                ::rmdir(made->c_str());
            m_createdParents.clear();
            throw FileFailure("cannot make the folder", it->string(), cause);
        }
        m_createdParents.push_back(it->string());
    }
}

// Imports into one host folder take turns: each reads the installation as the one before it
// left it, so no import's translations are lost to another's exchange. The lock is on the
// parent because the host folder itself is replaced by the exchange; imports into other
// folders beside it wait as well, which costs little and keeps one rule.
void HostInstallation::LockParentFolder(const fs::path& target) {
    // Through links, so that imports naming one folder by different paths take turns too.
    std::error_code error;
    fs::path parent = fs::weakly_canonical(target, error).parent_path();
    if (error) parent = target.parent_path();
    // A parent that cannot be locked (unreadable, or on a file system without locks) leaves the
    // import as it was before imports took turns, rather than refusing it.
    int ignored = 0;
    m_parentLock = FolderLock::Wait(parent.string(), ignored);
}

HostInstallation::~HostInstallation() {
    if (!m_committed) Discard();
    RemoveScratchFolder();
}

void HostInstallation::Discard() {
    std::error_code ignored;
    RemoveScratchFolder();
    if (!m_stagingFolder.empty()) fs::remove_all(m_stagingFolder, ignored);
    for (auto made = m_createdParents.rbegin(); made != m_createdParents.rend(); ++made)
        ::rmdir(made->c_str());
    m_createdParents.clear();
}

void HostInstallation::Reached(std::string_view step) const {
    if (m_observer) m_observer(step);
}

// A staging or scratch folder is made with the user's usual permissions and locked at once, so
// that the next import beside it can tell a running import from a dead one.
void HostInstallation::MakeLockedFolder(std::string& path, FolderLock& lock) const {
    fs::path target(m_targetFolder);
    std::string base =
        (target.parent_path() / StagingPrefix(target)).string() + std::to_string(::getpid()) + "-";
    for (int attempt = 0;; ++attempt) {
        std::string candidate = base + std::to_string(attempt);
        if (::mkdir(candidate.c_str(), 0777) == 0) {
            path = candidate + "/";
            break;
        }
        if (errno != EEXIST || attempt > 1000)
            throw FileFailure("cannot make a folder beside", m_hostFolder, errno);
    }
    // Nobody else knows the folder yet, so taking it never waits.
    int cause = 0;
    lock = FolderLock::Wait(path, cause);
    if (!lock.held()) throw FileFailure("cannot lock the folder", path, cause);
}

const std::string& HostInstallation::ScratchFolder() {
    if (m_scratchFolder.empty()) MakeLockedFolder(m_scratchFolder, m_scratchLock);
    return m_scratchFolder;
}

void HostInstallation::RemoveScratchFolder() {
    std::error_code ignored;
    if (!m_scratchFolder.empty()) fs::remove_all(m_scratchFolder, ignored);
}

void HostInstallation::CopyExistingInstallation() {
    struct stat st;
    if (::stat(m_targetFolder.c_str(), &st) != 0) throw FileFailure("cannot read", m_hostFolder, errno);
    m_targetMode = st.st_mode & 07777;
    m_targetOwner = st.st_uid;
    m_targetGroup = st.st_gid;
    std::error_code error;
    fs::recursive_directory_iterator it(m_targetFolder, error), end;
    for (; !error && it != end; it.increment(error)) {
        // Lexically: fs::relative would resolve a link to the name of its target.
        const fs::path relative = it->path().lexically_relative(m_targetFolder);
        const fs::path to = fs::path(m_stagingFolder) / relative;
        const std::string shownName = m_hostFolder + relative.string();
        if (it->is_directory(error) && !it->is_symlink(error)) {
            if (::stat(it->path().c_str(), &st) != 0) throw FileFailure("cannot read", shownName, errno);
            if (::mkdir(to.c_str(), 0700) != 0) throw FileFailure("cannot copy", shownName, errno);
            m_copiedFolders.push_back({to.string(), st.st_mode & 07777, st.st_uid, st.st_gid});
        } else {
            if (::lstat(it->path().c_str(), &st) != 0) throw FileFailure("cannot read", shownName, errno);
            m_copiedFiles[relative.string()] = {st.st_ino, ModifiedNanoseconds(st), st.st_size};
            CopyEntry(it->path(), to, shownName);
        }
    }
    if (error) throw FileFailure("cannot read the host folder", m_hostFolder, error);
}

std::string HostInstallation::StagedPathOf(const std::string& relative) const {
    std::string path = m_stagingFolder + relative;
    return m_whole ? path : ResolveHostPath(path);
}

// Failures name the file as the host folder will hold it, not the staging folder.
std::string HostInstallation::ShownName(const std::string& stagedPath) const {
    if (stagedPath.rfind(m_stagingFolder, 0) != 0) return stagedPath;
    return m_hostFolder + stagedPath.substr(m_stagingFolder.size());
}

// The existing installation is copied at the first write, once the import's checks have passed.
void HostInstallation::EnsureCopied() {
    if (m_whole || m_copied) return;
    CopyExistingInstallation();
    m_copied = true;
    Reached("copied");
}

void HostInstallation::WriteStaged(const std::string& relative, const std::string& content) {
    EnsureCopied();
    fs::path path = StagedPathOf(relative);
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) throw FileFailure("cannot make the folder", ShownName(path.parent_path().string()), error);
    int cause = 0;
    if (!ReplaceFileContent(path.string(), content, cause))
        throw FileFailure("cannot write", ShownName(path.string()), cause);
    m_writtenFiles.insert(path.lexically_normal().string());
}

void HostInstallation::AddBookNames(const BookNameFile& list) {
    std::string relative = "Sysdefs/" + list.fileName;
    EnsureCopied();
    // The names of books after Revelation are the import's own, written whenever it has them.
    if (!list.furtherNames.empty())
        WriteStaged("Books/" + list.fileName, BookNamesContent(list.furtherNames, CanonicalBookCount + 1));
    if (!m_whole && fs::exists(StagedPathOf(relative))) return;  // the host's own list stays
    WriteStaged(relative, BookNamesContent(list.names));
}

std::string HostInstallation::AddBible(const ImportedBible& bible) {
    std::string base = SafeFileBaseName(bible.moduleName);
    WriteStaged("Bible/" + base + ".TXT", BibleTextFileContent(bible));
    WriteStaged("Index/" + base + ".TXT.INDEX", ChapterIndexContent(bible));
    // A module name that could not be shown as it stands is shown as its file base name.
    std::string fallback = DisplayNameFault(bible.moduleName).empty() ? SafeDisplayName(bible.moduleName)
                                                                      : base.substr(0, MaxDisplayNameLength);
    std::string preferred = bible.abbreviation.empty() ? fallback : SafeDisplayName(bible.abbreviation);
    AddToCatalogue(m_catalogue, preferred, fallback, base);
    for (const auto& record : m_catalogue)
        if (EqualIgnoringAsciiCase(record.fileBaseName, base)) return record.displayName;
    return preferred;
}

void HostInstallation::AddFile(const std::string& relative, const std::string& content) {
    WriteStaged(relative, content);
}

void HostInstallation::Commit() {
    WriteStaged(CatalogueFile, CatalogueContent(m_catalogue));
    RemoveScratchFolder();
    Reached("written");
    if (m_whole) {
        CommitWhole();
    } else {
        CommitByExchange();
    }
}

void HostInstallation::CommitWhole() {
    std::string staging = m_stagingFolder.substr(0, m_stagingFolder.size() - 1);
    // The finished folder takes the host folder's name in one step, unless something took the
    // name meanwhile.
    int result = ::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, m_targetFolder.c_str(), RENAME_NOREPLACE);
    if (result != 0 && errno == EINVAL) result = ::rename(staging.c_str(), m_targetFolder.c_str());
    if (result != 0) throw FileFailure("cannot move the import into", m_hostFolder, errno);
    m_committed = true;
    Reached("exchanged");
}

void HostInstallation::CommitByExchange() {
    std::string staging = m_stagingFolder.substr(0, m_stagingFolder.size() - 1);
    GiveOwners();
    // The copied folders get their modes once nothing more is written into them; deepest first.
    for (auto folder = m_copiedFolders.rbegin(); folder != m_copiedFolders.rend(); ++folder) {
        if (::chmod(folder->path.c_str(), folder->mode) != 0)
            throw FileFailure("cannot give its permissions to", ShownName(folder->path), errno);
    }
    if (::chmod(staging.c_str(), m_targetMode) != 0)
        throw FileFailure("cannot give the new installation the permissions of", m_hostFolder, errno);
    // Two renames would leave an instant with no installation under the name: a kill there loses
    // the host's folder. The exchange has no such instant.
    if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, m_targetFolder.c_str(), RENAME_EXCHANGE) != 0) {
        int cause = errno;
        if (cause == EINVAL || cause == ENOSYS) {
            throw Failure(FailureNumber::PathFileAccessError,
                          "cannot replace " + m_hostFolder +
                              " in one step: its file system cannot exchange two folders");
        }
        throw FileFailure("cannot put the import in place of", m_hostFolder, cause);
    }
    m_committed = true;
    Reached("exchanged");
    // The old installation now stands under the staging name; a kill before it is gone leaves it
    // to the next import.
    CarryOverAndRemoveOld(staging);
}

// A root-run import would otherwise hand the user's folder to root: the staging folder and
// every folder and file the import made are root's. Copied files are links to the user's own
// and keep their owners.
void HostInstallation::GiveOwners() {
    if (::geteuid() != 0) return;  // what anyone else makes is theirs already
    const std::string staging = m_stagingFolder.substr(0, m_stagingFolder.size() - 1);
    auto give = [&](const std::string& path, uid_t owner, gid_t group) {
        if (::lchown(path.c_str(), owner, group) != 0)
            throw FileFailure("cannot give its owner to", ShownName(path), errno);
    };
    std::set<std::string> copied;
    for (const auto& folder : m_copiedFolders) {
        give(folder.path, folder.owner, folder.group);
        copied.insert(fs::path(folder.path).lexically_normal().string());
    }
    give(staging, m_targetOwner, m_targetGroup);
    std::error_code error;
    for (fs::recursive_directory_iterator it(staging, error), end; !error && it != end; it.increment(error)) {
        const std::string path = it->path().lexically_normal().string();
        const bool made = it->is_directory(error) && !it->is_symlink(error) ? !copied.count(path)
                                                                            : m_writtenFiles.count(path) > 0;
        if (made) give(path, m_targetOwner, m_targetGroup);
    }
    if (error) throw FileFailure("cannot read", m_hostFolder, error);
}

// Between the copy and the exchange others may have written into the host folder: what they
// wrote stands in the old installation only. Each file or link there that is not as it was
// copied, and that the import did not write itself, is moved into the new installation; the
// rest is removed. What cannot be moved stays, with the old installation, for the user to see
// under the staging name until the next import.
void HostInstallation::CarryOverAndRemoveOld(const std::string& oldFolder) {
    std::set<std::string> copiedFolders;
    for (const auto& folder : m_copiedFolders)
        copiedFolders.insert(fs::path(folder.path).lexically_relative(m_stagingFolder).string());
    bool kept = false;
    std::function<void(const fs::path&)> carry = [&](const fs::path& relative) {
        std::error_code error;
        std::vector<fs::directory_entry> entries;
        for (fs::directory_iterator it(fs::path(oldFolder) / relative, error), end; !error && it != end;
             it.increment(error))
            entries.push_back(*it);
        kept = kept || error;
        for (const auto& entry : entries) {
            const fs::path inside = (relative / entry.path().filename()).lexically_normal();
            const fs::path inNew = fs::path(m_targetFolder) / inside;
            if (entry.is_directory(error) && !entry.is_symlink(error)) {
                if (!copiedFolders.count(inside.string()) && !fs::exists(inNew, error)) {
                    // Made meanwhile: the new installation gets the whole folder, as it is.
                    if (::rename(entry.path().c_str(), inNew.c_str()) != 0) kept = true;
                    continue;
                }
                carry(inside);
                // A file whose name was looked up just before the exchange may land meanwhile.
                bool removed = ::rmdir(entry.path().c_str()) == 0;
                if (!removed) {
                    carry(inside);
                    removed = ::rmdir(entry.path().c_str()) == 0;
                }
                kept = kept || !removed;
                continue;
            }
            struct stat st;
            if (::lstat(entry.path().c_str(), &st) != 0) continue;
            auto copied = m_copiedFiles.find(inside.string());
            const bool unchanged = copied != m_copiedFiles.end() && copied->second.inode == st.st_ino &&
                                   copied->second.modified == ModifiedNanoseconds(st) &&
                                   copied->second.size == st.st_size;
            const std::string staged = (fs::path(m_stagingFolder) / inside).lexically_normal().string();
            // A file changed in place is the new installation's too, through its link.
            struct stat now;
            const bool linked =
                ::lstat(inNew.c_str(), &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev;
            if (unchanged || linked || m_writtenFiles.count(staged)) {
                ::unlink(entry.path().c_str());
            } else if (::rename(entry.path().c_str(), inNew.c_str()) != 0) {
                kept = true;
            }
        }
    };
    carry({});
    if (!kept && ::rmdir(oldFolder.c_str()) != 0) {
        carry({});
        if (!kept) ::rmdir(oldFolder.c_str());
    }
}

}  // namespace quillpress
