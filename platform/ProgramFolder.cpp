#include "platform/ProgramFolder.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quillpress {
namespace {

namespace fs = std::filesystem;

// The file that marks a folder as holding the shipped program files.
constexpr const char* ShippedMarker = "default.css";
// Shipped files that users do not edit: they follow the installed program. The pages' script
// reads the table each compile writes, whose shape is the program's own.
bool FollowsTheProgram(const fs::path& name) { return name == "help.html" || name == "modern.js"; }

bool IsFile(const fs::path& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

std::string WithoutFinalSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool SameContent(const fs::path& a, const fs::path& b) {
    std::error_code error;
    if (fs::file_size(a, error) != fs::file_size(b, error) || error) return false;
    FILE* one = std::fopen(a.c_str(), "rb");
    FILE* two = one ? std::fopen(b.c_str(), "rb") : nullptr;
    bool same = one && two;
    char x[4096], y[4096];
    while (same) {
        const size_t n = std::fread(x, 1, sizeof x, one);
        const size_t m = std::fread(y, 1, sizeof y, two);
        same = n == m && std::equal(x, x + n, y);
        if (n == 0) break;
    }
    if (one) std::fclose(one);
    if (two) std::fclose(two);
    return same;
}

// Copies through a temporary name in the target folder, then renames into place.
void CopyInto(const fs::path& source, const fs::path& target) {
    const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".seeding");
    std::error_code error;
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error);
    if (!error) fs::rename(temporary, target, error);
    if (error) fs::remove(temporary, error);
}

void Seed(const fs::path& shipped, const fs::path& user) {
    std::error_code error;
    for (fs::directory_iterator it(shipped, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const fs::path target = user / it->path().filename();
        const bool present = IsFile(target);
        if (!present || (FollowsTheProgram(it->path().filename()) && !SameContent(it->path(), target)))
            CopyInto(it->path(), target);
    }
}

}  // namespace

std::string ExecutableFolder() {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string ResolveProgramFolder(const std::string& executableFolder, const char* overrideFolder,
                                 const char* dataHome, const char* home) {
    if (overrideFolder && *overrideFolder) return WithoutFinalSlash(overrideFolder);
    const fs::path executable(executableFolder);
    if (IsFile(executable / ShippedMarker)) return executableFolder;

    const fs::path shipped = executable.parent_path() / "share" / "quillpress";
    if (!IsFile(shipped / ShippedMarker)) return executableFolder;

    fs::path data;
    if (dataHome && dataHome[0] == '/')
        data = dataHome;
    else if (home && *home)
        data = fs::path(home) / ".local" / "share";
    else
        return shipped.string();
    const fs::path user = data / "Quillpress";
    std::error_code error;
    fs::create_directories(user, error);
    if (error || !fs::is_directory(user, error)) return shipped.string();
    Seed(shipped, user);
    return WithoutFinalSlash(user.string());
}

std::string ProgramFolder() {
    return ResolveProgramFolder(ExecutableFolder(), std::getenv("QUILLPRESS_PROGRAM_DIR"),
                                std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace quillpress
