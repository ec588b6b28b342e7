#include "engine/OutputFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

#include "errors/Failure.h"

namespace quillpress {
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

class PosixOutputFile : public OutputFile {
public:
    PosixOutputFile(int fd, std::string temporary, std::string target)
        : m_fd(fd), m_temporary(std::move(temporary)), m_target(std::move(target)) {}
    ~PosixOutputFile() override {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_committed) ::unlink(m_temporary.c_str());
    }

    void Commit(std::string_view content) override {
        if (m_fd < 0 || m_committed) throw Failure(FailureNumber::BadFileName);
        int errnoValue = 0;
        bool ok = WriteAll(m_fd, content, errnoValue);
        if (::close(m_fd) != 0 && ok) {
            ok = false;
            errnoValue = errno;
        }
        m_fd = -1;
        if (ok) ok = ReplaceWithTemporary(m_temporary, m_target, errnoValue);
        if (!ok) throw FailureFromErrno(errnoValue);
        m_committed = true;
    }

private:
    int m_fd;
    std::string m_temporary;
    std::string m_target;
    bool m_committed = false;
};

// Removing the old file before the rename spares ext4 the early write-back that it forces when
// a file is renamed over another; a reader may find no file for that instant, never half a one.
// QUILLPRESS_RENAME_OVER set in the environment renames over the old file instead, so that a
// benchmark can weigh the two ways.
bool RenameOver() {
    static const bool renameOver = std::getenv("QUILLPRESS_RENAME_OVER") != nullptr;
    return renameOver;
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

bool ReplaceWithTemporary(const std::string& temporary, const std::string& target, int& errnoValue) {
    if (!RenameOver() && ::unlink(target.c_str()) != 0 && errno != ENOENT) {
        errnoValue = errno;
        return false;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        errnoValue = errno;
        return false;
    }
    return true;
}

std::unique_ptr<OutputFile> PosixOutputFiles::Create(const std::string& folder, const std::string& name) {
    if (!IsPlainFileName(name)) throw Failure(FailureNumber::BadFileName);
    // Without a folder the name would land in the working folder.
    if (folder.empty()) throw Failure(FailureNumber::PathNotFound);
    for (int attempt = 0;; ++attempt) {
        std::string temporary = JoinFolder(folder, TemporaryName(m_random));
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return std::make_unique<PosixOutputFile>(fd, std::move(temporary), JoinFolder(folder, name));
        if (errno != EEXIST || attempt == 16) throw FailureFromErrno(errno);
    }
}

bool PosixOutputFiles::Remove(const std::string& folder, const std::string& name) {
    if (folder.empty() || !IsPlainFileName(name)) return false;
    return ::unlink(JoinFolder(folder, name).c_str()) == 0;
}

}  // namespace quillpress
