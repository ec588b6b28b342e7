/*
 * The file system helpers are exercised on real files in temporary folders: finding paths and book
 * lists regardless of case, replacing a file's content, and opening files for reading. The opening
 * tests hold OpenRegularFile, FileExists and ReadWholeFile to one shared rule, that only regular
 * files count, with symbolic links judged by their target. Failures come back as a false or
 * negative result plus an errno value in the error argument.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "support/NonRegularFiles.h"
#include "support/TempFolder.h"

namespace quillpress {
namespace {

using testing::BoundSocket;
using testing::HangGuard;
using testing::MakeFifo;
using testing::ReadFile;
using testing::TempFolder;

TEST(ResolveHostPath, MatchesComponentsWithoutRegardToCaseExactWinning) {
    TempFolder temp;
    temp.Write("Host/Sysdefs/Translations.txt", "a");
    // Two names that differ only in case can coexist here, which needs a case-sensitive file
    // system. Each must resolve to itself, whichever one a folder scan meets first.
    temp.Write("Host/Sysdefs/BOOKS.TXT", "upper");
    temp.Write("Host/Sysdefs/books.txt", "lower");
    std::string base = temp.folder();
    EXPECT_EQ(ResolveHostPath(base + "host/SYSDEFS/translations.TXT"),
              base + "Host/Sysdefs/Translations.txt");
    EXPECT_EQ(ResolveHostPath(base + "Host/Sysdefs/books.txt"), base + "Host/Sysdefs/books.txt");
    EXPECT_EQ(ResolveHostPath(base + "Host/Sysdefs/BOOKS.TXT"), base + "Host/Sysdefs/BOOKS.TXT");
    // Once a component has no match, the rest of the path is returned as it was given.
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
    // The folder is asked for as "s/" but exists as "S", so the listing has to resolve case as
    // well. BOOKS.TXT lacks the underscore of the prefix and stays out.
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
    // The file itself stays writable; only its folder has lost write permission, and that alone
    // must make the replacement fail with the old content intact. Root is not bound by permission
    // bits, so the check is skipped for it.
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

// A FIFO used to make every open wait for a writer, and /dev/zero to read until memory ran out.
TEST(OpenRegularFile, RefusesAnythingButARegularFileAtOnce) {
    TempFolder temp;
    HangGuard guard;
    BoundSocket socket(temp.folder() + "socket");
    struct Case {
        const char* why;
        std::string path;
        int error;  // 0: opens
    };
    // Building this table also creates the files and the FIFO, through the calls in its rows. The
    // folder row only names a path, so the folder is made afterwards, before the loop runs.
    const Case cases[] = {
        {"a regular file", temp.Write("file.txt", "text"), 0},
        {"an empty regular file", temp.Write("empty.txt", ""), 0},
        {"a folder", temp.folder() + "folder", EISDIR},
        {"a FIFO with no writer", MakeFifo(temp.folder() + "fifo"), EINVAL},
        {"a device that never ends", "/dev/zero", EINVAL},
        {"a device that is always empty", "/dev/null", EINVAL},
        {"a socket", temp.folder() + "socket", ENXIO},
        {"a missing file", temp.folder() + "missing.txt", ENOENT},
    };
    std::filesystem::create_directory(temp.path() / "folder");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        int error = 0;
        const int fd = OpenRegularFile(c.path, error);
        // A successful open hands the descriptor to the caller, who must close it.
        if (fd >= 0) ::close(fd);
        EXPECT_EQ(fd >= 0, c.error == 0);
        if (c.error != 0) {
            EXPECT_EQ(error, c.error);
        }
        EXPECT_EQ(FileExists(c.path), c.error == 0);
        std::string content = "left over";
        int readError = 0;
        EXPECT_EQ(ReadWholeFile(c.path, content, readError), c.error == 0);
        if (c.error != 0) {
            EXPECT_EQ(readError, c.error);
        }
    }
}

TEST(OpenRegularFile, FollowsASymbolicLinkToARegularFileOnly) {
    TempFolder temp;
    HangGuard guard;
    std::filesystem::create_symlink(temp.Write("file.txt", "text"), temp.path() / "to-file");
    // The link itself is neither a regular file nor a FIFO, so the outcome shows that the target's
    // type is what counts.
    std::filesystem::create_symlink(MakeFifo(temp.folder() + "fifo"), temp.path() / "to-fifo");
    std::string content;
    int error = 0;
    EXPECT_TRUE(ReadWholeFile(temp.folder() + "to-file", content, error));
    EXPECT_EQ(content, "text");
    EXPECT_FALSE(ReadWholeFile(temp.folder() + "to-fifo", content, error));
    EXPECT_EQ(error, EINVAL);
}

}  // namespace
}  // namespace quillpress
