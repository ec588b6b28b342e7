// Imports from module packages and SWORD library folders made in the tests from the Debian KJV
// (sword-text-kjv): a good one, hostile entry names, damaged packages, a conf without data, a
// module that is no Bible, and a licence that does not allow publishing.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "import/ImportSwordCommand.h"
#include "import/ImportTestSupport.h"
#include "import/ModulePackageMaker.h"
#include "import/SwordTestLibrary.h"
#include "settings/MemorySettingsStore.h"
#include "support/TempFolder.h"

namespace quillpress {
namespace {

namespace fs = std::filesystem;
using testing::FileContent;
using testing::PackageEntry;
using testing::ReadFile;
using testing::TreeOf;

// The library that the packages are built from is also the one Import hands to the command in its
// environment, so the installed KJV is within the command's reach even when a test passes --from.
constexpr const char* DebianLibrary = "/usr/share/sword";
constexpr const char* KjvConf = "engKJV2006eb.conf";
// Relative to the library root and ending in a slash, because file names are appended directly:
// KjvData + "ot.bzz" must equal the entry's name. The conf writes the same path with "./" in
// front, which is why the expected messages add it.
constexpr const char* KjvData = "modules/texts/ztext/engKJV2006eb/";

struct CommandRun {
    int status;
    std::string out;
    std::string err;
};

// GoogleTest builds a new fixture object for each test, so the folders and the settings start
// fresh there; the cases looped over inside one test share them. Packages and hosts are separate
// folders so that a refusal can be checked as "hosts still empty, packages unchanged".
class ImportPackage : public ::testing::Test {
protected:
    // Calls the command in this process and captures both streams. The status is the function's
    // return value, not a wait status, so it compares directly with 0 or 1.
    CommandRun Import(std::vector<std::string> args) {
        std::ostringstream out, err;
        ImportSwordEnvironment environment{DebianLibrary, &settings};
        int status = RunImportSwordCommand(args, out, err, environment);
        return {status, out.str(), err.str()};
    }

    // Loops call this again with the same name, so they rely on the new package replacing the
    // previous one. Call it before ExpectRefused, whose first snapshot must already contain the
    // package.
    std::string Package(const std::string& name, const std::vector<PackageEntry>& entries) const {
        fs::path zip = packages.path() / name;
        testing::WritePackage(zip, entries);
        return zip.string();
    }

    // The conf has to be the first entry: one test takes front() alone as a conf without data, and
    // withConf edits front() as the conf.
    static std::vector<PackageEntry> KjvEntries(const std::string& conf = {}) {
        return testing::ModuleEntries(DebianLibrary, KjvConf, KjvData, conf);
    }

    // Replaces the first occurrence only. If the text is not found, find gives npos and replace
    // throws std::out_of_range, so a changed Debian conf fails the test instead of letting it run
    // on an unaltered conf.
    static std::string KjvConfWith(const std::string& from, const std::string& to) {
        std::string conf = FileContent(fs::path(DebianLibrary) / "mods.d" / KjvConf);
        conf.replace(conf.find(from), from.size(), to);
        return conf;
    }

    // A refused import: one line on stderr, nothing beside or in the host folder, nothing
    // anywhere else the test can see.
    void ExpectRefused(const std::vector<std::string>& args, const std::string& wantErr) {
        // Taken after the caller has written its package, so the package itself is no difference;
        // anything the import drops beside it is.
        const auto packagesBefore = TreeOf(packages.path());
        CommandRun run = Import(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, wantErr);
        EXPECT_EQ(run.out, "");
        // The streamed part is evaluated only when the expectation fails, that is when the tree
        // has an entry, so begin() is never dereferenced on an empty tree.
        EXPECT_TRUE(TreeOf(hosts.path()).empty()) << *TreeOf(hosts.path()).begin();
        EXPECT_EQ(TreeOf(packages.path()), packagesBefore);
    }

    // The test never creates this folder. It lies inside hosts, so a refused import that made it,
    // or left a scratch folder next to it, shows up in TreeOf(hosts.path()).
    std::string Host() const { return (hosts.path() / "host").string(); }

