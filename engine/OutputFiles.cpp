#include "engine/OutputFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <string_view>

#include "errors/Failure.h"

namespace quillpress {

// The folder's descriptor stays open while any of its files is being made, so that a file is
// put in place in the folder it was created in.
struct PosixOutputFiles::Folder {
    Folder(std::string p, int d) : path(std::move(p)), fd(d) {}
    ~Folder() { ::close(fd); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::string path;
    const int fd;
};

namespace {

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

std::string TemporaryName(std::mt19937_64& random) {
    const char* digits = "0123456789abcdef";
    std::string name = ".quillpress-";
    std::uint64_t value = random();
    for (int i = 0; i < 16; ++i, value >>= 4) name += digits[value & 15];
    return name + ".tmp";
}

// How a file is put in place. By default it is written as a nameless file (O_TMPFILE) and linked
// under its name: that costs about what creating the file directly costs, and a file dropped
// before it is put in place leaves nothing behind. Where nameless files cannot be had, a named
// temporary file is renamed into place. Either way an old file of the name is removed first
// (ext4 forces early write-back when a file is renamed over another); a reader may then find no
// file for an instant, never half a one. QUILLPRESS_REPLACE=unlink-rename or =rename-over in
// the environment picks the named temporary file, renamed after removing the old file or over
// it, so that a benchmark can weigh the ways.
enum class Placement { LinkNameless, UnlinkRename, RenameOver };

Placement ChosenPlacement() {
    static const Placement placement = [] {
        const char* chosen = std::getenv("QUILLPRESS_REPLACE");
        const std::string_view way = chosen ? chosen : "";
        if (way == "rename-over") return Placement::RenameOver;
        if (way == "unlink-rename") return Placement::UnlinkRename;
        // Linking a nameless file goes through /proc/self/fd.
        return ::access("/proc/self/fd", X_OK) == 0 ? Placement::LinkNameless : Placement::UnlinkRename;
    }();
    return placement;
}

// Links the nameless file open as `fd` under `target` in `folder`. An existing target (a file or
// a symbolic link, which is replaced and never followed) is removed first.
bool LinkNameless(int fd, int folder, const std::string& target, int& errnoValue) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 16; ++attempt) {
        if (::linkat(AT_FDCWD, self.c_str(), folder, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) break;
        if (::unlinkat(folder, target.c_str(), 0) != 0 && errno != ENOENT) break;
    }
    errnoValue = errno;
    return false;
}

// The temporary file takes the target's name in `folder`, the old target removed first unless
// the benchmark asked for renaming over it.
bool ReplaceWithTemporary(int folder, const std::string& temporary, const std::string& target,
                          int& errnoValue) {
    if (ChosenPlacement() != Placement::RenameOver && ::unlinkat(folder, target.c_str(), 0) != 0 &&
        errno != ENOENT) {
        errnoValue = errno;
        return false;
    }
    if (::renameat(folder, temporary.c_str(), folder, target.c_str()) != 0) {
        errnoValue = errno;
        return false;
    }
    return true;
}

class PosixOutputFile : public OutputFile {
public:
    // An empty `temporary` stands for a nameless file. Names are within `folder`.
    PosixOutputFile(int fd, std::shared_ptr<PosixOutputFiles::Folder> folder, std::string temporary,
                    std::string target)
        : m_fd(fd), m_folder(std::move(folder)), m_temporary(std::move(temporary)), m_target(std::move(target)) {}
    ~PosixOutputFile() override {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_placed && !m_temporary.empty()) ::unlinkat(m_folder->fd, m_temporary.c_str(), 0);
    }

    void Write(std::string_view content) override {
        if (m_fd < 0 || m_written) throw Failure(FailureNumber::BadFileName);
        int errnoValue = 0;
        if (!WriteAll(m_fd, content, errnoValue)) throw FailureFromErrno(errnoValue);
        m_written = true;
    }

    void PutInPlace() override {
        if (m_fd < 0 || !m_written) throw Failure(FailureNumber::BadFileName);
        int errnoValue = 0;
        bool ok = !m_temporary.empty() || LinkNameless(m_fd, m_folder->fd, m_target, errnoValue);
        if (::close(m_fd) != 0 && ok) {
            ok = false;
            errnoValue = errno;
        }
        m_fd = -1;
        if (ok && !m_temporary.empty()) ok = ReplaceWithTemporary(m_folder->fd, m_temporary, m_target, errnoValue);
        if (!ok) throw FailureFromErrno(errnoValue);
        m_placed = true;
    }

private:
    int m_fd;
    std::shared_ptr<PosixOutputFiles::Folder> m_folder;
    std::string m_temporary;
    std::string m_target;
    bool m_written = false;
    bool m_placed = false;
};

}  // namespace

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// Opened after the file itself, so that a folder that is gone fails the file's creation with the
// file's own error.
std::shared_ptr<PosixOutputFiles::Folder> PosixOutputFiles::OpenFolder(const std::string& folder) {
    if (m_folder && m_folder->path == folder) return m_folder;
    const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw FailureFromErrno(errno);
    m_folder = std::make_shared<Folder>(folder, fd);
    return m_folder;
}

std::unique_ptr<OutputFile> PosixOutputFiles::Create(const std::string& folder, const std::string& name) {
    if (!IsPlainFileName(name)) throw Failure(FailureNumber::BadFileName);
    // Without a folder the name would land in the working folder.
    if (folder.empty()) throw Failure(FailureNumber::PathNotFound);
    if (m_nameless && ChosenPlacement() == Placement::LinkNameless) {
        const int fd = ::open(folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
        if (fd >= 0) {
            std::shared_ptr<Folder> open;
            try {
                open = OpenFolder(folder);
            } catch (...) {
                ::close(fd);
                throw;
            }
            return std::make_unique<PosixOutputFile>(fd, std::move(open), std::string(), name);
        }
        // A file system without nameless files, or a folder that cannot be written: the named
        // temporary file below is tried, and its failure is the one reported.
        m_nameless = false;
    }
    for (int attempt = 0;; ++attempt) {
        std::string temporary = TemporaryName(m_random);
        const int fd =
            ::open(JoinFolder(folder, temporary).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            std::shared_ptr<Folder> open;
            try {
                open = OpenFolder(folder);
            } catch (...) {
                ::unlink(JoinFolder(folder, temporary).c_str());
                ::close(fd);
                throw;
            }
            return std::make_unique<PosixOutputFile>(fd, std::move(open), std::move(temporary), name);
        }
        if (errno != EEXIST || attempt == 16) throw FailureFromErrno(errno);
    }
}

bool PosixOutputFiles::Remove(const std::string& folder, const std::string& name) {
    if (folder.empty() || !IsPlainFileName(name)) return false;
    return ::unlink(JoinFolder(folder, name).c_str()) == 0;
}

}  // namespace quillpress
