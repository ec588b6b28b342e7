// A whole run of the program on any values the settings store may hold: start-up restores
// every key of section "Keys" from the fuzzed values, then Compile writes the fixture
// translation into an output folder nested in a sentinel folder. Every failure must end in a
// report of the windows (no failure escapes a handler), and nothing outside the output folder
// may change. The output folder itself is chosen in the window, as a user would.
// Input: the values of the keys in the order of the key table, separated by NUL bytes.

#include <filesystem>
#include <set>
#include <string>

#include "errors/Failure.h"
#include "fuzz/FuzzSupport.h"
#include "reliability/CompileHarness.h"
#include "settings/Keys.h"
#include "settings/MemorySettingsStore.h"
#include "support/ScriptedToolkit.h"
#include "ui/Application.h"

using namespace quillpress;
namespace fs = std::filesystem;

namespace {

// The labels of the windows' error reports.
const std::set<std::string> kLabels = {"Form Load - MAIN",   "Populate Combos",    "GetLang",
                                       "BooksInChapters",    "Load Verse Count",   "GetVSCnt",
                                       "Drive_Change",       "Select Font",        "cmdCompile_Click",
                                       "Build Titles",       "Load_Custom_Header", "Unload_Form",
                                       "Load_Custom_Footer", "PopulateCharset",    "UnloadEncoding"};

struct Site {
    fs::path root = fuzz::ScratchFolder() / "run";
    fs::path program = root / "program";
    fs::path sentinel = root / "sentinel";
    fs::path output = sentinel / "out";

    Site() {
        fs::create_directories(program);
        for (const char* file : {"default.css", "lang.txt", "enc.txt", "quillpress.conf", "help.html"})
            fs::copy_file(fs::path(QUILLPRESS_SHIP_DIR) / file, program / file,
                          fs::copy_options::overwrite_existing);
        fuzz::WriteFile(sentinel / "keep.txt", "outside the output folder\r\n");
    }
    reliability::TreeSnapshot Outside() const {
        reliability::TreeSnapshot tree = reliability::Snapshot(root);
        for (auto it = tree.begin(); it != tree.end();)
            it = it->first.starts_with("sentinel/out/") ? tree.erase(it) : std::next(it);
        return tree;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static Site site;
    size_t count = 0;
    const KeyDefinition* keys = AllKeys(count);
    const auto values = fuzz::SplitInput(data, size, count);

    MemorySettingsStore store;
    for (size_t i = 0; i < count; ++i) {
        // An empty value leaves the key unstored, so its default applies.
        if (values[i].empty()) continue;
        store.Write(ProgramApplication, ProgramSection, keys[i].name, values[i]);
    }
    MemorySettingsStore hostStore;
    const std::string host = std::string(QUILLPRESS_TEST_DATA) + "/host/";
    hostStore.Write(HostApplication, HostSection, "LumenstackPath", host);
    hostStore.Write(HostApplication, HostSection, "ModulePath", host + "Modules/");

    std::error_code ignored;
    fs::remove_all(site.output, ignored);
    fs::create_directories(site.output);
    const reliability::TreeSnapshot before = site.Outside();

    testing::ScriptedToolkit toolkit;
    try {
        Application app(toolkit, store, hostStore, site.program.string());
        app.Start();
        app.main.Dir1.path = site.output.string();
        app.main.Dir1_Change();
        app.main.txthttpRoot.text = "index.html";
        app.main.cmdCompile_Click();
    } catch (const ProgramEnd&) {
        // A failure that ends the program at once, after its messages.
    } catch (const Failure& failure) {
        std::fprintf(stderr, "failure %d (%s) escaped the windows\n", failure.number(),
                     failure.description().c_str());
        FUZZ_CHECK(false);
    }
    for (const auto& label : toolkit.reportLabels()) FUZZ_CHECK(kLabels.contains(label));
    FUZZ_CHECK(site.Outside() == before);
    return 0;
}
