/*
 * Checks a settings store that keeps one INI file per application, settings.ini in a folder named
 * after the application, with key=value lines grouped under section headers. Except for the test
 * of the environment variables, the tests build a scratch folder, act on it through Read, Write,
 * Remove or CheckReadable, and compare what the store returns with the exact bytes or names on
 * disk. Expected failures mostly go through FailureOf, whose result is compared with a
 * FailureNumber, or with 0 when nothing may fail. The tests of concurrent, size-limited and killed
 * writers fork children that share the scratch folder with the parent. A store remembers what it
 * has read, so some tests open a second store to prove that the file itself is right.
 */
#include "settings/IniSettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "errors/Failure.h"
#include "support/Failures.h"
#include "support/NonRegularFiles.h"
#include "support/TempFolder.h"

namespace quillpress {
namespace {

using testing::ReadFile;
using testing::TempFolder;

using testing::FolderListing;

using testing::FailureOf;
using testing::HangGuard;
using testing::MakeFifo;

TEST(IniSettingsStore, ReadingGivesTheDefaultAndCreatesNothing) {
    TempFolder temp;
    // The config folder does not exist yet. That lets the test tell a Read, which must leave it
    // missing, from the first Write, which has to create it and the application's folder below it.
    IniSettingsStore store(temp.folder() + "config");
    EXPECT_EQ(store.Read("Quillpress", "Keys", "Font", "Verdana"), "Verdana");
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "config"));
    store.Write("Quillpress", "Keys", "Font", "Arial");
    EXPECT_EQ(store.Read("Quillpress", "Keys", "Font", "Verdana"), "Arial");
    // A key missing from a known section and a section missing altogether both give the caller's
    // default.
    EXPECT_EQ(store.Read("Quillpress", "Keys", "Other", "x"), "x");
    EXPECT_EQ(store.Read("Quillpress", "Elsewhere", "Font", "x"), "x");
    // Pins the format of a new file: no byte order mark, no blank line before the first section,
    // no blanks around the equals sign, and CR LF after every line.
    EXPECT_EQ(ReadFile(temp.path() / "config/Quillpress/settings.ini"), "[Keys]\r\nFont=Arial\r\n");
}

TEST(IniSettingsStore, AnyTextRoundTrips) {
    struct Case {
        const char* why;
        std::string value;
    };
    // Values that a plain key=value line would lose or misread: blanks that a reader trims, line
    // breaks that would end the entry, and quotes or backslashes that clash with the escaping
    // itself. The control-byte case gives its length, 5, because a string built from the bare
    // literal would stop at the NUL after the first letter.
    const Case cases[] = {
        {"empty", ""},
        {"line breaks of every kind", "line 1\r\nline 2\nline 3\r"},
        {"edge blanks", "  both ends  "},
        {"only blanks", "   "},
        {"tabs at the edges", "\tx\t"},
        {"INI punctuation", "a=b; c # [d] e"},
        {"starts like a section", "[Keys]"},
        {"starts like a comment", "; not a comment"},
        {"backslashes and escape look-alikes", "C:\\Program Files\\n\\x41\\"},
        {"quotes at the edges", "\"quoted\""},
        {"one quote", "\""},
        {"bytes beyond ASCII, not all UTF-8", "caf\xC3\xA9 \xE9\xFF"},
        {"control bytes", std::string("a\0b\x01\x7F", 5)},
        {"a template", "FREE Online %bible%. %bk% Chapter %ch%:%vs%."},
    };
    TempFolder temp;
    IniSettingsStore store(temp.folder());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        store.Write("Quillpress", "Keys", "Value", c.value);
        // The default differs from every value in the table, so the empty value passes only if the
        // key was really stored and not treated as absent.
        EXPECT_EQ(store.Read("Quillpress", "Keys", "Value", "missing"), c.value);
        // A fresh store reads the same from the file.
        EXPECT_EQ(IniSettingsStore(temp.folder()).Read("Quillpress", "Keys", "Value", "missing"), c.value);
    }
    // Odd names round-trip too and stay in their own section.
    store.Write("App", " sec=[1] ", "key=;#\"x\" ", "v");
    // A plain neighbour for the odd names. If the first section name were trimmed and cut at its
    // equals sign it would become "sec", and its key would become "key"; this write would then
    // replace "v" with "w".
    store.Write("App", "sec", "key", "w");
    EXPECT_EQ(store.Read("App", " sec=[1] ", "key=;#\"x\" ", ""), "v");
    EXPECT_EQ(store.Read("App", "sec", "key", ""), "w");
}

