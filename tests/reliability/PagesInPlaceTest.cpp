// Pages reach the output folder whole: a folder that a web server may be serving never holds
// half a page under a page's name, planted symbolic links are replaced and never followed, and a
// compile that fails drops the page it was writing and keeps the earlier file of that name.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "errors/Failure.h"
#include "reliability/ReliabilityFixture.h"

namespace quillpress::reliability {
namespace {

const Shape TranslationShape = {{2, 1}, {3}, {1, 1, 2}};

using PagesInPlace = SiteTest;

// The pages of a successful compile of `choices`, compiled into a folder of their own.
std::map<std::string, std::string> ReferencePages(const CompileOptions& choices,
                                                  const std::string& indexFile) {
    testing::TempFolder folder;
    CompileOptions o = choices;
    o.OutputPathText = o.OutputFolder = folder.folder();
    RecordingUserInterface ui;
    ErrorReporter reporter{ui, ReportContext{}};
    HarnessFrontEnd frontEnd(o, indexFile, ui, reporter);
    PosixOutputFiles files;
    EXPECT_EQ(RunCompile(frontEnd, ui, reporter, files).outcome, CompileOutcome::Completed);
    return Files(folder.path());
}

TEST_F(PagesInPlace, AFailedCreationLeavesEveryPageOldOrWhole) {
    CompileOptions choices = Translation(TranslationShape);
    choices.UseStyleSheet = true;
    const auto fresh = ReferencePages(choices, indexFile);
    CompileOptions previous = choices;
    previous.BibleName = previous.BibleSelText = "Previous";
    const auto old = ReferencePages(previous, indexFile);
    ASSERT_EQ(fresh.size(), PageNamesOf(TranslationShape).size() + 2);  // the index page and default.css

    // default.css, six chapter pages, the index page: a failure before each creation in turn.
    for (int failOn = 1; failOn <= static_cast<int>(fresh.size()); ++failOn) {
        SCOPED_TRACE("creation " + std::to_string(failOn) + " fails");
        fs::remove_all(output);
        fs::create_directories(output);
        for (const auto& [name, content] : old) temp.Write("sentinel/out/" + name, content);
        ui = RecordingUserInterface{};
        SeamOutputFiles files;
        files.beforeCreate = [&](int n) {
            if (n == failOn) throw Failure(FailureNumber::PermissionDenied);
        };

        EXPECT_EQ(Compile(choices, files).outcome, CompileOutcome::Failed);
        ASSERT_EQ(ui.reports.size(), 1u);
        EXPECT_EQ(RecordingUserInterface::ReportLabel(ui.reports[0]), "cmdCompile_Click");
        EXPECT_EQ(ErrorNumber(ui.reports[0]), FailureNumber::PermissionDenied);
        const auto now = Files(output);
        EXPECT_EQ(now.size(), old.size()) << "no temporary file stays behind";
        for (const auto& [name, content] : now) {
            SCOPED_TRACE(name);
            const bool before =
                std::find(files.created.begin(), files.created.end(), name) != files.created.end();
            // What was put in place before the failure is new and whole; the rest is untouched.
            EXPECT_EQ(content, before ? fresh.at(name) : old.at(name));
        }
    }
}

TEST_F(PagesInPlace, AReaderOfTheFolderNeverSeesHalfAPage) {
    // Large enough pages that a write in pieces would be caught; the reader tries all along.
    const Shape shape = {std::vector<int>(40, 60)};
    const CompileOptions choices = Translation(shape, std::string(200, '.'));
    const std::vector<std::string> names = PageNamesOf(shape);
    std::atomic<bool> done{false};
    std::atomic<int> seen{0}, torn{0};
    std::thread reader([&] {
        while (!done) {
            for (const auto& name : names) {
                const std::string content = ReadFile(output / name);
                if (content.empty()) continue;  // not there yet (or between removal and rename)
                ++seen;
                if (!content.ends_with(PageEnd) || content.rfind("<html>", 0) != 0) ++torn;
            }
        }
    });
    for (int round = 0; round < 3; ++round) EXPECT_EQ(Compile(choices).outcome, CompileOutcome::Completed);
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0) << "of " << seen << " pages read";
    EXPECT_GT(seen, 0);
}

TEST_F(PagesInPlace, PlantedLinksAreReplacedAndTheirTargetsUntouched) {
    CompileOptions choices = Translation(TranslationShape);
    choices.UseStyleSheet = true;
    const fs::path outsidePage = temp.Write("sentinel/page.html", "outside page\r\n");
    const fs::path outsideCss = temp.Write("sentinel/style.css", "outside css\r\n");
    fs::create_directories(sentinel / "folder");
    struct Plant {
        const char* why;
        std::string name;
        fs::path target;
    };
    const Plant plants[] = {
        {"a chapter page linked to a file outside", "book_1_1.html", outsidePage},
        {"the stylesheet copy linked to a file outside", "default.css", outsideCss},
        {"the index page linked to a file that does not exist yet", "index.html", sentinel / "ghost.html"},
        {"a chapter page linked to a folder outside", "book_2_1.html", sentinel / "folder"},
        {"a chapter page linked to itself", "book_3_1.html", output / "book_3_1.html"},
    };
    for (const auto& plant : plants) fs::create_symlink(plant.target, output / plant.name);
    const TreeSnapshot before = Outside();

    ASSERT_EQ(Compile(choices).outcome, CompileOutcome::Completed)
        << (ui.reports.empty() ? "" : ui.reports[0]);
    for (const auto& plant : plants) {
        SCOPED_TRACE(plant.why);
        EXPECT_FALSE(fs::is_symlink(output / plant.name));
        EXPECT_TRUE(fs::is_regular_file(output / plant.name));
    }
    EXPECT_TRUE(ReadFile(output / "book_1_1.html").ends_with(PageEnd));
    EXPECT_EQ(ReadFile(output / "default.css"), "body { color: black; }\r\n");
    EXPECT_EQ(Outside(), before) << "every link target outside stays as it was";
    EXPECT_FALSE(fs::exists(sentinel / "ghost.html"));
}

TEST_F(PagesInPlace, TheCleanUpRemovesALinkNotItsTarget) {
    CompileOptions choices = Translation(TranslationShape);
    choices.StartBook = 2;
    choices.StartBookName = choices.BookList[1];
    const fs::path outsidePage = temp.Write("sentinel/page.html", "outside page\r\n");
    // Book 1 has no chapter 3 in the text file, but the index says so: only the clean-up meets it.
    WriteHostFiles(TextOf(TranslationShape), IndexOf({{2, 1, 5}, {3}, {1, 1, 2}}));
    fs::create_symlink(outsidePage, output / "book_1_3.html");
    const TreeSnapshot before = Outside();

    const CompileResult result = Compile(choices);
    EXPECT_EQ(result.outcome, CompileOutcome::Completed);
    EXPECT_EQ(result.pagesRemoved, 3);
    EXPECT_FALSE(fs::exists(fs::symlink_status(output / "book_1_3.html")));
    EXPECT_EQ(Outside(), before);
}

TEST_F(PagesInPlace, AFailedCompileDropsThePageItWasWritingAndKeepsTheEarlierOne) {
    // Chapter 2 of book 2 breaks off in its second verse; everything before it is whole. The
    // folder holds an earlier compile's site, whose pages differ from this compile's.
    const Shape shape = {{2, 1}, {3, 3}};
    const CompileOptions choices = Translation(shape);
    const auto whole = ReferencePages(choices, indexFile);
    CompileOptions previous = choices;
    previous.BibleName = previous.BibleSelText = "Previous";
    const auto old = ReferencePages(previous, indexFile);
    for (const auto& [name, content] : old) temp.Write("sentinel/out/" + name, content);
    std::string text = TextOf(shape);
    const size_t cut = text.find("x\t2\t2\t2\t");
    WriteHostFiles(text.substr(0, cut) + "x\t2\t2", IndexOf(shape));

    EXPECT_EQ(Compile(choices).outcome, CompileOutcome::Failed);
    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_EQ(RecordingUserInterface::ReportLabel(ui.reports[0]), "cmdCompile_Click");
    EXPECT_EQ(ExtraInfo(ui.reports[0]), "INDEX: index.html\r\nSL: index\r\nSR: html\r\nBook 2 2");

    const auto pages = Files(output);
    EXPECT_EQ(pages.size(), old.size()) << "no page more, none less, no temporary";
    for (const char* name : {"book_1_1.html", "book_1_2.html", "book_2_1.html"})
        EXPECT_EQ(pages.at(name), whole.at(name)) << name << ": finished before the failure";
    for (const char* name : {"book_2_2.html", "index.html"})
        EXPECT_EQ(pages.at(name), old.at(name)) << name << ": the earlier page, untouched";
}

// Inode, modification and change time of every name in a folder: what upload tools look at, and
// what any write or replacement changes.
std::map<std::string, std::string> Stamps(const fs::path& folder) {
    std::map<std::string, std::string> stamps;
    for (const auto& entry : fs::directory_iterator(folder)) {
        struct stat st;
        if (::lstat(entry.path().c_str(), &st) != 0) continue;
        stamps[entry.path().filename().string()] =
            std::to_string(st.st_ino) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
            std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ctim.tv_sec) + "." +
            std::to_string(st.st_ctim.tv_nsec);
    }
    return stamps;
}

