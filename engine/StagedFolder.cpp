#include "engine/StagedFolder.h"

#include <dirent.h>
#include <fcntl.h>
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

namespace quillpress {
namespace {

constexpr std::string_view kPrefix = ".quillpress-";
constexpr std::string_view kSuffix = ".new";

std::string StagedName() {
    std::random_device device;
    return HiddenName(kPrefix, kSuffix, (std::uint64_t{device()} << 32) | device());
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

}  // namespace

StagedFolder::StagedFolder(StagedFolder&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_target(std::move(other.m_target)),
      m_lock(std::move(other.m_lock)),
      m_placed(other.m_placed) {
    other.m_placed = false;
}

StagedFolder& StagedFolder::operator=(StagedFolder&& other) noexcept {
    if (this != &other) {
        Remove();
        m_path = std::move(other.m_path);
        m_target = std::move(other.m_target);
        m_lock = std::move(other.m_lock);
        m_placed = other.m_placed;
        other.m_placed = false;
    }
    return *this;
}

StagedFolder::~StagedFolder() { Remove(); }

void StagedFolder::Remove() noexcept {
    if (!m_lock.held() || m_placed) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);  // links in it are removed, never followed
    m_lock = FolderLock();
}

StagedFolder StagedFolder::Make(const std::string& parent, const std::string& name) {
    StagedFolder staged;
    const std::string target = parent + name;
    if (!HoldsNothing(target)) return staged;
    const std::string hidden = parent + StagedName();
    if (::mkdir(hidden.c_str(), 0777) != 0) return staged;
    // Another run's clean-up may take the folder between its making and its lock, and then
    // removes it: a folder this one cannot hold is not used.
    FolderLock lock = FolderLock::Take(hidden);
    if (!lock.held()) {
        ::rmdir(hidden.c_str());
        return staged;
    }
    staged.m_path = hidden + "/";
    staged.m_target = target;
    staged.m_lock = std::move(lock);
    return staged;
}

int StagedFolder::PutInPlace() {
    if (!m_lock.held() || m_placed) return EINVAL;
    std::string hidden = m_path;
    hidden.pop_back();
    const int result = RenameIfFree(hidden, m_target);
    m_placed = result == 0;
    return result;
}

StagedFolders::StagedFolders(std::string parent, std::vector<std::string> names, std::size_t batch)
    : m_parent(std::move(parent)),
      m_names(std::move(names)),
      m_batch(std::max<std::size_t>(batch, 1)),
      m_made(m_names.size()) {}

StagedFolder StagedFolders::Take(std::size_t position) {
    std::lock_guard lock(m_mutex);
    while (m_madeUpTo <= position && m_madeUpTo < m_names.size()) {
        const std::size_t end = std::min(m_names.size(), m_madeUpTo + m_batch);
        for (std::size_t i = m_madeUpTo; i < end; ++i)
            if (!m_names[i].empty()) m_made[i] = StagedFolder::Make(m_parent, m_names[i]);
        m_madeUpTo = end;
    }
    return position < m_made.size() ? std::move(m_made[position]) : StagedFolder();
}

bool IsStagedFolderName(const std::string& name) { return IsHiddenName(name, kPrefix, kSuffix); }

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

}  // namespace quillpress