TEST(IniSettingsStore, NamesMatchWithoutRegardToCaseAndApplicationsAreSeparate) {
    TempFolder temp;
    IniSettingsStore store(temp.folder());
    store.Write("Quillpress", "Keys", "chkCSS", "1");
    store.Write("Lumenstack", "Module_Path", "LumenstackPath", "/opt/host/");
    EXPECT_EQ(store.Read("Quillpress", "keys", "CHKCSS", "0"), "1");
    // Must replace the entry written as chkCSS, not add a second one. The first copy of a key wins
    // on reading, so an added copy would leave the old "1" in force.
    store.Write("Quillpress", "KEYS", "chkcss", "2");
    EXPECT_EQ(store.Read("Quillpress", "Keys", "chkCSS", "0"), "2");
    EXPECT_EQ(store.Read("Quillpress", "Module_Path", "LumenstackPath", ""), "");

    store.Remove("Quillpress");
    EXPECT_EQ(store.Read("Quillpress", "Keys", "chkCSS", "0"), "0");
    // Remove deletes the file itself, not just its entries, and leaves the other application's
    // file alone.
    EXPECT_FALSE(std::filesystem::exists(store.FilePath("Quillpress")));
    EXPECT_EQ(store.Read("Lumenstack", "Module_Path", "LumenstackPath", ""), "/opt/host/");
    store.Remove("NeverWritten");  // nothing there: nothing to do, nothing created
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "NeverWritten"));
}

TEST(IniSettingsStore, WritesThroughASymbolicLink) {
    TempFolder temp;
    std::string target = temp.Write("dotfiles/quillpress.ini", "[Keys]\r\nFont=Arial\r\n");
    std::filesystem::create_directories(temp.path() / "config/Quillpress");
    // Renaming a new file onto this path would swap the link for a regular file and leave the
    // target without FontSize. The checks therefore cover both the link and the target's content.
    std::filesystem::create_symlink(target, temp.path() / "config/Quillpress/settings.ini");
    IniSettingsStore store(temp.folder() + "config");
    store.Write("Quillpress", "Keys", "FontSize", "14");
    EXPECT_TRUE(std::filesystem::is_symlink(temp.path() / "config/Quillpress/settings.ini"));
    EXPECT_EQ(ReadFile(target), "[Keys]\r\nFont=Arial\r\nFontSize=14\r\n");
}

TEST(IniSettingsStore, ApplicationNamesCannotLeaveTheConfigFolder) {
    TempFolder temp;
    IniSettingsStore store(temp.folder() + "config");
    // Joined to the config folder, none of these names gives a folder directly below it: the empty
    // name and "." are the folder itself, ".." is its parent, "../escape" lands beside it, and
    // "a/b" lies one level too deep.
    for (const char* name : {"", ".", "..", "../escape", "a/b"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FailureOf([&] { store.Write(name, "Keys", "k", "v"); }), FailureNumber::BadFileName);
    }
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "escape"));
}

