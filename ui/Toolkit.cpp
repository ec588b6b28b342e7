#include "ui/Toolkit.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace quillpress {
namespace {

// /proc/self/mounts writes blanks and other bytes in paths as octal escapes ("\040").
std::string Unescaped(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.size() == 3 &&
                std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool IsPseudoFileSystem(const std::string& type) {
    static const char* pseudo[] = {"proc",       "sysfs",      "devpts",   "cgroup",  "cgroup2",
                                   "securityfs", "debugfs",    "tracefs",  "pstore",  "bpf",
                                   "mqueue",     "hugetlbfs",  "configfs", "fusectl", "binfmt_misc",
                                   "autofs",     "rpc_pipefs", "nsfs",     "devtmpfs"};
    return std::find(std::begin(pseudo), std::end(pseudo), type) != std::end(pseudo);
}

}  // namespace

std::vector<std::string> Toolkit::MountedRoots() {
    std::vector<std::string> roots{"/"};
    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, point, type;
        if (!(fields >> device >> point >> type) || IsPseudoFileSystem(type)) continue;
        point = Unescaped(point);
        if (point.empty() || point == "/" || point.rfind("/proc", 0) == 0 || point.rfind("/sys", 0) == 0 ||
            point.rfind("/dev", 0) == 0 || point.rfind("/run", 0) == 0)
            continue;
        if (std::find(roots.begin(), roots.end(), point) == roots.end()) roots.push_back(point);
    }
    std::sort(roots.begin() + 1, roots.end());
    return roots;
}

}  // namespace quillpress
