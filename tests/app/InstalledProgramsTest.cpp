// The programs as the package quillpress installs them: <prefix>/bin/quillpress-cli beside
// <prefix>/share/quillpress/, without the import program (which comes with quillpress-sword),
// run with a home folder of their own.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace quillpress::testing {
namespace {

namespace fs = std::filesystem;

// The status stays -1 unless a normal exit gave one.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Each test gets three fresh folders: prefix holds the installed programs, home is the user's, and
// scratch is the working folder that also catches the output.
class InstalledPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(prefix.path() / "bin");
        // The share folder must be there first: fs::copy makes the quillpress folder itself, but
        // not its parents.
        fs::create_directories(prefix.path() / "share");
        fs::copy_file(QUILLPRESS_CLI, prefix.path() / "bin" / "quillpress-cli");
        fs::copy(QUILLPRESS_SHIP_DIR, prefix.path() / "share" / "quillpress", fs::copy_options::recursive);
        // Only .config is made. The folder .local is left out, so a command that seeds the program
        // folder has to create the whole path.
        fs::create_directories(home.path() / ".config");
    }

    // Nothing is special to the shell inside single quotes except the quote itself, which is
    // closed, escaped and opened again: it's becomes 'it'\''s'.
    static std::string Quoted(const std::string& text) {
        std::string quoted = "'";
        for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }

    // Runs `program` with only HOME and PATH set, as a new user's login would.
    ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args) {
        const std::string out = (scratch.path() / "stdout").string();
        const std::string err = (scratch.path() / "stderr").string();
        // The run starts in scratch, so a relative path such as "host" ends up there. "env -i"
        // drops the tester's whole environment, and with it any variable that could point to other
        // folders.
        std::string command = "cd " + Quoted(scratch.path().string()) +
                              " && env -i HOME=" + Quoted(home.path().string()) + " PATH=/usr/bin:/bin " +
                              Quoted(program);
        for (const auto& arg : args) command += " " + Quoted(arg);
        // With standard input at /dev/null, a question meets the end of the input and cannot hold
        // up the test.
        command += " </dev/null >" + Quoted(out) + " 2>" + Quoted(err);
        const int raw = std::system(command.c_str());
        // std::system gives a wait status, not an exit code. The code may be taken out of it only
        // after a normal exit; otherwise -1 is returned, which no exit code equals.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
    }
    ProgramRun RunCli(const std::vector<std::string>& args) {
        return RunProgram((prefix.path() / "bin" / "quillpress-cli").string(), args);
    }

    bool ProgramFolderSeeded() const { return fs::exists(home.path() / ".local" / "share" / "Quillpress"); }

    TempFolder prefix, home, scratch;
};

TEST_F(InstalledPrograms, SeedTheProgramFolderOnlyForACommandThatReadsIt) {
    struct Case {
        const char* why;
        std::vector<std::string> args;
        int status;
    };
    // Status 2 marks a usage error, found before anything in the home folder is needed.
    const Case leaveHomeAlone[] = {
        {"the version is all that is asked", {"--version"}, 0},
        {"the help text is fixed", {"--help"}, 0},
        {"a usage error reads nothing", {"compile", "--no-such-choice"}, 2},
        {"the settings commands read the settings store only", {"settings", "list"}, 0},
    };
    // The runs share one home, so a folder seeded by one would fail the later ones too. Reset has
    // to come after them all, because it fills the folder.
    for (const auto& c : leaveHomeAlone) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(RunCli(c.args).status, c.status);
        EXPECT_FALSE(ProgramFolderSeeded());
    }

    // Restore ALL Defaults starts the main window, which reads the program folder.
    EXPECT_EQ(RunCli({"reset", "--yes"}).status, 0);
    // A file inside is asked for, as the folder's mere presence would not show that it was filled.
    EXPECT_TRUE(fs::is_regular_file(home.path() / ".local" / "share" / "Quillpress" / "enc.txt"));
}

TEST_F(InstalledPrograms, ImportWithoutItsPackageNamesThePackage) {
    const ProgramRun import = RunCli({"import-sword", "KJV", "--host", "host"});
    // Status 1, not 2: the command line is in order and only the program it needs is absent.
    EXPECT_EQ(import.status, 1);
    EXPECT_NE(import.err.find(
                  "install the package quillpress-sword to import SWORD modules (it is built beside this "
                  "program's package: apt-get install ./quillpress-sword_*.deb)"),
              std::string::npos)
        << import.err;
    // Neither the target folder nor the program folder may be left behind by an import that never
    // began.
    EXPECT_FALSE(fs::exists(scratch.path() / "host"));
    EXPECT_FALSE(ProgramFolderSeeded());
}

#ifdef QUILLPRESS_IMPORT_PROGRAM
// Built only if the import program is, and starts it directly instead of through quillpress-cli.
TEST_F(InstalledPrograms, ImportProgramNamesItselfInItsHelpAndVersion) {
    const ProgramRun help = RunProgram(QUILLPRESS_IMPORT_PROGRAM, {"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match only at the very start, so the result is 0 exactly when the
    // help begins with this text.
    EXPECT_EQ(help.out.rfind("Usage: quillpress-import-sword MODULE... --host DIR", 0), 0u) << help.out;
    EXPECT_EQ(help.out.find("Usage: quillpress-cli"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("quillpress-cli import-sword runs this program"), std::string::npos) << help.out;

    const ProgramRun version = RunProgram(QUILLPRESS_IMPORT_PROGRAM, {"--version"});
    EXPECT_EQ(version.status, 0);
    // Compared whole, so this line has to change along with the program's version.
    EXPECT_EQ(version.out, "quillpress-import-sword 5.0.3\n");

    // After "--" both are module names, as every option is.
    const ProgramRun modules = RunProgram(QUILLPRESS_IMPORT_PROGRAM, {"--host", "host", "--", "--help"});
    EXPECT_NE(modules.status, 0);
    EXPECT_EQ(modules.out.find("Usage:"), std::string::npos);
}
#endif

}  // namespace
}  // namespace quillpress::testing
