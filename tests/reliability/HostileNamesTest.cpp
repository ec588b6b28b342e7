// Nothing a compile or its clean-up does reaches outside the output folder, whatever the book
// names, the root address or the image name hold. The output folder sits in a sentinel folder
// that also holds the files a hostile name would reach for; the whole scratch tree outside the
// output folder must be unchanged afterwards, and every file in the output folder must have
// gone through the engine's output-folder interface.

#include <gtest/gtest.h>

#include <set>

#include "reliability/ReliabilityFixture.h"

namespace quillpress::reliability {
namespace {

const Shape TranslationShape = {{2, 1}, {1}, {1}};

struct Hostile {
    const char* why;
    std::string book;  // the name of book 2 in the book-name list
    std::string root;
    std::string image;
};

const std::string Long(300, 'n');
const std::string VeryLong(5000, 'v');

const Hostile HostileCases[] = {
    {"parent folder", "../x", "../x.html", "../x"},
    {"two levels up", "../../x", "../../../x.html", "../../keep.txt"},
    {"absolute path", "/etc/x", "/etc/x.html", "/etc/passwd"},
    {"backslashes and dots", "a\\..\\b", "a\\..\\b.html", "..\\..\\x"},
    {"dots alone", "..", "...html", ".."},
    {"a dot", ".", "x/..html", "."},
    {"slash inside", "x/../../y", "x/../y/..html", "x/../../y"},
    {"control characters", std::string("\x01\x1b[2J\r\n\t", 8), std::string("\x01\x7f.html"),
     std::string("\r\n\x1b")},
    {"an embedded NUL", std::string("a\0b", 3), std::string("a\0b.html", 8), std::string("a\0b", 3)},
    {"too long for the file system", Long, Long + ".html", Long},
    {"far too long", VeryLong, VeryLong + ".html", VeryLong},
    {"empty", "", ".html", ""},
};

class HostileNames : public SiteTest {
protected:
    HostileNames() {
        // What the hostile names would reach for, were they followed.
        for (const char* name : {"x_1.html", "x.html", "x", "y_1.html", "b_1.html"})
            temp.Write(std::string("sentinel/") + name, "outside\r\n");
        temp.Write("x_1.html", "outside\r\n");
    }

    // Compiles, checks that the outside is unchanged and that every file left in the output
    // folder was created through the interface; returns the outcome.
    CompileOutcome CompileAndCheck(const CompileOptions& choices) {
        const TreeSnapshot before = Outside();
        SeamOutputFiles files;
        const CompileOutcome outcome = Compile(choices, files).outcome;
        EXPECT_EQ(Outside(), before);
        const std::set<std::string> created(files.created.begin(), files.created.end());
        for (const auto& entry : fs::directory_iterator(output)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(entry.is_regular_file() && !entry.is_symlink()) << name;
            EXPECT_TRUE(created.contains(name)) << name << " did not go through the output interface";
        }
        return outcome;
    }
};

TEST_F(HostileNames, NeitherTheCompileNorTheCleanUpLeavesTheOutputFolder) {
    for (const Hostile& h : HostileCases) {
        for (const bool use83 : {false, true}) {
            SCOPED_TRACE(std::string(h.why) + (use83 ? ", 8.3 names" : ", long names"));
            fs::remove_all(output);
            fs::create_directories(output);
            ui = RecordingUserInterface{};
            CompileOptions choices = Translation(TranslationShape);
            choices.Use83 = use83;
            choices.UseStyleSheet = true;
            choices.UseBackground = true;
            choices.BookList[1] = h.book;
            // Starting at book 3, the clean-up goes over the hostile book's names as well.
            choices.StartBook = 3;
            choices.StartBookName = choices.BookList[2];
            choices.RootAddress = use83 ? "index.htm" : h.root;
            choices.BackImage = h.image;

            const CompileOutcome outcome = CompileAndCheck(choices);
            EXPECT_NE(outcome, CompileOutcome::StoppedByCheck);
            if (outcome == CompileOutcome::Failed) {
                ASSERT_EQ(ui.reports.size(), 1u);
                EXPECT_EQ(RecordingUserInterface::ReportLabel(ui.reports[0]), "cmdCompile_Click");
            }
            // The book's name never reaches a file name in 8.3 mode: those compiles complete.
            if (use83) {
                EXPECT_EQ(outcome, CompileOutcome::Completed);
            }
        }
    }
}

TEST_F(HostileNames, AnIndexNameFromAHostileRootStaysInTheFolder) {
    struct Case {
        std::string root;
        std::string index;  // the file it names, inside the output folder
    };
    const Case cases[] = {
        {"../x.html", "x.html"},
        {"/etc/x.html", "x.html"},
        {"http://example.org/../../kjv/index.html", "index.html"},
        {"a\\..\\b.html", "a\\..\\b.html"},  // a backslash is an ordinary character here
        {"...html", "...html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        fs::remove_all(output);
        fs::create_directories(output);
        ui = RecordingUserInterface{};
        CompileOptions choices = Translation(TranslationShape);
        choices.RootAddress = c.root;
        EXPECT_EQ(CompileAndCheck(choices), CompileOutcome::Completed);
        EXPECT_TRUE(ReadFile(output / c.index).ends_with(PageEnd));
    }
}

}  // namespace
}  // namespace quillpress::reliability
