// The floor of the compile benchmark: writes the bytes of a reference output into the same
// files with nothing else to do, so that a compile can be set against what the disk allows.
//
//   floor pack FOLDER PACKFILE          packs the files of FOLDER and of the folders below it
//                                       into one file (not timed)
//   floor sizes FOLDER SIZESFILE        lists the names and sizes of the same files, without
//                                       their bytes (not timed)
//   floor write PACKFILE FOLDER HOW [THREADS [by-folder]]
//                                       writes every packed file into FOLDER, where HOW is
//       create          open with O_CREAT | O_TRUNC and write (into a folder that holds the
//                       files already, this is "truncate and rewrite")
//       rename-over     write a temporary file, rename it over the old file
//       unlink-create   remove the old file, then create and write
//       unlink-rename   write a temporary file, remove the old file, rename the temporary
//       tmpfile-link    write a nameless file (O_TMPFILE) and link it under the name
//       unlink-tmpfile-link
//                       write a nameless file, remove the old file, link the new one
//       exchange        write a temporary file, exchange its name with the old file's in one
//                       step (renameat2 RENAME_EXCHANGE), remove the old file
//       tmpfile-exchange
//                       write a nameless file, link it under the name or, where the name is
//                       taken, under a temporary name, exchange the two, remove the old file
//       read-compare    writes nothing: opens each file already there, reads it and compares
//                       it with the packed bytes (the floor of a compile that finds every page
//                       the same); fails on a file that differs
//   Of these, rename-over, exchange and tmpfile-exchange never leave a name without a whole file.
//   THREADS (default 1) threads write the files, each taking the next file not yet taken: the
//   floor for a compile that writes its pages on several threads. The folders below FOLDER
//   that the pack names are made first, as part of the writing (a whole library's folders).
//   With "by-folder" a thread takes the next folder's files, all of them, instead of the next
//   file: threads then do not queue for one folder's lock, as the threads of a library compile,
//   one translation each, do not.
//   floor write-sizes SIZESFILE FOLDER HOW [THREADS [by-folder]]
//                                       the same, each file of its listed size filled from one
//                                       small buffer: a library's floor that neither maps nor
//                                       reads hundreds of MB of pack inside its timing
//
// Pack format: for each file, its name (relative to FOLDER, "/" between folders), a newline, its
// size in decimal, a newline, its bytes. A sizes file is the same without the bytes.

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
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

// The pack, mapped and its pages faulted in up front: a library's pack is hundreds of MB, and
// copying it first would count against the floor what the compile never does.
std::string_view MapWhole(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Die(path);
    struct stat st {};
    if (::fstat(fd, &st) != 0) Die(path);
    const size_t size = static_cast<size_t>(st.st_size);
    if (size == 0) {
        ::close(fd);
        return {};
    }
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapped == MAP_FAILED) Die(path);
    ::close(fd);
    return {static_cast<const char*>(mapped), size};  // kept until the program ends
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

// The files below `folder`, as paths relative to it, in a fixed order.
void ListFiles(const std::string& folder, const std::string& prefix, std::vector<std::string>& names) {
    DIR* dir = ::opendir((folder + "/" + prefix).c_str());
    if (!dir) Die(folder + "/" + prefix);
    std::vector<std::string> here;
    while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        here.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::sort(here.begin(), here.end());
    for (const std::string& name : here) {
        struct stat st {};
        const std::string relative = prefix + name;
        if (::stat((folder + "/" + relative).c_str(), &st) != 0) Die(relative);
        if (S_ISDIR(st.st_mode))
            ListFiles(folder, relative + "/", names);
        else
            names.push_back(relative);
    }
}

int Pack(const std::string& folder, const std::string& packFile) {
    std::vector<std::string> names;
    ListFiles(folder, "", names);
    std::string pack;
    for (const std::string& name : names) {
        std::string bytes = ReadWhole(folder + "/" + name);
        pack += name + "\n" + std::to_string(bytes.size()) + "\n" + bytes;
    }
    WriteFile(packFile, pack, O_TRUNC);
    std::printf("%zu files, %zu bytes packed\n", names.size(), pack.size());
    return 0;
}

int Sizes(const std::string& folder, const std::string& sizesFile) {
    std::vector<std::string> names;
    ListFiles(folder, "", names);
    std::string list;
    for (const std::string& name : names) {
        struct stat st {};
        if (::stat((folder + "/" + name).c_str(), &st) != 0) Die(name);
        list += name + "\n" + std::to_string(st.st_size) + "\n";
    }
    WriteFile(sizesFile, list, O_TRUNC);
    std::printf("%zu files listed\n", names.size());
    return 0;
}

