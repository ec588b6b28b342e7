// Putting files in place in a folder a web server may be serving.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

#include "EngineFixture.h"
#include "engine/CleanUp.h"
#include "support/ReplaceWay.h"
#include "support/TempFolder.h"

namespace quillpress::testing {
namespace {

namespace fs = std::filesystem;

// What tells a file apart from one that replaced it or was written into: inode, size and times.
struct Identity {
    // Putting another file under the name gives a new inode, while writing into the old file keeps
    // the inode and moves the times, so both have to be compared.
    ino_t inode;
    off_t size;
    // The second time is the inode change time, which also moves on a rename or a mode change.
    // Ordinary calls can't set it back, so even a rewrite of the same bytes at the same size
    // shows.
    timespec modified, changed;
    bool operator==(const Identity& o) const {
        // Seconds alone would not do: a test plants and replaces a file well within one second, so
        // the nanoseconds have to match as well.
        return inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

// Uses lstat, so a symbolic link is identified as itself and not as its target. A missing path
// gives nullopt, and two nullopts compare equal, so a caller that expects "unchanged" must first
// make sure the file is there.
std::optional<Identity> IdentityOf(const fs::path& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return Identity{st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// The link's target lies outside the output folder and holds other text, so a write that followed
// the link would show up as a changed secret.txt.
TEST(OutputFiles, ReplacesAPlantedSymbolicLinkInsteadOfFollowingIt) {
    TempFolder root;
    root.Write("secret.txt", "secret");
    fs::create_directory(root.path() / "out");
    fs::create_symlink(root.path() / "secret.txt", root.path() / "out" / "genesis_1.html");
    PosixOutputFiles files;
    files.Create(root.folder() + "out/", "genesis_1.html")->Commit("page");
    EXPECT_EQ(ReadFile(root.path() / "secret.txt"), "secret");
    // Reading the page back can't settle this alone, because a read through a surviving link could
    // give "page" too.
    EXPECT_FALSE(fs::is_symlink(root.path() / "out" / "genesis_1.html"));
    EXPECT_EQ(ReadFile(root.path() / "out" / "genesis_1.html"), "page");
}

// The inner blocks matter: each file object is destroyed before the final listing, so that listing
// shows what is left after both a committed and a dropped file.
TEST(OutputFiles, NothingShowsUntilCommitAndNoTemporaryStays) {
    TempFolder out;
    out.Write("index.html", "old");
    PosixOutputFiles files;
    {
        auto file = files.Create(out.folder(), "index.html");
        EXPECT_EQ(ReadFile(out.path() / "index.html"), "old");
        file->Commit("new");
        // A file can be committed once. The later read of "new" shows that the refused second
        // commit changed nothing.
        EXPECT_THROW(file->Commit("again"), Failure);
    }
    { auto dropped = files.Create(out.folder(), "genesis_1.html"); }
    EXPECT_EQ(ReadFile(out.path() / "index.html"), "new");
    EXPECT_EQ(FolderListing(out.path()), std::vector<std::string>{"index.html"});
}

TEST(OutputFiles, PagesGetTheUsualPermissionsSoAServerCanReadThem) {
    TempFolder out;
    // The umask belongs to the whole process, so it is fixed for the commit and put back before
    // the ASSERT below, which may leave the test early. With 022, a file asked for with 0666 ends
    // as 0644.
    mode_t old = ::umask(022);
    PosixOutputFiles files;
    files.Create(out.folder(), "page.html")->Commit("x");
    ::umask(old);
    struct stat st;
    ASSERT_EQ(::stat((out.path() / "page.html").c_str(), &st), 0);
    // st_mode also carries the file type, hence the mask. A temporary left with the 0600 that
    // mkstemp gives would fail here.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(OutputFiles, RefusesNamesThatLeaveTheFolderAndAMissingFolder) {
    TempFolder out;
    PosixOutputFiles files;
    // The names cover the empty one, the two special folder entries and names with a slash. Create
    // refuses each with BadFileName, while Remove answers false without throwing.
    for (std::string name : {"", ".", "..", "a/b", "../x"}) {
        SCOPED_TRACE(name);
        try {
            files.Create(out.folder(), name);
            ADD_FAILURE() << "created";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), FailureNumber::BadFileName);
        }
        EXPECT_FALSE(files.Remove(out.folder(), name));
    }
    // An empty folder is refused even though the file name is a good one.
    EXPECT_THROW(files.Create("", "page.html"), Failure);
    files.Create(out.path().string(), "inside.html")->Commit("x");  // a folder without its final "/"
    EXPECT_EQ(ReadFile(out.path() / "inside.html"), "x");
    EXPECT_TRUE(files.Remove(out.path().string(), "inside.html"));
    EXPECT_THROW(files.Create(out.folder() + "missing/", "page.html"), Failure);
    // Empty because inside.html was removed again and none of the refused calls left anything
    // behind.
    EXPECT_TRUE(FolderListing(out.path()).empty());
}

TEST(OutputFiles, LeavesAFileHoldingExactlyTheBytesAloneAndReplacesEveryOtherKind) {
    const std::string page(5000, 'p');
    struct Case {
        // Each plant gets a fresh root in which "out" already exists. leftAlone says whether the
        // identity taken after planting must survive the commit.
        const char* why;
        std::function<void(TempFolder&)> plant;
        bool leftAlone;
    };
    // With a page of 5000 bytes, the shorter file has 4999 and the longer 5001. The changed one
    // has 4000 + 1 + 999 = 5000, so its size matches and the contents have to be compared to tell
    // it apart.
    const Case cases[] = {
        {"the same bytes: same inode, same times, nothing written",
         [&](TempFolder& t) { t.Write("out/page.html", page); }, true},
        {"shorter: a prefix of the page", [&](TempFolder& t) { t.Write("out/page.html", page.substr(1)); },
         false},
        {"longer: the page and one more byte", [&](TempFolder& t) { t.Write("out/page.html", page + "p"); },
         false},
        {"the same size, one byte different",
         [&](TempFolder& t) { t.Write("out/page.html", page.substr(0, 4000) + "q" + page.substr(4001)); },
         false},
        {"empty", [&](TempFolder& t) { t.Write("out/page.html", ""); }, false},
        {"a link to a file with the same bytes: replaced, never followed",
         [&](TempFolder& t) {
             fs::create_symlink(t.Write("elsewhere.html", page), t.path() / "out/page.html");
         },
         false},
        {"a FIFO: replaced at once, never waited on",
         [&](TempFolder& t) { ASSERT_EQ(::mkfifo((t.path() / "out/page.html").c_str(), 0644), 0); }, false},
    };
    for (const char* way : ReplaceWays) {
        // Named so that it lives until the end of this pass, across all the cases below.
        ReplaceWay chosen(way);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.why) + ", way \"" + way + "\"");
            TempFolder root;
            fs::create_directory(root.path() / "out");
            // An ASSERT that fails inside a plant leaves that lambda alone, so the checks below
            // still run.
            c.plant(root);
            const auto before = IdentityOf(root.path() / "out/page.html");
            PosixOutputFiles files;
            // Opening a FIFO for reading normally blocks until a writer comes, so a commit that
            // opened it that way to compare bytes would hang here.
            files.Create(root.folder() + "out/", "page.html")->Commit(page);
            EXPECT_EQ(IdentityOf(root.path() / "out/page.html") == before, c.leftAlone);
            // symlink_status does not follow links, so a link to a regular file would not pass.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root.path() / "out/page.html")));
            EXPECT_EQ(ReadFile(root.path() / "out/page.html"), page);
            EXPECT_EQ(FolderListing(root.path() / "out"), std::vector<std::string>{"page.html"});
            // Just the link case plants this file. It checks that the link's target still holds
            // its bytes after the link was replaced.
            if (fs::exists(root.path() / "elsewhere.html")) {
                EXPECT_EQ(ReadFile(root.path() / "elsewhere.html"), page);
            }
        }
    }
}

TEST(OutputFiles, EveryStepOfAReplacementLeavesTheWholeOldOrTheWholeNewFile) {
    for (const char* way : ReplaceWays) {
        SCOPED_TRACE(std::string("way \"") + way + "\"");
        ReplaceWay chosen(way);
        TempFolder out;
        // The two texts differ in both letter and length, so an empty, cut-off or mixed file
        // equals neither.
        const std::string old(3000, 'o'), fresh(4000, 'n');
        out.Write("page.html", old);
        std::vector<PlacingStep> steps;
        // The callback reads the page by name during each reported step, as another process would
        // see it. It refers to out and steps, which are declared before files and so outlive it.
        PosixOutputFiles files([&](PlacingStep step) {
            steps.push_back(step);
            const std::string now = ReadFile(out.path() / "page.html");
            EXPECT_TRUE(now == old || now == fresh) << "at step " << static_cast<int>(step);
        });
        files.Create(out.folder(), "page.html")->Commit(fresh);
        EXPECT_EQ(ReadFile(out.path() / "page.html"), fresh);
        EXPECT_EQ(FolderListing(out.path()), std::vector<std::string>{"page.html"});
        // Without this, a callback that was never called would let the check inside it pass
        // unnoticed.
        EXPECT_FALSE(steps.empty());
        EXPECT_EQ(steps.back(), PlacingStep::Placed);
    }
}

// A file can't be renamed over a folder, so Commit has to fail and leave the folder's contents
// alone.
TEST(OutputFiles, AFolderUnderThePageNameStaysAndThePageFails) {
    for (const char* way : ReplaceWays) {
        SCOPED_TRACE(std::string("way \"") + way + "\"");
        ReplaceWay chosen(way);
        TempFolder out;
        out.Write("page.html/inside.txt", "kept");
        PosixOutputFiles files;
        auto file = files.Create(out.folder(), "page.html");
        EXPECT_THROW(file->Commit("page"), Failure);
        // Destroyed before the listing, so that the listing also shows whether a temporary
        // outlived the failed commit.
        file.reset();
        EXPECT_EQ(ReadFile(out.path() / "page.html" / "inside.txt"), "kept");
        EXPECT_EQ(FolderListing(out.path()), std::vector<std::string>{"page.html"});
    }
}

TEST(OutputFiles, ClaimLocksTheFolderItselfAcrossProcessesAndRemovesLeftovers) {
    TempFolder out;
    // Names like the temporary files' that are not theirs; in the listing's order.
    const std::vector<std::string> kept = {".quillpress-0123.tmp", ".quillpress-0123456789ABCDEF.tmp",
                                           "index.html", "quillpress-0123456789abcdef.tmp"};
    for (const auto& name : kept) out.Write(name, "kept");
    // The leftover has a leading dot and sixteen lowercase hex digits. The kept names each miss
    // one of these: four digits, uppercase letters or no dot.
    out.Write(".quillpress-0123456789abcdef.tmp", "a killed compile's page");
    PosixOutputFiles files;
    {
        FolderLock first = files.Claim(out.folder());
        EXPECT_TRUE(first.held());
        auto page = files.Create(out.folder(), "genesis_1.html");
        page->Write("in place");
        page->PutInPlace();
        // The lock has to conflict within one process too. A classic fcntl record lock would be
        // granted again here.
        EXPECT_TRUE(FolderLock::Take(out.folder()).busy()) << "a second claim in this process";
    }
    std::vector<std::string> left = kept;
    // The listing is sorted, so the new page comes after the two names that start with a dot and
    // before index.html.
    left.insert(left.begin() + 2, "genesis_1.html");
    EXPECT_EQ(FolderListing(out.path()), left) << "by the time the claim is dropped only the engine's own "
                                                  "temporary names have gone; nothing was added";
    {
        // Held as a claim holds it, without the thread a claim lists the folder on (which a fork
        // would copy unfinished).
        FolderLock held = FolderLock::Take(out.folder());
        // Empties the stdio buffers so that the child does not start with a copy of pending
        // output.
        std::fflush(nullptr);
        const pid_t child = ::fork();
        // The child reports through its exit code, 0 for busy. _exit keeps it from running the
        // destructors and exit handlers it copied from the parent, or the rest of the test.
        if (child == 0) ::_exit(PosixOutputFiles().Claim(out.folder()).busy() ? 0 : 1);
        // If fork or waitpid fails, the status stays -1, which does not count as a normal exit, so
        // the check fails.
        int status = -1;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a claim in another process";
    }
    EXPECT_TRUE(files.Claim(out.folder()).held()) << "free again once the first claim is dropped";
    // A missing folder gives a third outcome, neither busy nor held, so a caller can't take "not
    // busy" to mean that it has the lock.
    EXPECT_FALSE(FolderLock::Take(out.folder() + "missing/").busy());
    EXPECT_FALSE(FolderLock::Take(out.folder() + "missing/").held());
}

// A claimed folder is listed beside the compile, and names it did not hold are not looked up
// again; a file someone puts under such a name meanwhile must still be replaced whole.
TEST(OutputFiles, ANameTakenAfterTheFolderWasClaimedIsReplacedWholeAndAnOldSamePageLeftAlone) {
    for (const char* way : ReplaceWays) {
        SCOPED_TRACE(std::string("way \"") + way + "\"");
        ReplaceWay chosen(way);
        TempFolder out;
        out.Write("same.html", "same");
        // Taken before the claim, so any touch by the claim itself would show as well.
        const auto before = IdentityOf(out.path() / "same.html");
        PosixOutputFiles files;
        FolderLock lock = files.Claim(out.folder());
        // Long enough for the listing to be done here; the outcome must not depend on it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The three pages differ in when their name appears: late.html after the claim, same.html
        // before it and new.html not until its own commit.
        out.Write("late.html", "someone else's");
        files.Create(out.folder(), "late.html")->Commit("the page");
        files.Create(out.folder(), "same.html")->Commit("same");
        files.Create(out.folder(), "new.html")->Commit("new");
        EXPECT_EQ(ReadFile(out.path() / "late.html"), "the page");
        EXPECT_EQ(ReadFile(out.path() / "new.html"), "new");
        EXPECT_TRUE(IdentityOf(out.path() / "same.html") == before);
        EXPECT_EQ(FolderListing(out.path()),
                  (std::vector<std::string>{"late.html", "new.html", "same.html"}));
    }
}

TEST(OutputFiles, AnUnpublishedFolderGetsItsFilesUnderTheirNamesAndLosesTheDroppedOnes) {
    TempFolder out;
    PosixOutputFiles files;
    // Comes before the claim and the first Create, because both behave differently for such a
    // folder.
    files.TreatAsUnpublished(out.folder());
    // For an ordinary folder this lock would make the Claim below busy.
    FolderLock held = FolderLock::Take(out.folder());  // as the one who made it holds it
    EXPECT_FALSE(files.Claim(out.folder()).busy()) << "nothing to lock: its maker holds it";

    auto page = files.Create(out.folder(), "genesis_1.html");
    page->Write("page");
    EXPECT_EQ(ReadFile(out.path() / "genesis_1.html"), "page") << "written under its own name at once";
    page->PutInPlace();
    // Destroying a file that was put in place must not remove it, unlike the dropped ones below.
    page.reset();
    EXPECT_EQ(ReadFile(out.path() / "genesis_1.html"), "page");

    // Dropped after it was written, and a failed write (a second Write fails): nothing stays.
    files.Create(out.folder(), "genesis_2.html")->Write("dropped");
    {
        auto failed = files.Create(out.folder(), "genesis_3.html");
        failed->Write("first");
        // The first Write already put the file under its own name, so the failure has something to
        // clean up by the end of the block.
        EXPECT_THROW(failed->Write("again"), Failure);
    }
    EXPECT_EQ(FolderListing(out.path()), std::vector<std::string>{"genesis_1.html"});

    // A name written before (a page of the same name) is replaced the usual way, and one holding
    // exactly the bytes is left alone.
    const auto before = IdentityOf(out.path() / "genesis_1.html");
    files.Create(out.folder(), "genesis_1.html")->Commit("page");
    // The read above showed that the file exists, so this can't pass by comparing two missing
    // files.
    EXPECT_EQ(IdentityOf(out.path() / "genesis_1.html"), before);
    files.Create(out.folder(), "genesis_1.html")->Commit("a new page");
    EXPECT_EQ(ReadFile(out.path() / "genesis_1.html"), "a new page");

    // Another folder of the same files is not unpublished.
    TempFolder other;
    auto elsewhere = files.Create(other.folder(), "genesis_1.html");
    elsewhere->Write("page");
    // The file object is still alive here, so the listing falls between Write and its destruction.
    EXPECT_TRUE(FolderListing(other.path()).empty()) << "nothing shows before it is put in place";
}

TEST(CopyCSS, CopiesTheTemplateWithALineEndAndReplacesTheOldCopy) {
    struct Case {
        const char* why;
        std::string templateText;
    };
    const Case cases[] = {{"some rules", "body { color: navy; }"}, {"empty template", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Two folders, because the template and its copy have the same name.
        TempFolder program, out;
        program.Write("default.css", c.templateText);
        out.Write("default.css", "edited copy");
        CompileOptions options;
        options.ProgramFolder = program.path().string();
        options.OutputFolder = out.folder();
        PosixOutputFiles files;
        CopyCSS(options, files);
        // The line end is added to an empty template too, so that copy holds "\r\n" and is not
        // empty.
        EXPECT_EQ(ReadFile(out.path() / "default.css"), c.templateText + "\r\n");
    }
}

// The program folder stays empty. The empty listing at the end shows that the failure leaves no
// blank or partial default.css in the output folder.
TEST(CopyCSS, MissingTemplateIsFileNotFoundAndWritesNothing) {
    TempFolder program, out;
    CompileOptions options;
    options.ProgramFolder = program.path().string();
    options.OutputFolder = out.folder();
    PosixOutputFiles files;
    try {
        CopyCSS(options, files);
        ADD_FAILURE() << "copied";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), FailureNumber::FileNotFound);
    }
    EXPECT_TRUE(FolderListing(out.path()).empty());
}

}  // namespace
}  // namespace quillpress::testing
