#pragma once

// A host book-name list, Sysdefs/<list file>: the names of the 66 books in one language, and
// those of the books after Revelation that the installation keeps beside it.

#include <string>
#include <vector>

#include "host/BookTables.h"
#include "host/HostFolders.h"

namespace quillpress {

struct BookNameList {
    std::vector<std::string> FullNames;  // 66 names and those of further books; entry p names book p + 1
    BookShortNameTable ShortNames{};     // position i holds the short name of book i
};

// The first 66 lines of SysdefsPath + `listFile` (tab-separated fields: the second is the short
// name, the last the full name; lines end in CR LF, LF or CR), then the names of further books
// that the installation keeps for that list (FurtherBookNamesPath; those of "BOOKS.TXT" when the
// list has none). Throws the Failure of a list that cannot be read, has fewer than 66 lines (62)
// or a line with fewer than two tabs (5); missing further names add nothing.
BookNameList ReadBookNameList(const HostFolders& folders, const std::string& listFile);

}  // namespace quillpress
