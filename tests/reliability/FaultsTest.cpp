// Faults on the disk and in the host's files while a compile runs: the output folder taken away
// or made unwritable, a full disk, a text file cut off in the middle of a line, a chapter index
// with one book run too many, and a settings file that cannot be written. Each ends with the
// report the program gives for it and leaves what was written before it intact.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "errors/Failure.h"
#include "reliability/ReliabilityFixture.h"
#include "settings/IniSettingsStore.h"

namespace quillpress::reliability {
namespace {

const Shape TranslationShape = {{2, 1}, {3}, {1, 1, 2}};
const std::string ExtraHead = "INDEX: index.html\r\nSL: index\r\nSR: html\r\n";

// Runs `body` in a child process whose files may grow to `limit` bytes at most, with SIGXFSZ
// ignored so that a write past the limit fails with EFBIG as on a full disk. The child's exit
// status is returned; a test asserts in the parent, on what the child left on disk.
template <class Body>
int InChildWithFileSizeLimit(rlim_t limit, Body&& body) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit rl{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

std::map<std::string, std::string> WholePages(const std::map<std::string, std::string>& files) {
    std::map<std::string, std::string> whole;
    for (const auto& [name, content] : files)
        if (IsPageName(name) && content.ends_with(PageEnd)) whole[name] = content;
    return whole;
}

class Faults : public SiteTest {
protected:
    // A successful compile of `choices` into the output folder; its pages.
    std::map<std::string, std::string> CompileWhole(const CompileOptions& choices) {
        EXPECT_EQ(Compile(choices).outcome, CompileOutcome::Completed);
        auto pages = Files(output);
        fs::remove_all(output);
        fs::create_directories(output);
        ui = RecordingUserInterface{};
        return pages;
    }
    void ExpectCompileReport(int number, const std::string& lastDescription) {
        ASSERT_EQ(ui.reports.size(), 1u);
        EXPECT_EQ(RecordingUserInterface::ReportLabel(ui.reports[0]), "cmdCompile_Click");
        EXPECT_EQ(ErrorNumber(ui.reports[0]), number);
        EXPECT_EQ(ExtraInfo(ui.reports[0]), ExtraHead + lastDescription);
        for (const auto& message : ui.messages) EXPECT_NE(message.title, "Compilation Complete Quillpress");
    }
};

TEST_F(Faults, OutputFolderTakenAwayMidCompile) {
    const CompileOptions choices = Translation(TranslationShape);
    const auto whole = CompileWhole(choices);
    const fs::path moved = sentinel / "moved";
    // Before the third page is created the folder is moved away, as a user dragging it off would.
    SeamOutputFiles files;
    files.beforeCreate = [&](int n) {
        if (n == 3) fs::rename(output, moved);
    };
    EXPECT_EQ(Compile(choices, files).outcome, CompileOutcome::Failed);
    ExpectCompileReport(FailureNumber::FileNotFound, "Book 2 1");
    EXPECT_FALSE(fs::exists(output)) << "the compile does not make the folder again";
    const auto left = Files(moved);
    EXPECT_EQ(left.size(), 2u);
    for (const auto& [name, content] : left) EXPECT_EQ(content, whole.at(name)) << name;
}

TEST_F(Faults, OutputFolderRemovedBeforeThePagesArePutInPlace) {
    const CompileOptions choices = Translation(TranslationShape);
    SeamOutputFiles files;
    files.beforePlacing = [&](int n) {
        // Pages written meanwhile on the other thread may add temporary files as it goes.
        std::error_code busy;
        if (n == 2)
            while (fs::exists(output)) fs::remove_all(output, busy);
    };
    EXPECT_EQ(Compile(choices, files).outcome, CompileOutcome::Failed);
    ExpectCompileReport(FailureNumber::FileNotFound, "Book 1 2");
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(ReadFile(sentinel / "keep.txt"), "outside the output folder\r\n");
}

TEST_F(Faults, OutputFolderMadeUnwritableMidCompile) {
    const CompileOptions choices = Translation(TranslationShape);
    const auto whole = CompileWhole(choices);
    // Through the seam on every machine; for real where permissions bind (not for root).
    SeamOutputFiles refused;
    refused.beforeCreate = [&](int n) {
        if (n == 4) throw Failure(FailureNumber::PermissionDenied);
    };
    EXPECT_EQ(Compile(choices, refused).outcome, CompileOutcome::Failed);
    ExpectCompileReport(FailureNumber::PermissionDenied, "Book 3 1");
    auto left = Files(output);
    EXPECT_EQ(left.size(), 3u);
    for (const auto& [name, content] : left) EXPECT_EQ(content, whole.at(name)) << name;

    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user; the seam case ran";
    // For real, the pages finished before the change may still be waiting to be put in place:
    // the first page put in place after it fails, and the pages before that one are whole.
    fs::remove_all(output);
    fs::create_directories(output);
    ui = RecordingUserInterface{};
    SeamOutputFiles locked;
    locked.beforeCreate = [&](int n) {
        if (n == 4) fs::permissions(output, fs::perms::owner_read | fs::perms::owner_exec);
    };
    EXPECT_EQ(Compile(choices, locked).outcome, CompileOutcome::Failed);
    fs::permissions(output, fs::perms::owner_all);
    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_EQ(ErrorNumber(ui.reports[0]), FailureNumber::PermissionDenied);
    left = Files(output);
    const std::vector<std::string> pages = PageNamesOf(TranslationShape);
    const std::vector<std::string> descriptions = {"Book 1 1", "Book 1 2", "Book 2 1", "Book 3 1"};
    ASSERT_LE(left.size(), 3u);
    EXPECT_EQ(ExtraInfo(ui.reports[0]), ExtraHead + descriptions[left.size()])
        << "the first page not in place";
    for (size_t i = 0; i < left.size(); ++i) EXPECT_EQ(left.at(pages[i]), whole.at(pages[i])) << pages[i];
}

TEST_F(Faults, FullDiskKeepsThePagesBeforeAndNoTemporary) {
    // Book 2's one chapter is far larger than the limit; the pages of book 1 fit.
    const Shape shape = {{2, 1}, {200}, {1}};
    const CompileOptions choices = Translation(shape, std::string(40, '.'));
    const auto whole = CompileWhole(choices);
    ASSERT_LT(whole.at("book_1_1.html").size(), 8192u);
    ASSERT_GT(whole.at("book_2_1.html").size(), 8192u);
    // An earlier compile's page of that name must survive the failed replacement.
    temp.Write("sentinel/out/book_2_1.html", "<html>earlier</html>\r\n");

    const std::string reportFile = (temp.path() / "report.txt").string();
    const int status = InChildWithFileSizeLimit(8192, [&] {
        Compile(choices);
        std::ofstream out(reportFile, std::ios::binary);
        for (const auto& report : ui.reports) out << report << "\n----\n";
        return ui.reports.size() == 1 ? 0 : 1;
    });
    ASSERT_EQ(status, 0);
    const std::string report = ReadFile(reportFile);
    EXPECT_EQ(RecordingUserInterface::ReportLabel(report), "cmdCompile_Click");
    EXPECT_EQ(ErrorNumber(report), FailureNumber::DiskFull);
    EXPECT_NE(report.find("Description  : Disk full."), std::string::npos);
    // Book 2's page fails as it is closed, before book 3's description is computed.
    EXPECT_EQ(ExtraInfo(report.substr(0, report.find("\n----\n"))), ExtraHead + "Book 2 1");

    const auto left = Files(output);
    EXPECT_EQ(left.size(), 3u) << "two whole pages and the earlier page; no temporary file";
    EXPECT_EQ(left.at("book_1_1.html"), whole.at("book_1_1.html"));
    EXPECT_EQ(left.at("book_1_2.html"), whole.at("book_1_2.html"));
    EXPECT_EQ(left.at("book_2_1.html"), "<html>earlier</html>\r\n");
}

// A folder where a page, the index page or the stylesheet copy is to go is the user's, not the
// compile's: it stays with what it holds, and the report says which file could not be written.
TEST_F(Faults, AFolderInThePlaceOfAFileEndsTheCompileWithAReportNamingIt) {
    struct Case {
        const char* why;
        std::string name;
        std::string description;  // the last description computed when it fails
    };
    const Case cases[] = {
        {"a chapter page", "book_2_1.html", "Book 2 1"},
        {"the last chapter page", "book_3_3.html", "Book 3 3"},
        {"the index page", "index.html", "All of Harness"},
    };
    const CompileOptions choices = Translation(TranslationShape);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(output);
        temp.Write("sentinel/out/" + c.name + "/keep.txt", "the user's\r\n");
        ui = RecordingUserInterface{};

        EXPECT_EQ(Compile(choices).outcome, CompileOutcome::Failed);
        ExpectCompileReport(FailureNumber::BadFileName,
                            c.description + "\r\nFILE: " + (output / c.name).string() + " is a folder");
        EXPECT_EQ(ReadFile(output / c.name / "keep.txt"), "the user's\r\n");
        for (const auto& [name, content] : Files(output)) EXPECT_FALSE(IsTemporaryName(name)) << name;
    }
}

// Descriptors that run out (a low "ulimit -n") are told as what they are, not as a missing file.
TEST_F(Faults, TooManyOpenFilesIsReportedAsSuch) {
#if defined(__SANITIZE_ADDRESS__)
    // The undefined-behaviour sanitizer tests memory for its checks through a pipe of its own, for
    // which the limit leaves no descriptor: it would report every check as failed.
    GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
    const CompileOptions choices = Translation(TranslationShape);
    const std::string reportFile = (temp.path() / "report.txt").string();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // Room for the text file and the folder, not for the pages as well.
        const int lowest = ::dup(0);
        ::close(lowest);
        rlimit rl{static_cast<rlim_t>(lowest + 2), static_cast<rlim_t>(lowest + 2)};
        if (::setrlimit(RLIMIT_NOFILE, &rl) != 0) ::_exit(100);
        Compile(choices);
        rl = {1024, 1024};
        ::setrlimit(RLIMIT_NOFILE, &rl);
        std::ofstream out(reportFile, std::ios::binary);
        for (const auto& report : ui.reports) out << report;
        out.close();
        ::_exit(ui.reports.size() == 1 && out ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string report = ReadFile(reportFile);
    EXPECT_EQ(ErrorNumber(report), FailureNumber::TooManyFiles) << report;
    EXPECT_NE(report.find("Description  : Too many files."), std::string::npos) << report;
}

TEST_F(Faults, TextFileCutOffAnywhereInItsLastLine) {
    const CompileOptions choices = Translation(TranslationShape);
    const auto whole = CompileWhole(choices);
    const std::string text = TextOf(TranslationShape);
    const size_t lastLine = text.rfind("x\t", text.size() - 3);
    // Every cut of the last line, from its first byte to just before its line end.
    for (size_t cut = lastLine + 1; cut < text.size() - 2; ++cut) {
        const std::string tail = text.substr(lastLine, cut - lastLine);
        SCOPED_TRACE("last line cut to \"" + tail + "\"");
        fs::remove_all(output);
        fs::create_directories(output);
        const std::string earlier = "<html>an earlier compile's page</html>\r\n";
        temp.Write("sentinel/out/book_3_3.html", earlier);
        ui = RecordingUserInterface{};
        WriteHostFiles(text.substr(0, cut), IndexOf(TranslationShape));
        const size_t tabs = std::count(tail.begin(), tail.end(), '\t');
        const CompileResult result = Compile(choices);
        const auto pages = Files(output);
        for (const auto& [name, content] : pages) EXPECT_FALSE(IsTemporaryName(name)) << name;
        // Every page but the last chapter's is whole and as a full text file makes it.
        for (const auto& name : PageNamesOf(TranslationShape))
            if (name != "book_3_3.html") {
                EXPECT_EQ(pages.at(name), whole.at(name)) << name;
            }
        const std::string& last = pages.at("book_3_3.html");
        if (tabs < 4) {
            // The line cannot be split: the report; the last chapter's page, unfinished, is
            // dropped, and the earlier page of its name stays as it was.
            EXPECT_EQ(result.outcome, CompileOutcome::Failed);
            ExpectCompileReport(FailureNumber::InvalidCall, "Book 3 3");
            EXPECT_FALSE(pages.contains("index.html"));
            EXPECT_EQ(last, earlier);
        } else {
            // A verse text cut short is still a verse: the compile completes.
            EXPECT_EQ(result.outcome, CompileOutcome::Completed);
            EXPECT_TRUE(ui.reports.empty());
            EXPECT_TRUE(last.ends_with(PageEnd));
            EXPECT_EQ(pages.at("index.html"), whole.at("index.html"));
        }
    }
}

TEST_F(Faults, ChapterIndexWithMoreBookRunsThanTheTableHolds) {
    // Book runs 1..255, then book 1 again: one run beyond the table's last position.
    Shape shape(66, std::vector<int>{1});
    CompileOptions choices = Translation(shape);
    std::string further;
    for (int book = 67; book < BookTableSize; ++book)
        further += "0,0," + std::to_string(book) + ",1,9,0,0\r\n";
    WriteHostFiles(TextOf(shape), IndexOf(shape) + further + "0,0,1,2,9,0,0\r\n");
    const CompileResult result = Compile(choices);

    ASSERT_GE(ui.reports.size(), 1u);
    EXPECT_EQ(RecordingUserInterface::ReportLabel(ui.reports[0]), "BooksInChapters");
    EXPECT_EQ(ErrorNumber(ui.reports[0]), FailureNumber::SubscriptOutOfRange);
    EXPECT_EQ(ExtraInfo(ui.reports[0]), indexFile);
    // BooksInChapters handles its own failure: the compile goes on with positions 1 to 255 filled.
    EXPECT_EQ(ui.reports.size(), 1u);
    EXPECT_EQ(result.outcome, CompileOutcome::Completed);
    EXPECT_EQ(result.pagesCreated, 67);
    const std::string index = ReadFile(output / "index.html");
    EXPECT_NE(index.find("book_66_1.html"), std::string::npos);
    EXPECT_EQ(index.find("book_1_2.html"), std::string::npos) << "nothing is written past position 255";
    EXPECT_EQ(WholePages(Files(output)).size(), 67u);
}

TEST_F(Faults, AFontSizeBeyondTheRangeOfTheHtmlSizeIsReported) {
    // A stored "FontSize" may hold any single-precision number; its HTML size must still be a
    // number the pages can carry, or the compile ends with an overflow.
    CompileOptions choices = Translation(TranslationShape);
    for (const float size : {1e30f, -1e30f, 3.0e9f}) {
        SCOPED_TRACE(size);
        ui = RecordingUserInterface{};
        choices.FontSize = size;
        EXPECT_EQ(Compile(choices).outcome, CompileOutcome::Failed);
        ExpectCompileReport(FailureNumber::Overflow, "");
        EXPECT_TRUE(Files(output).empty());
    }
}

class SettingsFaults : public ::testing::Test {
protected:
    SettingsFaults() {
        temp.Write("config/Quillpress/settings.ini", StoredBefore);
        // Entries below a header the store cannot read are kept too.
    }
    static constexpr const char* StoredBefore = "[Keys]\r\nFont=Verdana\r\n[damaged\r\nkept=as it stands\r\n";
    fs::path file() const { return temp.path() / "config/Quillpress/settings.ini"; }
    std::vector<std::string> Names(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    testing::TempFolder temp;
};

TEST_F(SettingsFaults, AFailedWriteThrowsItsNumberAndKeepsTheFile) {
    IniSettingsStore store((temp.path() / "config").string());
    // A settings file that is a folder cannot be read for the change, so it is never replaced.
    temp.Write("config/Other/settings.ini/inside", "x");
    EXPECT_THROW(store.Write("Other", ProgramSection, "Font", "Arial"), Failure);
    EXPECT_EQ(ReadFile(temp.path() / "config/Other/settings.ini/inside"), "x");

    // A configuration folder that is a file cannot hold the application's folder.
    temp.Write("blocked", "a file");
    IniSettingsStore blocked((temp.path() / "blocked").string());
    try {
        blocked.Write(ProgramApplication, ProgramSection, "Font", "Arial");
        ADD_FAILURE() << "the write cannot succeed";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), FailureNumber::PathNotFound);
    }
    EXPECT_EQ(ReadFile(temp.path() / "blocked"), "a file");
    EXPECT_EQ(ReadFile(file()), StoredBefore);
}

TEST_F(SettingsFaults, AFullDiskKeepsThePreviousFileWhole) {
    const std::string before = ReadFile(file());
    const int status = InChildWithFileSizeLimit(4096, [&] {
        IniSettingsStore store((temp.path() / "config").string());
        try {
            store.Write(ProgramApplication, ProgramSection, "CustomText", std::string(10000, 'x'));
        } catch (const Failure& failure) {
            return failure.number() == FailureNumber::DiskFull ? 0 : 2;
        }
        return 1;
    });
    EXPECT_EQ(status, 0) << "1: the write passed the limit; 2: another failure number";
    EXPECT_EQ(ReadFile(file()), before);
    EXPECT_EQ(Names(file().parent_path()), (std::vector<std::string>{"settings.ini"}))
        << "no temporary file stays behind";
    IniSettingsStore store((temp.path() / "config").string());
    EXPECT_EQ(store.Read(ProgramApplication, ProgramSection, "Font", ""), "Verdana");
}

TEST_F(SettingsFaults, AnUnwritableFolderRefusesTheWrite) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
    fs::permissions(file().parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    IniSettingsStore store((temp.path() / "config").string());
    try {
        store.Write(ProgramApplication, ProgramSection, "Font", "Arial");
        ADD_FAILURE() << "the write cannot succeed";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), FailureNumber::PermissionDenied);
    }
    fs::permissions(file().parent_path(), fs::perms::owner_all);
    EXPECT_EQ(ReadFile(file()), StoredBefore);
}

}  // namespace
}  // namespace quillpress::reliability
