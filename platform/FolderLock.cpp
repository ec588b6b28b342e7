#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace quillpress {

namespace {

// The lock's outcome: 0 once held, else the errno value (EWOULDBLOCK: held by somebody else).
int Lock(const std::string& folder, int operation, int& fd) {
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    while (::flock(fd, operation) != 0) {
        if (errno == EINTR) continue;
        const int cause = errno;
        ::close(fd);
        fd = -1;
        return cause;
    }
    return 0;
}

}  // namespace

FolderLock::FolderLock(FolderLock&& other) noexcept
    : m_fd(other.m_fd), m_busy(other.m_busy), m_beforeRelease(std::move(other.m_beforeRelease)) {
    other.m_fd = -1;
    other.m_busy = false;
    other.m_beforeRelease = nullptr;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        m_fd = other.m_fd;
        m_busy = other.m_busy;
        m_beforeRelease = std::move(other.m_beforeRelease);
        other.m_fd = -1;
        other.m_busy = false;
        other.m_beforeRelease = nullptr;
    }
    return *this;
}

FolderLock::~FolderLock() { Release(); }

void FolderLock::Release() noexcept {
    if (m_beforeRelease) {
        m_beforeRelease();
        m_beforeRelease = nullptr;
    }
    if (m_fd >= 0) ::close(m_fd);  // closing the last descriptor of the lock releases it
    m_fd = -1;
}

FolderLock FolderLock::Take(const std::string& folder) {
    FolderLock lock;
    if (folder.empty()) return lock;
    // A file system that cannot lock leaves the folder unlocked, as one that cannot be opened.
    lock.m_busy = Lock(folder, LOCK_EX | LOCK_NB, lock.m_fd) == EWOULDBLOCK;
    return lock;
}

FolderLock FolderLock::Wait(const std::string& folder, int& cause) {
    FolderLock lock;
    cause = folder.empty() ? ENOENT : Lock(folder, LOCK_EX, lock.m_fd);
    return lock;
}

}  // namespace quillpress
