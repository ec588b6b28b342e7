#include "platform/ProgramFolder.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace quillpress {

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

std::string ProgramFolder() {
    if (const char* overridden = std::getenv("QUILLPRESS_PROGRAM_DIR"); overridden && *overridden) {
        std::string folder = overridden;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        return folder;
    }
    return ExecutableFolder();
}

}  // namespace quillpress
