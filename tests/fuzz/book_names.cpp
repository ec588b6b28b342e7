// The book-name list reader (PopulateCombos with Which 0) on a fuzzed BOOKS.TXT.

#include "errors/UserInterface.h"
#include "fuzz/HostFixture.h"

using namespace quillpress;

// Each input becomes a book list that is read through PopulateCombos, which must either return 66
// full names cut from the input or end the program after its retries.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const HostFolders host = fuzz::FuzzHost();
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile(host.SysdefsPath + "BOOKS_Fuzz.txt", content);
    fuzz::QuietUser user;
    fuzz::AnswerManualPathEntry(user, host);
    HostFolders folders = host;
    try {
        const PopulateResult result = PopulateCombos(0, "BOOKS_Fuzz.txt", folders, user.ui, user.reporter);
        FUZZ_CHECK(!result.catalogueRead);
        FUZZ_CHECK(result.books.FullNames.size() == 66);
        FUZZ_CHECK(result.books.ShortNames[0].empty());  // position 0 is never written
        for (const auto& name : result.books.FullNames) {
            FUZZ_CHECK(name.find('\t') == std::string::npos);
            FUZZ_CHECK(name.find_first_of("\r\n") == std::string::npos);
            // Names must be copied from the input unchanged; an empty name passes, as it is found
            // at position 0.
            FUZZ_CHECK(content.find(name) != std::string_view::npos);
        }
        for (const auto& name : result.books.ShortNames) FUZZ_CHECK(name.find('\t') == std::string::npos);
    } catch (const ProgramEnd&) {
        // Giving up is allowed only after four reports, matching the four pairs of answers queued
        // above.
        FUZZ_CHECK(user.ui.reports.size() == 4);
    }
    return 0;
}
