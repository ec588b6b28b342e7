/*
 * Unpacks a zip package into a folder in two passes. CheckedEntries first goes through every
 * entry's name, type and stated size; UnpackModulePackage then walks the accepted list, making
 * parent folders with MakeFolders and writing contents with UnpackFile. The second pass trusts the
 * list, so a new check on entries belongs in the first one. Failures name the package and leave
 * already written files behind for the folder's owner to remove.
 */
#include "import/ModulePackage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <memory>
#include <string_view>
#include <vector>

#include "errors/Failure.h"

namespace quillpress {
namespace {

// zip_discard closes the archive without writing anything back to it, which suits one opened
// read-only.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

Failure PackageFailure(int number, const std::string& package, const std::string& what) {
    return Failure(number, "the module package " + package + " " + what);
}

// For contents that contradict themselves; trouble with the disk keeps its own failure number
// instead.
Failure Damaged(const std::string& package, const std::string& detail) {
    return PackageFailure(FailureNumber::DeviceIoError, package, "is damaged or truncated (" + detail + ")");
}

// Why an entry name could put a file outside the unpacking folder, or "" when it cannot.
std::string HostileName(std::string_view name) {
    if (name.empty()) return "an empty name";
    if (name.front() == '/') return "an absolute name";
    if (name.find('\\') != std::string_view::npos) return "a backslash in its name";
    size_t at = 0;
    // Looks at each part between slashes, including the last: "a/../b" and "a/.." are refused,
    // while "notes..txt" passes because only a part that is exactly ".." counts.
    while (at <= name.size()) {
        size_t end = name.find('/', at);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(at, end - at) == "..") return "\"..\" in its name";
        at = end + 1;
    }
    return "";
}

// `size` is what the package states, not what has been measured; UnpackFile compares the real
// length with it.
struct Entry {
    zip_uint64_t index;
    std::string name;
    bool folder;
    zip_uint64_t size;
};

// Every entry, checked; nothing is written until all of them pass.
std::vector<Entry> CheckedEntries(zip_t* archive, const std::string& package) {
    std::vector<Entry> entries;
    zip_int64_t count = zip_get_num_entries(archive, 0);
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // ZIP_FL_ENC_RAW gives the name's bytes as stored, without conversion, so the bytes
        // checked here are those used for the path later.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 || !st.name)
            throw Damaged(package, zip_strerror(archive));
        std::string name = st.name;
        if (std::string why = HostileName(name); !why.empty())
            throw PackageFailure(FailureNumber::BadFileName, package,
                                 "has an entry with " + why + ", refused: \"" + name + "\"");
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, static_cast<zip_uint64_t>(i), 0, &system,
                                             &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            // For entries made on Unix the upper 16 bits hold the file mode: a symbolic link with
            // mode 0120777 has attributes 0xA1FF0000, and the mask leaves S_IFLNK. A type of 0
            // means that none was recorded, and is accepted.
            mode_t type = (attributes >> 16) & S_IFMT;
            if (type != 0 && type != S_IFREG && type != S_IFDIR)
                throw PackageFailure(
                    FailureNumber::BadFileName, package,
                    "has an entry that is a link or special file, refused: \"" + name + "\"");
        }
        // back() needs a name that is not empty, which HostileName has ensured. In a zip a
        // trailing slash marks a folder.
        bool folder = name.back() == '/';
        if (!folder) {
            total += st.size;
            if (total > MaxUnpackedPackageSize)
                throw PackageFailure(FailureNumber::Overflow, package, "would unpack to more than 4 GB");
        }
        entries.push_back({static_cast<zip_uint64_t>(i), name, folder, st.size});
    }
    return entries;
}

// Creates each folder that ends at a slash: "modules/texts/nt" makes "modules" and
// "modules/texts", and a folder entry, ending in "/", is made whole. Parents come before children,
// and EEXIST is expected because entries share parents. `folder` must be empty or end in "/".
void MakeFolders(const std::string& folder, const std::string& relative, const std::string& package) {
    for (size_t slash = relative.find('/'); slash != std::string::npos;
         slash = relative.find('/', slash + 1)) {
        std::string path = folder + relative.substr(0, slash);
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            Failure cause = FailureFromErrno(errno);
            throw PackageFailure(cause.number(), package, "cannot be unpacked: " + cause.description());
        }
    }
}

void UnpackFile(zip_t* archive, const Entry& entry, const std::string& path, const std::string& package) {
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, entry.index, 0));
    if (!file) throw Damaged(package, entry.name + ": " + zip_strerror(archive));
    // O_EXCL: a name given twice is a damaged package, and no file is ever written twice.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) throw Damaged(package, "\"" + entry.name + "\" is there twice");
        Failure cause = FailureFromErrno(errno);
        throw PackageFailure(cause.number(), package, "cannot be unpacked: " + cause.description());
    }
    std::vector<char> buffer(1 << 16);
    zip_uint64_t written = 0;
    for (;;) {
        zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
        if (got < 0) {
            ::close(fd);
            throw Damaged(package, entry.name + ": " + zip_file_strerror(file.get()));
        }
        if (got == 0) break;
        written += static_cast<zip_uint64_t>(got);
        // Tested before the write, so no more than the stated size reaches the disk even when the
        // compressed data goes on.
        if (written > entry.size) {
            ::close(fd);
            throw Damaged(package, entry.name + " is longer than its entry says");
        }
        // write may take fewer bytes than offered, so `done` advances by what was taken and the
        // rest is offered again; a call interrupted by a signal is simply repeated.
        for (zip_int64_t done = 0; done < got;) {
            ssize_t n = ::write(fd, buffer.data() + done, static_cast<size_t>(got - done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                // Taken before close, which could overwrite errno.
                Failure cause = FailureFromErrno(errno);
                ::close(fd);
                throw PackageFailure(cause.number(), package, "cannot be unpacked: " + cause.description());
            }
            done += n;
        }
    }
    ::close(fd);
    // Data that ends early without a read error would otherwise pass as a complete file.
    if (written != entry.size) throw Damaged(package, entry.name + " is shorter than its entry says");
}

}  // namespace

void UnpackModulePackage(const std::string& packagePath, const std::string& folder) {
    int error = 0;
    // ZIP_CHECKCONS compares the central directory with the local headers, which finds most
    // truncated and damaged packages before anything is read; the checksum of every entry is
    // checked as it is read.
    std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open(packagePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        zip_error_t cause;
        zip_error_init_with_code(&cause, error);
        // Copied into a string because the text belongs to `cause` and goes with zip_error_fini.
        std::string detail = zip_error_strerror(&cause);
        zip_error_fini(&cause);
        // Trouble reaching the file is reported as such; other codes, for instance for a file that
        // is no zip, count as damage.
        if (error == ZIP_ER_OPEN || error == ZIP_ER_READ || error == ZIP_ER_NOENT)
            throw PackageFailure(FailureNumber::FileNotFound, packagePath, "cannot be read: " + detail);
        throw Damaged(packagePath, detail);
    }
    std::string root = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // The whole list is built before the loop body first runs, which is what keeps a refused
    // package from leaving files.
    for (const auto& entry : CheckedEntries(archive.get(), packagePath)) {
        // Done for files too, since a package may list a file before its folder or leave the
        // folder out.
        MakeFolders(root, entry.name, packagePath);
        if (!entry.folder) UnpackFile(archive.get(), entry, root + entry.name, packagePath);
    }
}

}  // namespace quillpress
