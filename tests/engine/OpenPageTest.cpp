// The open page's refusals, which the writers reach only on a driver fault, and its hand-over
// with and without a placer.

#include "engine/OpenPage.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "EngineFixture.h"
#include "errors/Failure.h"

namespace quillpress::testing {
namespace {

// The memory files are looked up by page name alone, so this folder does not appear in the
// expected maps.
const std::string Folder = "/out/";

TEST(OpenPage, RefusesWritingWithoutAPageAndASecondPage) {
    struct Case {
        const char* why;
        std::function<void(OpenPage&, MemoryOutputFiles&)> steps;  // the last one fails
        int failure;
        bool openAfter;
        std::map<std::string, std::string> filesAfter;  // the earlier file is "old a"
        // Counts attempts to make a file, including one that fails: the last row expects 1
        // although no page was opened.
        int created;
    };
    const Case cases[] = {
        {"a line with no page open",
         [](OpenPage& p, MemoryOutputFiles&) { p.Print("x"); },
         FailureNumber::BadFileName,
         false,
         {{"a", "old a"}},
         0},
        {"a line of pieces with no page open",
         [](OpenPage& p, MemoryOutputFiles&) {
             p.Print({"x", "y"});
         },
         FailureNumber::BadFileName,
         false,
         {{"a", "old a"}},
         0},
        {"text with no page open",
         [](OpenPage& p, MemoryOutputFiles&) { p.Write("x"); },
         FailureNumber::BadFileName,
         false,
         {{"a", "old a"}},
         0},
        {"a hand-over with no page open",
         [](OpenPage& p, MemoryOutputFiles&) { p.HandOver(); },
         FailureNumber::BadFileName,
         false,
         {{"a", "old a"}},
         0},
        {"a second page is not made; the first stays open with its text",
         [](OpenPage& p, MemoryOutputFiles&) {
             p.Open("a");
             p.Print("first");
             // The refusal must come before any file is asked for, which is why the row expects
             // one creation and not two.
             p.Open("b");
         },
         FailureNumber::BadFileName,
         true,
         {{"a", "old a"}},
         1},
        {"after a hand-over no page is open",
         [](OpenPage& p, MemoryOutputFiles&) {
             p.Open("a");
             p.Print("new");
             // The hand-over both puts the text under its name and closes the page. The line after
             // it therefore fails, while "new" with its line end has already replaced the earlier
             // file.
             p.HandOver();
             p.Print("more");
         },
         FailureNumber::BadFileName,
         false,
         {{"a", "new\r\n"}},
         1},
        {"a dropped page leaves the earlier file as it was",
         [](OpenPage& p, MemoryOutputFiles&) {
             p.Open("a");
             p.Print("new");
             p.Drop();
             p.Print("more");
         },
         FailureNumber::BadFileName,
         false,
         {{"a", "old a"}},
         1},
        {"a page whose file cannot be made is not open",
         [](OpenPage& p, MemoryOutputFiles& files) {
             // The first creation is made to fail. The disk failure must reach the caller
             // unchanged and leave the page closed.
             files.failOnCreation = 1;
             p.Open("b");
         },
         FailureNumber::DiskFull,
         false,
         {{"a", "old a"}},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        MemoryOutputFiles files;
        files.files["a"] = "old a";
        OpenPage page(files, Folder);
        // Zero stands for no failure. Each row expects a real one, so steps that run through to
        // their end are caught by the comparison below.
        int failure = 0;
        try {
            c.steps(page, files);
        } catch (const Failure& f) {
            failure = f.number();
        }
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(page.IsOpen(), c.openAfter);
        // Compared before any further hand-over, so the text of a page that is still open must not
        // show in the files yet.
        EXPECT_EQ(files.files, c.filesAfter);
        EXPECT_EQ(files.created, c.created);
        if (c.openAfter) {
            // Handing over the page that stayed open proves that the refused second Open changed
            // neither its name nor its text.
            page.HandOver();
            EXPECT_EQ(files.files["a"], "first\r\n");
        }
    }
}

// Print adds a line end, Write does not, and Text gives the buffer itself to append to. That is
// why "two" and "three" join into one unfinished line.
TEST(OpenPage, HandsEachPageOverWholeAndStartsTheNextEmpty) {
    MemoryOutputFiles files;
    OpenPage page(files, Folder);
    page.Open("a");
    page.Print("one");
    page.Write("two");
    page.Text() += "three";
    page.HandOver();
    page.Open("b");
    // Without clearing at the hand-over, page "b" would begin with the text of page "a".
    EXPECT_EQ(page.Text(), "");
    EXPECT_EQ(page.Name(), "b");
    // The pieces are joined without a separator and share one line end, giving "xy" and CR LF.
    page.Print({"x", "y"});
    page.HandOver();
    EXPECT_EQ(files.files, (std::map<std::string, std::string>{{"a", "one\r\ntwothree"}, {"b", "xy\r\n"}}));
}

}  // namespace
}  // namespace quillpress::testing
