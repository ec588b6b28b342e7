#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/TempFolder.h"

namespace quillpress {
namespace {

using testing::ReadFile;
using testing::TempFolder;

TEST(ResolveHostPath, MatchesComponentsWithoutRegardToCaseExactWinning) {
    TempFolder temp;
    temp.Write("Host/Sysdefs/Translations.txt", "a");
    temp.Write("Host/Sysdefs/BOOKS.TXT", "upper");
    temp.Write("Host/Sysdefs/books.txt", "lower");
    std::string base = temp.folder();
    EXPECT_EQ(ResolveHostPath(base + "host/SYSDEFS/translations.TXT"), base + "Host/Sysdefs/Translations.txt");
    EXPECT_EQ(ResolveHostPath(base + "Host/Sysdefs/books.txt"), base + "Host/Sysdefs/books.txt");
    EXPECT_EQ(ResolveHostPath(base + "Host/Sysdefs/BOOKS.TXT"), base + "Host/Sysdefs/BOOKS.TXT");
    EXPECT_EQ(ResolveHostPath(base + "Host/Missing/x"), base + "Host/Missing/x");
    EXPECT_EQ(ResolveHostPath(base + "host/sysdefs/New.txt"), base + "Host/Sysdefs/New.txt")
        << "a file still to be made lands in the folders that exist";
}

TEST(ListMatchingFiles, FindsBookListsInAnyCase) {
    TempFolder temp;
    temp.Write("S/BOOKS_German.txt", "");
    temp.Write("S/books_spanish.TXT", "");
    temp.Write("S/BOOKS.TXT", "");
    temp.Write("S/Translations.txt", "");
    std::vector<std::string> names;
    int error = 0;
    ASSERT_TRUE(ListMatchingFiles(temp.folder() + "s/", "BOOKS_", ".txt", names, error));
    EXPECT_EQ(names, (std::vector<std::string>{"BOOKS_German.txt", "books_spanish.TXT"}));
}

TEST(ReplaceFileContent, ReplacesWholeAndKeepsOldOnFailure) {
    TempFolder temp;
    std::string file = temp.Write("f.txt", "old");
    int error = 0;
    ASSERT_TRUE(ReplaceFileContent(file, "new\r\n", error));
    EXPECT_EQ(ReadFile(file), "new\r\n");
    ::chmod(temp.path().c_str(), 0500);
    if (::geteuid() != 0) {
        EXPECT_FALSE(ReplaceFileContent(file, "lost", error));
        EXPECT_EQ(ReadFile(file), "new\r\n");
    }
    ::chmod(temp.path().c_str(), 0700);
    EXPECT_FALSE(ReplaceFileContent(temp.folder() + "missing/f.txt", "x", error));
}

TEST(FileExists, IsFalseForFoldersAndMissingFiles) {
    TempFolder temp;
    std::string file = temp.Write("a/b.txt", "");
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(temp.folder() + "a"));
    EXPECT_FALSE(FileExists(temp.folder() + "a/c.txt"));
}

}  // namespace
}  // namespace quillpress