TEST_F(PagesInPlace, AnUnchangedReCompileTouchesNothingAndOneChangedChapterOnlyItsPage) {
    CompileOptions choices = Translation(TranslationShape);
    choices.UseStyleSheet = true;
    ASSERT_EQ(Compile(choices).outcome, CompileOutcome::Completed);
    const auto pages = Files(output);
    const auto stamps = Stamps(output);
    // Time stamps must be able to tell a rewrite made now from the first compile's.
    ::usleep(20000);

    ui = RecordingUserInterface{};
    const CompileResult again = Compile(choices);
    EXPECT_EQ(again.outcome, CompileOutcome::Completed);
    EXPECT_EQ(again.pagesCreated, static_cast<int>(PageNamesOf(TranslationShape).size()) + 1)
        << "counted as created";
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text,
              "Compilation Complete!\r\n7 HTML pages created.\r\n0 pages removed\r\n"
              "Remaining pages 7");
    EXPECT_EQ(Stamps(output), stamps) << "no inode, modification or change time moved";

    // One verse of book 2 changes: only its chapter's page is replaced.
    std::string text = TextOf(TranslationShape);
    const std::string verse = "Verse 2:1:2";
    text.replace(text.find(verse), verse.size(), "Verse 2:1:2, amended");
    WriteHostFiles(text, IndexOf(TranslationShape));
    ASSERT_EQ(Compile(choices).outcome, CompileOutcome::Completed);
    const auto now = Stamps(output);
    ASSERT_EQ(now.size(), stamps.size());
    for (const auto& [name, stamp] : stamps)
        EXPECT_EQ(now.at(name) != stamp, name == "book_2_1.html") << name;
    EXPECT_NE(ReadFile(output / "book_2_1.html").find("amended"), std::string::npos);
    EXPECT_EQ(Files(output).size(), pages.size());
}

}  // namespace
}  // namespace quillpress::reliability
