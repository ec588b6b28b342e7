// A library's translation folder, built hidden beside its place and moved there whole.

#include "engine/StagedFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "support/TempFolder.h"

namespace quillpress::testing {
namespace {

namespace fs = std::filesystem;

// `cause` starts at -1, so a Make that hands back a held folder without setting it to 0 fails the
// check. The check is not fatal, because gtest's ASSERT macros cannot be used in a function that
// returns a value; tests that need the folder assert held() or TakeOver() themselves.
StagedFolder Made(const std::string& parent, const std::string& name) {
    int cause = -1;
    StagedFolder staged = StagedFolder::Make(parent, name, cause);
    EXPECT_EQ(cause == 0, staged.held());
    return staged;
}

// path() ends in a slash, so filename() on it alone would be empty: parent_path() drops the slash
// first, and ".../x/" gives "x".
std::string HiddenOf(const StagedFolder& staged) { return fs::path(staged.path()).parent_path().filename(); }

TEST(StagedFolder, IsBuiltHiddenAndTakesItsNameWholeOnlyWhileTheNameIsFree) {
    TempFolder root;
    std::string hidden;
    {
        // The staged folder lives in a block of its own, so that its destructor has run before the
        // listing after the block is checked.
        StagedFolder staged = Made(root.folder(), "kjv");
        ASSERT_TRUE(staged.held());
        hidden = HiddenOf(staged);
        EXPECT_TRUE(IsStagedFolderName(hidden)) << hidden;
        EXPECT_EQ(staged.path(), root.folder() + hidden + "/");
        EXPECT_EQ(FolderListing(root.path()), std::vector<std::string>{hidden}) << "the name stays free";
        // The second lock is tried from this same process, so the lock has to shut out other
        // holders within a process as well as between processes.
        EXPECT_TRUE(FolderLock::Take(staged.path()).busy()) << "held while it is built";
        // With no folder under the name TakeOver still succeeds, and replacing() stays false:
        // callers can call it without looking first.
        EXPECT_EQ(staged.TakeOver(), 0) << "nothing to take over";
        EXPECT_FALSE(staged.replacing());
        root.Write(hidden + "/index.html", "page");

        EXPECT_EQ(staged.PutInPlace(), 0);
        EXPECT_EQ(ReadFile(root.path() / "kjv" / "index.html"), "page");
    }
    EXPECT_EQ(FolderListing(root.path()), std::vector<std::string>{"kjv"}) << "kept once in place";

    // Make is called directly here because Made keeps the cause to itself. Starting from 0 proves
    // that ENOENT was set by the call.
    int cause = 0;
    EXPECT_FALSE(StagedFolder::Make(root.folder() + "missing/", "kjv", cause).held());
    EXPECT_EQ(cause, ENOENT);
}

// Whatever but a folder stands under the name is the user's: it is never followed, written
// through or removed, and the translation is not compiled there.
TEST(StagedFolder, ANameHoldingAnythingButAFolderIsRefusedAndLeftAsItIs) {
    TempFolder root;
    root.Write("outside/page.html", "outside");
    root.Write("file", "x");
    fs::create_symlink(root.path() / "outside", root.path() / "to-a-folder");
    // A check that follows links would find nothing behind this one and take the name to be free;
    // only a look at the name itself sees that it is taken.
    fs::create_symlink(root.path() / "missing", root.path() / "to-nothing");
    for (const std::string name : {"file", "to-a-folder", "to-nothing"}) {
        SCOPED_TRACE(name);
        {
            StagedFolder staged = Made(root.folder(), name);
            // Making the hidden folder works although the name is occupied. The refusal comes from
            // TakeOver, as ENOTDIR.
            ASSERT_TRUE(staged.held());
            EXPECT_EQ(staged.TakeOver(), ENOTDIR);
        }
        // Checked after the block, so this also shows that the refused hidden folder was removed.
        // The vectors are compared in order, so the names have to stand in the order of the
        // listing.
        EXPECT_EQ(FolderListing(root.path()),
                  (std::vector<std::string>{"file", "outside", "to-a-folder", "to-nothing"}));
        EXPECT_EQ(FolderListing(root.path() / "outside"), std::vector<std::string>{"page.html"});
    }
}

TEST(StagedFolder, ReplacesAFolderWholeInOneStepStartingFromItsFiles) {
    TempFolder root;
    root.Write("outside.txt", "kept");
    root.Write("kjv/index.html", "old index");
    root.Write("kjv/genesis_1.html", "unchanged");
    root.Write("kjv/extra/notes.txt", "the user's");
    root.Write("kjv/.quillpress-0123456789abcdef.tmp", "a killed compile's");
    fs::create_symlink(root.path() / "outside.txt", root.path() / "kjv" / "link");
    // Two unusual modes, different from each other, so that a mode carried over cannot be mistaken
    // for the default of a new folder.
    fs::permissions(root.path() / "kjv", fs::perms(0750));
    fs::permissions(root.path() / "kjv" / "extra", fs::perms(0705));
    struct stat unchanged;
    // Taken before the take-over, to be compared with the page's inode and time once the folder
    // has been replaced.
    ASSERT_EQ(::stat((root.path() / "kjv" / "genesis_1.html").c_str(), &unchanged), 0);
    {
        StagedFolder staged = Made(root.folder(), "kjv");
        ASSERT_EQ(staged.TakeOver(), 0);
        EXPECT_TRUE(staged.replacing());
        // From TakeOver on two folders are locked: the hidden one since it was made, and now the
        // old one too.
        EXPECT_TRUE(FolderLock::Take(root.folder() + "kjv").busy()) << "held as a compile holds its folder";
        const fs::path hidden = root.path() / HiddenOf(staged);
        // The old folder's files are here before anything is written, subfolder and link included;
        // only the temporary file is left behind.
        EXPECT_EQ(FolderListing(hidden),
                  (std::vector<std::string>{"extra", "genesis_1.html", "index.html", "link"}));
        // read_symlink throws on anything but a link, so a copy of the file it points to would
        // fail here too.
        EXPECT_EQ(fs::read_symlink(hidden / "link"), root.path() / "outside.txt") << "a link stays a link";
        // Pages are replaced as OutputFiles replaces them: a new file takes the name.
        fs::remove(hidden / "index.html");
        // The name has to be freed before this write. Files taken over are hard links that share
        // their inode with the old folder's, so writing through one would change the page still
        // being served from kjv.
        root.Write(HiddenOf(staged) + "/index.html", "new index");
        EXPECT_EQ(ReadFile(root.path() / "kjv" / "index.html"), "old index") << "unseen until put in place";

        EXPECT_EQ(staged.PutInPlace(), 0);
    }
    EXPECT_EQ(FolderListing(root.path()), (std::vector<std::string>{"kjv", "outside.txt"}))
        << "the old one went";
    EXPECT_EQ(ReadFile(root.path() / "kjv" / "index.html"), "new index");
    EXPECT_EQ(fs::status(root.path() / "kjv").permissions(), fs::perms(0750)) << "as the web server saw it";
    EXPECT_EQ(fs::status(root.path() / "kjv" / "extra").permissions(), fs::perms(0705));
    EXPECT_EQ(ReadFile(root.path() / "kjv" / "extra" / "notes.txt"), "the user's");
    EXPECT_FALSE(fs::exists(root.path() / "kjv" / ".quillpress-0123456789abcdef.tmp"));
    EXPECT_EQ(ReadFile(root.path() / "outside.txt"), "kept");
    struct stat after;
    ASSERT_EQ(::stat((root.path() / "kjv" / "genesis_1.html").c_str(), &after), 0);
    // The same inode means the page was linked, not copied. Both parts of the modification time
    // are compared below, as a difference of less than a second shows only in the nanoseconds.
    EXPECT_EQ(after.st_ino, unchanged.st_ino) << "an unchanged page keeps its inode";
    EXPECT_EQ(after.st_mtim.tv_nsec, unchanged.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, unchanged.st_mtim.tv_sec);
}

TEST(StagedFolder, AFolderNotPutInPlaceLeavesTheOldOneAsItWas) {
    TempFolder root;
    root.Write("kjv/index.html", "old index");
    {
        StagedFolder staged = Made(root.folder(), "kjv");
        ASSERT_EQ(staged.TakeOver(), 0);
        // Removing and rewriting names in the hidden folder must not reach the old one, whose
        // index.html is the same file until the name is given to a new one.
        fs::remove(root.path() / HiddenOf(staged) / "index.html");
        root.Write(HiddenOf(staged) + "/index.html", "half made");
        root.Write(HiddenOf(staged) + "/genesis_1.html", "half made");
    }
    EXPECT_EQ(FolderListing(root.path()), std::vector<std::string>{"kjv"});
    EXPECT_EQ(FolderListing(root.path() / "kjv"), std::vector<std::string>{"index.html"});
    EXPECT_EQ(ReadFile(root.path() / "kjv" / "index.html"), "old index");
    // The lock taken here is a temporary that ends with the statement, so the next Take can get
    // the folder.
    EXPECT_FALSE(FolderLock::Take(root.folder() + "kjv").busy()) << "let go";

    // Another compile holding the folder keeps it from being taken over.
    FolderLock other = FolderLock::Take(root.folder() + "kjv");
    StagedFolder staged = Made(root.folder(), "kjv");
    // A folder locked elsewhere gives EWOULDBLOCK at once instead of a wait. Make above still
    // succeeds, since only the take-over needs the old folder's lock.
    EXPECT_EQ(staged.TakeOver(), EWOULDBLOCK);
}

TEST(StagedFolder, ANameTakenMeanwhileKeepsWhatTookItAndTheHiddenFolderGoes) {
    TempFolder root;
    {
        StagedFolder staged = Made(root.folder(), "kjv");
        ASSERT_TRUE(staged.held());
        // The name is free at this moment, so there is nothing to replace. What appears under it
        // afterwards was never taken over and must not be overwritten.
        ASSERT_EQ(staged.TakeOver(), 0);
        root.Write(HiddenOf(staged) + "/index.html", "new");
        fs::create_directory(root.path() / "kjv");
        // A plain POSIX rename of a folder onto an empty folder succeeds and replaces it, so
        // PutInPlace needs more than that to refuse here.
        EXPECT_NE(staged.PutInPlace(), 0) << "not even an empty folder is replaced";
        root.Write("kjv/index.html", "another compile's");
    }
    EXPECT_EQ(FolderListing(root.path()), std::vector<std::string>{"kjv"});
    EXPECT_EQ(ReadFile(root.path() / "kjv" / "index.html"), "another compile's");

    // A folder taken over and then moved away for another: the other stays.
    {
        StagedFolder staged = Made(root.folder(), "kjv");
        ASSERT_EQ(staged.TakeOver(), 0);
        // The lock stays with the folder that was moved, while the name now leads to another one.
        // PutInPlace therefore has to tell whether the folder under the name is the one it took
        // over, and not just that a folder is there.
        fs::rename(root.path() / "kjv", root.path() / "moved");
        root.Write("kjv/index.html", "put there meanwhile");
        EXPECT_EQ(staged.PutInPlace(), EEXIST);
    }
    EXPECT_EQ(ReadFile(root.path() / "kjv" / "index.html"), "put there meanwhile");
    EXPECT_EQ(ReadFile(root.path() / "moved" / "index.html"), "another compile's");

    { StagedFolder dropped = Made(root.folder(), "web"); }
    EXPECT_EQ(FolderListing(root.path()), (std::vector<std::string>{"kjv", "moved"}))
        << "dropped unplaced, it goes";
}

TEST(StagedFolder, TheCleanUpRemovesOnlyFoldersNobodyHolds) {
    TempFolder root;
    // A killed run's folder, with a page and a link in it that must not be followed.
    const std::string dead = ".quillpress-0123456789abcdef.new";
    // The write makes the folder as a run that died would leave it: the right form of name, files
    // inside, and no lock on it.
    root.Write(dead + "/index.html", "half a translation");
    root.Write("outside.txt", "kept");
    fs::create_symlink(root.path() / "outside.txt", root.path() / dead / "link");
    // Names that are not the hidden folders'.
    root.Write(".quillpress-0123456789abcdef.tmp", "kept");
    // Right beginning and ending but 4 digits where a hidden folder's name has 16, so the clean-up
    // must pass it over. The file above has all 16 and differs in its ending.
    fs::create_directory(root.path() / ".quillpress-0123.new");
    fs::create_directory(root.path() / "kjv");

    StagedFolder alive = Made(root.folder(), "web");
    ASSERT_TRUE(alive.held());
    const std::string aliveName = fs::path(alive.path()).parent_path().filename();
    // The run alive here holds its folder; another process's clean-up must see it held too.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // The child leaves through _exit, so its copy of `alive` is never destroyed; that
        // destructor would remove the hidden folder the parent goes on to check.
        RemoveDeadStagedFolders(root.folder());
        ::_exit(0);
    }
    // If waitpid failed, the status would stay -1, which WIFEXITED does not take for a normal
    // exit, so the assertion below would still catch it.
    int status = -1;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));

    // Everything but the dead folder is expected to remain. The place of `aliveName` among the
    // names depends on its digits, hence the sort.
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
    root.Write("d/index.html", "an earlier compile's");
    int cause = -1;
    {
        // Batches of two over five positions: {a, b}, {unnamed, d} and {e}. The empty name keeps
        // its position, so the others are still taken by their own index.
        StagedFolders staged(root.folder(), {"a", "b", "", "d", "e"}, 2);
        EXPECT_EQ(HiddenFoldersIn(root), 0u) << "nothing made before it is asked for";

        // Asked for out of order, as threads may: the batches up to it are made, no more.
        StagedFolder third = staged.Take(2, cause);
        EXPECT_FALSE(third.held()) << "a translation without a name gets none";
        EXPECT_EQ(HiddenFoldersIn(root), 3u) << "a, b, and d of the third's batch";
        StagedFolder fourth = staged.Take(3, cause);
        EXPECT_TRUE(fourth.held()) << "a folder that is there is replaced whole too";
        // d was made along with position 2's batch, so this Take only hands it over and the count
        // stays at 3.
        EXPECT_EQ(HiddenFoldersIn(root), 3u);
        // d already stands in the root, so it has to be taken over before it can be put in place.
        // The names a, b and e are free and go in without this.
        ASSERT_EQ(fourth.TakeOver(), 0);
        EXPECT_EQ(fourth.PutInPlace(), 0);

        // 1 before 0 shows that the order within a batch does not matter; 4 has the last batch
        // made, which holds e alone.
        for (size_t position : {1u, 0u, 4u}) {
            StagedFolder folder = staged.Take(position, cause);
            ASSERT_TRUE(folder.held()) << position;
            EXPECT_EQ(cause, 0);
            EXPECT_EQ(folder.PutInPlace(), 0);
        }
        EXPECT_EQ(staged.Take(9, cause).held(), false) << "past the end";

        // Made and never taken, a batch's folders go with it.
        StagedFolders unused(root.folder(), {"f", "g", "h"}, 2);
        // This makes f and g but not h. The folder for f is a temporary, removed at the end of the
        // statement, which leaves g as the one hidden folder.
        EXPECT_TRUE(unused.Take(0, cause).held());
        EXPECT_EQ(HiddenFoldersIn(root), 1u) << "g waits to be taken";
    }
    EXPECT_EQ(FolderListing(root.path()), (std::vector<std::string>{"a", "b", "d", "e"}));
    // Nothing was written to d's hidden folder, so the page found here is the one TakeOver brought
    // along.
    EXPECT_EQ(ReadFile(root.path() / "d" / "index.html"), "an earlier compile's");
}

