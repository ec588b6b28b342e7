// Reads the pages of a folder over and over while something rewrites them, and counts what a
// reader saw: the whole page, no page (between the removal of the old page and the new one
// taking its name), or anything else, a torn page. Every rewrite must write the reference's
// bytes, or those of the other reference when one is given (rewrites that alternate between two
// outputs, so that every page changes each time), so a complete page is exactly one of them.
//
//   torn-check PACKFILE FOLDER SECONDS [OTHER-PACKFILE]
//
// Prints "reads R whole W missing M torn T". The pack file is the one `floor pack` makes.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool ReadWhole(const std::string& path, std::string& data) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    data.clear();
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        data.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace

// The pages of a pack file; its text must outlive them.
struct Page {
    std::string name;
    std::string_view bytes;
};

bool Unpack(std::string_view pack, std::vector<Page>& pages) {
    for (std::string_view rest = pack; !rest.empty();) {
        size_t nameEnd = rest.find('\n');
        size_t sizeEnd = rest.find('\n', nameEnd + 1);
        if (nameEnd == std::string_view::npos || sizeEnd == std::string_view::npos) return false;
        size_t size =
            std::strtoull(std::string(rest.substr(nameEnd + 1, sizeEnd - nameEnd - 1)).c_str(), nullptr, 10);
        pages.push_back({std::string(rest.substr(0, nameEnd)), rest.substr(sizeEnd + 1, size)});
        rest.remove_prefix(sizeEnd + 1 + size);
    }
    return true;
}

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: torn-check PACKFILE FOLDER SECONDS [OTHER-PACKFILE]\n");
        return 2;
    }
    std::string pack, otherPack;
    if (!ReadWhole(argv[1], pack) || (argc == 5 && !ReadWhole(argv[4], otherPack))) {
        std::perror(argc == 5 ? argv[4] : argv[1]);
        return 1;
    }
    std::vector<Page> pages, others;
    if (!Unpack(pack, pages) || !Unpack(otherPack, others)) return 1;
    // Both outputs name the same files, in the same (sorted) order.
    if (argc == 5 && others.size() != pages.size()) return 1;

    std::string folder = argv[2];
    if (folder.empty() || folder.back() != '/') folder += '/';
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::atof(argv[3]));
    long reads = 0, whole = 0, missing = 0, torn = 0;
    std::string data;
    while (std::chrono::steady_clock::now() < end) {
        for (size_t i = 0; i < pages.size(); ++i) {
            ++reads;
            if (!ReadWhole(folder + pages[i].name, data))
                ++missing;
            else if (data == pages[i].bytes || (!others.empty() && data == others[i].bytes))
                ++whole;
            else
                ++torn;
        }
    }
    std::printf("reads %ld whole %ld missing %ld torn %ld\n", reads, whole, missing, torn);
    return 0;
}
