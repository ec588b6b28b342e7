// Compiles killed (SIGKILL, as a user's kill or a lost machine would end them) at random moments
// and just after each step of putting a page in place, over a folder holding an earlier site:
// every page name always holds a whole page, the earlier compile's or the killed one's, nothing
// but pages and temporary files is ever there, and the next compile leaves no temporary file.
// Bounded for CI: a site of 40 small pages, a few dozen kills, each a fraction of a second.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <thread>

#include "reliability/ReliabilityFixture.h"
#include "support/ReplaceWay.h"

namespace quillpress::reliability {
namespace {

using quillpress::testing::ReplaceWay;
using quillpress::testing::ReplaceWays;

// Five books of eight chapters, each page a few kilobytes.
const Shape TranslationShape(5, std::vector<int>(8, 12));

class Kills : public SiteTest {
protected:
    void SetUp() override {
        choices[0] = Translation(TranslationShape, std::string(100, '.'));
        choices[1] = choices[0];
        choices[1].BibleName = choices[1].BibleSelText = "Other";  // every page differs
        for (int version : {1, 0}) {
            fs::remove_all(output);
            fs::create_directories(output);
            ASSERT_EQ(Compile(choices[version]).outcome, CompileOutcome::Completed);
            pages[version] = Files(output);
        }
        ASSERT_EQ(pages[0].size(), PageNamesOf(TranslationShape).size() + 1);
    }

    // Compiles `version` in a child process that the hook kills, or the parent, `delay` after the
    // child wrote its first page (a negative delay: never). Returns true when the child was killed
    // before it could finish; `placing`, when given, gets the time from its first page to its end.
    bool KilledCompile(int version, const PlacingHook& hook, std::chrono::microseconds delay,
                       std::chrono::microseconds* placing = nullptr) {
        int started[2];
        if (::pipe(started) != 0) throw std::runtime_error("pipe");
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(started[0]);
            // Pages are put in place on two threads: only the first page written tells.
            std::atomic<bool> told{false};
            PosixOutputFiles files([&](PlacingStep step) {
                if (step == PlacingStep::Written && !told.exchange(true)) {
                    [[maybe_unused]] const auto wrote = ::write(started[1], "w", 1);
                }
                if (hook) hook(step);
            });
            ::_exit(Compile(choices[version], files).outcome == CompileOutcome::Completed ? 0 : 1);
        }
        ::close(started[1]);
        char byte;
        const bool wrote = ::read(started[0], &byte, 1) == 1;  // or the child ended without a page
        const auto firstPage = std::chrono::steady_clock::now();
        if (wrote && delay.count() >= 0) {
            std::this_thread::sleep_for(delay);
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(started[0]);
        if (placing)
            *placing = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - firstPage);
        EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
        return WIFSIGNALED(status);
    }

    // Every page name holds one version's whole page; besides them only temporary files.
    void ExpectEveryNameWhole() {
        const auto now = Files(output);
        for (const auto& [name, content] : pages[0]) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(now.contains(name)) << "a name without a page";
            EXPECT_TRUE(content == now.at(name) || pages[1].at(name) == now.at(name)) << "a page not whole";
        }
        for (const auto& entry : fs::directory_iterator(output)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(pages[0].contains(name) || IsTemporaryFileName(name)) << name;
        }
    }

    // A compile that runs to its end leaves exactly that version's pages.
    void ExpectACompleteCompileCleansUp(int version) {
        ASSERT_FALSE(KilledCompile(version, {}, std::chrono::microseconds(-1)));
        EXPECT_EQ(Files(output), pages[version]) << "no temporary file stays";
    }

    CompileOptions choices[2];
    std::map<std::string, std::string> pages[2];
};

TEST_F(Kills, AtEveryStepOfPuttingAPageInPlace) {
    const PlacingStep steps[] = {PlacingStep::Written, PlacingStep::Aside, PlacingStep::Exchanged,
                                 PlacingStep::Placed};
    int version = 0;
    for (const char* way : ReplaceWays) {
        ReplaceWay chosen(way);
        for (PlacingStep step : steps) {
            // The first page, one in the middle, and the last chapter's.
            for (int nth : {1, 17, 40}) {
                SCOPED_TRACE(std::string("way \"") + way + "\", step " +
                             std::to_string(static_cast<int>(step)) + ", page " + std::to_string(nth));
                std::atomic<int> seen{0};
                version = 1 - version;
                const bool killed = KilledCompile(
                    version,
                    [&](PlacingStep now) {
                        if (now == step && ++seen == nth) ::raise(SIGKILL);
                    },
                    std::chrono::microseconds(-1));
                // Not every way has every step; a compile that never met it ran to its end.
                if (killed) ExpectEveryNameWhole();
            }
        }
        ExpectACompleteCompileCleansUp(version);
    }
}

TEST_F(Kills, AtRandomMoments) {
    std::chrono::microseconds placing{0};
    ASSERT_FALSE(KilledCompile(1, {}, std::chrono::microseconds(-1), &placing));
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // While the pages are put in place, up to a little after a whole compile would have ended.
    std::uniform_int_distribution<long> moment(0, placing.count() * 5 / 4);
    int version = 1;
    for (const char* way : ReplaceWays) {
        ReplaceWay chosen(way);
        for (int run = 0; run < 20; ++run) {
            SCOPED_TRACE(std::string("way \"") + way + "\", run " + std::to_string(run));
            version = 1 - version;
            KilledCompile(version, {}, std::chrono::microseconds(moment(random)));
            ExpectEveryNameWhole();
        }
        ExpectACompleteCompileCleansUp(version);
    }
}

}  // namespace
}  // namespace quillpress::reliability