ino_t InodeOf(const fs::path& path) {
    // lstat gives a link's own inode, not its target's. A failure gives 0, so a file that is gone
    // does not compare equal to one whose inode was noted earlier.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The old folder's pages are compared where they are; it is linked over and replaced only once a
// page differs or a file goes, and until it is put in place it holds what it held.
TEST(StagedFiles, LinkTheOldFolderOnlyOnceAPageDiffersOrAFileGoes) {
    struct Case {
        const char* why;
        std::string b;       // what the compile writes as b.html
        bool removeA;        // and whether it removes a.html
        bool removeMissing;  // or a name the folder does not hold
        // Expected both of linked() before the folder is put in place and of a changed folder
        // inode afterwards.
        bool replaced;
    };
    const Case cases[] = {
        {"every page the same: nothing is linked, the folder stays itself", "B", false, false, false},
        {"a name the folder does not hold is removed from nothing", "B", false, true, false},
        {"a page that differs", "B2", false, false, true},
        {"a page that goes", "B", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempFolder root;
        root.Write("kjv/a.html", "A");
        root.Write("kjv/b.html", "B");
        const ino_t folder = InodeOf(root.path() / "kjv");
        const ino_t a = InodeOf(root.path() / "kjv" / "a.html");
        {
            StagedFolder staged = Made(root.folder(), "kjv");
            // The old folder is now marked for replacement, but its files are not yet linked into
            // the hidden one: replacing() is true while linked() is false.
            ASSERT_EQ(staged.TakeOverDeferred({}), 0);
            EXPECT_TRUE(staged.replacing());
            EXPECT_FALSE(staged.linked());
            PosixOutputFiles disk;
            disk.TreatAsUnpublished(staged.path());
            StagedFiles files(staged, disk);
            // Pages are written under the hidden folder's path, though they are compared with
            // those in kjv. This one is the same in every case, so it never causes the linking by
            // itself.
            files.Create(staged.path(), "a.html")->Commit("A");
            files.Create(staged.path(), "b.html")->Commit(c.b);
            if (c.removeA) {
                // In this case both pages matched, so nothing is linked until this call. It still
                // has to report that the file was there, and drop it from the new folder only.
                EXPECT_TRUE(files.Remove(staged.path(), "a.html"));
            }
            if (c.removeMissing) {
                // A name that is not there gives false and must not set off the linking.
                EXPECT_FALSE(files.Remove(staged.path(), "missing.html"));
            }
            EXPECT_EQ(staged.linked(), c.replaced);
            EXPECT_EQ(ReadFile(root.path() / "kjv" / "b.html"), "B") << "the old folder as it was";
            EXPECT_TRUE(fs::exists(root.path() / "kjv" / "a.html"));
            // Success is expected in the unlinked cases too. There the old folder stays under its
            // name, with its inode, and the hidden one is simply removed.
            EXPECT_EQ(staged.PutInPlace(), 0);
        }
        EXPECT_EQ(FolderListing(root.path()), std::vector<std::string>{"kjv"}) << "no hidden folder left";
        EXPECT_EQ(InodeOf(root.path() / "kjv") != folder, c.replaced);
        EXPECT_EQ(ReadFile(root.path() / "kjv" / "b.html"), c.b);
        EXPECT_EQ(fs::exists(root.path() / "kjv" / "a.html"), !c.removeA);
        if (!c.removeA) {
            // This holds either way: the page was never touched, or it came into the new folder as
            // a hard link.
            EXPECT_EQ(InodeOf(root.path() / "kjv" / "a.html"), a) << "an unchanged page is kept";
        }
    }
}

// Whatever linking later could not give as linking now would, or a file the compile reads from
// its folder itself, has the old folder linked at once.
TEST(StagedFolder, LinksAtOnceAnOldFolderHoldingMoreThanPlainFilesToCompare) {
    const std::vector<std::pair<const char*, std::function<void(const TempFolder&)>>> cases = {
        {"a folder", [](const TempFolder& root) { root.Write("kjv/search/index.js", "x"); }},
        {"a link",
         [](const TempFolder& root) { fs::create_symlink("a.html", root.path() / "kjv" / "l.html"); }},
        {"a file the compile reads itself",
         [](const TempFolder& root) { root.Write("kjv/search.html", "x"); }},
        {"a temporary file, left out of the new folder",
         [](const TempFolder& root) { root.Write("kjv/.quillpress-0123456789abcdef.tmp", "x"); }},
    };
    for (const auto& [why, add] : cases) {
        SCOPED_TRACE(why);
        TempFolder root;
        root.Write("kjv/a.html", "A");
        // The extra entry has to be there before the take-over, which decides by the old folder's
        // contents whether linking can wait.
        add(root);
        StagedFolder staged = Made(root.folder(), "kjv");
        // search.html is named in every case but exists in one. There it is a plain file like
        // a.html, and only its place in this list has the folder linked at once.
        ASSERT_EQ(staged.TakeOverDeferred({"search.html"}), 0);
        EXPECT_TRUE(staged.linked());
        EXPECT_TRUE(fs::exists(fs::path(staged.path()) / "a.html"));
    }
}

}  // namespace
}  // namespace quillpress::testing
