// A whole compile of a fuzzed text file and chapter index, with fuzzed book names, root address
// and image name, into an output folder nested in a sentinel folder. Whatever happens, nothing
// outside the output folder changes, no temporary file stays behind, and every page is whole: a
// failed compile drops the page it was writing.
// Input: flags, NUL, text file, NUL, chapter index, NUL, book names (one per line), NUL, root
// address, NUL, image name.

#include <filesystem>
#include <string>

#include "errors/UserInterface.h"
#include "fuzz/FuzzSupport.h"
#include "reliability/CompileHarness.h"

using namespace quillpress;
using namespace quillpress::reliability;
namespace fs = std::filesystem;

namespace {

struct Layout {
    fs::path root = fuzz::ScratchFolder() / "compile";
    fs::path sentinel = root / "sentinel";
    fs::path output = sentinel / "out";
    fs::path program = root / "program";
    fs::path host = root / "host";

    Layout() {
        fuzz::WriteFile(sentinel / "keep.txt", "outside the output folder\r\n");
        fuzz::WriteFile(sentinel / "x", "a name a book could reach for\r\n");
        fuzz::WriteFile(program / "default.css", "body { color: black; }");
        fuzz::WriteFile(program / "modern.css", "main { margin: auto; }");
        fs::create_directories(output);
    }
    // Everything under the scratch root except what the output folder holds.
    TreeSnapshot Outside() const {
        TreeSnapshot tree = Snapshot(root);
        for (auto it = tree.begin(); it != tree.end();)
            it = it->first.starts_with("sentinel/out/") ? tree.erase(it) : std::next(it);
        return tree;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static Layout layout;
    const auto parts = fuzz::SplitInput(data, size, 6);
    const unsigned flags = parts[0].empty() ? 0 : static_cast<unsigned char>(parts[0][0]);
    const int startBook = parts[0].size() < 2 ? 1 : 1 + static_cast<unsigned char>(parts[0][1]) % 66;

    std::error_code ignored;
    fs::remove_all(layout.output, ignored);
    fs::create_directories(layout.output);
    const std::string textFile = fuzz::WriteFile(layout.host / "Bible" / "FUZZ.TXT", parts[1]);
    const std::string indexFile = fuzz::WriteFile(layout.host / "Index" / "FUZZ.TXT.INDEX", parts[2]);
    const TreeSnapshot before = layout.Outside();

    CompileOptions choices = HarnessChoices(layout.output.string() + "/", layout.program.string(), textFile);
    choices.Use83 = flags & 1;
    choices.UseStyleSheet = flags & 2;
    choices.UseBookNames = flags & 4;
    choices.DoubleSpace = flags & 8;
    choices.UseBackground = flags & 16;
    choices.ModernPages = flags & 32;
    std::string_view names = parts[3];
    for (size_t book = 0; book < 66 && !names.empty(); ++book) {
        const size_t end = names.find('\n');
        choices.BookList[book] = std::string(names.substr(0, end));
        choices.BookShortNames[book + 1] = choices.BookList[book].substr(0, 4);
        names.remove_prefix(end == std::string_view::npos ? names.size() : end + 1);
    }
    choices.StartBook = startBook;
    choices.StartBookName = choices.BookList[static_cast<size_t>(startBook - 1)];
    if (!parts[4].empty()) choices.RootAddress = parts[4];
    choices.BackImage = parts[5];

    fuzz::QuietUser user;
    try {
        HarnessFrontEnd frontEnd(choices, indexFile, user.ui, user.reporter);
        const CompileResult result = RunCompile(frontEnd, user.ui, user.reporter);
        int incomplete = 0;
        for (const auto& entry : fs::directory_iterator(layout.output)) {
            const std::string name = entry.path().filename().string();
            FUZZ_CHECK(entry.is_regular_file() && !entry.is_symlink());
            FUZZ_CHECK(!IsTemporaryName(name));  // no temporary file is left behind
            if (name == "default.css" || name == "modern.css" || name == "sitemap.xml" ||
                name == "robots.txt")
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            if (!content.str().ends_with(PageEnd)) ++incomplete;
        }
        FUZZ_CHECK(incomplete == 0);
        if (result.outcome == CompileOutcome::Failed) FUZZ_CHECK(user.ui.reports.size() >= 1);
    } catch (const ProgramEnd&) {
        // An index file that cannot be read ends the program before the compile starts.
    }
    FUZZ_CHECK(layout.Outside() == before);
    return 0;
}