TEST(IniSettingsStore, DefaultFolderFollowsXdgConfigHome) {
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    // The values are copied because a later setenv or unsetenv may invalidate what getenv
    // returned. From here on the two pointers only tell whether a variable was set at all.
    std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";
    ::setenv("HOME", "/home/reader", 1);
    ::setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
    EXPECT_EQ(IniSettingsStore::DefaultConfigFolder(), "/xdg/config");
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    // A relative XDG_CONFIG_HOME counts as unset, so the result does not depend on the current
    // directory.
    EXPECT_EQ(IniSettingsStore::DefaultConfigFolder(), "/home/reader/.config");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(IniSettingsStore::DefaultConfigFolder(), "/home/reader/.config");
    // The environment belongs to the whole process, so later tests would see the changes. A
    // variable that was unset is unset again, not left as an empty string.
    savedXdg ? ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

TEST(IniSettingsStore, DamagedFileIsReadAsFarAsItMakesSenseAndKeptOnWrite) {
    TempFolder temp;
    // All lines end in LF except FontSize, which ends in CR LF, and the last one, which has no
    // line end. A rewrite that settled on one style would show up in the final comparison.
    const std::string damaged =
        "\xEF\xBB\xBF; written by hand\n"
        "orphan=before any section\n"
        "[Keys]\n"
        "Font = Arial  \n"
        "this line has no equals sign\n"
        "\x01\xFF binary junk\n"
        "FontSize=\"14\"\r\n"
        "Font=second copy is ignored\n"
        "[Broken\n"
        "ForeColor=255\n"
        "[Keys]\n"
        "chkCSS=1\n"
        "Dir1=/last/line/without/end";
    std::string file = temp.Write("Quillpress/settings.ini", damaged);
    IniSettingsStore store(temp.folder());
    struct Case {
        const char* why;
        std::string key;
        std::string want;
    };
    // ForeColor follows "[Broken", a header without its closing bracket. That line still ends the
    // Keys group, so the key must not be credited to the section above it.
    const Case cases[] = {
        {"blanks around key and value trimmed", "Font", "Arial"},
        {"quoted value", "FontSize", "14"},
        {"below a damaged header: not in Keys", "ForeColor", "default"},
        {"a second group of the same section", "chkCSS", "1"},
        {"a last line without line end", "Dir1", "/last/line/without/end"},
    };
    // Run before and after the write, since adding a key must not change how the damaged lines
    // around it are read.
    auto check = [&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.why);
            EXPECT_EQ(store.Read("Quillpress", "Keys", c.key, "default"), c.want);
        }
    };
    check();
    store.Write("Quillpress", "Keys", "Lang", "en-us English USA");
    check();
    EXPECT_EQ(store.Read("Quillpress", "Keys", "Lang", ""), "en-us English USA");
    // Every line the store did not write stays byte for byte, its LF, CR LF or missing line end
    // included; the new key went into the first Keys group, right after its last entry.
    std::string expected = damaged;
    // The first Keys group ends at "[Broken", so its last entry is the duplicate Font line and not
    // chkCSS or Dir1, which belong to the second group.
    const std::string after = "Font=second copy is ignored\n";
    expected.insert(expected.find(after) + after.size(), "Lang=en-us English USA\r\n");
    EXPECT_EQ(ReadFile(file), expected);
}

TEST(IniSettingsStore, ConcurrentWritersLoseNoKeys) {
    TempFolder temp;
    IniSettingsStore(temp.folder()).Write("Quillpress", "Keys", "existing", "kept");
    // A write keeps the other keys by carrying over the content it has read. Without a lock around
    // reading and replacing, two writers could start from the same content and the later one would
    // drop the earlier one's key. 8 writers with 25 keys each make 200 chances to lose one.
    constexpr int kWriters = 8, kKeysEach = 25;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        // Processes, not threads, so the lock has to hold between separate programs that share
        // nothing but the file.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            IniSettingsStore store(temp.folder());
            // No exception may leave the child, or it would go on as a second copy of the test
            // run. Ending with _exit also skips destructors, so the child's copy of `temp` cleans
            // up nothing that the parent still uses.
            try {
                for (int k = 0; k < kKeysEach; ++k)
                    store.Write("Quillpress", "Keys", "w" + std::to_string(w) + "k" + std::to_string(k),
                                std::to_string(w * 1000 + k));
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    // All children are reaped before any key is read, so the checks below see the final file.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    IniSettingsStore store(temp.folder());
    EXPECT_EQ(store.Read("Quillpress", "Keys", "existing", ""), "kept");
    // Writer 3 stores 3007 under w3k7. With k below 1000 no two keys share a value, so a mixed-up
    // entry shows as well as a lost one.
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kKeysEach; ++k)
            EXPECT_EQ(
                store.Read("Quillpress", "Keys", "w" + std::to_string(w) + "k" + std::to_string(k), "lost"),
                std::to_string(w * 1000 + k));
    // Besides the settings, nothing may remain of the 201 writes: no temporary file and no lock
    // file.
    EXPECT_EQ(FolderListing(temp.path() / "Quillpress"), (std::vector<std::string>{"settings.ini"}));
}

