// The placeholder expansion of titles and META texts, with a verse table in which the fuzzed
// book name is listed.
// Input: template, NUL, bible name, NUL, book name, NUL, chapter text.

#include <string>

#include "engine/Titles.h"
#include "fuzz/FuzzSupport.h"
#include "host/ChapterIndex.h"

using namespace quillpress;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const auto parts = fuzz::SplitInput(data, size, 4);
    const std::string &templateText = parts[0], &bible = parts[1], &book = parts[2], &chapter = parts[3];
    VerseCounts counts;
    counts.Replace({{1, 1, 31}, {1, 2, 25}, {2, 3, 22}, {2, 3, 255}});
    counts.SetBookList({"Genesis", book, "Exodus"});
    fuzz::QuietUser user;

    const std::string text = BuildTitles(templateText, bible, book, chapter, counts, user.reporter);
    // Only the verse-count lookup may meet a failure (a chapter beyond its range), and it
    // reports that itself; the expansion around it has nothing that can fail.
    for (const auto& report : user.ui.reports)
        FUZZ_CHECK(testing::RecordingUserInterface::ReportLabel(report) == "GetVSCnt");
    // "%vs%" goes last and its value ("1-" and digits) holds no "%", so none can survive.
    FUZZ_CHECK(text.find("%vs%") == std::string::npos);
    if (templateText.find('%') == std::string::npos) FUZZ_CHECK(text == templateText);
    return 0;
}