struct Entry {
    std::string_view name;
    std::string_view bytes;
};

// With `filler`, the pack is a sizes file, and each entry's bytes are the filler's first ones.
std::vector<Entry> Unpack(std::string_view pack, std::string_view filler = {}) {
    std::vector<Entry> entries;
    while (!pack.empty()) {
        size_t nameEnd = pack.find('\n');
        size_t sizeEnd = pack.find('\n', nameEnd + 1);
        if (nameEnd == std::string_view::npos || sizeEnd == std::string_view::npos) {
            std::fprintf(stderr, "floor: broken pack file\n");
            std::exit(1);
        }
        size_t size =
            std::strtoull(std::string(pack.substr(nameEnd + 1, sizeEnd - nameEnd - 1)).c_str(), nullptr, 10);
        if (!filler.data()) {
            entries.push_back({pack.substr(0, nameEnd), pack.substr(sizeEnd + 1, size)});
            pack.remove_prefix(sizeEnd + 1 + size);
        } else if (size > filler.size()) {
            std::fprintf(stderr, "floor: a file larger than the filler\n");
            std::exit(1);
        } else {
            entries.push_back({pack.substr(0, nameEnd), filler.substr(0, size)});
            pack.remove_prefix(sizeEnd + 1);
        }
    }
    return entries;
}

constexpr std::string_view Ways[] = {"create",        "rename-over",      "unlink-create",
                                     "unlink-rename", "tmpfile-link",     "unlink-tmpfile-link",
                                     "exchange",      "tmpfile-exchange", "read-compare"};

// Opens, reads and compares the file already under the name, as a compile that finds it the
// same must at the least: three system calls, the read asking for one byte more than the packed
// size so that a longer file shows.
void ReadCompare(const std::string& target, std::string_view bytes) {
    thread_local std::string buffer;
    if (buffer.size() < bytes.size() + 1) buffer.resize(bytes.size() + 1);
    int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NOATIME | O_CLOEXEC);
    if (fd < 0) Die(target);
    size_t done = 0;
    for (;;) {
        ssize_t n = ::read(fd, buffer.data() + done, bytes.size() + 1 - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Die(target);
        done += static_cast<size_t>(n);
        if (n == 0 || done >= bytes.size()) break;
    }
    ::close(fd);
    if (done != bytes.size() || std::memcmp(buffer.data(), bytes.data(), done) != 0) {
        std::fprintf(stderr, "floor: %s differs from the packed file\n", target.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
}

// The file under `temporary` takes the name `target`; the old file of that name goes.
void Exchange(const std::string& temporary, const std::string& target) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        if (::unlink(temporary.c_str()) != 0) Die(temporary);
    } else if (errno != ENOENT || ::rename(temporary.c_str(), target.c_str()) != 0) {
        Die(target);
    }
}

// Writes one file the way `how` says. `temporary` is the calling thread's own temporary name.
void WriteOne(const std::string& folder, const Entry& e, std::string_view how, const std::string& temporary) {
    const std::string target = folder + std::string(e.name);
    if (how == "read-compare") {
        ReadCompare(target, e.bytes);
    } else if (how == "create") {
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
    } else if (how == "exchange") {
        WriteFile(temporary, e.bytes, O_EXCL);
        Exchange(temporary, target);
    } else if (how == "tmpfile-exchange") {
        int fd = ::open(folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
        if (fd < 0) Die(folder);
        WriteAll(fd, e.bytes, target);
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno != EEXIST) Die(target);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0)
                Die(temporary);
            Exchange(temporary, target);
        }
        if (::close(fd) != 0) Die(target);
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

// Every folder that holds a packed file, parents first.
void MakeFolders(const std::string& folder, const std::vector<Entry>& entries) {
    std::string made;
    for (const Entry& e : entries) {
        const size_t slash = e.name.rfind('/');
        if (slash == std::string_view::npos) continue;
        const std::string_view parent = e.name.substr(0, slash);
        if (parent == made) continue;
        for (size_t at = parent.find('/');; at = parent.find('/', at + 1)) {
            const std::string path = folder + std::string(parent.substr(0, at));
            if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) Die(path);
            if (at == std::string_view::npos) break;
        }
        made = std::string(parent);
    }
}

std::string_view ParentOf(std::string_view name) {
    const size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : name.substr(0, slash);
}

// The entries in runs of one folder each, as [begin, end) positions: the pack lists a folder's
// files together.
std::vector<std::pair<size_t, size_t>> FolderRuns(const std::vector<Entry>& entries) {
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (runs.empty() || ParentOf(entries[i].name) != ParentOf(entries[i - 1].name))
            runs.push_back({i, i + 1});
        else
            runs.back().second = i + 1;
    }
    return runs;
}