TEST(IniSettingsStore, WriteThatFailsBeforeItsRenameKeepsTheOldFileWhole) {
    TempFolder temp;
    IniSettingsStore store(temp.folder());
    store.Write("Quillpress", "Keys", "Font", "Arial");
    store.Write("Quillpress", "Keys", "FontSize", "12");
    const std::string before = ReadFile(store.FilePath("Quillpress"));

    // A full disk, in a child so that the file-size limit ends with it: writing the temporary
    // file fails part-way.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // No file the child writes may grow beyond 8 bytes. With SIGXFSZ ignored, the write that
        // crosses the limit returns an error instead of killing the process, so the store gets the
        // chance to clean up and report.
        rlimit limit{8, 8};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The number travels to the parent as the exit status, which carries only the low 8 bits.
        // Expectations that failed in the child would not reach the parent's results, so the child
        // checks nothing itself.
        int number = FailureOf([&] { store.Write("Quillpress", "Keys", "Font", std::string(4096, 'x')); });
        ::_exit(number);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), FailureNumber::DiskFull);
    // The new value was never put in place, so the old file must be identical byte for byte, and
    // the listing below must show no partial temporary file.
    EXPECT_EQ(ReadFile(store.FilePath("Quillpress")), before);
    EXPECT_EQ(store.Read("Quillpress", "Keys", "Font", ""), "Arial");
    EXPECT_EQ(FolderListing(temp.path() / "Quillpress"), (std::vector<std::string>{"settings.ini"}));
}

TEST(IniSettingsStore, WriteFailsRatherThanReplaceAFileItCannotRead) {
    TempFolder temp;
    IniSettingsStore store(temp.folder());
    // settings.ini is a folder with a file in it: unreadable as a file, and must not be lost.
    temp.Write("Quillpress/settings.ini/precious", "data");
    // Only the fact of a failure is asked for here, not its number; what counts is that the folder
    // and the file in it survive.
    EXPECT_NE(FailureOf([&] { store.Write("Quillpress", "Keys", "Font", "Arial"); }), 0);
    EXPECT_EQ(ReadFile(temp.path() / "Quillpress/settings.ini/precious"), "data");
    EXPECT_EQ(FailureOf([&] { store.Read("Quillpress", "Keys", "Font", "Verdana"); }),
              FailureNumber::BadFileName)
        << "a folder is not an empty settings file";

    // The application's folder cannot be made: a file stands in its way.
    temp.Write("Blocked", "not a folder");
    EXPECT_NE(FailureOf([&] { store.Write("Blocked", "Keys", "Font", "Arial"); }), 0);
    EXPECT_EQ(ReadFile(temp.path() / "Blocked"), "not a folder");
}

