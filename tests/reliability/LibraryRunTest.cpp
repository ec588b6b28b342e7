// A library run (compile --all-bibles) over a library compiled before, with one translation whose
// compile fails, killed at moments spread over the run or meeting a full disk: each translation's
// folder is always its old one or its new one, whole, the failing translation's old folder stays
// as it was, and the next run that completes leaves exactly the new library.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/CliFixture.h"
#include "engine/StagedFolder.h"

namespace quillpress::testing {
namespace {

namespace fs = std::filesystem;

using Contents = std::map<std::string, std::string>;

const std::vector<std::string> Folders = {"tiny", "failing", "second"};

// The files of `folder` below a library's contents.
Contents Below(const Contents& library, const std::string& folder) {
    Contents files;
    for (const auto& [path, content] : library)
        if (path.rfind(folder + "/", 0) == 0) files[path.substr(folder.size() + 1)] = content;
    return files;
}

class LibraryRun : public CliFixture {
protected:
    // TINY, "Failing" (TINY's text for now) and SECOND, compiled into `old`.
    void SetUp() override {
        CliFixture::SetUp();
        WriteHostFile("Sysdefs/Translations.txt",
                      "1,1,\"Tiny English, Revised\",TINY\r\n2,1,\"Failing\",FAILING\r\n"
                      "7,3,\"Second Sample\",SECOND\r\n");
        fs::copy_file(host / "Modules" / "Bible" / "TINY.TXT", host / "Modules" / "Bible" / "FAILING.TXT");
        fs::copy_file(host / "Index" / "TINY.TXT.INDEX", host / "Index" / "FAILING.TXT.INDEX");
        ASSERT_EQ(Run(Args("old", false)).status, 0);
        before = FolderContents(work / "old");
        ASSERT_EQ(Below(before, "failing").size(), 7u);
    }

    // The run into `output`; `changed` makes every page differ from the first run's.
    static std::vector<std::string> Args(const std::string& output, bool changed) {
        return {"compile", "--all-bibles", "--jobs",
                "2",       "--output",     output,
                "--root",  "index.html",   changed ? "--double-space" : "--no-double-space"};
    }

    // A copy of the library of the first run, as `name`.
    void CopyOld(const std::string& name) {
        fs::remove_all(work / name);
        fs::copy(work / "old", work / name, fs::copy_options::recursive);
    }

    // Each translation's folder in `library` holds its `old` files or its `now` ones, whole; the
    // failing one its old ones; nothing else is there but the top page and hidden folders.
    void ExpectWholeFolders(const fs::path& library, const Contents& now, int& hiddenLeft) {
        const Contents there = FolderContents(library);
        for (const std::string& folder : Folders) {
            SCOPED_TRACE(folder);
            const Contents files = Below(there, folder);
            if (folder == "failing") {
                EXPECT_EQ(files, Below(before, folder)) << "the failing translation's folder stays as it was";
            } else {
                EXPECT_TRUE(files == Below(before, folder) || files == Below(now, folder))
                    << "a translation shows whole, old or new";
            }
        }
        EXPECT_TRUE(there.at("index.html") == before.at("index.html") ||
                    there.at("index.html") == now.at("index.html"));
        for (const std::string& name : FolderListing(library)) {
            if (IsStagedFolderName(name)) {
                ++hiddenLeft;
                continue;
            }
            EXPECT_TRUE(name == "index.html" || name == "tiny" || name == "failing" || name == "second")
                << name;
        }
    }

