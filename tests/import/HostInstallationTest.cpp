/*
 * Checks that an import changes a host folder completely or not at all. A HostInstallation is made
 * for a folder, with or without force, then given book names and Bibles, and Commit puts the
 * result in place; destroyed without Commit, it leaves nothing. The new installation is built in a
 * staging folder beside the host folder and then exchanged with it. An optional callback is told
 * of the steps "staged", "copied", "written" and "exchanged", which lets the tests kill an import
 * or write files at a chosen moment. The tests work on real folders, with threads and a child
 * process.
 */
#include "import/HostInstallation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "errors/Failure.h"
#include "import/ImportTestSupport.h"
#include "support/TempFolder.h"

namespace quillpress {
namespace {

using testing::ReadFile;
using testing::TreeOf;

// A Bible with a single verse, in the first chapter of the first book. The name serves as the
// abbreviation too, from which the files are named: SMALL gives SMALL.TXT and SMALL.TXT.INDEX.
ImportedBible SmallBible(const std::string& name, const std::string& verse) {
    ImportedBible bible;
    bible.moduleName = name;
    bible.abbreviation = name;
    bible.books[0].chapters = {{verse}};
    return bible;
}

// What most tests import. The verse "new" tells the imported text from the "old text" that some of
// them put there first.
void AddEverything(HostInstallation& installation) {
    installation.AddBookNames({"BOOKS.TXT", {{"Gen", "Genesis"}}});
    installation.AddBible(SmallBible("SMALL", "new"));
}

// Each test gets a temporary folder of its own. Hardly anything but the host folder is put
// directly into it, so counting its entries reveals a staging folder left behind.
class HostInstallationTest : public ::testing::Test {
protected:
    void Put(const std::string& relative, const std::string& content) { root.Write(relative, content); }
    std::string At(const std::string& relative) const { return (root.path() / relative).string(); }

