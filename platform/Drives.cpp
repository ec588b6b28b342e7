/*
 * Turns the system's mount table into a list of roots and decides which root a folder belongs to.
 * MountedRoots only fetches the text and leaves the parsing to MountedRootsFrom, which works on
 * any table passed in. OwningRoot picks the deepest matching root, and FolderOnDrive builds on
 * that choice.
 */
#include "platform/Drives.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace quillpress {
namespace {

// /proc/self/mounts writes blanks and other bytes in paths as octal escapes ("\040").
std::string Unescaped(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // The bound makes sure three characters follow the backslash; a shorter or non-octal
        // sequence is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                // Three here and one from the loop skip the whole escape: "\040" is read as octal
                // 40, which is 32, a blank.
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool IsPseudoFileSystem(const std::string& type) {
    static const char* const pseudo[] = {"proc",       "sysfs",      "devpts",   "cgroup",  "cgroup2",
                                         "securityfs", "debugfs",    "tracefs",  "pstore",  "bpf",
                                         "mqueue",     "hugetlbfs",  "configfs", "fusectl", "binfmt_misc",
                                         "autofs",     "rpc_pipefs", "nsfs",     "devtmpfs"};
    return std::find(std::begin(pseudo), std::end(pseudo), type) != std::end(pseudo);
}

bool IsSystemMount(const std::string& point) {
    for (const char* system : {"/proc", "/sys", "/dev", "/run"})
        if (point.rfind(system, 0) == 0) return true;
    return false;
}

std::string WithFinalSlash(const std::string& path) {
    return !path.empty() && path.back() == '/' ? path : path + "/";
}

}  // namespace

std::vector<std::string> MountedRootsFrom(std::string_view mountTable) {
    // "/" is put in by hand, so it is there even for an empty table; the loop skips the table's
    // own entry for it.
    std::vector<std::string> roots{"/"};
    std::istringstream lines{std::string(mountTable)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, point, type;
        if (!(fields >> device >> point >> type) || IsPseudoFileSystem(type)) continue;
        // Unescaped only after the line is split, or a blank in the path would cut it into two
        // fields.
        point = Unescaped(point);
        if (point.empty() || point == "/" || IsSystemMount(point)) continue;
        // A point mounted over several times has several lines but is listed once.
        if (std::find(roots.begin(), roots.end(), point) == roots.end()) roots.push_back(point);
    }
    // Sorting starts after the first element to keep "/" in front.
    std::sort(roots.begin() + 1, roots.end());
    return roots;
}

std::vector<std::string> MountedRoots() {
    std::ifstream mounts("/proc/self/mounts");
    std::ostringstream table;
    // When the file did not open, nothing is inserted and the table text stays empty.
    table << mounts.rdbuf();
    return MountedRootsFrom(table.str());
}

std::string RootOfStoredDrive(const std::string& stored) {
    return stored == "C:" || stored == "c:" ? "/" : stored;
}

std::string OwningRoot(const std::vector<std::string>& roots, const std::string& folder) {
    std::string owner = "/";
    for (const auto& root : roots) {
        // The added slash sets the "/" boundary. `folder` needs its own final slash to match its
        // root: "/mnt/data" does not start with "/mnt/data/".
        const std::string prefix = WithFinalSlash(root);
        // Comparing lengths makes the order of `roots` irrelevant: for "/mnt/data/site/",
        // "/mnt/data/" (10 characters) beats "/mnt/" (5).
        if (folder.rfind(prefix, 0) == 0 && prefix.size() > WithFinalSlash(owner).size()) owner = root;
    }
    return owner;
}

std::string FolderOnDrive(const std::vector<std::string>& roots, const std::string& drive,
                          const std::string& current) {
    // Compared as plain text, so `drive` has to be spelled as it is in `roots`.
    if (OwningRoot(roots, current) != drive) return drive;
    std::string folder = current;
    // The size test keeps "/" from becoming an empty string.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace quillpress
