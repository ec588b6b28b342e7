#include "engine/StagedFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/HiddenNames.h"
#include "engine/OutputFiles.h"
#include "errors/Failure.h"

namespace quillpress {
namespace {

constexpr std::string_view Prefix = ".quillpress-";
constexpr std::string_view Suffix = ".new";

std::uint64_t RandomNumber() {
    std::random_device device;
    return (std::uint64_t{device()} << 32) | device();
}

std::string StagedName() { return HiddenName(Prefix, Suffix, RandomNumber()); }

// `count` numbers nobody can guess ahead, in one call to the kernel's random source where it
// answers: a hundred drawn from std::random_device took 1.3 ms on a virtual machine, whose random
// instruction is slow, while every compile of the batch waited for its folder.
std::vector<std::uint64_t> RandomNumbers(std::size_t count) {
    std::vector<std::uint64_t> numbers(count);
    auto* bytes = static_cast<unsigned char*>(static_cast<void*>(numbers.data()));
    const std::size_t size = count * sizeof(std::uint64_t);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::getrandom(bytes + got, size - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got < size)
        for (std::uint64_t& number : numbers) number = RandomNumber();
    return numbers;
}

bool HoldsNothing(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// Renames `from` to `to` only while `to` holds nothing. Returns 0 or errno.
int RenameIfFree(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    // A file system that cannot refuse to replace: looked at first, then renamed. Only an empty
    // folder made in between could be replaced.
    if (!HoldsNothing(to)) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string Parent(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

void RemoveHeld(const std::string& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);  // links in it are removed, never followed
}

bool IsLeftOut(const char* name) {
    const std::string_view n(name);
    return n == "." || n == ".." || IsTemporaryFileName(n) || IsHiddenName(n, Prefix, Suffix);
}

// A copy of the regular file `name` of `from` in `to`, where it cannot be linked (a file of
// somebody else's, with protected hard links). Returns 0 or errno.
int CopyFile(int from, int to, const char* name, mode_t mode) {
    const int in = ::openat(from, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0) return errno;
    const int out = ::openat(to, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
    int cause = out < 0 ? errno : 0;
    char buffer[65536];
    while (cause == 0) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) cause = errno;
            break;
        }
        for (ssize_t done = 0; done < n && cause == 0;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno != EINTR) cause = errno;
            if (w > 0) done += w;
        }
    }
    ::close(in);
    if (out >= 0 && ::close(out) != 0 && cause == 0) cause = errno;
    return cause;
}

int LinkTree(int from, int to);

// The folder open as `fd` gets the permissions (the umask aside) and, as far as this process may
// give them, the owner and group of the folder it replaces, so that a web server reads it as it
// read the old one.
void TakeModeAndOwner(int fd, const struct stat& old) {
    struct stat now;
    if (::fstat(fd, &now) != 0) return;
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid)
            (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    ::fchmod(fd, old.st_mode & 07777);
}

int LinkEntry(int from, int to, const char* name) {
    struct stat st;
    if (::fstatat(from, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISREG(st.st_mode)) {
        if (::linkat(from, name, to, name, 0) == 0) return 0;
        if (errno != EPERM && errno != EMLINK && errno != EXDEV) return errno;
        return CopyFile(from, to, name, st.st_mode);
    }
    if (S_ISLNK(st.st_mode)) {
        std::vector<char> target(static_cast<size_t>(st.st_size) + 2);
        const ssize_t n = ::readlinkat(from, name, target.data(), target.size() - 1);
        if (n < 0) return errno;
        target[static_cast<size_t>(n)] = '\0';
        return ::symlinkat(target.data(), to, name) == 0 ? 0 : errno;
    }
    if (!S_ISDIR(st.st_mode)) return 0;  // a FIFO, a device, a socket: no page, and not copied
    if (::mkdirat(to, name, st.st_mode & 07777) != 0) return errno;
    const int subFrom = ::openat(from, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (subFrom < 0) return errno;
    const int subTo = ::openat(to, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (subTo >= 0) TakeModeAndOwner(subTo, st);
    const int cause = subTo < 0 ? errno : LinkTree(subFrom, subTo);
    ::close(subFrom);
    if (subTo >= 0) ::close(subTo);
    return cause;
}

// Links every file below the folder `from` into the folder `to`, as LinkEntry does each.
// Returns 0 or the errno value of the first failure.
int LinkTree(int from, int to) {
    const int listed = ::dup(from);
    if (listed < 0) return errno;
    DIR* listing = ::fdopendir(listed);
    if (!listing) {
        const int cause = errno;
        ::close(listed);
        return cause;
    }
    ::rewinddir(listing);
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(listing))
        if (!IsLeftOut(entry->d_name)) names.emplace_back(entry->d_name);
    const int listingCause = errno;
    ::closedir(listing);
    if (listingCause != 0) return listingCause;
    for (const std::string& name : names)
        if (const int cause = LinkEntry(from, to, name.c_str()); cause != 0) return cause;
    return 0;
}

// True where the folder open as `fd` holds nothing but regular files, none of them named in
// `names` or of the names LinkTree leaves out: linking them later gives what linking them now
// would.
bool HoldsOnlyFilesToLink(int fd, const std::vector<std::string>& names) {
    const int listed = ::dup(fd);
    if (listed < 0) return false;
    DIR* listing = ::fdopendir(listed);
    if (!listing) {
        ::close(listed);
        return false;
    }
    ::rewinddir(listing);
    bool only = true;
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st;
            regular = ::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
        }
        if (!regular || IsLeftOut(entry->d_name) ||
            std::find(names.begin(), names.end(), name) != names.end()) {
            only = false;
            break;
        }
    }
    if (errno != 0) only = false;
    ::closedir(listing);
    return only;
}

// A file of a StagedFiles compile before the old files are linked: compared with the old file of
// its name when it is written, and made in the hidden folder only where that differs.
class ComparedFile : public OutputFile {
public:
    ComparedFile(StagedFiles& files, std::string name) : m_files(files), m_name(std::move(name)) {}

