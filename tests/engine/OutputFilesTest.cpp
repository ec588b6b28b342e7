// Putting files in place in a folder a web server may be serving.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "EngineFixture.h"
#include "engine/CleanUp.h"
#include "support/TempFolder.h"

namespace quillpress::testing {
namespace {

namespace fs = std::filesystem;

TEST(OutputFiles, ReplacesAPlantedSymbolicLinkInsteadOfFollowingIt) {
    TempFolder root;
    root.Write("secret.txt", "secret");
    fs::create_directory(root.path() / "out");
    fs::create_symlink(root.path() / "secret.txt", root.path() / "out" / "genesis_1.html");
    PosixOutputFiles files;
    files.Create(root.folder() + "out/", "genesis_1.html")->Commit("page");
    EXPECT_EQ(ReadFile(root.path() / "secret.txt"), "secret");
    EXPECT_FALSE(fs::is_symlink(root.path() / "out" / "genesis_1.html"));
    EXPECT_EQ(ReadFile(root.path() / "out" / "genesis_1.html"), "page");
}

TEST(OutputFiles, NothingShowsUntilCommitAndNoTemporaryStays) {
    TempFolder out;
    out.Write("index.html", "old");
    PosixOutputFiles files;
    {
        auto file = files.Create(out.folder(), "index.html");
        EXPECT_EQ(ReadFile(out.path() / "index.html"), "old");
        file->Commit("new");
        EXPECT_THROW(file->Commit("again"), Failure);
    }
    { auto dropped = files.Create(out.folder(), "genesis_1.html"); }
    EXPECT_EQ(ReadFile(out.path() / "index.html"), "new");
    EXPECT_EQ(FolderListing(out.path()), std::vector<std::string>{"index.html"});
}

TEST(OutputFiles, PagesGetTheUsualPermissionsSoAServerCanReadThem) {
    TempFolder out;
    mode_t old = ::umask(022);
    PosixOutputFiles files;
    files.Create(out.folder(), "page.html")->Commit("x");
    ::umask(old);
    struct stat st;
    ASSERT_EQ(::stat((out.path() / "page.html").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(OutputFiles, RefusesNamesThatLeaveTheFolderAndAMissingFolder) {
    TempFolder out;
    PosixOutputFiles files;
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
    EXPECT_THROW(files.Create("", "page.html"), Failure);
    files.Create(out.path().string(), "inside.html")->Commit("x");  // a folder without its final "/"
    EXPECT_EQ(ReadFile(out.path() / "inside.html"), "x");
    EXPECT_TRUE(files.Remove(out.path().string(), "inside.html"));
    EXPECT_THROW(files.Create(out.folder() + "missing/", "page.html"), Failure);
    EXPECT_TRUE(FolderListing(out.path()).empty());
}

TEST(CopyCSS, CopiesTheTemplateWithALineEndAndReplacesTheOldCopy) {
    struct Case {
        const char* why;
        std::string templateText;
    };
    const Case cases[] = {{"some rules", "body { color: navy; }"}, {"empty template", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempFolder program, out;
        program.Write("default.css", c.templateText);
        out.Write("default.css", "edited copy");
        CompileOptions options;
        options.ProgramFolder = program.path().string();
        options.OutputFolder = out.folder();
        PosixOutputFiles files;
        CopyCSS(options, files);
        EXPECT_EQ(ReadFile(out.path() / "default.css"), c.templateText + "\r\n");
    }
}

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
