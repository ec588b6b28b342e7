// A library's new translation folder, built hidden beside its place and moved there whole.

#include "engine/StagedFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "support/TempFolder.h"

namespace quillpress::testing {
namespace {

namespace fs = std::filesystem;

TEST(StagedFolder, IsBuiltHiddenAndTakesItsNameWholeOnlyWhileTheNameIsFree) {
    TempFolder root;
    std::string hidden;
    {
        StagedFolder staged = StagedFolder::Make(root.folder(), "kjv");
        ASSERT_TRUE(staged.held());
        hidden = fs::path(staged.path()).parent_path().filename();
        EXPECT_TRUE(IsStagedFolderName(hidden)) << hidden;
        EXPECT_EQ(staged.path(), root.folder() + hidden + "/");
        EXPECT_EQ(FolderListing(root.path()), std::vector<std::string>{hidden}) << "the name stays free";
        EXPECT_TRUE(FolderLock::Take(staged.path()).busy()) << "held while it is built";
        root.Write(hidden + "/index.html", "page");

        EXPECT_EQ(staged.PutInPlace(), 0);
        EXPECT_EQ(ReadFile(root.path() / "kjv" / "index.html"), "page");
    }
    EXPECT_EQ(FolderListing(root.path()), std::vector<std::string>{"kjv"}) << "kept once in place";

    // A name that holds anything is left to be written in place.
    EXPECT_FALSE(StagedFolder::Make(root.folder(), "kjv").held());
    root.Write("file", "x");
    EXPECT_FALSE(StagedFolder::Make(root.folder(), "file").held());
    fs::create_symlink(root.path() / "missing", root.path() / "link");
    EXPECT_FALSE(StagedFolder::Make(root.folder(), "link").held()) << "even a link to nothing";
    EXPECT_FALSE(StagedFolder::Make(root.folder() + "missing/", "kjv").held());
}

TEST(StagedFolder, ANameTakenMeanwhileKeepsWhatTookItAndTheHiddenFolderGoes) {
    TempFolder root;
    {
        StagedFolder staged = StagedFolder::Make(root.folder(), "kjv");
        ASSERT_TRUE(staged.held());
        root.Write(fs::path(staged.path()).parent_path().filename().string() + "/index.html", "new");
        fs::create_directory(root.path() / "kjv");
        EXPECT_NE(staged.PutInPlace(), 0) << "not even an empty folder is replaced";
        root.Write("kjv/index.html", "another compile's");
    }
    EXPECT_EQ(FolderListing(root.path()), std::vector<std::string>{"kjv"});
    EXPECT_EQ(ReadFile(root.path() / "kjv" / "index.html"), "another compile's");

    { StagedFolder dropped = StagedFolder::Make(root.folder(), "web"); }
    EXPECT_EQ(FolderListing(root.path()), std::vector<std::string>{"kjv"}) << "dropped unplaced, it goes";
}

TEST(StagedFolder, TheCleanUpRemovesOnlyFoldersNobodyHolds) {
    TempFolder root;
    // A killed run's folder, with a page and a link in it that must not be followed.
    const std::string dead = ".quillpress-0123456789abcdef.new";
    root.Write(dead + "/index.html", "half a translation");
    root.Write("outside.txt", "kept");
    fs::create_symlink(root.path() / "outside.txt", root.path() / dead / "link");
    // Names that are not the hidden folders'.
    root.Write(".quillpress-0123456789abcdef.tmp", "kept");
    fs::create_directory(root.path() / ".quillpress-0123.new");
    fs::create_directory(root.path() / "kjv");

    StagedFolder alive = StagedFolder::Make(root.folder(), "web");
    ASSERT_TRUE(alive.held());
    const std::string aliveName = fs::path(alive.path()).parent_path().filename();
    // The run alive here holds its folder; another process's clean-up must see it held too.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        RemoveDeadStagedFolders(root.folder());
        ::_exit(0);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));

    std::vector<std::string> want = {".quillpress-0123.new", ".quillpress-0123456789abcdef.tmp", aliveName,
                                     "kjv", "outside.txt"};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(FolderListing(root.path()), want);
    EXPECT_EQ(ReadFile(root.path() / "outside.txt"), "kept");
}

// The hidden folders in `root`, counted.
size_t HiddenFoldersIn(const TempFolder& root) {
    const std::vector<std::string> names = FolderListing(root.path());
    return static_cast<size_t>(std::count_if(names.begin(), names.end(), IsStagedFolderName));
}

TEST(StagedFolders, AreMadeABatchAtATimeAndEachGoesToItsOwnTranslation) {
    TempFolder root;
    fs::create_directory(root.path() / "d");  // there already: compiled in place
    {
        StagedFolders staged(root.folder(), {"a", "b", "", "d", "e"}, 2);
        EXPECT_EQ(HiddenFoldersIn(root), 0u) << "nothing made before it is asked for";

        // Asked for out of order, as threads may: the batches up to it are made, no more.
        StagedFolder third = staged.Take(2);
        EXPECT_FALSE(third.held()) << "a translation without a name gets none";
        EXPECT_EQ(HiddenFoldersIn(root), 2u) << "a and b; d's name is taken";
        StagedFolder fourth = staged.Take(3);
        EXPECT_FALSE(fourth.held());
        EXPECT_EQ(HiddenFoldersIn(root), 2u);

        for (size_t position : {1u, 0u, 4u}) {
            StagedFolder folder = staged.Take(position);
            ASSERT_TRUE(folder.held()) << position;
            EXPECT_EQ(folder.PutInPlace(), 0);
        }
        EXPECT_EQ(staged.Take(9).held(), false) << "past the end";

        // Made and never taken, a batch's folders go with it.
        StagedFolders unused(root.folder(), {"f", "g", "h"}, 2);
        EXPECT_TRUE(unused.Take(0).held());
        EXPECT_EQ(HiddenFoldersIn(root), 1u) << "g waits to be taken";
    }
    EXPECT_EQ(FolderListing(root.path()), (std::vector<std::string>{"a", "b", "d", "e"}));
}

}  // namespace
}  // namespace quillpress::testing
