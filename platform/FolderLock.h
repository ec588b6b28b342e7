#pragma once

#include <functional>
#include <string>

namespace quillpress {

// An exclusive hold on a folder: while one is held, nobody else, in this process or in another,
// can take the same folder. It is a lock on the folder itself (flock on a descriptor of it), so
// nothing is added to the folder, and it goes with the process holding it, however that process
// ends. Movable; dropping it lets the folder go.
class FolderLock {
public:
    FolderLock() = default;  // holds nothing
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // Takes `folder` without waiting. A folder that cannot be opened for reading (missing, not a
    // folder, no permission) is not locked and not busy: its files then fail as they are made,
    // with their own errors. Never throws.
    static FolderLock Take(const std::string& folder);
    // Takes `folder`, waiting while somebody else holds it. Holds nothing when the folder cannot
    // be opened for reading or its file system cannot lock; `cause` is then the errno value (0
    // once held). Never throws.
    static FolderLock Wait(const std::string& folder, int& cause);

    // Somebody else holds the folder; this one holds nothing.
    bool busy() const { return m_busy; }
    bool held() const { return m_fd >= 0; }
    // The locked folder's descriptor while held, else -1.
    int descriptor() const { return m_fd; }

    // Work to finish while the folder is still held: run as the lock is dropped, just before the
    // folder goes. Must not throw.
    void BeforeRelease(std::function<void()> last) { m_beforeRelease = std::move(last); }

private:
    void Release() noexcept;

    int m_fd = -1;
    bool m_busy = false;
    std::function<void()> m_beforeRelease;
};

}  // namespace quillpress
