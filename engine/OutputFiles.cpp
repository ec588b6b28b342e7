#include "engine/OutputFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/HiddenNames.h"
#include "errors/Failure.h"

namespace quillpress {

// The names the output folder held when it was claimed, listed beside the compile: a name not
// among them needs no look, so a compile into a new folder opens no old page. Until the listing
// is done every name is looked up.
struct ClaimedNames {
    // True where the listing is done and `name` was not in it.
    bool Lacks(const std::string& name) const {
        return ready.load(std::memory_order_acquire) && !std::binary_search(names.begin(), names.end(), name);
    }
    // True where the listing is done and `name` was in it.
    bool Holds(const std::string& name) const {
        return ready.load(std::memory_order_acquire) && std::binary_search(names.begin(), names.end(), name);
    }

    std::atomic<bool> ready{false};
    std::vector<std::string> names;  // sorted; written before `ready`, read after it
};

// The folder's descriptor stays open while any of its files is being made, so that a file is
// put in place in the folder it was started in. What the file system turned out not to offer is
// learnt once and shared by the files, which may be written on several threads.
struct PosixOutputFiles::Folder {
    Folder(std::string p, int d, Placement w, PlacingHook h, bool u, std::shared_ptr<const ClaimedNames> l)
        : path(std::move(p)),
          fd(d),
          placement(w),
          hook(std::move(h)),
          unpublished(u),
          listing(std::move(l)) {}
    ~Folder() { ::close(fd); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    void Step(PlacingStep step) const {
        if (hook) hook(step);
    }

    const std::string path;
    const int fd;
    const Placement placement;
    const PlacingHook hook;
    const bool unpublished;                             // nobody sees the folder before the compile is over
    const std::shared_ptr<const ClaimedNames> listing;  // what it held when claimed, if listed
    std::atomic<bool> nameless{true};                   // false once the file system refused a nameless file
    std::atomic<bool> exchange{true};                   // false once it refused to exchange two names
    std::atomic<bool> keepAtime{true};                  // false once O_NOATIME was refused (not the owner)
};

namespace {

constexpr std::string_view TemporaryPrefix = ".quillpress-";
constexpr std::string_view TemporarySuffix = ".tmp";

bool WriteAll(int fd, std::string_view content, int& errnoValue) {
    while (!content.empty()) {
        ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            errnoValue = errno;
            return false;
        }
        content.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The folder ends in "/" by contract; a folder without one still keeps the file inside it.
std::string JoinFolder(const std::string& folder, const std::string& name) {
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

PosixOutputFiles::Placement ChosenPlacement() {
    const char* chosen = std::getenv("QUILLPRESS_REPLACE");
    const std::string_view way = chosen ? chosen : "";
    if (way == "rename-over") return PosixOutputFiles::Placement::RenameOver;
    if (way == "named") return PosixOutputFiles::Placement::Named;
    return PosixOutputFiles::Placement::Nameless;
}

// True where the file open as `fd` is a regular file holding exactly `content`. Its size decides
// only that the two differ; sameness is decided by every byte, read to the file's end (a read that
// brings less than it asked for, as a regular file's last does).
bool OpenFileHoldsExactly(int fd, std::string_view content) {
    struct stat st;
    bool same =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) == content.size();
    char buffer[16384];
    size_t at = 0;
    while (same) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            same = n == 0 && at == content.size();
            break;
        }
        const size_t got = static_cast<size_t>(n);
        same = got <= content.size() - at && std::memcmp(buffer, content.data() + at, got) == 0;
        at += got;
        if (got < sizeof buffer) {
            same = same && at == content.size();
            break;
        }
    }
    return same;
}

enum class Found { Nothing, Other, Same };

// What `name` holds: nothing, anything but `content`, or a regular file holding exactly
// `content`. `taken`: the name is known to hold something.
Found Compare(PosixOutputFiles::Folder& folder, const std::string& name, std::string_view content,
              bool taken) {
    // A name that was not there when the folder was claimed holds nothing, or a file someone put
    // there since, which the link of the new file then finds and replaces whole.
    if (!taken && folder.listing && folder.listing->Lacks(name)) return Found::Nothing;
    const int fd = OpenOwnFile(folder.fd, name, &folder.keepAtime);
    if (fd < 0) return errno == ENOENT ? Found::Nothing : Found::Other;
    const bool same = OpenFileHoldsExactly(fd, content);
    ::close(fd);
    return same ? Found::Same : Found::Other;
}

// Links the nameless file open as `fd` under `name` in `folder`.
int LinkNameless(int fd, int folder, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

bool ExchangeUnsupported(int errnoValue) {
    return errnoValue == EINVAL || errnoValue == ENOSYS || errnoValue == EOPNOTSUPP;
}

class PosixOutputFile : public OutputFile {
public:
    // The temporary name is made from `temporaryNumber` once it is needed: most pages need none.
    PosixOutputFile(std::shared_ptr<PosixOutputFiles::Folder> folder, std::uint64_t temporaryNumber,
                    std::string target)
        : m_folder(std::move(folder)), m_temporaryNumber(temporaryNumber), m_target(std::move(target)) {}
    ~PosixOutputFile() override {
        if (m_fd >= 0) ::close(m_fd);
        if (m_aside) ::unlinkat(m_folder->fd, Temporary(), 0);
        if (m_underName && !m_placed) ::unlinkat(m_folder->fd, m_target.c_str(), 0);
    }

    void Write(std::string_view content) override {
        if (m_started) throw Failure(FailureNumber::BadFileName);
        m_started = true;
        // An unpublished folder filled with an old one's pages first holds most names already:
        // those go straight to the comparing.
        bool taken = m_folder->listing && m_folder->listing->Holds(m_target);
        int errnoValue = EEXIST;
        if (m_folder->unpublished && !taken) {
            errnoValue = MakeUnderName();
            taken = errnoValue == EEXIST;
        }
        if (errnoValue == EEXIST) {
            const Found found = Compare(*m_folder, m_target, content, taken);
            if (found == Found::Same) {
                m_same = m_written = true;
                return;
            }
            errnoValue = MakeFile(found == Found::Nothing);
        }
        if (errnoValue == 0) WriteAll(m_fd, content, errnoValue);
        if (errnoValue != 0) throw FailureFromErrno(errnoValue);
        m_written = true;
        m_folder->Step(PlacingStep::Written);
    }

    void PutInPlace() override {
        if (!m_written || m_placed) throw Failure(FailureNumber::BadFileName);
        if (m_same) {
            m_placed = true;
            return;
        }
        if (m_underName) {
            const int closed = ::close(m_fd);
            m_fd = -1;
            if (closed != 0) throw FailureFromErrno(errno);
            m_placed = true;
            m_folder->Step(PlacingStep::Placed);
            return;
        }
        // A nameless file is linked through its descriptor; a named one is closed before it takes
        // the page's name, so that a failed close never shows.
        const bool named = m_aside;
        int errnoValue = named ? 0 : PlaceNameless();
        if (::close(m_fd) != 0 && errnoValue == 0) errnoValue = errno;
        m_fd = -1;
        if (errnoValue == 0 && named) errnoValue = Swap();
        if (errnoValue == EISDIR)
            throw FailureFromErrno(errnoValue)
                .WithDetail("FILE: " + JoinFolder(m_folder->path, m_target) + " is a folder");
        if (errnoValue != 0) throw FailureFromErrno(errnoValue);
        m_placed = true;
        m_folder->Step(PlacingStep::Placed);
    }

private:
    // In an unpublished folder: the file under its own name, where the name holds nothing.
    // Returns 0, EEXIST for a taken name, or the errno of another failure.
    int MakeUnderName() {
        m_fd = ::openat(m_folder->fd, m_target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0666);
        if (m_fd < 0) return errno;
        m_underName = true;
        return 0;
    }

    // The fresh file: nameless for a name that holds nothing, where the file system allows; else
    // under the temporary name, ready to be exchanged with the old file (linking a nameless file
    // beside it first costs a third more than making it with that name: measured). Returns 0 or
    // the errno of the failure.
    int MakeFile(bool nameFree) {
        PosixOutputFiles::Folder& folder = *m_folder;
        if (nameFree && folder.placement == PosixOutputFiles::Placement::Nameless && folder.nameless.load()) {
            m_fd = ::openat(folder.fd, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
            if (m_fd >= 0) return 0;
            // A file system without nameless files: the named file below is tried, and its
            // failure is the one reported. Any other failure will meet that file too.
            if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) folder.nameless.store(false);
        }
        for (int attempt = 0;; ++attempt) {
            m_fd =
                ::openat(folder.fd, Temporary(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (m_fd >= 0) break;
            // Under the folder's lock a file of this name can only be a dead compile's.
            if (errno != EEXIST || attempt == 1 || ::unlinkat(folder.fd, Temporary(), 0) != 0) return errno;
        }
        m_aside = true;
        folder.Step(PlacingStep::Aside);
        return 0;
    }

    // Links the nameless file under the target's name, or, where the name is taken, under the
    // temporary name beside it, and then exchanges the two. Returns 0 or errno.
    int PlaceNameless() {
        PosixOutputFiles::Folder& folder = *m_folder;
        int errnoValue = LinkNameless(m_fd, folder.fd, m_target);
        if (errnoValue != EEXIST) return errnoValue;
        for (int attempt = 0;; ++attempt) {
            errnoValue = LinkNameless(m_fd, folder.fd, Temporary());
            if (errnoValue == 0) break;
            if (errnoValue != EEXIST || attempt == 1 || ::unlinkat(folder.fd, Temporary(), 0) != 0)
                return errnoValue;
        }
        m_aside = true;
        folder.Step(PlacingStep::Aside);
        return Swap();
    }

    // The file under the temporary name takes the target's name in one step. Returns 0 or errno.
    int Swap() {
        PosixOutputFiles::Folder& folder = *m_folder;
        const int dir = folder.fd;
        const char* temporary = Temporary();
        const char* target = m_target.c_str();
        if (folder.placement != PosixOutputFiles::Placement::RenameOver && folder.exchange.load()) {
            if (::renameat2(dir, temporary, dir, target, RENAME_EXCHANGE) == 0) {
                folder.Step(PlacingStep::Exchanged);
                // The old file, now under the temporary name, goes; a folder put in the page's
                // place goes back where it was, and the page is not placed.
                if (::unlinkat(dir, temporary, 0) == 0 || errno != EISDIR) {
                    m_aside = false;
                    return 0;
                }
                ::renameat2(dir, temporary, dir, target, RENAME_EXCHANGE);
                return EISDIR;
            }
            if (ExchangeUnsupported(errno)) {
                folder.exchange.store(false);
            } else if (errno != ENOENT) {
                return errno;
            }
            // No old file to exchange with (or none that can be): renamed into place.
        }
        if (::renameat(dir, temporary, dir, target) != 0) return errno;
        m_aside = false;
        return 0;
    }

    const char* Temporary() {
        if (m_temporary.empty())
            m_temporary = HiddenName(TemporaryPrefix, TemporarySuffix, m_temporaryNumber);
        return m_temporary.c_str();
    }

    std::shared_ptr<PosixOutputFiles::Folder> m_folder;
    std::uint64_t m_temporaryNumber;
    std::string m_temporary;  // within the folder, once made
    std::string m_target;
    int m_fd = -1;
    bool m_aside = false;      // the file has the temporary name, and loses it when dropped
    bool m_underName = false;  // made under the target's name in an unpublished folder
    bool m_started = false;
    bool m_written = false;  // written whole, or found in place already
    bool m_same = false;     // the target already holds exactly the content
    bool m_placed = false;
};

}  // namespace

FolderLock OutputFiles::Claim(const std::string&) { return FolderLock(); }

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

bool IsTemporaryFileName(std::string_view name) {
    return IsHiddenName(name, TemporaryPrefix, TemporarySuffix);
}

PosixOutputFiles::PosixOutputFiles(PlacingHook hook)
    : m_placement(ChosenPlacement()), m_hook(std::move(hook)) {}

namespace {

// The temporary files' names in the folder of `folderFd`, as it is listed now. Every name goes
// into `listing`, which is marked done, where the folder could be listed.
std::vector<std::string> TemporaryFilesIn(int folderFd, ClaimedNames* listing) {
    std::vector<std::string> names;
    const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!folder) {
        if (fd >= 0) ::close(fd);
        return names;
    }
    std::vector<std::string> all;
    while (const dirent* entry = ::readdir(folder)) {
        if (IsTemporaryFileName(entry->d_name)) names.emplace_back(entry->d_name);
        if (listing) all.emplace_back(entry->d_name);
    }
    ::closedir(folder);
    if (listing) {
        std::sort(all.begin(), all.end());
        listing->names = std::move(all);
        listing->ready.store(true, std::memory_order_release);
    }
    return names;
}

void RemoveFiles(int folderFd, const std::vector<std::string>& names) {
    for (const std::string& name : names) ::unlinkat(folderFd, name.c_str(), 0);
}

}  // namespace

FolderLock PosixOutputFiles::Claim(const std::string& folder) {
    // Whoever made the unpublished folder holds it, and it is new: nothing to lock or remove.
    if (folder == m_unpublished) return FolderLock();
    FolderLock lock = FolderLock::Take(folder);
    if (!lock.held()) return lock;
    // Listing a folder of a thousand pages takes about as long as comparing all of them on one
    // thread, so it is listed beside the compile, and what a killed compile left is removed as the
    // folder is let go. A temporary file of this compile may be listed too: by then it has been
    // put in place or removed, and its name is not made again.
    const int fd = lock.descriptor();
    auto listing = std::make_shared<ClaimedNames>();
    try {
        auto leftovers = std::make_shared<std::future<std::vector<std::string>>>(
            std::async(std::launch::async, [fd, listing] { return TemporaryFilesIn(fd, listing.get()); }));
        m_listed = folder;
        m_listing = listing;
        lock.BeforeRelease([fd, leftovers] {
            try {
                RemoveFiles(fd, leftovers->get());
            } catch (...) {
                // Not listed: they stay for the next compile in the folder.
            }
        });
    } catch (const std::system_error&) {
        RemoveFiles(fd, TemporaryFilesIn(fd, nullptr));  // no thread to list it on
    }
    return lock;
}

const char* PosixOutputFiles::CheckPath(const std::string& folder) {
    if (m_checkedFolder != folder) {
        m_checkedFolder = folder;
        m_checkPath = JoinFolder(folder, ".");
    }
    return m_checkPath.c_str();
}

// Opened after the folder was checked, so that a folder that is gone fails the file's creation
// with the file's own error.
std::shared_ptr<PosixOutputFiles::Folder> PosixOutputFiles::OpenFolder(const std::string& folder) {
    if (m_folder && m_folder->path == folder) return m_folder;
    const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw FailureFromErrno(errno);
    std::shared_ptr<ClaimedNames> listing;
    if (folder == m_unpublished) {
        // Nobody else writes in it, so what it holds now stays true but for this compile's own
        // files; listing it costs less than a failed exclusive create for each old page.
        listing = std::make_shared<ClaimedNames>();
        TemporaryFilesIn(fd, listing.get());
    }
    m_folder = std::make_shared<Folder>(folder, fd, m_placement, m_hook, folder == m_unpublished,
                                        listing              ? listing
                                        : folder == m_listed ? m_listing
                                                             : nullptr);
    return m_folder;
}

std::unique_ptr<OutputFile> PosixOutputFiles::Create(const std::string& folder, const std::string& name) {
    if (!IsPlainFileName(name)) throw Failure(FailureNumber::BadFileName);
    // Without a folder the name would land in the working folder.
    if (folder.empty()) throw Failure(FailureNumber::PathNotFound);
    // What making a file in it would meet first: a folder gone, not a folder, not writable. An
    // unpublished folder is nobody's but its maker's: its files are made through its descriptor,
    // which fails them should it be removed, and it is checked once, as it is opened.
    const bool checked = folder == m_unpublished && m_folder && m_folder->path == folder;
    if (!checked && ::faccessat(AT_FDCWD, CheckPath(folder), W_OK | X_OK, AT_EACCESS) != 0)
        throw FailureFromErrno(errno);
    return std::make_unique<PosixOutputFile>(OpenFolder(folder), m_random(), name);
}

bool PosixOutputFiles::Remove(const std::string& folder, const std::string& name) {
    if (folder.empty() || !IsPlainFileName(name)) return false;
    // Through the descriptor the pages were made through: a link put where the folder was, or
    // into its path, meanwhile leads nothing out of it.
    try {
        return ::unlinkat(OpenFolder(folder)->fd, name.c_str(), 0) == 0;
    } catch (const Failure&) {
        return false;
    }
}

bool PosixOutputFiles::RemoveEmptyFolder(const std::string& folder, const std::string& name) {
    if (folder.empty() || !IsPlainFileName(name)) return false;
    // A link in the folder's place is not a folder: removing it as one fails.
    try {
        return ::unlinkat(OpenFolder(folder)->fd, name.c_str(), AT_REMOVEDIR) == 0;
    } catch (const Failure&) {
        return false;
    }
}

int OpenOwnFile(int folderFd, const std::string& name, std::atomic<bool>* keepAtime) {
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (!keepAtime || keepAtime->load(std::memory_order_relaxed)) {
        const int fd = ::openat(folderFd, name.c_str(), flags | O_NOATIME);
        if (fd >= 0 || errno != EPERM) return fd;
        if (keepAtime) keepAtime->store(false, std::memory_order_relaxed);
    }
    return ::openat(folderFd, name.c_str(), flags);
}

bool HoldsExactly(int folderFd, const std::string& name, std::string_view content) {
    const int fd = OpenOwnFile(folderFd, name);
    if (fd < 0) return false;
    const bool same = OpenFileHoldsExactly(fd, content);
    ::close(fd);
    return same;
}

}  // namespace quillpress
