// The translation catalogue reader (PopulateCombos with Which 1) on a fuzzed Translations.txt.

#include <cctype>

#include "errors/UserInterface.h"
#include "fuzz/HostFixture.h"

using namespace quillpress;

// Each input replaces the installation's catalogue, and whatever PopulateCombos then offers must
// match the two text files present, unless it ends the program after four reports.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const HostFolders host = fuzz::FuzzHost();
    fuzz::WriteFile(host.SysdefsPath + "Translations.txt",
                    std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::QuietUser user;
    fuzz::AnswerManualPathEntry(user, host);
    HostFolders folders = host;
    try {
        // The book list is the valid one, so its 66 names must come through whatever the catalogue
        // holds.
        const PopulateResult result = PopulateCombos(1, "BOOKS.TXT", folders, user.ui, user.reporter);
        const TranslationCatalogue& catalogue = result.catalogue;
        FUZZ_CHECK(result.catalogueRead);
        FUZZ_CHECK(catalogue.TranslationNames.size() == catalogue.TranslationFiles.size());
        // Only the two installed translations can be offered; host names ignore letter case.
        for (std::string file : catalogue.TranslationFiles) {
            // The cast to unsigned char is needed because tolower is undefined for negative
            // values, which bytes above 127 can give.
            for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            FUZZ_CHECK(file == "kjv" || file == "web");
        }
        FUZZ_CHECK(result.books.FullNames.size() == 66);
    } catch (const ProgramEnd&) {
        FUZZ_CHECK(user.ui.reports.size() == 4);
    }
    // The installation is made once per process, so the valid catalogue is put back on both ways
    // out.
    fuzz::WriteFile(host.SysdefsPath + "Translations.txt", fuzz::ValidCatalogue());
    return 0;
}
