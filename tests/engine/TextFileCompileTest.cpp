// Compiles of text files that are hard to read: lines longer than a block, anything but a
// regular file in its place, and a line too long for the memory there is.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "EngineFixture.h"
#include "support/NonRegularFiles.h"
#include "support/TempFolder.h"

namespace quillpress::testing {
namespace {

namespace fs = std::filesystem;

struct TextFileCompile : DriverSetup {
    std::string ReportOf(int number) const {
        return ReportText(context, number, StandardDescription(number), "cmdCompile_Click",
                          "INDEX: index.html\r\nSL: index\r\nSR: html\r\nGenesis 1");
    }
};

// A 66,000-byte verse used to swallow the chapters after it into Genesis 1.
TEST(TextFileCompile, VersesLongerThanABlockKeepEveryChapterOnItsPage) {
    for (size_t length : {size_t{66000}, size_t{70000}, size_t{300000}}) {
        SCOPED_TRACE(length);
        TextFileCompile t;
        const std::string verse(length, 'v');
        t.frontEnd.choices.BibleTextFile =
            t.root.Write("text.txt", "x\t1\t1\t1\t" + verse +
                                         "\r\nx\t1\t1\t2\tAnd the earth.\r\nx\t1\t2\t1\tThus the heavens.\r\n"
                                         "x\t2\t1\t1\tThe song\tof songs.\r\nx\t3\t1\t1\tI AM.");
        const CompileResult result = RunCompile(t.frontEnd, t.ui, t.reporter);
        EXPECT_EQ(result.outcome, CompileOutcome::Completed);
        EXPECT_EQ(result.pagesCreated, 5);
        EXPECT_EQ(t.Listing(), (std::vector<std::string>{"exodus_1.html", "genesis_1.html", "genesis_2.html",
                                                         "index.html", "song_of_songs_1.html"}));
        const std::string genesis1 = ReadFile(t.root.path() / "out" / "genesis_1.html");
        EXPECT_NE(genesis1.find("1:1 " + verse + "<br>\r\n"), std::string::npos);
        EXPECT_EQ(genesis1.find("Thus the heavens."), std::string::npos);
    }
}

// Each used to hang the compile (a FIFO waits for a writer) or read until memory ran out.
TEST(TextFileCompile, AnythingButARegularFileIsReportedAtOnce) {
    HangGuard guard;
    struct Case {
        const char* why;
        std::function<std::string(TextFileCompile&)> place;
    };
    const Case cases[] = {
        {"a FIFO with no writer", [](TextFileCompile& t) { return MakeFifo(t.root.folder() + "text.txt"); }},
        {"an endless device", [](TextFileCompile&) { return std::string("/dev/zero"); }},
        {"a folder",
         [](TextFileCompile& t) {
             fs::create_directory(t.root.path() / "text.txt");
             return t.root.folder() + "text.txt";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TextFileCompile t;
        t.frontEnd.choices.BibleTextFile = c.place(t);
        EXPECT_EQ(RunCompile(t.frontEnd, t.ui, t.reporter).outcome, CompileOutcome::Failed);
        ASSERT_EQ(t.ui.reports.size(), 1u);
        EXPECT_EQ(t.ui.reports[0], t.ReportOf(FailureNumber::BadFileName));
    }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool LimitsAddressSpace = false;  // the sanitizers reserve terabytes of address space
#else
constexpr bool LimitsAddressSpace = true;
#endif

// The address space this process uses now, in bytes.
rlim_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    statm >> pages;
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

// A text file that is one line of 500 MB (a sparse file: nothing is written to the disk) is
// reported, in memory enough to hold it as in too little: never a crash. Each compile runs in a
// child process, so that a crash shows as a signal and the memory goes back to the system.
TEST(TextFileCompile, AFiveHundredMegabyteLineIsReportedNeverACrash) {
    if (!LimitsAddressSpace) GTEST_SKIP() << "the address space cannot be limited under the sanitizers";
    struct Case {
        const char* why;
        rlim_t extraAddressSpace;  // 0: no limit
        int number;
    };
    const Case cases[] = {
        {"memory enough: read whole, then it has no tab", 0, FailureNumber::InvalidCall},
        {"too little memory for the line", rlim_t{192} << 20, FailureNumber::OutOfMemory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TextFileCompile t;
        const std::string path = t.root.folder() + "text.txt";
        {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::ftruncate(fd, off_t{500} * 1000 * 1000), 0);
            ::close(fd);
        }
        t.frontEnd.choices.BibleTextFile = path;
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.extraAddressSpace != 0) {
                const rlim_t limit = AddressSpaceInUse() + c.extraAddressSpace;
                const rlimit space{limit, limit};
                if (::setrlimit(RLIMIT_AS, &space) != 0) ::_exit(100);
            }
            const CompileResult result = RunCompile(t.frontEnd, t.ui, t.reporter);
            const bool reported = result.outcome == CompileOutcome::Failed && t.ui.reports.size() == 1 &&
                                  t.ui.reports[0] == t.ReportOf(c.number);
            ::_exit(reported ? 0 : 101);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "100: no limit set; 101: not the report expected";
    }
}

}  // namespace
}  // namespace quillpress::testing