    Contents before;
};

TEST_F(LibraryRun, KilledAnywhereItLeavesEachTranslationWholeAndTheFailingOneAsItWas) {
    WriteHostFile("Modules/Bible/FAILING.TXT",
                  "x\t1\t1\t1\tIn the beginning.\r\nx\t1\t2\t1\tText.\r\nbroken\r\n");
    CopyOld("reference");
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(Run(Args("reference", true)).status, 3);
    const auto whole = std::chrono::steady_clock::now() - started;
    const Contents now = FolderContents(work / "reference");
    ASSERT_NE(Below(now, "tiny"), Below(before, "tiny")) << "every page of the others changes";

    constexpr int kKills = 16;
    int killed = 0, hiddenLeft = 0;
    for (int i = 0; i < kKills; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        const std::string lib = "lib" + std::to_string(i);
        CopyOld(lib);
        const double seconds = std::chrono::duration<double>(whole).count() * (i + 1) / (kKills + 1);
        // In the foreground, timeout kills the program alone and waits until it is gone.
        const CliRun run =
            Run(Args(lib, true), "", "timeout --foreground -s KILL " + std::to_string(seconds));
        if (run.status != 3) ++killed;
        ExpectWholeFolders(work / lib, now, hiddenLeft);

        const CliRun next = Run(Args(lib, true));
        EXPECT_EQ(next.status, 3) << next.err;
        EXPECT_EQ(FolderContents(work / lib), now);
        EXPECT_EQ(FolderListing(work / lib), FolderListing(work / "reference")) << "no hidden folder stays";
    }
    EXPECT_GT(killed, 0);
    RecordProperty("hidden folders left by kills", hiddenLeft);
}

// A disk that fills up (files limited in size, SIGXFSZ ignored, as FaultsTest does it in-process)
// fails the translation whose page does not fit, with its real cause; the others complete.
TEST_F(LibraryRun, AFullDiskFailsOneTranslationWithItsCauseAndKeepsItsFolder) {
    std::string text;
    for (int verse = 1; verse <= 3; ++verse)
        text += "x\t1\t1\t" + std::to_string(verse) + "\t" + std::string(20000, 'a') + "\r\n";
    WriteHostFile("Modules/Bible/FAILING.TXT", text + "x\t1\t2\t1\tText.\r\n");
    CopyOld("lib");

    // 64 blocks of 512 bytes: every page of TINY and SECOND fits, not FAILING's first.
    const CliRun run = Run(Args("lib", true), "", "sh -c 'trap \"\" XFSZ; ulimit -f 64; exec \"$0\" \"$@\"'");

    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(run.err.find("Failing: Error Number : 61\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Failing: Description  : Disk full.\n"), std::string::npos) << run.err;
    EXPECT_NE(
        run.err.find("Failing: quillpress-cli: the translation did not compile completely; its folder " +
                     (work / "lib").string() + "/failing/ stays as it was\n"),
        std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("Failing: 0 pages created, 0 removed, 7 remaining; ended with status 3\n"),
              std::string::npos)
        << run.out;
    int hiddenLeft = 0;
    CopyOld("reference");
    ASSERT_EQ(Run(Args("reference", true)).status, 0) << "without the limit it completes";
    ExpectWholeFolders(work / "lib", FolderContents(work / "reference"), hiddenLeft);
    EXPECT_EQ(hiddenLeft, 0);
    EXPECT_EQ(Below(FolderContents(work / "lib"), "tiny"), Below(FolderContents(work / "reference"), "tiny"))
        << "the others completed";
}

// With descriptors for fewer translations than asked for, the run compiles fewer at once; none
// fails for want of them, and nothing is half made.
TEST_F(LibraryRun, TooFewDescriptorsForTheJobsAskedForCompileEveryTranslationWhole) {
    CopyOld("lib");
    std::vector<std::string> args = Args("lib", true);
    args[3] = "10000";

    const CliRun run = Run(args, "", "sh -c 'ulimit -n 12; exec \"$0\" \"$@\"'");

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    CopyOld("reference");
    ASSERT_EQ(Run(Args("reference", true)).status, 0);
    EXPECT_EQ(FolderContents(work / "lib"), FolderContents(work / "reference"));
    EXPECT_EQ(FolderListing(work / "lib"), FolderListing(work / "reference"));
}

}  // namespace
}  // namespace quillpress::testing
