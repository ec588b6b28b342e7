// The chapter index reader: BooksInChapters and LoadVerseCount on a fuzzed index file, then the
// verse-count lookup behind "%vs%" for a fuzzed book name and chapter text.
// Input: index file, NUL, book name, NUL, chapter text.

#include <string>

#include "errors/UserInterface.h"
#include "fuzz/FuzzSupport.h"
#include "host/ChapterIndex.h"

using namespace quillpress;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const auto parts = fuzz::SplitInput(data, size, 3);
    const std::string path = fuzz::WriteFile(fuzz::ScratchFolder() / "Index" / "FUZZ.TXT.INDEX", parts[0]);
    fuzz::QuietUser user;

    BookChapterTable chapters{};
    try {
        BooksInChapters(path, "Fuzz", chapters, user.ui, user.reporter);
    } catch (const ProgramEnd&) {
        FUZZ_CHECK(false);  // the file exists: only a missing file ends the program
    }
    FUZZ_CHECK(chapters[0] == 0);  // position 0 is never written
    for (auto count : chapters) FUZZ_CHECK(count >= 0);
    FUZZ_CHECK(user.ui.reports.size() <= 1);

    VerseCounts counts;
    counts.SetBookList({"Genesis", "Exodus", parts[1]});
    bool ended = false;
    try {
        LoadVerseCount(path, counts, user.ui, user.reporter);
    } catch (const ProgramEnd&) {
        ended = true;
        FUZZ_CHECK(counts.records().empty());
        FUZZ_CHECK(!user.ui.messages.empty() && user.ui.messages.back().title == "File not found");
    }
    if (!ended) {
        const std::string verses = counts.GetVSCnt(parts[1], parts[2], user.reporter);
        FUZZ_CHECK(verses.size() <= 3);
        for (char c : verses) FUZZ_CHECK(c >= '0' && c <= '9');
        if (!verses.empty()) FUZZ_CHECK(std::stoi(verses) <= 255);
    }
    return 0;
}