    void Write(std::string_view content) override {
        if (m_started) throw Failure(FailureNumber::BadFileName);
        m_started = true;
        if (!m_files.linked() && HoldsExactly(m_files.oldDescriptor(), m_name, content)) {
            m_same = true;
            return;
        }
        m_file = m_files.CreateLinked(m_name);
        m_file->Write(content);
    }

    void PutInPlace() override {
        if (m_same) return;
        if (!m_file) throw Failure(FailureNumber::BadFileName);
        m_file->PutInPlace();
    }

private:
    StagedFiles& m_files;
    const std::string m_name;
    std::unique_ptr<OutputFile> m_file;  // in the hidden folder, once the page differs
    bool m_started = false;
    bool m_same = false;
};

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

StagedFolder::StagedFolder(StagedFolder&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_target(std::move(other.m_target)),
      m_lock(std::move(other.m_lock)),
      m_old(std::move(other.m_old)),
      m_placed(other.m_placed),
      m_linked(other.m_linked) {
    other.m_placed = false;
    other.m_linked = true;
}

StagedFolder& StagedFolder::operator=(StagedFolder&& other) noexcept {
    if (this != &other) {
        Remove();
        m_path = std::move(other.m_path);
        m_target = std::move(other.m_target);
        m_lock = std::move(other.m_lock);
        m_old = std::move(other.m_old);
        m_placed = other.m_placed;
        m_linked = other.m_linked;
        other.m_placed = false;
        other.m_linked = true;
    }
    return *this;
}

StagedFolder::~StagedFolder() { Remove(); }

void StagedFolder::Remove() noexcept {
    m_old = FolderLock();
    if (!m_lock.held() || m_placed) return;
    RemoveHeld(m_path);
    m_lock = FolderLock();
}

StagedFolder StagedFolder::Make(const std::string& parent, const std::string& name, int& cause) {
    return Make(parent, name, RandomNumber(), cause);
}

StagedFolder StagedFolder::Make(const std::string& parent, const std::string& name, std::uint64_t random,
                                int& cause) {
    StagedFolder staged;
    const std::string hidden = parent + HiddenName(Prefix, Suffix, random);
    if (::mkdir(hidden.c_str(), 0777) != 0) {
        cause = errno;
        return staged;
    }
    // Another run's clean-up may take the folder between its making and its lock, and then
    // removes it: a folder this one cannot hold is not used.
    FolderLock lock = FolderLock::Take(hidden);
    if (!lock.held()) {
        cause = lock.busy() ? EBUSY : errno;
        if (cause == 0) cause = EIO;
        ::rmdir(hidden.c_str());
        return staged;
    }
    cause = 0;
    staged.m_path = hidden + "/";
    staged.m_target = parent + name;
    staged.m_lock = std::move(lock);
    return staged;
}

int StagedFolder::TakeOver() { return TakeOver(true); }

int StagedFolder::TakeOver(bool link) {
    if (!m_lock.held() || m_old.held()) return EINVAL;
    struct stat named;
    if (::lstat(m_target.c_str(), &named) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISDIR(named.st_mode)) return ENOTDIR;
    FolderLock old = FolderLock::Take(m_target);
    if (old.busy()) return EWOULDBLOCK;
    if (!old.held()) return errno != 0 ? errno : EIO;
    // The lock opens the folder through its name: what it holds must be what was looked at.
    struct stat locked;
    if (::fstat(old.descriptor(), &locked) != 0) return errno;
    if (!SameFile(named, locked)) return ENOTDIR;
    TakeModeAndOwner(m_lock.descriptor(), locked);
    if (link)
        if (const int cause = LinkTree(old.descriptor(), m_lock.descriptor()); cause != 0) return cause;
    m_old = std::move(old);
    return 0;
}

int StagedFolder::TakeOverDeferred(const std::vector<std::string>& readByTheCompile) {
    const int cause = TakeOver(false);
    if (cause != 0 || !m_old.held()) return cause;
    m_linked = false;
    if (HoldsOnlyFilesToLink(m_old.descriptor(), readByTheCompile)) return 0;
    return Link();
}

int StagedFolder::Link() {
    if (m_linked) return 0;
    if (!m_lock.held() || !m_old.held()) return EINVAL;
    const int cause = LinkTree(m_old.descriptor(), m_lock.descriptor());
    if (cause == 0) m_linked = true;
    return cause;
}

int StagedFolder::PutInPlace() {
    if (!m_lock.held() || m_placed) return EINVAL;
    if (m_old.held() && !m_linked) {
        Remove();  // nothing was written: the old folder is the compile's
        return 0;
    }
    std::string hidden = m_path;
    hidden.pop_back();
    const int result = m_old.held() ? Exchange(hidden) : RenameIfFree(hidden, m_target);
    m_placed = result == 0;
    return result;
}

// The hidden folder and the old one change names in one step; the old one, now under the hidden
// name, is removed while still held, so no other run's clean-up meets it half removed.
int StagedFolder::Exchange(const std::string& hidden) {
    struct stat named, locked;
    if (::lstat(m_target.c_str(), &named) != 0) return errno;
    if (::fstat(m_old.descriptor(), &locked) != 0) return errno;
    if (!SameFile(named, locked)) return EEXIST;  // something else took the name meanwhile
    if (::renameat2(AT_FDCWD, hidden.c_str(), AT_FDCWD, m_target.c_str(), RENAME_EXCHANGE) != 0) {
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
        // A file system that cannot exchange: the old folder steps aside under a hidden name of
        // its own first, so for an instant the name holds nothing.
        const std::string aside = Parent(m_target) + StagedName();
        if (::rename(m_target.c_str(), aside.c_str()) != 0) return errno;
        if (::rename(hidden.c_str(), m_target.c_str()) != 0) {
            const int cause = errno;
            ::rename(aside.c_str(), m_target.c_str());
            return cause;
        }
        RemoveHeld(aside);
        m_old = FolderLock();
        return 0;
    }
    RemoveHeld(hidden);
    m_old = FolderLock();
    return 0;
}

StagedFolders::StagedFolders(std::string parent, std::vector<std::string> names, std::size_t batch)
    : m_parent(std::move(parent)),
      m_names(std::move(names)),
      m_batch(std::max<std::size_t>(batch, 1)),
      m_made(m_names.size()),
      m_causes(m_names.size(), 0) {}

StagedFolder StagedFolders::Take(std::size_t position, int& cause) {
    std::lock_guard lock(m_mutex);
    while (m_madeUpTo <= position && m_madeUpTo < m_names.size()) {
        const std::size_t end = std::min(m_names.size(), m_madeUpTo + m_batch);
        const std::vector<std::uint64_t> numbers = RandomNumbers(end - m_madeUpTo);
        for (std::size_t i = m_madeUpTo; i < end; ++i)
            if (!m_names[i].empty())
                m_made[i] = StagedFolder::Make(m_parent, m_names[i], numbers[i - m_madeUpTo], m_causes[i]);
        m_madeUpTo = end;
    }
    if (position >= m_made.size()) {
        cause = EINVAL;
        return StagedFolder();
    }
    cause = m_causes[position];
    return std::move(m_made[position]);
}

bool IsStagedFolderName(const std::string& name) { return IsHiddenName(name, Prefix, Suffix); }

void RemoveDeadStagedFolders(const std::string& parent) {
    std::vector<std::string> staged;
    if (DIR* listing = ::opendir(parent.c_str())) {
        while (const dirent* entry = ::readdir(listing))
            if (IsStagedFolderName(entry->d_name)) staged.push_back(parent + entry->d_name);
        ::closedir(listing);
    }
    for (const std::string& folder : staged) {
        // Held here, the folder is nobody else's: its run is dead. A link of that name is not
        // taken for a folder (the lock opens folders only through their own names).
        struct stat st;
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        const FolderLock lock = FolderLock::Take(folder);
        if (!lock.held()) continue;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

FolderLock StagedFiles::Claim(const std::string& folder) {
    std::lock_guard lock(m_mutex);
    return m_files.Claim(folder);
}

void StagedFiles::TreatAsUnpublished(const std::string& folder) {
    std::lock_guard lock(m_mutex);
    m_files.TreatAsUnpublished(folder);
}

int StagedFiles::LinkLocked() {
    const int cause = m_folder.Link();
    if (cause == 0) m_linked.store(true, std::memory_order_release);
    return cause;
}

std::unique_ptr<OutputFile> StagedFiles::Create(const std::string& folder, const std::string& name) {
    std::lock_guard lock(m_mutex);
    if (!linked() && folder == m_folder.path()) {
        if (!IsPlainFileName(name)) throw Failure(FailureNumber::BadFileName);
        return std::make_unique<ComparedFile>(*this, name);
    }
    if (const int cause = LinkLocked(); cause != 0) throw FailureFromErrno(cause);
    return m_files.Create(folder, name);
}

std::unique_ptr<OutputFile> StagedFiles::CreateLinked(const std::string& name) {
    std::lock_guard lock(m_mutex);
    if (const int cause = LinkLocked(); cause != 0) throw FailureFromErrno(cause);
    return m_files.Create(m_folder.path(), name);
}

bool StagedFiles::Remove(const std::string& folder, const std::string& name) {
    std::lock_guard lock(m_mutex);
    if (!linked() && folder == m_folder.path()) {
        // Where the old folder holds nothing of the name, the linked folder would not either.
        struct stat st;
        if (!IsPlainFileName(name) ||
            ::fstatat(m_folder.oldDescriptor(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
    }
    if (LinkLocked() != 0) return false;
    return m_files.Remove(folder, name);
}

bool StagedFiles::RemoveEmptyFolder(const std::string& folder, const std::string& name) {
    std::lock_guard lock(m_mutex);
    // An old folder whose linking waits holds no folder.
    if (!linked() && folder == m_folder.path()) return false;
    if (LinkLocked() != 0) return false;
    return m_files.RemoveEmptyFolder(folder, name);
}

}  // namespace quillpress
