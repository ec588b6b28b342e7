#pragma once

// Runs programs for the browser tests: quillpress-cli with a private settings folder and
// program folder, and headless Chromium, which loads one page and either prints the DOM it
// built (--dump-dom) or saves what it drew (--screenshot).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/TempFolder.h"

extern char** environ;

namespace quillpress::testing {

struct ProcessRun {
    bool finished = false;  // false: it was still running at the limit and was killed
    int status = -1;        // exit status; -1 when it ended through a signal
    std::string out;
    std::string err;
};

// Runs `argv` (argv[0] a full path) in `folder` with the environment of this process plus
// `extra` ("NAME=value", replacing a variable of that name), stdout and stderr into the two
// files. The program gets a process group of its own; when it is still running after `limit`,
// the whole group is killed, so a browser that hangs cannot hang the test.
inline ProcessRun RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extra,
                             const std::filesystem::path& folder, const std::filesystem::path& outFile,
                             const std::filesystem::path& errFile,
                             std::chrono::seconds limit = std::chrono::seconds(90)) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        const bool replaced = std::any_of(extra.begin(), extra.end(), [&](const std::string& e) {
            return e.compare(0, name.size() + 1, name + "=") == 0;
        });
        if (!replaced) environment.push_back(variable);
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    ProcessRun run;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        run.err = "cannot start " + argv[0];
        return run;
    }
    const auto stop = std::chrono::steady_clock::now() + limit;
    int raw = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &raw, WNOHANG);
        if (done == pid) {
            run.finished = true;
            break;
        }
        if (done < 0 || std::chrono::steady_clock::now() > stop) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &raw, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (run.finished && WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    run.out = ReadFile(outFile);
    run.err += ReadFile(errFile);
    return run;
}

// The first executable file of that name in one of the PATH's folders; empty when none.
inline std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

// Chromium as named by QUILLPRESS_CHROMIUM, or found on the PATH; empty when there is none.
inline std::string FindChromium() {
    if (const char* chosen = std::getenv("QUILLPRESS_CHROMIUM"); chosen && *chosen) {
        const std::string named = chosen;
        if (named.find('/') == std::string::npos) return FindOnPath(named);
        return ::access(named.c_str(), X_OK) == 0 ? named : std::string();
    }
    for (const char* name : {"chromium", "chromium-browser"})
        if (auto found = FindOnPath(name); !found.empty()) return found;
    return {};
}

// The file: address of a local file, every byte outside the unreserved set percent-encoded (so a
// name like "génesis_1.html" is addressed by its UTF-8 bytes, as a browser addresses it).
inline std::string FileAddress(const std::filesystem::path& file) {
    static const char digits[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (unsigned char c : std::filesystem::absolute(file).lexically_normal().string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            address += static_cast<char>(c);
        } else {
            address += '%';
            address += digits[c >> 4];
            address += digits[c & 15];
        }
    }
    return address;
}

// One page for the browser: the DOM it built (screenshot empty), or a picture of it.
struct BrowserJob {
    std::filesystem::path page;
    std::filesystem::path screenshot;  // empty: dump the DOM instead
    ProcessRun run;                    // run.out holds the DOM
};

// Headless Chromium with a fresh profile for every page, never reaching the network.
class Chromium {
public:
    Chromium(std::string program, std::filesystem::path scratch)
        : m_program(std::move(program)), m_scratch(std::move(scratch)) {}

    // Runs the jobs, several browsers at a time.
    void Run(std::vector<BrowserJob>& jobs) {
        std::atomic<size_t> next{0};
        const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u);
        std::vector<std::thread> threads;
        for (unsigned w = 0; w < workers; ++w)
            threads.emplace_back([&] {
                for (size_t i = next++; i < jobs.size(); i = next++) jobs[i].run = RunOne(jobs[i]);
            });
        for (auto& t : threads) t.join();
    }

private:
    ProcessRun RunOne(const BrowserJob& job) {
        const auto folder = m_scratch / ("browser" + std::to_string(++m_runs));
        std::filesystem::create_directories(folder / "profile");
        std::vector<std::string> argv = {m_program,
                                         "--headless",
                                         "--disable-gpu",
                                         "--disable-quic",
                                         "--no-first-run",
                                         "--disable-background-networking",
                                         "--disable-component-update",
                                         "--disable-sync",
                                         "--user-data-dir=" + (folder / "profile").string()};
        if (::geteuid() == 0) argv.push_back("--no-sandbox");  // Chromium refuses root otherwise
        if (job.screenshot.empty()) {
            argv.push_back("--dump-dom");
        } else {
            argv.push_back("--screenshot=" + job.screenshot.string());
            argv.push_back("--window-size=1024,768");
        }
        argv.push_back(FileAddress(job.page));
        return RunProcess(argv, {"HOME=" + folder.string()}, folder, folder / "stdout", folder / "stderr");
    }

    std::string m_program;
    std::filesystem::path m_scratch;
    std::atomic<int> m_runs{0};
};

// A link as the file system names its target: every "%XX" made the byte it stands for.
inline std::string PercentDecoded(const std::string& text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

}  // namespace quillpress::testing
