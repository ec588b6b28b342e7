#include "engine/PageNames.h"

#include <cstdio>

#include "platform/TextCase.h"

namespace quillpress {

std::string ReplaceSpaces(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        if (ch == ' ') ch = '_';
    return out;
}

std::string GetFileName(std::string_view text) {
    size_t slash = text.rfind('/');
    return std::string(slash == std::string_view::npos ? text : text.substr(slash + 1));
}

std::string PageFileName(std::string_view bookFullName, int bookNumber, int chapter, bool use83) {
    if (use83) {
        char name[32];
        std::snprintf(name, sizeof name, "%02d_%03d.htm", bookNumber, chapter);
        return name;
    }
    return ReplaceSpaces(ToLowerText(bookFullName)) + "_" + std::to_string(chapter) + ".html";
}

std::string IndexFileName(std::string_view rootAddress) { return GetFileName(rootAddress); }

bool IsSafePageName(std::string_view name) {
    // A NUL would cut the name short in every file-system call.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

bool IsSafeIndexName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('\0') == std::string_view::npos;
}

}  // namespace quillpress