    testing::TempFolder packages;
    testing::TempFolder hosts;
    MemorySettingsStore settings;
};

TEST_F(ImportPackage, APackageAndALibraryFolderGiveTheSameWholeText) {
    testing::TempFolder folder;
    // The same entries are laid out as loose files here and zipped below, so a difference between
    // the two results can come only from how they are read, not from their content.
    for (const auto& entry : KjvEntries()) folder.Write(entry.name, entry.content);
    struct Case {
        const char* why;
        std::string from;
        std::vector<std::string> modules;
        std::string host;
    };
    // The host names differ so that both results remain for the byte comparison after the loop.
    const Case cases[] = {
        {"a package, the module named by its abbreviation",
         Package("kjv.zip", KjvEntries()),
         {"KJV"},
         "package"},
        {"a SWORD library folder, every Bible in it", folder.path().string(), {}, "folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string host = (hosts.path() / c.host).string();
        // Module names are positional and go before the options; an empty list names none, which
        // asks for all the Bibles in the source.
        std::vector<std::string> args = c.modules;
        args.insert(args.end(), {"--from", c.from, "--host", host});
        CommandRun run = Import(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // The host was passed without a final slash; the report adds one.
        EXPECT_EQ(run.out,
                  "Imported \"KJV\" from SWORD module engKJV2006eb: 66 books, 1189 chapters, 31102 verses\n"
                  "  Copyright: PUBLIC DOMAIN\n"
                  "  Licence: Public Domain\n"
                  "Host installation: " +
                      host + "/\n");
        EXPECT_EQ(
            ReadFile(host + "/Licence/engKJV2006eb.txt"),
            "DistributionLicense=Public Domain\r\nCopyright=PUBLIC DOMAIN\r\nShortCopyright=PUBLIC "
            "DOMAIN\r\nCopyrightNotes=This work is not copyrighted. It is in the Public Domain. You may copy "
            "and publish this work freely, but you may not claim copyright on it.\r\n");
    }
    // The folder is read as SWORD reads its own library; the package must give the same bytes.
    const std::string text = ReadFile(hosts.path() / "folder/Bible/engKJV2006eb.TXT");
    // Compared inside EXPECT_TRUE, so a mismatch does not print two whole Bibles as EXPECT_EQ
    // would.
    EXPECT_TRUE(ReadFile(hosts.path() / "package/Bible/engKJV2006eb.TXT") == text);
    EXPECT_EQ(testing::CrLfLines(text).size(), 31102u);
    // Book 43, chapter 3, verse 16 as tab-separated fields. The search begins at the tab after the
    // field before them, so that field is not checked. C2 B6 is the pilcrow in UTF-8, which the
    // import keeps at the start of the verse.
    EXPECT_NE(
        text.find("\t43\t3\t16\t\xC2\xB6 For God so loved the world, that he gave his only begotten Son, "),
        std::string::npos);
    // Nothing was unpacked anywhere but in the import's own scratch folder, which is gone.
    EXPECT_EQ(TreeOf(hosts.path()).count("package"), 1u);
    // Counts direct children only, the empty braces being the end iterator: "package" and "folder"
    // make 2, and a leftover scratch folder would make 3.
    EXPECT_EQ(std::distance(fs::directory_iterator(hosts.path()), {}), 2);
}

TEST_F(ImportPackage, RefusesAHostileEntryWithOneLineAndWritesNothing) {
    // An absolute path inside the packages folder: if the entry were unpacked under its own name,
    // the file would land where the test looks.
    const std::string outside = (packages.path() / "evil.txt").string();
    struct Case {
        const char* why;
        PackageEntry entry;
        std::string refusal;
    };
    const Case cases[] = {
        {"a parent folder climbs out",
         {"../evil.txt", "x"},
         "has an entry with \"..\" in its name, refused: \"../evil.txt\""},
        {"it climbs out after a folder",
         {"modules/../../evil.txt", "x"},
         "has an entry with \"..\" in its name, refused: \"modules/../../evil.txt\""},
        {"an absolute name lands anywhere",
         {outside, "x"},
         "has an entry with an absolute name, refused: \"" + outside + "\""},
        {"a link can point anywhere",
         {"mods.d/link.conf", "/etc/passwd", true},
         "has an entry that is a link or special file, refused: \"mods.d/link.conf\""},
        {"a backslash is a separator elsewhere",
         {"..\\evil.txt", "x"},
         "has an entry with a backslash in its name, refused: \"..\\evil.txt\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Starts from the good entries in each case, so the added entry is the sole reason for the
        // refusal and those of earlier cases do not pile up. It also shows that the valid entries
        // before it are not written either.
        auto entries = KjvEntries();
        entries.push_back(c.entry);
        std::string zip = Package("hostile.zip", entries);
        ExpectRefused({"--from", zip, "--host", Host()},
                      "import-sword: the module package " + zip + " " + c.refusal + "\n");
        EXPECT_FALSE(fs::exists(outside));
        // "../evil.txt" resolved from the hosts folder would land here, outside both trees that
        // ExpectRefused compares.
        EXPECT_FALSE(fs::exists(hosts.path().parent_path() / "evil.txt"));
    }
}

// The name of a refused entry used to reach the terminal with its escape codes.
TEST_F(ImportPackage, NamesAnEntryWithEscapeCodesWithoutObeyingThem) {
    auto entries = KjvEntries();
    // The ".." gives the reason for the refusal; the control bytes test how the name is printed.
    // Bytes 1B and 07 must come out as the visible text \x1B and \x07, while printable characters
    // such as "]0;owned" stay as they are.
    entries.push_back({"../\x1b]0;owned\x07\x1b[2J.txt", "x"});
    const std::string zip = Package("escapes.zip", entries);
    ExpectRefused(
        {"--from", zip, "--host", Host()},
        "import-sword: the module package " + zip +
            " has an entry with \"..\" in its name, refused: \"../\\x1B]0;owned\\x07\\x1B[2J.txt\"\n");
}

TEST_F(ImportPackage, RefusesADamagedPackageWithOneLineNamingIt) {
    const std::string good = Package("good.zip", KjvEntries());
    const std::string bytes = FileContent(good);
    struct Case {
        const char* why;
        std::string content;
    };
    std::string flipped = bytes;
    // XOR with a nonzero value changes the byte whatever it was (00 becomes 55), and the length
    // stays the same, so the zip structure still fits and just the checksum can tell.
    flipped[bytes.size() / 3] = static_cast<char>(flipped[bytes.size() / 3] ^ 0x55);  // inside ot.bzz
    // A zip file is found from its end: the closing record has at least 22 bytes, so dropping the
    // last 10 breaks it although all the module data is still there.
    const Case cases[] = {
        {"a download cut in half", bytes.substr(0, bytes.size() / 2)},
        {"the end of the central directory missing", bytes.substr(0, bytes.size() - 10)},
        {"a byte of the data changed: the checksum shows it", flipped},
        {"no zip file at all", "<html>404 Not Found</html>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string zip = packages.Write("damaged.zip", c.content);
        const auto before = TreeOf(packages.path());
        CommandRun run = Import({"--from", zip, "--host", Host()});
        EXPECT_EQ(run.status, 1);
        std::string start = "import-sword: the module package " + zip + " is damaged or truncated (";
        // Only the start is compared, because the reason in the parentheses differs from case to
        // case; that is also why ExpectRefused, which wants the whole text, is not used. If the
        // error is shorter, substr gives what there is and the comparison fails without throwing.
        EXPECT_EQ(run.err.substr(0, start.size()), start) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(TreeOf(hosts.path()).empty());
        EXPECT_EQ(TreeOf(packages.path()), before);
    }
}

TEST_F(ImportPackage, RefusesAConfWithoutDataAndAModuleThatIsNoBibleNamingTheConf) {
    testing::TempFolder commentaryLibrary;
    testing::SwordTestLibrary library(commentaryLibrary.path());
    library.AddCommentary("COMM");
    // The files keep the directory iterator's unspecified order, unlike in EntriesOf; nothing here
    // picks an entry by its position.
    std::vector<PackageEntry> commentary;
    for (const auto& entry : fs::recursive_directory_iterator(commentaryLibrary.path()))
        if (entry.is_regular_file())
            commentary.push_back(
                {fs::relative(entry.path(), commentaryLibrary.path()).string(), FileContent(entry.path())});
    const std::string confOnly = Package("conf-only.zip", {KjvEntries().front()});
    const std::string comm = Package("comm.zip", commentary);
    struct Case {
        const char* why;
        std::vector<std::string> args;
        std::string err;
    };
    // The last two cases expect the same line: when no module is named and the package holds no
    // Bible, the refusal still names the commentary's conf.
    const Case cases[] = {
        {"a conf without its data",
         {"--from", confOnly},
         "import-sword: " + confOnly +
             ": mods.d/engKJV2006eb.conf: SWORD module \"engKJV2006eb\" has no data at its DataPath "
             "./modules/texts/ztext/engKJV2006eb/\n"},
        {"a commentary asked for by name",
         {"COMM", "--from", comm},
         "import-sword: " + comm +
             ": mods.d/COMM.conf: SWORD module \"COMM\" is a commentary, not a Bible text\n"},
        {"a package with no Bible in it",
         {"--from", comm},
         "import-sword: " + comm +
             ": mods.d/COMM.conf: SWORD module \"COMM\" is a commentary, not a Bible text\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--host", Host()});
        ExpectRefused(args, c.err);
    }
}

// Every file of a SWORD library folder made in the test, as package entries.
std::vector<PackageEntry> EntriesOf(const fs::path& library) {
    std::vector<PackageEntry> entries;
    for (const auto& entry : fs::recursive_directory_iterator(library))
        if (entry.is_regular_file())
            entries.push_back({fs::relative(entry.path(), library).string(), FileContent(entry.path())});
    // The iterator's order is unspecified. Sorted by bytes, "mods.d/" comes before "modules/" ('s'
    // before 'u'), so in a library with one module the conf is the first entry, as withConf needs.
    std::sort(entries.begin(), entries.end(),
              [](const PackageEntry& a, const PackageEntry& b) { return a.name < b.name; });
    return entries;
}

// Both used to be imported with status 0 into one catalogue record: one text was gone.
TEST_F(ImportPackage, RefusesTwoModulesWhoseNamesGiveTheSameFilesNamingBoth) {
    testing::TempFolder folder;
    testing::SwordTestLibrary library(folder.path());
    // The names differ only in a character that the output file name does not keep: "x.y" and
    // "x_y" both give x_y.TXT.
    for (const char* name : {"x.y", "x_y"}) {
        testing::TestBible bible;
        bible.name = name;
        bible.verses = {{"Gen 1:1", std::string("Text of ") + name + "."}};
        library.AddBible(bible);
    }
    const std::string zip = Package("twins.zip", EntriesOf(folder.path()));
    for (const std::string& from : {zip, folder.path().string()}) {
        SCOPED_TRACE(from);
        ExpectRefused(
            {"--from", from, "--host", Host()},
            "import-sword: " + from +
                ": SWORD modules \"x.y\" and \"x_y\" would both be written as Bible/x_y.TXT; import "
                "them into different host folders\n");
    }
}

// Each of these used to import with status 0: verses run together or empty, 31,102 verses of
// garbage, or the system's KJV under the package's name and licence.
TEST_F(ImportPackage, RefusesDamagedModuleDataNamingTheFile) {
    testing::TempFolder folder;
    testing::SwordTestLibrary library(folder.path());
    testing::TestBible bible;
    bible.name = "DMG";
    // Verses of known wording, so that a case can spoil one of them and expect its reference in
    // the message.
    for (int v = 1; v <= 5; ++v)
        bible.verses["Gen 1:" + std::to_string(v)] = "Verse " + std::to_string(v) + " of the first chapter.";
    bible.verses["Rev 22:21"] = "Amen.";
    library.AddBible(bible);
    const std::string raw = "./modules/texts/rawtext/DMG/";
    // Rereads the library on each call, so the damage of one case does not reach the next. If no
    // entry has that name, nothing is spoiled, the import succeeds and the status check fails.
    auto dmg = [&](const std::string& file, const std::function<void(std::string&)>& spoil) {
        auto entries = EntriesOf(folder.path());
        for (auto& entry : entries)
            if (entry.name == "modules/texts/rawtext/DMG/" + file) spoil(entry.content);
        return entries;
    };
    auto kjv = [&](const std::string& file, const std::function<void(std::string&)>& spoil) {
        auto entries = KjvEntries();
        for (auto& entry : entries)
            if (entry.name == std::string(KjvData) + file) spoil(entry.content);
        return entries;
    };
    // Takes the entries by value and edits the first one, which must be the conf. A text that is
    // not found makes replace throw, as in KjvConfWith.
    auto withConf = [&](std::vector<PackageEntry> entries, const std::string& from, const std::string& to) {
        std::string& conf = entries.front().content;
        conf.replace(conf.find(from), from.size(), to);
        return entries;
    };
    struct Case {
        const char* why;
        std::vector<PackageEntry> entries;
        std::string conf;
        std::string refusal;
    };
    // An index entry takes 6 bytes, so 100 bytes hold 16 whole ones. The first verse has 29
    // characters, so a text cut to 30 bytes leaves the index of later verses pointing past the
    // end. FF never occurs in UTF-8 and overwrites the V of "Verse 3", hence Genesis 1:3. The
    // module is not enciphered, so deciphering it garbles even the first verse. The DataPath has
    // ".." in plenty: at the root they have no further effect, so it would reach the system
    // library.
    const Case cases[] = {
        {"an index cut short", dmg("ot.vss", [](std::string& c) { c.resize(100); }), "mods.d/DMG.conf",
         "SWORD module \"DMG\": its data file " + raw +
             "ot.vss holds 16 entries, fewer than the 24115 of the module's versification: it is cut short"},
        {"a text file cut short", dmg("ot", [](std::string& c) { c.resize(30); }), "mods.d/DMG.conf",
         "SWORD module \"DMG\": its data file " + raw + "ot.vss points beyond the end of " + raw + "ot"},
        {"a compressed text file cut short", kjv("ot.bzz", [](std::string& c) { c.resize(c.size() / 2); }),
         "mods.d/engKJV2006eb.conf",
         "SWORD module \"engKJV2006eb\": its data file ./" + std::string(KjvData) +
             "ot.bzs points beyond the end of ./" + KjvData + "ot.bzz"},
        {"text that is not valid UTF-8", dmg("ot", [](std::string& c) { c[c.find("Verse 3")] = '\xFF'; }),
         "mods.d/DMG.conf",
         "SWORD module \"DMG\": the text of Genesis 1:3 in " + raw +
             "ot is not valid UTF-8, the module's encoding"},
        {"a wrong CipherKey deciphers garbage",
         withConf(EntriesOf(folder.path()), "ModDrv=RawText\n", "ModDrv=RawText\nCipherKey=wrongkey\n"),
         "mods.d/DMG.conf",
         "SWORD module \"DMG\": the text of Genesis 1:1 in " + raw +
             "ot is not valid UTF-8, the module's encoding (is its CipherKey the right one?)"},
        {"a DataPath that leaves the package",
         withConf(KjvEntries(), "DataPath=./modules/",
                  "DataPath=./../../../../../../../../../../usr/share/sword/modules/"),
         "mods.d/engKJV2006eb.conf",
         "SWORD module \"engKJV2006eb\": its DataPath ./../../../../../../../../../../usr/share/sword/" +
             std::string(KjvData) + " leads out of the package or folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string zip = Package("damaged.zip", c.entries);
        CommandRun run = Import({"--from", zip, "--host", Host()});
        EXPECT_EQ(run.status, 1);
        // Compared as a prefix, so a message may say more after the refusal; the newline count
        // below still holds it to one line.
        const std::string start = "import-sword: " + zip + ": " + c.conf + ": " + c.refusal;
        EXPECT_EQ(run.err.substr(0, start.size()), start) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(TreeOf(hosts.path()).empty());
    }
}

// The import with --have-permission is in ImportSwordCommandTest, on a small module.
TEST_F(ImportPackage, RefusesARestrictedLicenceNamingItAndTheFlag) {
    const std::string licence = "Copyrighted; Permission to distribute granted to CrossWire";
    // Only the licence line of the conf is altered and the module data is the real one, so the
    // refusal can rest on nothing but the licence, which the message must quote word for word.
    const std::string zip = Package(
        "restricted.zip",
        KjvEntries(KjvConfWith("DistributionLicense=Public Domain", "DistributionLicense=" + licence)));
    ExpectRefused({"--from", zip, "--host", Host()},
                  "import-sword: " + zip +
                      ": mods.d/engKJV2006eb.conf: SWORD module \"engKJV2006eb\" has the licence \"" +
                      licence +
                      "\", which does not let you publish it on a site of your own; import it with "
                      "--have-permission only if its copyright holder allows you to\n");
}

}  // namespace
}  // namespace quillpress
