#pragma once

// A private world for quillpress-cli: a copy of the fixture host installation, a settings
// folder (XDG_CONFIG_HOME) whose Lumenstack/settings.ini points at that copy, a program folder
// (QUILLPRESS_PROGRAM_DIR) with the shipped files, and a working folder. The program runs
// either as the built executable (Run) or in this process (RunInProcess, for a fake terminal).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/Cli.h"
#include "settings/IniSettingsStore.h"
#include "settings/SettingsStore.h"
#include "support/TempFolder.h"

namespace quillpress::testing {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Every file below a folder, by path relative to it, with its content.
inline std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).string()] = ReadFile(entry.path());
    return files;
}

inline int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

class CliFixture : public ::testing::Test {
public:
    void SetUp() override { NewWorld(); }

    // A fresh world in a folder of its own; the paths below point into it from now on.
    void NewWorld() {
        namespace fs = std::filesystem;
        const fs::path root = temp.path() / ("world" + std::to_string(++m_worlds));
        host = root / "host";
        config = root / "config";
        program = root / "program";
        work = root / "work";
        fs::create_directories(root);
        fs::copy(fs::path(QUILLPRESS_TEST_DATA) / "host", host, fs::copy_options::recursive);
        fs::create_directories(config);
        fs::create_directories(program);
        fs::create_directories(work);
        for (const auto& entry : fs::directory_iterator(QUILLPRESS_SHIP_DIR))
            fs::copy(entry.path(), program / entry.path().filename());
        // Fixed addresses, so the expected pages do not follow the shipped ones.
        fs::copy(fs::path(QUILLPRESS_TEST_DATA) / "cli" / "quillpress.conf", program / "quillpress.conf",
                 fs::copy_options::overwrite_existing);
        RegisterHost(host.string() + "/", host.string() + "/Modules/");
    }

    void RegisterHost(const std::string& hostPath, const std::string& modulePath) {
        IniSettingsStore store(config.string());
        store.Write(HostApplication, HostSection, "LumenstackPath", hostPath);
        store.Write(HostApplication, HostSection, "ModulePath", modulePath);
    }
    void Save(const std::string& key, const std::string& value) {
        IniSettingsStore(config.string()).Write(ProgramApplication, ProgramSection, key, value);
    }
    std::string ProgramSettingsFile() const { return (config / "Quillpress" / "settings.ini").string(); }

    static std::string ShellQuoted(const std::string& text) {
        std::string quoted = "'";
        for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }

    // Runs the built program in the working folder, stdin from `input` (not a terminal), under
    // `wrapper` (a command such as "timeout --foreground -s KILL 0.01") when one is given.
    CliRun Run(const std::vector<std::string>& args, const std::string& input = "",
               const std::string& wrapper = "") {
        const std::string in = temp.Write("run/stdin", input);
        const std::string out = (temp.path() / "run" / "stdout").string();
        const std::string err = (temp.path() / "run" / "stderr").string();
        std::filesystem::remove(out);
        std::filesystem::remove(err);
        std::string command = "cd " + ShellQuoted(work.string()) +
                              " && env XDG_CONFIG_HOME=" + ShellQuoted(config.string()) +
                              " QUILLPRESS_PROGRAM_DIR=" + ShellQuoted(program.string()) + " " + wrapper +
                              " " + ShellQuoted(QUILLPRESS_CLI);
        for (const auto& arg : args) command += " " + ShellQuoted(arg);
        command += " <" + ShellQuoted(in) + " >" + ShellQuoted(out) + " 2>" + ShellQuoted(err);
        const int raw = std::system(command.c_str());
        CliRun run;
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = ReadFile(out);
        run.err = ReadFile(err);
        return run;
    }

    // Runs the program's code in this process, with `input` as a terminal when asked to.
    CliRun RunInProcess(const std::vector<std::string>& args, const std::string& input, bool terminal) {
        std::istringstream in(input);
        std::ostringstream out, err;
        CliEnvironment environment{
            in, out, err, terminal, terminal, 80, config.string(), [this] { return program.string(); }};
        const auto here = std::filesystem::current_path();
        std::filesystem::current_path(work);
        CliRun run;
        run.status = RunCli(args, environment);
        std::filesystem::current_path(here);
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    // Writes a file of the current world's host installation.
    void WriteHostFile(const std::string& relative, const std::string& content) {
        std::ofstream(host / relative, std::ios::binary) << content;
    }

    TempFolder temp;
    std::filesystem::path host, config, program, work;

private:
    int m_worlds = 0;
};

}  // namespace quillpress::testing
