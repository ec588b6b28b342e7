#include "host/BookNameList.h"

#include <string_view>

#include "errors/Failure.h"
#include "platform/FileSystem.h"

namespace quillpress {
namespace {

// The next line (ended by CR LF, LF or CR), or false when the content has no further line.
bool NextLine(std::string_view& content, std::string_view& line) {
    if (content.empty()) return false;
    size_t end = content.find_first_of("\r\n");
    line = content.substr(0, end);
    if (end == std::string_view::npos) {
        content = {};
    } else {
        size_t skip = content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n' ? 2 : 1;
        content.remove_prefix(end + skip);
    }
    return true;
}

BookNameList ReadBookNames(const std::string& path) {
    std::string content;
    int error = 0;
    if (!ReadWholeFile(ResolveHostPath(path), content, error)) throw FailureFromErrno(error);
    BookNameList books;
    std::string_view rest = content;
    for (int i = 1; i <= CanonicalBooks; ++i) {
        std::string_view line;
        if (!NextLine(rest, line)) throw Failure(FailureNumber::InputPastEndOfFile);
        size_t lastTab = line.rfind('\t');
        books.FullNames.emplace_back(lastTab == std::string_view::npos ? line : line.substr(lastTab + 1));
        size_t firstTab = line.find('\t');
        size_t secondTab = firstTab == std::string_view::npos ? firstTab : line.find('\t', firstTab + 1);
        if (secondTab == std::string_view::npos) throw Failure(FailureNumber::InvalidCall);
        books.ShortNames[i] = std::string(line.substr(firstTab + 1, secondTab - firstTab - 1));
    }
    return books;
}

// The names of books from 67 on: the host's lists hold the 66 books only, so an installation
// whose translations add books after Revelation keeps their names in a list of its own beside
// them, "<host folder>Books/<list name>", lines "<number> TAB <short name> TAB <full name>" from
// 67 on. The names of the list chosen, else those of the default list's; reading stops at the
// first line that does not name the next book, and a missing list adds nothing.
void AddFurtherBookNames(const HostFolders& folders, const std::string& listName, BookNameList& books) {
    std::string content;
    int error = 0;
    if (!ReadWholeFile(ResolveHostPath(FurtherBookNamesPath(folders, listName)), content, error) &&
        !ReadWholeFile(ResolveHostPath(FurtherBookNamesPath(folders, "BOOKS.TXT")), content, error))
        return;
    std::string_view rest = content;
    std::string_view line;
    for (int number = CanonicalBooks + 1; number < BookTableSize && NextLine(rest, line); ++number) {
        const std::string expected = std::to_string(number) + '\t';
        size_t secondTab = line.find('\t', expected.size());
        if (line.substr(0, expected.size()) != expected || secondTab == std::string_view::npos ||
            secondTab + 1 >= line.size())
            break;
        books.ShortNames[number] = std::string(line.substr(expected.size(), secondTab - expected.size()));
        books.FullNames.emplace_back(line.substr(secondTab + 1));
    }
}

}  // namespace

BookNameList ReadBookNameList(const HostFolders& folders, const std::string& listFile) {
    BookNameList books = ReadBookNames(folders.SysdefsPath + listFile);
    AddFurtherBookNames(folders, listFile, books);
    return books;
}

}  // namespace quillpress