TEST(IniSettingsStore, ReadOnlyFolderFailsWithPermissionDenied) {
    // The superuser may write to the folder whatever its mode says, so the write below would
    // succeed and the test would prove nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    TempFolder temp;
    IniSettingsStore store(temp.folder());
    store.Write("Quillpress", "Keys", "Font", "Arial");
    // Read and execute without write still lets settings.ini be opened, but no entry can be
    // created or renamed in the folder. Writing therefore fails while reading goes on working.
    std::filesystem::permissions(temp.path() / "Quillpress",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(FailureOf([&] { store.Write("Quillpress", "Keys", "Font", "Times"); }),
              FailureNumber::PermissionDenied);
    EXPECT_EQ(store.Read("Quillpress", "Keys", "Font", ""), "Arial");
    // Deleting a file needs write permission on its folder, so the permission is given back before
    // the scratch folder goes out of scope.
    std::filesystem::permissions(temp.path() / "Quillpress", std::filesystem::perms::owner_all);
}

// A symbolic link to a file written with LF line ends used to get a CR added to every line.
TEST(IniSettingsStore, KeepsEveryLineItDoesNotWriteByteForByteThroughASymbolicLink) {
    TempFolder temp;
    // Nearly every line holds something that a parse and rewrite could tidy away: a leading tab,
    // blanks around the equals sign, a stray CR before the line end, trailing blanks, and a last
    // line without any end.
    const std::string original =
        "# kept by a dotfile manager\n"
        "[Keys]\n"
        "Font=Arial\n"
        "\tindented = foreign\r\r\n"
        "Dir1=/old\n"
        "trailing blanks   \n"
        "[Other]\n"
        "x=1";
    const std::string target = temp.Write("dotfiles/quillpress.ini", original);
    std::filesystem::create_directories(temp.path() / "config/Quillpress");
    std::filesystem::create_symlink(target, temp.path() / "config/Quillpress/settings.ini");
    IniSettingsStore store(temp.folder() + "config");

    store.Write("Quillpress", "Keys", "Dir1", "/new");    // replaced: keeps its own LF
    store.Write("Quillpress", "Keys", "FontSize", "14");  // new: after the last entry, CR LF
    store.Write("Quillpress", "Added", "k", "v");         // a new section after a last line without end
    // FontSize follows Dir1 because the line with trailing blanks has no equals sign and so is no
    // entry. "x=1" first receives the line end it lacked, since "[Added]" would otherwise continue
    // that line; a blank line then separates the sections.
    EXPECT_EQ(ReadFile(target),
              "# kept by a dotfile manager\n"
              "[Keys]\n"
              "Font=Arial\n"
              "\tindented = foreign\r\r\n"
              "Dir1=/new\n"
              "FontSize=14\r\n"
              "trailing blanks   \n"
              "[Other]\n"
              "x=1\r\n"
              "\r\n"
              "[Added]\r\n"
              "k=v\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(temp.path() / "config/Quillpress/settings.ini"));
    // A temporary file could have been made beside the link or beside its target, so both folders
    // are listed.
    EXPECT_EQ(FolderListing(temp.path() / "config/Quillpress"), (std::vector<std::string>{"settings.ini"}));
    EXPECT_EQ(FolderListing(temp.path() / "dotfiles"), (std::vector<std::string>{"quillpress.ini"}));
}

// The lock used to be a file beside the settings, opened with O_CREAT: it stayed behind, and a
// symbolic link planted under its name made a file wherever it pointed.
TEST(IniSettingsStore, LeavesNoLockFileAndCreatesNothingThroughAPlantedLink) {
    TempFolder temp;
    std::filesystem::create_directories(temp.path() / "Lumenstack");
    std::filesystem::create_symlink(temp.path() / "elsewhere" / "made-through-link",
                                    temp.path() / "Lumenstack" / "settings.ini.lock");
    // The link's parent folder has to exist. Without it, creating a file through the link would
    // fail anyway, and an empty listing would say nothing about the store.
    std::filesystem::create_directories(temp.path() / "elsewhere");
    IniSettingsStore store(temp.folder());
    store.Write("Lumenstack", "Module_Path", "LumenstackPath", "/host/");
    store.Write("Quillpress", "Keys", "Font", "Arial");
    EXPECT_EQ(FolderListing(temp.path() / "Quillpress"), (std::vector<std::string>{"settings.ini"}));
    EXPECT_TRUE(FolderListing(temp.path() / "elsewhere").empty());
    store.Remove("Quillpress");
    // Remove is held to the same rule as Write: once the settings are gone, no helper file is left
    // in the folder.
    EXPECT_TRUE(FolderListing(temp.path() / "Quillpress").empty());
}

TEST(IniSettingsStore, RemovesWhatKilledWritersLeftAndNothingElse) {
    TempFolder temp;
    temp.Write("Quillpress/settings.ini", "[Keys]\r\nFont=Arial\r\n");
    // The two temporary-looking names differ only after the hyphen, with six characters here and
    // seven in the next. Clean-up by the prefix alone would delete the user's file too.
    temp.Write("Quillpress/settings.ini.tmp-Ab3dE9", "half a file");  // a killed writer's
    temp.Write("Quillpress/settings.ini.tmp-notmine", "the user's");  // not a name the store makes
    temp.Write("Quillpress/notes.txt", "the user's");
    IniSettingsStore store(temp.folder());
    // An ordinary write does the sweeping; there is no separate clean-up call.
    store.Write("Quillpress", "Keys", "FontSize", "14");
    EXPECT_EQ(FolderListing(temp.path() / "Quillpress"),
              (std::vector<std::string>{"notes.txt", "settings.ini", "settings.ini.tmp-notmine"}));
}

// 519 kills used to leave 96 temporary files for ever.
TEST(IniSettingsStore, WritersKilledAtRandomMomentsLeaveAWholeFileAndNoTemporaryFile) {
    TempFolder temp;
    IniSettingsStore(temp.folder()).Write("Quillpress", "Keys", "existing", "kept");
    // The fixed seed repeats the same delays, from 500 to 4499 microseconds, in every run. Where
    // in a write the kill lands still depends on the scheduler.
    std::srand(20261218);
    for (int round = 0; round < 30; ++round) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            IniSettingsStore store(temp.folder());
            // Loops until killed. The keys repeat after 50, so the file grows to roughly 50 times
            // 4000, or 200,000 bytes, and then stays that size: large enough for kills to land
            // inside a write, yet bounded over all 30 rounds.
            for (int k = 0;; ++k)
                store.Write("Quillpress", "Keys", "k" + std::to_string(k % 50), std::string(4000, 'x'));
        }
        ::usleep(static_cast<useconds_t>(500 + std::rand() % 4000));
        ::kill(pid, SIGKILL);
        // Waiting makes sure that the killed writer is gone before the next round starts or the
        // file is checked.
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    }
    IniSettingsStore store(temp.folder());
    // Read before any further write, so this judges the file just as the last kill left it.
    EXPECT_EQ(store.Read("Quillpress", "Keys", "existing", "lost"), "kept");
    // Killed writers cannot tidy up after themselves. This write removes what they left, which is
    // why the folder is listed only afterwards.
    store.Write("Quillpress", "Keys", "after", "1");
    EXPECT_EQ(FolderListing(temp.path() / "Quillpress"), (std::vector<std::string>{"settings.ini"}));
}

