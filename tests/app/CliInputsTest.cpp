// quillpress-cli on inputs it cannot trust: settings files that cannot be read, values that the
// windows cannot read back, anything but a regular file where a file is read, a start-up that
// ends through the error report, and a reset that cannot remove the store.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "support/NonRegularFiles.h"
#include "tests/app/CliFixture.h"

namespace quillpress::testing {
namespace {

namespace fs = std::filesystem;

using CliInputs = CliFixture;

const std::vector<std::string> Compile{"compile", "--output", "site", "--root", "index.html"};

// Each of these used to read as an empty file: defaults printed with status 0, or pages
// compiled with the wrong character set.
TEST_F(CliInputs, ASettingsFileThatCannotBeReadStopsEveryCommandThatReadsIt) {
    HangGuard guard;
    struct Case {
        const char* why;
        std::function<void(CliInputs&, const fs::path&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder in its place",
         [](CliInputs&, const fs::path& file) {
             fs::remove(file);
             fs::create_directories(file / "inside");
         },
         "Bad file name or number (error 52)"},
        {"a FIFO in its place",
         [](CliInputs&, const fs::path& file) {
             fs::remove(file);
             MakeFifo(file.string());
         },
         "Bad file name or number (error 52)"},
        {"no permission to read it", [](CliInputs&, const fs::path& file) { ::chmod(file.c_str(), 0); },
         "Permission denied (error 70)"},
        {"saved in UTF-16 by an editor",
         [](CliInputs&, const fs::path& file) {
             std::string wide = "\xFF\xFE";
             for (char c : ReadFile(file)) wide += std::string{c, '\0'};
             std::ofstream(file, std::ios::binary | std::ios::trunc) << wide;
         },
         "it is in UTF-16; save it as UTF-8 text (error 13)"},
        {"UTF-16 without a byte order mark",
         [](CliInputs&, const fs::path& file) {
             std::string wide;
             for (char c : ReadFile(file)) wide += std::string{'\0', c};
             std::ofstream(file, std::ios::binary | std::ios::trunc) << wide;
         },
         "it holds NUL bytes (UTF-16 without a byte order mark, or no text); save it as UTF-8 text (error "
         "13)"},
    };
    struct Command {
        std::vector<std::string> args;
        bool hostFile;  // the host's settings file is spoiled, not the program's
    };
    const Command commands[] = {
        {Compile, false},
        {{"settings", "list"}, false},
        {{"settings", "get", "Charset"}, false},
        {{"settings", "set", "Font", "Arial"}, false},
        {Compile, true},
    };
    for (const auto& c : cases) {
        if (std::string(c.reason).find("70") != std::string::npos && ::geteuid() == 0) continue;
        for (const auto& command : commands) {
            SCOPED_TRACE(std::string(c.why) + ": " + command.args[0] + " " + command.args[1] +
                         (command.hostFile ? " (host file)" : ""));
            NewWorld();
            Save("Charset", "utf-8 (Unicode UTF-8)");
            const fs::path file =
                command.hostFile ? config / "Lumenstack" / "settings.ini" : fs::path(ProgramSettingsFile());
            c.spoil(*this, file);
            CliRun run = Run(command.args);
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "quillpress-cli: cannot read the settings file \"" + file.string() +
                                   "\": " + c.reason + "\n");
            EXPECT_FALSE(fs::exists(work / "site"));
            ::chmod(file.c_str(), 0600);
        }
    }
}

// Both folders given on the command line: the host's settings file is not needed.
TEST_F(CliInputs, GivenHostFoldersNeedNoHostSettingsFile) {
    const fs::path file = config / "Lumenstack" / "settings.ini";
    fs::remove(file);
    fs::create_directories(file);
    CliRun run = Run({"compile", "--output", "site", "--root", "index.html", "--host-path", host.string(),
                      "--module-path", (host / "Modules").string()});
    EXPECT_EQ(run.status, 0) << run.err;
}

// FontSize 1e10 used to be stored, and every later compile failed with "Overflow".
TEST_F(CliInputs, SetRefusesEveryValueTheWindowsCannotRead) {
    struct Case {
        const char* why;
        std::string key, value;
        bool stored;
    };
    const Case cases[] = {
        {"a font size beyond the HTML size's range", "FontSize", "1e10", false},
        {"likewise below it", "FontSize", "-1e10", false},
        {"a font size of a fraction", "FontSize", "10.5", true},
        {"the link-back size takes digits only: no fraction", "LinkBackSize", "3.5", false},
        {"no blank before it", "LinkBackSize", " 3", false},
        {"no plus sign", "LinkBackSize", "+3", false},
        {"not beyond 16 bits", "LinkBackSize", "40000", false},
        {"a plain link-back size", "LinkBackSize", "4", true},
        {"an alignment number beyond 16 bits", "LCR", "40000", false},
        {"a negative font size gives pages a negative HTML size", "FontSize", "-1", false},
        {"a font size of no points", "FontSize", "0", false},
        {"a font size too small to see", "FontSize", "1e-40", false},
        {"not a number at all", "FontSize", "nan", false},
        {"the smallest font size", "FontSize", "1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        NewWorld();
        CliRun set = Run({"settings", "set", c.key, c.value});
        EXPECT_EQ(set.status, c.stored ? 0 : 2) << set.err;
        EXPECT_EQ(fs::exists(ProgramSettingsFile()), c.stored);
        if (!c.stored) {
            EXPECT_NE(set.err.find("is not a value of key " + c.key), std::string::npos) << set.err;
            if (c.key == "FontSize") {
                EXPECT_NE(set.err.find("it takes a font size in points, from 1 to 1638"), std::string::npos);
            }
            continue;
        }
        CliRun compile = Run(Compile);
        EXPECT_EQ(compile.status, 0) << compile.err;
    }
}

// A FIFO in place of a host file used to hang the program for ever.
TEST_F(CliInputs, AFifoInPlaceOfAHostFileIsMetLikeAFileThatCannotBeRead) {
    HangGuard guard(60);
    struct Case {
        const char* why;
        std::string file;
        int status;
        std::string inErr;
    };
    const Case cases[] = {
        {"the catalogue", "Sysdefs/Translations.txt", 4, "Module       : Populate Combos."},
        {"the book-name list", "Sysdefs/BOOKS.TXT", 4, "Module       : Populate Combos."},
        {"the chapter index", "Index/TINY.TXT.INDEX", 4, "File not found"},
        {"the text file: the translation is not offered", "Modules/Bible/TINY.TXT", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        NewWorld();
        fs::remove(host / c.file);
        MakeFifo((host / c.file).string());
        CliRun run = Run(Compile);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.inErr), std::string::npos) << run.err;
    }
}

// A damaged stored value used to stop start-up early and still compile, with status 0 and pages
// that declared an empty character set.
TEST_F(CliInputs, AStartUpThatEndsThroughTheErrorReportCompilesNothing) {
    struct Case {
        const char* why;
        std::string key, value;
    };
    const Case cases[] = {
        {"a font size that is no number", "FontSize", "12pt"},
        {"a colour beyond 32 bits", "BackColor", "99999999999"},
        {"a saved output folder that is gone", "Dir1", "/no/such/folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        NewWorld();
        Save(c.key, c.value);
        CliRun run = Run(Compile);
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Count(run.err, "Module       : Form Load - MAIN."), 1) << run.err;
        EXPECT_NE(
            run.err.find("quillpress-cli: start-up ended through the error report; nothing was compiled\n"),
            std::string::npos)
            << run.err;
        EXPECT_FALSE(fs::exists(work / "site"));
    }
}

TEST_F(CliInputs, AResetThatCannotRemoveTheStoreSaysSo) {
    // A folder with a file in it cannot be removed as a file, by the super-user either.
    fs::create_directories(fs::path(ProgramSettingsFile()) / "inside");
    CliRun run = Run({"reset", "--yes"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("quillpress-cli: the settings were not reset: cannot remove \"" +
                           ProgramSettingsFile() + "\": Bad file name or number (error 52)\n"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(fs::exists(fs::path(ProgramSettingsFile()) / "inside"));
}

}  // namespace
}  // namespace quillpress::testing
