// The floor of the compile benchmark: writes the bytes of a reference output into the same
// files with nothing else to do, so that a compile can be set against what the disk allows.
//
//   floor pack FOLDER PACKFILE          packs the files of FOLDER into one file (not timed)
//   floor write PACKFILE FOLDER HOW [THREADS]
//                                       writes every packed file into FOLDER, where HOW is
//       create          open with O_CREAT | O_TRUNC and write (into a folder that holds the
//                       files already, this is "truncate and rewrite")
//       rename-over     write a temporary file, rename it over the old file
//       unlink-create   remove the old file, then create and write
//       unlink-rename   write a temporary file, remove the old file, rename the temporary
//       tmpfile-link    write a nameless file (O_TMPFILE) and link it under the name
//       unlink-tmpfile-link
//                       write a nameless file, remove the old file, link the new one
//   THREADS (default 1) threads write the files, each taking the next file not yet taken: the
//   floor for a compile that writes its pages on several threads.
//
// Pack format: for each file, its name, a newline, its size in decimal, a newline, its bytes.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "floor: %s: %s\n", what.c_str(), std::strerror(errno));
    // _exit: other writing threads may still be running, and nothing is left to flush.
    std::fflush(stderr);
    std::_Exit(1);
}

std::string ReadWhole(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Die(path);
    struct stat st {};
    if (::fstat(fd, &st) != 0) Die(path);
    std::string data(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Die(path);
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return data;
}

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Die(path);
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

void WriteFile(const std::string& path, std::string_view bytes, int flags) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
    if (fd < 0) Die(path);
    WriteAll(fd, bytes, path);
    if (::close(fd) != 0) Die(path);
}

int Pack(const std::string& folder, const std::string& packFile) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) Die(folder);
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    std::string pack;
    for (const std::string& name : names) {
        std::string bytes = ReadWhole(folder + "/" + name);
        pack += name + "\n" + std::to_string(bytes.size()) + "\n" + bytes;
    }
    WriteFile(packFile, pack, O_TRUNC);
    std::printf("%zu files, %zu bytes packed\n", names.size(), pack.size());
    return 0;
}

struct Entry {
    std::string_view name;
    std::string_view bytes;
};

std::vector<Entry> Unpack(std::string_view pack) {
    std::vector<Entry> entries;
    while (!pack.empty()) {
        size_t nameEnd = pack.find('\n');
        size_t sizeEnd = pack.find('\n', nameEnd + 1);
        if (nameEnd == std::string_view::npos || sizeEnd == std::string_view::npos) {
            std::fprintf(stderr, "floor: broken pack file\n");
            std::exit(1);
        }
        size_t size = std::strtoull(std::string(pack.substr(nameEnd + 1, sizeEnd - nameEnd - 1)).c_str(),
                                    nullptr, 10);
        entries.push_back({pack.substr(0, nameEnd), pack.substr(sizeEnd + 1, size)});
        pack.remove_prefix(sizeEnd + 1 + size);
    }
    return entries;
}

constexpr std::string_view Ways[] = {"create",       "rename-over",  "unlink-create",
                                     "unlink-rename", "tmpfile-link", "unlink-tmpfile-link"};

// Writes one file the way `how` says. `temporary` is the calling thread's own temporary name.
void WriteOne(const std::string& folder, const Entry& e, std::string_view how, const std::string& temporary) {
    const std::string target = folder + std::string(e.name);
    if (how == "create") {
        WriteFile(target, e.bytes, O_TRUNC);
    } else if (how == "rename-over") {
        WriteFile(temporary, e.bytes, O_EXCL);
        if (::rename(temporary.c_str(), target.c_str()) != 0) Die(target);
    } else if (how == "unlink-create") {
        if (::unlink(target.c_str()) != 0 && errno != ENOENT) Die(target);
        WriteFile(target, e.bytes, O_EXCL);
    } else if (how == "unlink-rename") {
        WriteFile(temporary, e.bytes, O_EXCL);
        if (::unlink(target.c_str()) != 0 && errno != ENOENT) Die(target);
        if (::rename(temporary.c_str(), target.c_str()) != 0) Die(target);
    } else {  // tmpfile-link, unlink-tmpfile-link
        int fd = ::open(folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
        if (fd < 0) Die(folder);
        WriteAll(fd, e.bytes, target);
        if (how == "unlink-tmpfile-link" && ::unlink(target.c_str()) != 0 && errno != ENOENT) Die(target);
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0) Die(target);
        if (::close(fd) != 0) Die(target);
    }
}

int Write(const std::string& packFile, std::string folder, std::string_view how, unsigned threads) {
    if (std::find(std::begin(Ways), std::end(Ways), how) == std::end(Ways)) {
        std::fprintf(stderr, "floor: unknown way of writing: %.*s\n", static_cast<int>(how.size()), how.data());
        return 2;
    }
    if (folder.empty() || folder.back() != '/') folder += '/';
    const std::string pack = ReadWhole(packFile);
    const std::vector<Entry> entries = Unpack(pack);
    if (threads <= 1) {
        const std::string temporary = folder + ".floor.tmp";
        for (const Entry& e : entries) WriteOne(folder, e, how, temporary);
        return 0;
    }
    // Files are handed out one at a time rather than in fixed shares, so a thread held up by
    // the disk does not leave the others idle at the end.
    std::atomic<size_t> next{0};
    std::vector<std::thread> writers;
    for (unsigned t = 0; t < threads; ++t) {
        writers.emplace_back([&, t] {
            const std::string temporary = folder + ".floor-" + std::to_string(t) + ".tmp";
            for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < entries.size();)
                WriteOne(folder, entries[i], how, temporary);
        });
    }
    for (std::thread& writer : writers) writer.join();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "pack") return Pack(argv[2], argv[3]);
    if ((argc == 5 || argc == 6) && std::string_view(argv[1]) == "write") {
        unsigned threads = 1;
        if (argc == 6) {
            char* end = nullptr;
            unsigned long n = std::strtoul(argv[5], &end, 10);
            if (*argv[5] == '\0' || *end != '\0' || n < 1 || n > 256) {
                std::fprintf(stderr, "floor: THREADS must be a number from 1 to 256: %s\n", argv[5]);
                return 2;
            }
            threads = static_cast<unsigned>(n);
        }
        return Write(argv[2], argv[3], argv[4], threads);
    }
    std::fprintf(stderr,
                 "usage: floor pack FOLDER PACKFILE\n"
                 "       floor write PACKFILE FOLDER create|rename-over|unlink-create|unlink-rename|\n"
                 "                                   tmpfile-link|unlink-tmpfile-link [THREADS]\n");
    return 2;
}
