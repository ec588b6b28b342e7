// Chapter pages built, written and put in place on threads of their own: whatever order the
// threads finish in, the pages come back in the order handed over with what their building
// asked of the user, and the folder ends as if the pages had been put in place one by one, up to
// the first that failed in any way.

#include "engine/PageBuilders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "engine/CompileOptions.h"
#include "errors/Failure.h"

namespace quillpress {
namespace {

// Pages that record the order they are put in place in; a page may take a while to write and
// may fail in either step.
struct Folder {
    std::mutex mutex;
    std::vector<int> placed;
    std::set<int> failWrite, failPlace, slowWrite;
};

class RecordedPage : public OutputFile {
public:
    RecordedPage(Folder& folder, int page) : m_folder(folder), m_page(page) {}
    void Write(std::string_view content) override {
        EXPECT_EQ(content, "chapter " + std::to_string(m_page) + "\n" + "line\n");
        if (m_folder.slowWrite.contains(m_page)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (m_folder.failWrite.contains(m_page)) throw Failure(FailureNumber::DiskFull);
    }
    void PutInPlace() override {
        if (m_folder.failPlace.contains(m_page)) throw Failure(FailureNumber::PermissionDenied);
        std::lock_guard lock(m_folder.mutex);
        m_folder.placed.push_back(m_page);
    }

private:
    Folder& m_folder;
    int m_page;
};

// A page format of one line a chapter and one a verse, that reports on every page it is told to
// and fails to start the pages it is told to.
struct Format {
    std::set<int> reportOn, failStart;
};

class LineWriter : public PageWriting {
public:
    LineWriter(const Format& format, OutputFiles& files, UserInterface& ui)
        : m_format(format), m_files(files), m_ui(ui) {}
    void StartPage(std::string_view, int, int chapter, std::string_view, std::string_view) override {
        if (m_format.failStart.contains(chapter)) throw Failure(FailureNumber::SubscriptOutOfRange);
        m_file = m_files.Create("out/", std::to_string(chapter));
        if (m_format.reportOn.contains(chapter)) m_ui.ShowErrorReport("report " + std::to_string(chapter));
        m_text = "chapter " + std::to_string(chapter) + "\n";
    }
    void WriteVerse(std::string_view, std::string_view, std::string_view, std::string_view) override {
        m_text += "line\n";
    }
    void EndPage() override { std::exchange(m_file, nullptr)->Commit(m_text); }
    void BuildIndex(int, int, std::string_view, std::string_view) override {}
    void DropOpenPage() noexcept override { m_file.reset(); }

private:
    const Format& m_format;
    OutputFiles& m_files;
    UserInterface& m_ui;
    std::unique_ptr<OutputFile> m_file;
    std::string m_text;
};

CompileOptions OneBook() {
    CompileOptions options;
    options.BookShortNames[1] = "Gen";
    return options;
}

struct Outcome {
    std::vector<BuiltPage> pages;  // as taken back
    std::vector<int> placed;
};

// Hands over `count` pages (chapters 0 to count - 1 of one book), taking back what is done as
// it goes, as the compile does, then the rest.
Outcome BuildPages(unsigned threads, Folder& folder, const Format& format, int count,
                   const std::set<int>& createFails = {}, const std::set<int>& readingFails = {}) {
    const CompileOptions options = OneBook();
    const VerseCounts counts;
    PageBuilders builders(threads, options, counts, ReportContext{"/opt/quillpress", "support"},
                          [&format](OutputFiles& files, UserInterface& ui, ErrorReporter&) {
                              return std::make_unique<LineWriter>(format, files, ui);
                          });
    Outcome run;
    for (int page = 0; page < count; ++page) {
        PageJob job;
        job.start.bookName = "Genesis";
        job.start.bookNumber = 1;
        job.start.chapter = page;
        job.verses.Add(1, SplitVerseLine("x\t1\t1\t1\tIn the beginning"));
        if (readingFails.contains(page)) job.readingFailure = Failure(FailureNumber::TypeMismatch);
        if (createFails.contains(page))
            job.createFailure = Failure(FailureNumber::PathNotFound);
        else
            job.file = std::make_unique<RecordedPage>(folder, page);
        builders.Submit(std::move(job));
        builders.TakeDone(run.pages, builders.InFlight() >= PageBuilders::MostInFlight);
    }
    while (builders.InFlight() > 0) builders.TakeDone(run.pages, true);
    run.placed = folder.placed;
    return run;
}

std::vector<int> Upto(int end) {
    std::vector<int> pages;
    for (int page = 0; page < end; ++page) pages.push_back(page);
    return pages;
}

class PageBuildersThreads : public ::testing::TestWithParam<unsigned> {};

TEST_P(PageBuildersThreads, GivesEveryPageBackInOrderWithWhatItAskedAndPutsItInPlaceInOrder) {
    Folder folder;
    folder.slowWrite = {0, 7, 150};
    Format format;
    format.reportOn = {3, 150};
    const Outcome run = BuildPages(GetParam(), folder, format, 300);
    EXPECT_EQ(run.placed, Upto(300));
    ASSERT_EQ(run.pages.size(), 300u);
    for (int page = 0; page < 300; ++page) {
        const BuiltPage& built = run.pages[static_cast<size_t>(page)];
        EXPECT_EQ(built.job.start.chapter, page);
        EXPECT_TRUE(built.placed);
        // The file's making, then the report, as the writer asked.
        EXPECT_EQ(built.fileMadeAfter, 0u);
        std::vector<std::string> steps;
        for (const BuiltPage::Step& step : built.steps) steps.push_back(step.text);
        std::vector<std::string> expected;
        if (format.reportOn.contains(page)) expected.push_back("report " + std::to_string(page));
        EXPECT_EQ(steps, expected) << page;
    }
}

TEST_P(PageBuildersThreads, PutsNothingInPlaceFromTheFirstPageThatFailsInAnyWay) {
    struct Case {
        const char* what;
        std::set<int> failWrite, failPlace, slowWrite, failStart, createFails, readingFails;
        const char* failure;  // of page 40: "write", "place", "build", "create" or "reading"
    };
    const Case cases[] = {
        {"a page cannot be written", {40}, {}, {}, {}, {}, {}, "write"},
        {"a page cannot be put in place", {}, {40}, {}, {}, {}, {}, "place"},
        {"a page cannot be built", {}, {}, {}, {40}, {}, {}, "build"},
        {"a page's file cannot be made", {}, {}, {}, {}, {40}, {}, "create"},
        {"the reading stopped inside a page", {}, {}, {}, {}, {}, {40}, "reading"},
        // The later failure is met first by the threads; the earlier page's comes back first.
        {"a later page fails before an earlier one", {41}, {40}, {40}, {}, {}, {}, "place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        folder.failWrite = c.failWrite;
        folder.failPlace = c.failPlace;
        folder.slowWrite = c.slowWrite;
        Format format;
        format.failStart = c.failStart;
        const Outcome run = BuildPages(GetParam(), folder, format, 200, c.createFails, c.readingFails);
        EXPECT_EQ(run.placed, Upto(40)) << "every page before it, none after";
        ASSERT_GT(run.pages.size(), 40u);
        const BuiltPage& failed = run.pages[40];
        EXPECT_FALSE(failed.placed);
        const std::string failure = c.failure;
        EXPECT_EQ(failed.placingFailure.has_value(), failure == "write" || failure == "place");
        EXPECT_EQ(failed.failure.has_value(), failure == "build");
        EXPECT_EQ(failed.job.createFailure.has_value(), failure == "create");
        EXPECT_EQ(failed.job.readingFailure.has_value(), failure == "reading");
        for (size_t page = 41; page < run.pages.size(); ++page) EXPECT_FALSE(run.pages[page].placed) << page;
    }
}

INSTANTIATE_TEST_SUITE_P(OnTheCallingThreadAndOnSeveral, PageBuildersThreads, ::testing::Values(0u, 1u, 3u));

}  // namespace
}  // namespace quillpress
