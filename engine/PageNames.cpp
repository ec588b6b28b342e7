/*
 * Turns book names, numbers and chapters into file names, and tests names before use. PageFileName
 * and PageFileNamer share the same helpers, so both give the same name for the same arguments; the
 * namer only keeps the stem of the last book between calls.
 */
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

namespace {

std::string ShortPageFileName(int bookNumber, int chapter) {
    // The widths are minimums, so chapter 1000 gives "01_1000.htm"; even two ints of 11 characters
    // need just 28 bytes with the NUL.
    char name[32];
    std::snprintf(name, sizeof name, "%02d_%03d.htm", bookNumber, chapter);
    return name;
}

std::string LongPageFileStem(std::string_view bookFullName) {
    return ReplaceSpaces(ToLowerText(bookFullName)) + "_";
}

std::string LongPageFileName(std::string_view stem, int chapter) {
    return std::string(stem) + std::to_string(chapter) + ".html";
}

}  // namespace

std::string PageFileName(std::string_view bookFullName, int bookNumber, int chapter, bool use83) {
    if (use83) return ShortPageFileName(bookNumber, chapter);
    return LongPageFileName(LongPageFileStem(bookFullName), chapter);
}

std::string PageFileNamer::Name(std::string_view bookFullName, int bookNumber, int chapter, bool use83) {
    if (use83) return ShortPageFileName(bookNumber, chapter);
    if (!m_known || m_book != bookFullName) {
        // Cleared first so that an exception while the stem or book is rebuilt can't leave a
        // mismatched pair in use: the next call builds both again.
        m_known = false;
        m_stem = LongPageFileStem(bookFullName);
        m_book.assign(bookFullName);
        m_known = true;
    }
    return LongPageFileName(m_stem, chapter);
}

std::string IndexFileName(std::string_view rootAddress) { return GetFileName(rootAddress); }

// The length 3 is spelled out because a view of the bare literal would stop before its NUL.
bool IsSafePageName(std::string_view name) {
    // A NUL would cut the name short in every file-system call.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

bool IsSafeIndexName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('\0') == std::string_view::npos;
}

}  // namespace quillpress