    testing::TempFolder root;
};

TEST_F(HostInstallationTest, BuildsANewFolderWholeBesideItAndMovesItIn) {
    {
        // No force is needed, as nothing exists there yet. The missing parents a and a/b are made
        // as well.
        HostInstallation installation(At("a/b/host"), false);
        EXPECT_EQ(installation.hostFolder(), At("a/b/host") + "/");
        AddEverything(installation);
        EXPECT_FALSE(std::filesystem::exists(At("a/b/host")));  // nothing shows before the commit
        installation.Commit();
    }
    // Compares the whole tree under the root, so a leftover beside the host folder or its parents
    // would show up too.
    EXPECT_EQ(TreeOf(root.path()),
              (std::set<std::string>{"a", "a/b", "a/b/host", "a/b/host/Bible", "a/b/host/Bible/SMALL.TXT",
                                     "a/b/host/Index", "a/b/host/Index/SMALL.TXT.INDEX", "a/b/host/Sysdefs",
                                     "a/b/host/Sysdefs/BOOKS.TXT", "a/b/host/Sysdefs/Translations.txt"}));
    EXPECT_EQ(ReadFile(At("a/b/host/Sysdefs/Translations.txt")), "1,0,\"SMALL\",\"SMALL\"\r\n");
}

// Two imports side by side under a parent that neither finds: whichever makes it second must
// take it as made, not fail.
TEST_F(HostInstallationTest, TwoImportsUnderOneNewParentBothSucceed) {
    // Whether the two threads meet while making the parents is a matter of timing, so the attempt
    // is repeated, each round under a parent that does not exist yet.
    for (int round = 0; round < 50; ++round) {
        const std::string parent = At("round" + std::to_string(round) + "/a/b");
        // Each thread writes only its own element, and both are read after the joins, so no lock
        // is needed.
        std::string failures[2];
        std::vector<std::thread> imports;
        for (int i = 0; i < 2; ++i)
            imports.emplace_back([&, i] {
                // An exception that leaves a thread's function ends the whole test program, so the
                // failure is kept as text and checked after the join.
                try {
                    HostInstallation installation(parent + "/host" + std::to_string(i), false);
                    AddEverything(installation);
                    installation.Commit();
                } catch (const Failure& failure) {
                    failures[i] = failure.description();
                }
            });
        for (auto& import : imports) import.join();
        ASSERT_EQ(failures[0] + failures[1], "") << "round " << round;
        EXPECT_TRUE(std::filesystem::exists(parent + "/host0/Bible/SMALL.TXT"));
        EXPECT_TRUE(std::filesystem::exists(parent + "/host1/Bible/SMALL.TXT"));
    }
}

TEST_F(HostInstallationTest, AnEmptyFolderNeedsNoForceAndKeepsItsPermissions) {
    namespace fs = std::filesystem;
    fs::create_directory(At("host"));
    // An unusual mode, 0750, so that permissions kept can be told from those a new folder would
    // normally get.
    fs::permissions(At("host"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    HostInstallation installation(At("host"), false);
    AddEverything(installation);
    installation.Commit();
    EXPECT_EQ(ReadFile(At("host/Bible/SMALL.TXT")), "1\t1\t1\t1\tnew\r\n");
    EXPECT_EQ(fs::status(At("host")).permissions(),
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // The installation object is still alive here, so Commit itself, not the destructor, must have
    // removed the staging folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.path()), {}), 1);
}

TEST_F(HostInstallationTest, AnImportThatDoesNotFinishLeavesNothing) {
    {
        // The block ends without Commit. The destructor must remove the staging folder and also
        // the parents a and a/b made for it.
        HostInstallation installation(At("a/b/host"), false);
        AddEverything(installation);
    }
    EXPECT_TRUE(TreeOf(root.path()).empty());
}

TEST_F(HostInstallationTest, ImportsIntoAFolderAsTheHostNamesItsFiles) {
    // The files are there under other letter case, and the import must write to those names and
    // not add a second SMALL.TXT. Its catalogue record is found as "small": it keeps the number 4
    // and its spelling and takes only the new name. The Index folder does not exist, so it gets
    // the import's own spelling.
    Put("host/sysdefs/translations.TXT", "3,0,\"Old\",\"OLD\"\r\n4,0,\"Small\",\"small\"\r\n");
    Put("host/sysdefs/books.txt", "the host's own list");
    Put("host/bible/small.txt", "old text");
    Put("host/bible/OLD.TXT", "another translation");
    {
        HostInstallation installation(At("host"), true);
        AddEverything(installation);
        installation.Commit();
    }
    EXPECT_EQ(ReadFile(At("host/sysdefs/translations.TXT")),
              "3,0,\"Old\",\"OLD\"\r\n4,0,\"SMALL\",\"small\"\r\n");
    // A book list that is already there stays; the import's BOOKS.TXT does not replace it.
    EXPECT_EQ(ReadFile(At("host/sysdefs/books.txt")), "the host's own list");
    EXPECT_EQ(ReadFile(At("host/bible/small.txt")), "1\t1\t1\t1\tnew\r\n");
    EXPECT_EQ(ReadFile(At("host/bible/OLD.TXT")), "another translation");
    EXPECT_EQ(TreeOf(At("host")),
              (std::set<std::string>{"sysdefs", "sysdefs/translations.TXT", "sysdefs/books.txt", "bible",
                                     "bible/small.txt", "bible/OLD.TXT", "Index", "Index/SMALL.TXT.INDEX"}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.path()), {}), 1);
}

TEST_F(HostInstallationTest, AFileThatCannotBeWrittenLeavesTheInstallationAsItWas) {
    Put("host/Sysdefs/Translations.txt", "1,0,\"SMALL\",\"SMALL\"\r\n");
    Put("host/Bible/SMALL.TXT", "old text");
    // With a plain file in the folder's place, the index file cannot be written and the import
    // fails.
    Put("host/Index", "a file where the host keeps a folder");
    // Taken from the root, not from the host folder, so that a leftover staging folder would count
    // as a difference.
    const auto before = TreeOf(root.path());
    try {
        // Declared inside the try block, so the object is destroyed, and has cleaned up, before
        // the tree is compared.
        HostInstallation installation(At("host"), true);
        AddEverything(installation);
        installation.Commit();
        FAIL() << "the commit succeeded";
    } catch (const Failure& failure) {
        // The message must name the path under the host folder, which the user knows, and not the
        // one in the staging folder.
        EXPECT_NE(failure.description().find(At("host/Index")), std::string::npos) << failure.description();
    }
    EXPECT_EQ(TreeOf(root.path()), before);
    EXPECT_EQ(ReadFile(At("host/Bible/SMALL.TXT")), "old text");
    EXPECT_EQ(ReadFile(At("host/Sysdefs/Translations.txt")), "1,0,\"SMALL\",\"SMALL\"\r\n");
}

// Runs an import in a child process that kills itself with SIGKILL at `step`, as a user's
// kill at that instant would; returns whether it died so.
bool KilledAt(const std::string& host, std::string_view step) {
    pid_t child = ::fork();
    // The child must not return into the test runner. It swallows exceptions and leaves by _exit,
    // which skips the exit handlers and buffered output inherited from the parent. If it was not
    // killed, it ends with 0.
    if (child == 0) {
        try {
            HostInstallation installation(host, true, [&](std::string_view reached) {
                // SIGKILL cannot be caught, so no destructor runs and the staging folder stays, as
                // after a real kill.
                if (reached == step) ::raise(SIGKILL);
            });
            AddEverything(installation);
            installation.Commit();
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Only death by SIGKILL counts; a normal exit, after success or failure, gives false, and so
    // does another signal.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Each row kills an import at one step and looks at what a reader of the host folder finds
// then, and what the next import leaves.
TEST_F(HostInstallationTest, AnImportKilledAtAnyStepLeavesOneWholeInstallationAndTheNextCleansUp) {
    struct Case {
        const char* why;
        const char* step;
        const char* wantText;
    };
    // Up to "written" a reader still finds the old text, and from "exchanged" on the new one. No
    // step shows a mixture or a missing folder.
    const Case cases[] = {
        {"the staging folder is made: the old installation is all there is", "staged", "old text"},
        {"the old installation is copied: it still stands under its name", "copied", "old text"},
        {"every file is written: the exchange is still to come", "written", "old text"},
        {"the folders are exchanged: the new installation stands, the old waits to be removed", "exchanged",
         "1\t1\t1\t1\tnew\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The row before left the new text in place, so each row starts again from the old
        // installation.
        std::filesystem::remove_all(At("host"));
        Put("host/Sysdefs/Translations.txt", "1,0,\"SMALL\",\"SMALL\"\r\n");
        Put("host/Bible/SMALL.TXT", "old text");
        Put("host/Bible/OTHER.TXT", "kept");
        ASSERT_TRUE(KilledAt(At("host"), c.step));
        // The two entries are the host folder and the staging folder, which after the exchange
        // holds the old installation.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.path()), {}), 2)
            << "the killed import leaves its staging folder";
        EXPECT_EQ(ReadFile(At("host/Bible/SMALL.TXT")), c.wantText);
        EXPECT_EQ(ReadFile(At("host/Bible/OTHER.TXT")), "kept");
        EXPECT_TRUE(std::filesystem::exists(At("host/Sysdefs/Translations.txt")));
        {
            // Nothing is cleaned up by hand first: this import has to remove what the killed one
            // left as well as its own staging folder.
            HostInstallation next(At("host"), true);
            AddEverything(next);
            next.Commit();
        }
        EXPECT_EQ(ReadFile(At("host/Bible/SMALL.TXT")), "1\t1\t1\t1\tnew\r\n");
        EXPECT_EQ(ReadFile(At("host/Bible/OTHER.TXT")), "kept");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.path()), {}), 1)
            << "a leftover beside the host folder";
    }
}

// Imports started together into one folder, one by its name and one through a link to it,
// would each copy the old installation and the later exchange would drop the other's
// translation: they take turns, and the second adds to what the first left.
TEST_F(HostInstallationTest, ImportsIntoOneFolderAtOnceKeepEveryTranslation) {
    Put("host/Bible/OTHER.TXT", "kept");
    // The link's target is relative and is looked up from the folder that holds the link, so it
    // leads to the host folder beside it.
    std::filesystem::create_directory_symlink("host", At("link"));
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string failures[2];
        std::vector<std::thread> imports;
        for (int i = 0; i < 2; ++i)
            imports.emplace_back([&, i] {
                try {
                    HostInstallation installation(At(i == 0 ? "host" : "link"), true);
                    // A name of its own for each round and thread, such as T3_0 and T3_1, so that
                    // a lost import can be recognised in the catalogue.
                    installation.AddBible(
                        SmallBible("T" + std::to_string(round) + "_" + std::to_string(i), "v"));
                    installation.Commit();
                } catch (const Failure& failure) {
                    failures[i] = failure.description();
                }
            });
        for (auto& import : imports) import.join();
        ASSERT_EQ(failures[0] + failures[1], "");
        // Both names must be there once both threads are done. If the second had copied the folder
        // before the first's exchange, one would be missing.
        const std::string catalogue = ReadFile(At("host/Sysdefs/Translations.txt"));
        for (int i = 0; i < 2; ++i)
            EXPECT_NE(catalogue.find("T" + std::to_string(round) + "_" + std::to_string(i)),
                      std::string::npos)
                << catalogue;
    }
    EXPECT_EQ(ReadFile(At("host/Bible/OTHER.TXT")), "kept");
    // The two entries are the host folder and the link to it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.path()), {}), 2)
        << "a staging folder left beside the host folder";
}

TEST_F(HostInstallationTest, TheNewInstallationKeepsTheOldOnesFolderPermissionsAndLinks) {
    namespace fs = std::filesystem;
    Put("host/Bible/OTHER.TXT", "kept");
    Put("host/notes/mine.txt", "the user's");
    // A relative target, so the link still leads to the user's file after the folder around it has
    // been replaced.
    fs::create_symlink("notes/mine.txt", At("host/link-to-mine"));
    const auto groupOnly = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
    fs::permissions(At("host/Bible"), groupOnly);
    // The owner may not write into this folder. A copy that took over the mode before the contents
    // would keep an ordinary user from placing mine.txt in it.
    fs::permissions(At("host/notes"), fs::perms::owner_read | fs::perms::owner_exec);
    {
        HostInstallation installation(At("host"), true);
        AddEverything(installation);
        installation.Commit();
    }
    EXPECT_EQ(fs::status(At("host/Bible")).permissions(), groupOnly);
    EXPECT_EQ(fs::status(At("host/notes")).permissions(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(ReadFile(At("host/Bible/SMALL.TXT")), "1\t1\t1\t1\tnew\r\n");
    EXPECT_TRUE(fs::is_symlink(At("host/link-to-mine")));
    EXPECT_EQ(ReadFile(At("host/link-to-mine")), "the user's");
    // Write permission is given back, since without it the file inside could not be deleted
    // together with the temporary folder.
    fs::permissions(At("host/notes"), fs::perms::owner_all);
}

// 3 of 317 notes written every 5 ms while a --force import ran used to be deleted with the old
// copy of the folder.
TEST_F(HostInstallationTest, KeepsWhatOthersWriteIntoTheHostFolderWhileItImports) {
    namespace fs = std::filesystem;
    Put("host/Bible/OTHER.TXT", "kept");
    Put("host/notes/changed.txt", "before");
    Put("host/notes/replaced.txt", "before");
    {
        HostInstallation installation(At("host"), true, [&](std::string_view step) {
            // The copy is already taken, so these changes reach only the old folder and must be
            // carried over before that is removed. They cover a new file, a new folder, an append,
            // a replacement and a name that the import writes itself.
            if (step == "copied") {
                Put("host/notes/new.txt", "written after the copy");
                Put("host/new-folder/inside.txt", "in a folder made after the copy");
                std::ofstream(At("host/notes/changed.txt"), std::ios::app) << ", and after";
                // Replaces the file by renaming another over it, as many editors save: the name
                // stays, but it now belongs to a different file.
                Put("host/notes/replaced.tmp", "replaced after the copy");
                fs::rename(At("host/notes/replaced.tmp"), At("host/notes/replaced.txt"));
                Put("host/Bible/SMALL.TXT", "a name the import writes: the import's text wins");
            }
            // Later still, when the import's own files are complete, so a single look for changes
            // right after the copy would miss this one.
            if (step == "written") Put("host/notes/last.txt", "written just before the exchange");
        });
        AddEverything(installation);
        installation.Commit();
    }
    EXPECT_EQ(ReadFile(At("host/Bible/OTHER.TXT")), "kept");
    EXPECT_EQ(ReadFile(At("host/notes/new.txt")), "written after the copy");
    EXPECT_EQ(ReadFile(At("host/new-folder/inside.txt")), "in a folder made after the copy");
    EXPECT_EQ(ReadFile(At("host/notes/changed.txt")), "before, and after");
    EXPECT_EQ(ReadFile(At("host/notes/replaced.txt")), "replaced after the copy");
    EXPECT_EQ(ReadFile(At("host/notes/last.txt")), "written just before the exchange");
    EXPECT_EQ(ReadFile(At("host/Bible/SMALL.TXT")), "1\t1\t1\t1\tnew\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(root.path()), {}), 1) << "the old copy is gone";
}

// The same while notes are written all the time, as a note-taking program would.
TEST_F(HostInstallationTest, LosesNoNoteWrittenWhileImportsRun) {
    namespace fs = std::filesystem;
    Put("host/notes/first.txt", "0");
    // Both are shared between the two threads without a lock, hence atomic.
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::thread writer([&] {
        for (int n = 0; !stop && n < 100000; ++n) {
            // The stream is a temporary and is closed at the end of the statement, so a note is
            // complete on disk before `written` counts it.
            std::ofstream(At("host/notes/" + std::to_string(n) + ".txt")) << n;
            written = n + 1;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (int i = 0; i < 5; ++i) {
        HostInstallation installation(At("host"), true);
        AddEverything(installation);
        installation.Commit();
    }
    // The writer is stopped and joined before the count, so that `written` no longer changes while
    // the files are looked up.
    stop = true;
    writer.join();
    // Without a single note the check below would pass and prove nothing.
    ASSERT_GT(written.load(), 0);
    int missing = 0;
    for (int n = 0; n < written; ++n)
        missing += fs::exists(At("host/notes/" + std::to_string(n) + ".txt")) ? 0 : 1;
    EXPECT_EQ(missing, 0) << "of " << written;
}

// A root-run --force import used to give the user's host folder to root.
TEST_F(HostInstallationTest, ARootRunImportKeepsTheOwnersOfTheHostFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give files to others";
    namespace fs = std::filesystem;
    Put("host/notes/mine.txt", "the user's");
    // The numbers need no account on the system. They differ from the superuser's 0, so a file
    // left with the importing process's owner is noticed.
    constexpr uid_t user = 4242;
    constexpr gid_t group = 4343;
    for (const char* path : {"host", "host/notes", "host/notes/mine.txt"})
        ASSERT_EQ(::lchown(At(path).c_str(), user, group), 0) << path;
    {
        HostInstallation installation(At("host"), true);
        AddEverything(installation);
        installation.Commit();
    }
    // The first three existed before the import. The last three are made by it and must go to the
    // owner of the host folder all the same.
    for (const char* path : {"host", "host/notes", "host/notes/mine.txt", "host/Bible",
                             "host/Bible/SMALL.TXT", "host/Sysdefs/Translations.txt"}) {
        SCOPED_TRACE(path);
        struct stat st;
        // lstat looks at the entry itself and does not follow a link, to match the lchown above.
        ASSERT_EQ(::lstat(At(path).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, user);
        EXPECT_EQ(st.st_gid, group);
    }
}

TEST_F(HostInstallationTest, ReplacesWhatALinkedHostFolderPointsToAndKeepsTheLink) {
    namespace fs = std::filesystem;
    Put("real/Bible/OTHER.TXT", "kept");
    fs::create_directory_symlink(At("real"), At("link"));
    {
        HostInstallation installation(At("link"), true);
        // Gives the name that was asked for, with a slash added, and not the folder the link leads
        // to.
        EXPECT_EQ(installation.hostFolder(), At("link") + "/");
        AddEverything(installation);
        installation.Commit();
    }
    EXPECT_TRUE(fs::is_symlink(At("link")));
    EXPECT_EQ(ReadFile(At("real/Bible/SMALL.TXT")), "1\t1\t1\t1\tnew\r\n");
    EXPECT_EQ(ReadFile(At("real/Bible/OTHER.TXT")), "kept");
    // The real folder and the link, with no staging folder beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(root.path()), {}), 2);
}

TEST_F(HostInstallationTest, AForcedImportDoesNotTouchACatalogueItCannotRead) {
    // The record stops after three of the four fields that a catalogue record has.
    Put("host/Sysdefs/Translations.txt", "1,0,\"half a record\"");
    try {
        HostInstallation installation(At("host"), true);
        // Reached only if the constructor accepts the catalogue, so the file is read before
        // anything is added or committed.
        FAIL() << "the broken catalogue was accepted";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), FailureNumber::TypeMismatch);
        // The message names the file and adds the reader's own reason, so the user learns both
        // where and why it failed.
        EXPECT_EQ(failure.description(), "cannot read the host's catalogue " +
                                             At("host/Sysdefs/Translations.txt") +
                                             ": Input past end of file");
    }
    // The refusal comes before anything is left on disk: no Bible or Index folder and no staging
    // folder.
    EXPECT_EQ(TreeOf(root.path()),
              (std::set<std::string>{"host", "host/Sysdefs", "host/Sysdefs/Translations.txt"}));
}

}  // namespace
}  // namespace quillpress
