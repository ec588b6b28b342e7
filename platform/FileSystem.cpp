/*
 * Wraps POSIX calls for finding, reading, replacing, appending to and deleting files. Reading goes
 * through OpenRegularFile, which settles what kind of file it is, and then ReadToEnd; FileExists
 * uses the same open, and ListMatchingFiles relies on FileExists. ReadWholeFile and
 * ReplaceFileContent take a path as given, so a caller who wants letter case ignored calls
 * ResolveHostPath first. ReplaceFileContent and RemoveStaleReplacements share the ".tmp-" naming,
 * which has to stay the same in both.
 */
#include "platform/FileSystem.h"
#include "platform/TextCase.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string_view>

namespace quillpress {
namespace {

// lstat does not follow links, so a link whose target is gone still counts as an existing name.
bool PathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` whose name matches `name` without regard to case, or "" when none does.
std::string FindNoCase(const std::string& folder, std::string_view name) {
    // An empty folder stands for the start of a relative path, hence the current folder.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string found;
    while (dirent* entry = ::readdir(dir)) {
        // Several names may differ only in case; the first one the directory happens to list is
        // taken.
        if (EqualIgnoringAsciiCase(entry->d_name, name)) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take only part of the content, so the loop goes on with what is left.
        content.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

int OpenRegularFile(const std::string& path, int& errnoValue) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer, possibly forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        errnoValue = errno;
        return -1;
    }
    // Asked of the open descriptor, not the path, so the answer holds for the very file that will
    // be read even if the name is changed meanwhile.
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        errnoValue = errno;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        errnoValue = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // O_NONBLOCK was needed only for the open; the caller gets an ordinary blocking descriptor and
    // has to close it.
    return fd;
}

bool FileExists(const std::string& path) {
    int ignored = 0;
    // Opening, rather than looking the name up, also tests the permission to read.
    const int fd = OpenRegularFile(path, ignored);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool FolderExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

bool ReadAll(int fd, std::string& content, int& errnoValue) {
    struct stat st;
    content.clear();
    // The size is only a hint to save reallocations. The end of the file is where read gives 0, so
    // a file that grows, or reports size 0, is still read to its end.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) content.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            errnoValue = errno;
            return false;
        }
        if (n == 0) return true;
        content.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace

// Growing the string can throw; both exceptions are turned into ENOMEM here so that none of them
// leaves this layer.
bool ReadToEnd(int fd, std::string& content, int& errnoValue) {
    bool ok = false;
    try {
        ok = ReadAll(fd, content, errnoValue);
    } catch (const std::bad_alloc&) {
        errnoValue = ENOMEM;
    } catch (const std::length_error&) {
        errnoValue = ENOMEM;
    }
    // Swapping with an empty string gives the memory back, where clear() may keep it reserved.
    if (!ok) std::string().swap(content);
    return ok;
}

namespace {

FileIdentity IdentityFrom(const struct stat& st) {
    constexpr long long kNs = 1000000000LL;
    // Seconds and nanoseconds are joined into one number: 2 s and 5 ns give 2000000005.
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
            static_cast<long long>(st.st_size), st.st_mtim.tv_sec * kNs + st.st_mtim.tv_nsec,
            st.st_ctim.tv_sec * kNs + st.st_ctim.tv_nsec};
}

}  // namespace

bool IdentityOf(const std::string& path, FileIdentity& identity) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    identity = IdentityFrom(st);
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& content, int& errnoValue, FileIdentity* identity) {
    const int fd = OpenRegularFile(path, errnoValue);
    if (fd < 0) return false;
    // Taken before the read: a file written meanwhile shows a later change time than the one
    // kept with the content, and is read again the next time.
    struct stat st {};
    // Without `identity` no fstat is made and the read goes ahead. With it, a failed fstat
    // prevents the read, and `identity` is filled in even if the read then fails.
    bool ok = !identity || ::fstat(fd, &st) == 0;
    if (!ok)
        errnoValue = errno;
    else if (identity)
        *identity = IdentityFrom(st);
    ok = ok && ReadToEnd(fd, content, errnoValue);
    ::close(fd);
    return ok;
}

std::string ResolveHostPath(const std::string& path) {
    // A path that exists as spelled needs no folder scan.
    if (path.empty() || PathExists(path)) return path;
    // Walk the components; keep exact matches, look for a case-insensitive one otherwise.
    std::string resolved;
    size_t start = 0;
    if (path[0] == '/') {
        resolved = "/";
        start = 1;
    }
    while (start <= path.size()) {
        // For "/Host/index/A.TXT" where only "/Host/Index" exists, "Host" is kept, "index" becomes
        // "Index", and a missing "A.TXT" is added as given: "/Host/Index/A.TXT".
        size_t slash = path.find('/', start);
        std::string_view part = std::string_view(path).substr(
            start, slash == std::string::npos ? std::string::npos : slash - start);
        bool last = slash == std::string::npos;
        // Doubled slashes and a final one give empty parts; they need no lookup, and the slashes
        // themselves stay in the result.
        if (!part.empty()) {
            std::string candidate = resolved + std::string(part);
            if (!PathExists(candidate)) {
                std::string match = FindNoCase(resolved, part);
                // Nothing further can match: the rest stays as given (a file yet to be made).
                if (match.empty()) return resolved + path.substr(start);
                candidate = resolved + match;
            }
            resolved = candidate;
        }
        if (last) break;
        resolved += '/';
        start = slash + 1;
    }
    return resolved;
}

bool ListMatchingFiles(const std::string& folder, std::string_view prefix, std::string_view suffix,
                       std::vector<std::string>& names, int& errnoValue) {
    std::string resolved = ResolveHostPath(folder);
    DIR* dir = ::opendir(resolved.empty() ? "." : resolved.c_str());
    if (!dir) {
        errnoValue = errno;
        return false;
    }
    names.clear();
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        // Keeps both substr calls in range and stops prefix and suffix from sharing characters:
        // "abc" does not match prefix "ab" with suffix "bc".
        if (name.size() < prefix.size() + suffix.size()) continue;
        if (!EqualIgnoringAsciiCase(name.substr(0, prefix.size()), prefix)) continue;
        if (!EqualIgnoringAsciiCase(name.substr(name.size() - suffix.size()), suffix)) continue;
        // Nothing is put between the two, so `folder` has to end in "/" unless it is empty.
        std::string full = resolved + std::string(name);
        // Leaves out folders and files that cannot be opened for reading.
        if (!FileExists(full)) continue;
        names.emplace_back(name);
    }
    ::closedir(dir);
    // Sorted by character code, so capitals come before small letters.
    std::sort(names.begin(), names.end());
    return true;
}

bool ReplaceFileContent(const std::string& path, std::string_view content, int& errnoValue) {
    std::string temp = path + ".tmp-XXXXXX";
    // mkostemp writes the chosen name into `temp`, which the later rename and unlink use. The file
    // sits beside the target because rename cannot cross file systems.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        errnoValue = errno;
        return false;
    }
    // Keep the permissions an existing file had; a new one gets the usual 0644 less the umask.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
    } else {
        // The mask can only be read by setting it, so it is put back at once; a mask of 022 gives
        // 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    // Flushed before the rename, so that the name does not come to stand for content that has not
    // reached the disk.
    bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
    // Kept now, since close and unlink may overwrite errno. A later step records its own cause
    // only if everything before it succeeded.
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    // The switch happens in this one step: until it succeeds, the old file keeps its name and
    // content.
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errnoValue = saved;
    }
    return ok;
}

void RemoveStaleReplacements(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    // For "/a/b.txt" this is "b.txt.tmp-", compared with letter case.
    const std::string prefix = path.substr(slash == std::string::npos ? 0 : slash + 1) + ".tmp-";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    // Names are collected first and deleted after the listing is closed, so the folder does not
    // change while it is being read.
    std::vector<std::string> stale;
    while (dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        // mkostemp's six characters, nothing more: another file that merely starts alike stays.
        if (name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix)
            stale.emplace_back(name);
    }
    ::closedir(dir);
    for (const auto& name : stale) ::unlink((folder + name).c_str());
}

bool AppendToFile(const std::string& path, std::string_view content, int& errnoValue) {
    // With O_APPEND each write lands at the file's current end, even if another process has added
    // to it meanwhile.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        errnoValue = errno;
        return false;
    }
    // Unlike a replacement, a write that fails halfway leaves the part already written in the
    // file, and nothing is flushed to disk here.
    bool ok = WriteAll(fd, content);
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) errnoValue = saved;
    return ok;
}

bool DeleteFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::string CurrentFolder() {
    char buffer[PATH_MAX];
    // getcwd fails when the folder has been removed or its path exceeds the buffer; "./" still
    // works as a prefix for file names.
    if (!::getcwd(buffer, sizeof buffer)) return "./";
    std::string folder = buffer;
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace quillpress
