/*
 * Mount points are turned into a list of roots, and that list decides which drive a folder belongs
 * to and which folder a drive shows. The functions take the mount table or the roots as arguments,
 * so the tests pass fixed text and do not depend on the machine's real mounts.
 */
#include "platform/Drives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillpress {
namespace {

TEST(Drives, MountTableGivesTheRootsThatCanHoldASite) {
    // The table mixes entries to keep with entries to drop. The octal escape \040 must come back
    // as a space, the repeated /mnt/data must appear once, and binfmt_misc is dropped although it
    // is mounted below /mnt. A line without enough fields is passed over.
    const std::string table =
        "/dev/sda1 / ext4 rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "tmpfs /dev/shm tmpfs rw 0 0\n"
        "/dev/sdb1 /media/usb\\040stick vfat rw 0 0\n"
        "/dev/sdc1 /mnt/data ext4 rw 0 0\n"
        "/dev/sdc1 /mnt/data ext4 rw 0 0\n"
        "binfmt_misc /mnt/binfmt binfmt_misc rw 0 0\n"
        "cut-short-line\n";
    EXPECT_EQ(MountedRootsFrom(table), (std::vector<std::string>{"/", "/media/usb stick", "/mnt/data"}));
    // Even an empty table yields "/", so callers have a root to fall back on.
    EXPECT_EQ(MountedRootsFrom(""), std::vector<std::string>{"/"});
}

TEST(Drives, TheDeepestRootHoldingTheFolderOwnsIt) {
    const std::vector<std::string> roots{"/", "/mnt", "/mnt/data", "/srv/"};
    struct Case {
        const char* why;
        std::string folder, owner;
    };
    const Case cases[] = {
        {"below nested mounts, the deeper one", "/mnt/data/site/", "/mnt/data"},
        {"below the outer mount only", "/mnt/other/", "/mnt"},
        {"a sibling sharing the leading letters is not inside", "/mnt/database/", "/mnt"},
        {"the mount point itself", "/mnt/data/", "/mnt/data"},
        {"a root written with its final slash", "/srv/www/", "/srv/"},
        {"no other root holds it", "/home/user/", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(OwningRoot(roots, c.folder), c.owner);
    }
    // The same roots listed deepest first.
    EXPECT_EQ(OwningRoot({"/", "/mnt/data", "/mnt"}, "/mnt/data/site/"), "/mnt/data");
}

TEST(Drives, TheDriveListShowsTheWorkingFolderOnlyOnItsOwnDrive) {
    const std::vector<std::string> roots{"/", "/mnt", "/mnt/data"};
    EXPECT_EQ(FolderOnDrive(roots, "/mnt/data", "/mnt/data/site/"), "/mnt/data/site");
    // /mnt does contain the folder by name, but /mnt/data owns it, so the outer drive shows just
    // its own root.
    EXPECT_EQ(FolderOnDrive(roots, "/mnt", "/mnt/data/site/"), "/mnt");  // on the deeper drive
    EXPECT_EQ(FolderOnDrive(roots, "/", "/home/user/"), "/home/user");
    EXPECT_EQ(FolderOnDrive(roots, "/", "/"), "/");
    EXPECT_EQ(RootOfStoredDrive("C:"), "/");
    EXPECT_EQ(RootOfStoredDrive("c:"), "/");
    EXPECT_EQ(RootOfStoredDrive("/mnt/data"), "/mnt/data");
}

}  // namespace
}  // namespace quillpress