// A file that exists but cannot be read used to read as an empty one, giving every default.
TEST(IniSettingsStore, AFileThatCannotBeReadIsAFailureNotAnEmptyStore) {
    TempFolder temp;
    // Opening a FIFO for reading normally waits until a writer appears, so the first case could
    // stall the whole run.
    HangGuard guard;
    struct Case {
        const char* why;
        // Puts something unreadable at the path where settings.ini belongs; the folder around it
        // already exists.
        std::function<void(const std::filesystem::path&)> spoil;
        int number;
    };
    const Case cases[] = {
        {"a FIFO with no writer", [](const std::filesystem::path& file) { MakeFifo(file.string()); },
         FailureNumber::BadFileName},
        {"a folder",
         [](const std::filesystem::path& file) { std::filesystem::create_directories(file / "x"); },
         FailureNumber::BadFileName},
        {"no permission to read",
         [](const std::filesystem::path& file) {
             // The unnamed stream closes at the end of this statement, so the content is in the
             // file before the mode changes.
             std::ofstream(file) << "[Keys]\r\nFont=Arial\r\n";
             ::chmod(file.c_str(), 0);
         },
         ::geteuid() == 0 ? 0 : FailureNumber::PermissionDenied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The position in the table, 0 to 2, names the folder, so no case meets what another one
        // left.
        const std::string folder = temp.folder() + std::to_string(&c - cases);
        std::filesystem::create_directories(folder + "/Quillpress");
        c.spoil(folder + "/Quillpress/settings.ini");
        IniSettingsStore store(folder);
        if (c.number == 0) continue;  // the super-user reads it anyway
        EXPECT_EQ(FailureOf([&] { store.CheckReadable("Quillpress"); }), c.number);
        EXPECT_EQ(FailureOf([&] { store.Read("Quillpress", "Keys", "Font", "Verdana"); }), c.number);
        // Renaming over a file needs no permission on that file, so the system alone would not
        // stop the write in the last case. The store must refuse by itself, or the unread settings
        // would be lost.
        EXPECT_EQ(FailureOf([&] { store.Write("Quillpress", "Keys", "Font", "Times"); }), c.number);
        EXPECT_EQ(FailureOf([&] { store.CheckReadable("Elsewhere"); }), 0) << "a missing file is fine";
    }
}

// A file with CR alone at each line end (as old Mac editors save it) used to read as one line,
// so as empty; one in UTF-16 read as empty too, and every setting silently became its default.
TEST(IniSettingsStore, ReadsCrOnlyLinesAndRefusesUtf16NamingWhy) {
    TempFolder temp;
    const std::string crOnly = "[Keys]\rFont=Arial\rFontSize=14\r";
    const std::string file = temp.Write("cr/Quillpress/settings.ini", crOnly);
    IniSettingsStore store(temp.folder() + "cr");
    EXPECT_EQ(store.Read("Quillpress", "Keys", "Font", "Verdana"), "Arial");
    EXPECT_EQ(store.Read("Quillpress", "Keys", "FontSize", "12"), "14");
    store.Write("Quillpress", "Keys", "Lang", "de");
    // Existing lines keep their lone CR; only the added line gets the store's own CR LF.
    EXPECT_EQ(ReadFile(file), "[Keys]\rFont=Arial\rFontSize=14\rLang=de\r\n");

    struct Case {
        const char* why;
        std::string content;
        std::string description;
    };
    // Lengths are explicit because the strings hold NUL bytes: 2 for the mark and 6 for "[K]" make
    // 8, while the last case has five characters of 2 bytes, so 10. Without a mark only the NUL
    // bytes give the file away, hence its less certain message.
    const Case cases[] = {
        {"UTF-16 little-endian with its byte order mark", std::string("\xFF\xFE[\0K\0]\0", 8),
         "it is in UTF-16; save it as UTF-8 text"},
        {"UTF-16 big-endian with its byte order mark", std::string("\xFE\xFF\0[\0K\0]", 8),
         "it is in UTF-16; save it as UTF-8 text"},
        {"UTF-16 without a byte order mark", std::string("[\0K\0]\0\r\0\n\0", 10),
         "it holds NUL bytes (UTF-16 without a byte order mark, or no text); save it as UTF-8 text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string folder = temp.folder() + std::to_string(&c - cases);
        const std::string path =
            temp.Write(std::to_string(&c - cases) + "/Quillpress/settings.ini", c.content);
        IniSettingsStore wide(folder);
        // All three ways into the file must refuse it alike, so that no caller gets defaults in
        // place of the user's settings.
        for (const auto& use :
             std::vector<std::function<void()>>{[&] { wide.CheckReadable("Quillpress"); },
                                                [&] { wide.Read("Quillpress", "Keys", "Font", "Verdana"); },
                                                [&] { wide.Write("Quillpress", "Keys", "Font", "Times"); }}) {
            // Caught by hand instead of through FailureOf because the description, which tells the
            // user what to do, is compared as well as the number.
            try {
                use();
                ADD_FAILURE() << "read as text";
            } catch (const Failure& failure) {
                EXPECT_EQ(failure.number(), FailureNumber::TypeMismatch);
                EXPECT_EQ(failure.description(), c.description);
            }
        }
        EXPECT_EQ(ReadFile(path), c.content) << "a write never replaces it";
    }
}

// A 50 MB line used to make every key read parse the whole file again.
TEST(IniSettingsStore, ReadsTheFileOncePerVersionNotOncePerKey) {
    TempFolder temp;
    temp.Write("Quillpress/settings.ini",
               "[Keys]\r\nFont=Arial\r\nnoise=" + std::string(100000, 'n') + "\r\n");
    IniSettingsStore store(temp.folder());
    for (int i = 0; i < 40; ++i) EXPECT_EQ(store.Read("Quillpress", "Keys", "Font", ""), "Arial");
    EXPECT_EQ(store.Read("Quillpress", "KEYS", "font", ""), "Arial");
    // 41 reads, the last with other letter case, cost one pass over the file: names are matched
    // against the remembered content.
    EXPECT_EQ(store.fileReads(), 1u);

    // Another program's write is seen at the next read; the store's own writes too.
    IniSettingsStore(temp.folder()).Write("Quillpress", "Keys", "Font", "Times");
    EXPECT_EQ(store.Read("Quillpress", "Keys", "Font", ""), "Times");
    // The change made through the other store costs exactly one more pass. From here on only
    // values are checked, not the count.
    EXPECT_EQ(store.fileReads(), 2u);
    store.Write("Quillpress", "Keys", "Font", "Courier");
    EXPECT_EQ(store.Read("Quillpress", "Keys", "Font", ""), "Courier");
    store.Remove("Quillpress");
    // Removing the file must also end the use of the remembered content, or "Courier" would still
    // be returned.
    EXPECT_EQ(store.Read("Quillpress", "Keys", "Font", "Verdana"), "Verdana");
}

}  // namespace
}  // namespace quillpress
