// quillpress-import-sword killed with SIGKILL at random moments while it replaces an
// installation: every time, the host folder holds the whole old installation or the whole new
// one, and the next import leaves nothing of the killed ones behind. Bounded: a few runs of a
// small library, each killed within the time a whole import takes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "import/ImportSwordCommand.h"
#include "import/ImportTestSupport.h"
#include "import/SwordTestLibrary.h"
#include "settings/MemorySettingsStore.h"
#include "support/TempFolder.h"

extern char** environ;

namespace quillpress {
namespace {

namespace fs = std::filesystem;
using Snapshot = std::map<std::string, std::string>;  // relative path -> content ("/" for a folder)

Snapshot SnapshotOf(const fs::path& folder) {
    Snapshot snapshot;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string relative = fs::relative(entry.path(), folder).string();
        snapshot[relative] = entry.is_directory() ? "/" : testing::ReadFile(entry.path());
    }
    return snapshot;
}

pid_t StartImport(const std::vector<std::string>& args) {
    std::vector<std::string> words{QUILLPRESS_IMPORT_PROGRAM};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int error = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? child : -1;
}

int Wait(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

TEST(ImportKill, AKilledImportLeavesTheOldOrTheNewInstallationWholeAndTheNextCleansUp) {
    testing::TempFolder libraries, hosts, pristine;
    testing::SwordTestLibrary first(libraries.path() / "first"), second(libraries.path() / "second");
    testing::TestBible tiny;
    tiny.name = "TINY";
    tiny.verses = {{"Gen 1:1", "The old text."}};
    first.AddBible(tiny);
    tiny.verses = {{"Gen 1:1", "The new text."}};
    second.AddBible(tiny);
    testing::TestBible other;
    other.name = "SECOND";
    other.verses = {{"John 1:1", "In the beginning."}};
    second.AddBible(other);

    MemorySettingsStore settings;
    ImportSwordEnvironment environment{"", &settings};
    std::ostringstream out, err;
    const std::string pristineHost = pristine.folder() + "host";
    ASSERT_EQ(RunImportSwordCommand({"--from", first.folder().string(), "--host", pristineHost}, out, err,
                                    environment),
              0)
        << err.str();
    const Snapshot before = SnapshotOf(pristineHost);

    const fs::path host = hosts.path() / "host";
    auto reset = [&] {
        fs::remove_all(host);
        fs::copy(pristineHost, host, fs::copy_options::recursive);
    };
    const std::vector<std::string> args{"--from", second.folder().string(), "--host", host.string(),
                                        "--force"};

    // A whole import, timed, gives the new installation and the range of the kills.
    reset();
    auto start = std::chrono::steady_clock::now();
    pid_t child = StartImport(args);
    ASSERT_GT(child, 0);
    int status = Wait(child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto whole = std::chrono::steady_clock::now() - start;
    const Snapshot after = SnapshotOf(host);
    ASSERT_NE(before, after);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Half the kills fall anywhere in the run, half in its second half, where the files are
    // written and put in place.
    const long wholeMicroseconds = std::chrono::duration_cast<std::chrono::microseconds>(whole).count();
    std::uniform_int_distribution<long> anywhere(0, wholeMicroseconds),
        late(wholeMicroseconds / 2, wholeMicroseconds);
    int killed = 0;
    for (int run = 0; run < 6; ++run) {
        reset();
        child = StartImport(args);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(run % 2 ? late(random) : anywhere(random)));
        ::kill(child, SIGKILL);
        status = Wait(child);
        killed += WIFSIGNALED(status);
        Snapshot now = SnapshotOf(host);
        EXPECT_TRUE(now == before || now == after) << "run " << run << ": a mixed or partial installation";
    }
    EXPECT_GT(killed, 0);

    // The next import clears every staging folder the killed ones left beside the host folder.
    child = StartImport(args);
    status = Wait(child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(SnapshotOf(host), after);
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(hosts.path())) beside.push_back(entry.path().filename());
    EXPECT_EQ(beside, std::vector<std::string>{"host"});
}

}  // namespace
}  // namespace quillpress
