// Pages put in place behind the compile: whatever order the threads finish writing in, the
// folder ends as if the pages had been put in place one by one, up to the first that failed.

#include "engine/PagePlacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "errors/Failure.h"

namespace quillpress {
namespace {

// Pages that record the order they are put in place in; a page may take a while to write and
// may fail in either step.
struct Folder {
    std::mutex mutex;
    std::vector<int> placed;
    std::set<int> failWrite;
    std::set<int> failPlace;
    std::set<int> slowWrite;  // written only after a pause, so later pages finish first
};

class RecordedPage : public OutputFile {
public:
    RecordedPage(Folder& folder, int page) : m_folder(folder), m_page(page) {}
    void Write(std::string_view content) override {
        EXPECT_EQ(content, "page " + std::to_string(m_page));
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

// Hands over `pages` pages, stopping at the first that Place refuses; how many were taken.
int HandOver(PagePlacer& placer, Folder& folder, int pages) {
    for (int page = 0; page < pages; ++page) {
        try {
            placer.Place(std::make_unique<RecordedPage>(folder, page), "page " + std::to_string(page));
        } catch (const Failure&) {
            return page;
        }
    }
    return pages;
}

std::vector<int> Upto(int end) {
    std::vector<int> pages;
    for (int page = 0; page < end; ++page) pages.push_back(page);
    return pages;
}

class PagePlacerThreads : public ::testing::TestWithParam<unsigned> {};

TEST_P(PagePlacerThreads, PutsEveryPageInPlaceInTheOrderHandedOver) {
    Folder folder;
    folder.slowWrite = {0, 7, 150};
    PagePlacer placer(GetParam());
    EXPECT_EQ(HandOver(placer, folder, 300), 300);
    EXPECT_FALSE(placer.Wait());
    EXPECT_EQ(folder.placed, Upto(300));
}

struct FailureCase {
    const char* what;
    std::set<int> failWrite, failPlace, slowWrite;
    int firstFailed;
    int number;
};

TEST_P(PagePlacerThreads, StopsAtTheFirstFailureInPageOrder) {
    const FailureCase cases[] = {
        {"a page cannot be written", {40}, {}, {}, 40, FailureNumber::DiskFull},
        {"a page cannot be put in place", {}, {40}, {}, 40, FailureNumber::PermissionDenied},
        {"the first page fails", {0}, {}, {}, 0, FailureNumber::DiskFull},
        // The later failure is met first by the threads; the earlier page's is the one reported.
        {"a later page fails before an earlier one", {41}, {40}, {40}, 40, FailureNumber::PermissionDenied},
        {"a failing page is slow, the next fails at once", {40, 41}, {}, {40}, 40, FailureNumber::DiskFull},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        folder.failWrite = c.failWrite;
        folder.failPlace = c.failPlace;
        folder.slowWrite = c.slowWrite;
        PagePlacer placer(GetParam());
        const int taken = HandOver(placer, folder, 200);
        EXPECT_GE(taken, c.firstFailed);
        EXPECT_LT(taken, 200) << "a failure stops the pages being taken";
        const auto failed = placer.Wait();
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->page, static_cast<size_t>(c.firstFailed));
        EXPECT_EQ(failed->failure.number(), c.number);
        EXPECT_EQ(folder.placed, Upto(c.firstFailed)) << "every page before it, none after";
        EXPECT_THROW(placer.Place(std::make_unique<RecordedPage>(folder, 999), "page 999"), Failure);
    }
}

INSTANTIATE_TEST_SUITE_P(OnTheCallingThreadAndOnSeveral, PagePlacerThreads, ::testing::Values(0u, 1u, 3u));

}  // namespace
}  // namespace quillpress