// The bytes sized files are filled from: lines of HTML-like text, as many as the largest listed
// size needs. A sizes file alternates name and size lines.
std::string Filler(std::string_view sizes) {
    size_t largest = 0;
    for (size_t line = 0, at = 0; at < sizes.size(); ++line) {
        const size_t end = std::min(sizes.find('\n', at), sizes.size());
        if (line % 2 == 1)
            largest = std::max<size_t>(
                largest, std::strtoull(std::string(sizes.substr(at, end - at)).c_str(), nullptr, 10));
        at = end + 1;
    }
    const std::string_view line =
        "<p><sup>1</sup> In the beginning was the Word, and the Word was with God.</p>\r\n";
    std::string filler;
    filler.reserve(largest + line.size());
    while (filler.size() < largest) filler += line;
    return filler;
}

int Write(const std::string& packFile, std::string folder, std::string_view how, unsigned threads,
          bool byFolder, bool sizesOnly) {
    if (std::find(std::begin(Ways), std::end(Ways), how) == std::end(Ways)) {
        std::fprintf(stderr, "floor: unknown way of writing: %.*s\n", static_cast<int>(how.size()),
                     how.data());
        return 2;
    }
    if (folder.empty() || folder.back() != '/') folder += '/';
    std::string sizes, filler;
    std::string_view pack;
    if (sizesOnly) {
        sizes = ReadWhole(packFile);
        filler = Filler(sizes);
        pack = sizes;
    } else {
        pack = MapWhole(packFile);
    }
    const std::vector<Entry> entries =
        sizesOnly ? Unpack(pack, std::string_view(filler.data(), filler.size())) : Unpack(pack);
    MakeFolders(folder, entries);
    if (threads <= 1) {
        const std::string temporary = folder + ".floor.tmp";
        for (const Entry& e : entries) WriteOne(folder, e, how, temporary);
        return 0;
    }
    // Work is handed out one piece at a time rather than in fixed shares, so a thread held up
    // by the disk does not leave the others idle at the end. A piece is a file, or a folder's
    // files with by-folder.
    std::vector<std::pair<size_t, size_t>> pieces;
    if (byFolder) {
        pieces = FolderRuns(entries);
    } else {
        for (size_t i = 0; i < entries.size(); ++i) pieces.push_back({i, i + 1});
    }
    std::atomic<size_t> next{0};
    std::vector<std::thread> writers;
    for (unsigned t = 0; t < threads; ++t) {
        writers.emplace_back([&, t] {
            const std::string temporary = folder + ".floor-" + std::to_string(t) + ".tmp";
            for (size_t p; (p = next.fetch_add(1, std::memory_order_relaxed)) < pieces.size();)
                for (size_t i = pieces[p].first; i < pieces[p].second; ++i)
                    WriteOne(folder, entries[i], how, temporary);
        });
    }
    for (std::thread& writer : writers) writer.join();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "pack") return Pack(argv[2], argv[3]);
    if (argc == 4 && std::string_view(argv[1]) == "sizes") return Sizes(argv[2], argv[3]);
    const bool sizesOnly = argc >= 2 && std::string_view(argv[1]) == "write-sizes";
    if (argc >= 5 && argc <= 7 && (sizesOnly || std::string_view(argv[1]) == "write")) {
        unsigned threads = 1;
        bool byFolder = false;
        if (argc == 7) {
            if (std::string_view(argv[6]) != "by-folder") {
                std::fprintf(stderr, "floor: unknown last argument: %s\n", argv[6]);
                return 2;
            }
            byFolder = true;
        }
        if (argc >= 6) {
            char* end = nullptr;
            unsigned long n = std::strtoul(argv[5], &end, 10);
            if (*argv[5] == '\0' || *end != '\0' || n < 1 || n > 256) {
                std::fprintf(stderr, "floor: THREADS must be a number from 1 to 256: %s\n", argv[5]);
                return 2;
            }
            threads = static_cast<unsigned>(n);
        }
        return Write(argv[2], argv[3], argv[4], threads, byFolder, sizesOnly);
    }
    std::fprintf(stderr,
                 "usage: floor pack FOLDER PACKFILE\n"
                 "       floor sizes FOLDER SIZESFILE\n"
                 "       floor write PACKFILE FOLDER create|rename-over|unlink-create|unlink-rename|\n"
                 "                                   tmpfile-link|unlink-tmpfile-link|exchange|\n"
                 "                                   tmpfile-exchange|read-compare [THREADS [by-folder]]\n"
                 "       floor write-sizes SIZESFILE FOLDER HOW [THREADS [by-folder]]\n");
    return 2;
}
