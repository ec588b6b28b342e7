// quillpress-cli's code run in this process with a terminal on its input and error streams.

#include <filesystem>

#include "tests/app/CliFixture.h"

namespace quillpress::testing {
namespace {

namespace fs = std::filesystem;

using CliOnATerminal = CliFixture;

TEST_F(CliOnATerminal, AsksForTheHostFoldersAndAcceptsTheProposedTextWithEnter) {
    fs::remove(config / "Lumenstack" / "settings.ini");
    // First attempt: Enter twice takes the proposed folders, which do not exist here; second
    // attempt: the right folders are typed.
    const std::string input = "\n\n" + host.string() + "/\n" + host.string() + "/Modules/\n";

    CliRun run = RunInProcess({"compile", "--output", "site", "--root", "index.html"}, input, true);

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.err,
                    "[Enter Lumenstack Path]\nEnter the Lumenstack Path [C:\\Program Files\\Lumenstack\\]: "),
              2);
    EXPECT_EQ(Count(run.err, "Enter the Lumenstack Module Path [C:\\Program Files\\Lumenstack\\Modules\\]: "),
              2);
    EXPECT_EQ(Count(run.err, "Module       : Populate Combos."), 2);
    EXPECT_NE(run.err.find("C:\\Program Files\\Lumenstack\\SysDefs/Translations.txt"), std::string::npos)
        << "the second report shows the proposed folder in use\n"
        << run.err;
    EXPECT_TRUE(fs::exists(work / "site" / "leviticus_1.html"));
    // The folders typed in serve this run only.
    EXPECT_FALSE(fs::exists(config / "Lumenstack" / "settings.ini"));
}

TEST_F(CliOnATerminal, ResetAsksYesOrNo) {
    struct Case {
        const char* why;
        std::string typed;
        int status;
        bool wiped;
    };
    const Case cases[] = {
        {"y is Yes", "y\n", 0, true},
        {"YES in capitals is Yes too", "YES\n", 0, true},
        {"Enter takes the default button, No", "\n", 1, false},
        {"anything else is No", "sure\n", 1, false},
        {"the end of the input is No", "", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        NewWorld();
        Save("Font", "Arial");
        CliRun run = RunInProcess({"reset"}, c.typed, true);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find("Rerurn all settings to default?\n(y/N) "), std::string::npos) << run.err;
        EXPECT_EQ(!fs::exists(ProgramSettingsFile()), c.wiped);
    }
}

TEST_F(CliOnATerminal, DrawsOneProgressLineOfThePagesOfTheTranslation) {
    CliRun run = RunInProcess({"compile", "--output", "site", "--root", "index.html"}, "", true);

    ASSERT_EQ(run.status, 0) << run.err;
    // Six chapters; the first status comes when the first page is done and the second begun.
    EXPECT_EQ(run.err,
              "\r[#####.........................] 1/6 Genesis\x1b[K"
              "\r[##########....................] 2/6 Genesis\x1b[K"
              "\r[###############...............] 3/6 Exodus\x1b[K"
              "\r[####################..........] 4/6 Exodus\x1b[K"
              "\r[#########################.....] 5/6 Leviticus\x1b[K"
              "\r[##############################] 6/6 index page\x1b[K"
              "\r\x1b[K")
        << "one line, redrawn only when it changes, cleared before the completion message";
    EXPECT_EQ(run.out.rfind("[Compilation Complete Quillpress]\n", 0), 0u);
}

}  // namespace
}  // namespace quillpress::testing
