/*
 * Runs the SWORD import command in memory against a small library of test modules and checks its
 * exit status, its exact messages, the host files it writes and the settings it stores. The
 * fixture installs the modules and points the command's environment at them and at an in-memory
 * settings store. A test then passes command-line words to Import and compares the captured output
 * and the resulting folder tree with literal expectations. Some tests import several times into
 * one host folder, so what an earlier run left there, and whether --force is given, decides the
 * later results.
 */
#include "import/ImportSwordCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "import/ImportTestSupport.h"
#include "import/SwordTestLibrary.h"
#include "platform/TextCase.h"
#include "settings/MemorySettingsStore.h"
#include "support/TempFolder.h"

namespace quillpress {
namespace {

using testing::CrLfLines;
using testing::ReadFile;
using testing::TabFields;
using testing::TreeOf;

// The small module has text in four verses of its two books, and the import says so.
const std::string TinyIsSparse =
    "import-sword: warning: SWORD module \"TINY\" has text in only 4 of its 1937 verses\n";

// What one run gave back. The tests tell three statuses apart: 0 for a finished import or the help
// text, 1 for an import refused because of a module, its licence or the host folder, and 2 for a
// command line that is wrong in itself.
struct CommandRun {
    int status;
    std::string out;
    std::string err;
};

// A SWORD library of small modules, and a place for host folders beside it.
class ImportSwordCommand : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test and calls this before the test body, so
    // modules that one test adds are not in another's library object. The Bible names here also
    // appear in the message for an unknown module, so adding or renaming a Bible means changing
    // that expected text too.
    void SetUp() override {
        testing::TestBible tiny;
        tiny.name = "TINY";
        tiny.abbreviation = "TNY";
        // Each verse exercises one cleaning rule: word tags go and their text stays; a newline, a
        // tab and a run of blanks each become one blank; a footnote vanishes without joining the
        // words around it; and text after a glossary division is dropped, leaving just "Amen." for
        // Rev 22:21.
        tiny.verses = {
            {"Gen 1:1",
             "In the <w lemma=\"strong:H7225\">beginning</w> God <w lemma=\"strong:H1254 H1254\">created</w> "
             "the heaven."},
            {"Gen 1:2", "And the earth\nwas   without\tform."},
            {"Gen 1:3",
             "And God<note placement=\"foot\">Hebrew: Elohim.</note><w lemma=\"strong:H0559\">said</w>."},
            {"Rev 22:21", "Amen. <chapter eID=\"Rev.22\"/><div type=\"glossary\"/>Abba: father."},
        };
        library.AddBible(tiny);
        testing::TestBible latin;
        latin.name = "LATIN1";
        latin.encoding = "Latin-1";
        latin.verses = {{"Gen 1:1", "Canci\xF3n del Se\xF1or."}};
        library.AddBible(latin);
        testing::TestBible apocrypha;
        apocrypha.name = "APOC";
        apocrypha.abbreviation = "AP";
        apocrypha.versification = "KJVA";
        // Three books whose order matters: Malachi ends the Old Testament, Matthew opens the New,
        // and Tobit lies outside the 66 books, so it must be numbered from 67 on although its
        // verse is listed between the other two.
        apocrypha.verses = {
            {"Mal 4:6", "Last of the prophets."}, {"Tob 1:1", "Tobit."}, {"Matt 1:1", "Matthew."}};
        library.AddBible(apocrypha);
        testing::TestBible deuterocanonOnly;
        deuterocanonOnly.name = "TOBIT";
        deuterocanonOnly.versification = "KJVA";
        deuterocanonOnly.verses = {{"Tob 1:1", "Tobit."}};
        library.AddBible(deuterocanonOnly);
        testing::TestBible empty;
        empty.name = "EMPTY";
        // The one verse holds a single blank, so the module is installed and has an entry but no
        // text. That separates the refusal "holds no text" from the one for a module that is not
        // installed.
        empty.verses = {{"Gen 1:1", " "}};
        library.AddBible(empty);
        library.AddCommentary("COMM");
        library.AddDictionary("DICT");
        environment.swordLibraryPath = library.folder().string();
        // The environment keeps a pointer to the fixture's store. Tests must therefore change or
        // assign to hostSettings in place, and what one run stores is seen by the next run of the
        // same test.
        environment.hostSettings = &hostSettings;
    }

    // Takes the words after the command name, as a shell would split them, and collects both
    // streams in strings. A test can thus compare whole messages and also prove that a stream
    // stayed empty.
    CommandRun Import(std::vector<std::string> args) {
        std::ostringstream out, err;
        int status = RunImportSwordCommand(args, out, err, environment);
        return {status, out.str(), err.str()};
    }

    // Gives the host folder itself for an empty argument, without a trailing slash. Joining an
    // empty path would add a separator, and the expectations that append "/" to Host() would then
    // see two. Nothing is created here, so a test can check that the folder does not exist.
    std::string Host(const std::string& relative = "") const {
        auto host = hosts.path() / "host";
        return (relative.empty() ? host : host / relative).string();
    }

    // Members are initialised in the order they are declared, and library takes sword's path, so
    // sword must stay above it. Hosts is a separate folder, which lets the tests compare its whole
    // tree without the modules getting in the way.
    testing::TempFolder sword;
    testing::TempFolder hosts;
    testing::SwordTestLibrary library{sword.path()};
    MemorySettingsStore hostSettings;
    ImportSwordEnvironment environment;
};

TEST_F(ImportSwordCommand, WritesACompleteHostInstallation) {
    // Genesis has 50 chapters and 1533 verses, Revelation 22 and 404. Together they make the 72
    // chapters and 1937 verses that the numbers below are derived from.
    CommandRun run = Import({"TINY", "--host", Host()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, TinyIsSparse);
    EXPECT_EQ(run.out,
              "Imported \"TNY\" from SWORD module TINY: 2 books, 72 chapters, 1937 verses\n"
              "  Copyright: Public domain\n"
              "  Licence: Public Domain\n"
              "Host installation: " +
                  Host() + "/\n");

    EXPECT_EQ(ReadFile(Host("Sysdefs/Translations.txt")), "1,0,\"TNY\",\"TINY\"\r\n");
    EXPECT_EQ(ReadFile(Host("Licence/TINY.txt")),
              "DistributionLicense=Public Domain\r\nCopyright=\r\nShortCopyright=Public "
              "domain\r\nCopyrightNotes=\r\n");

    std::string text = ReadFile(Host("Bible/TINY.TXT"));
    auto lines = CrLfLines(text);
    // The books that have text, with every verse of their chapters.
    ASSERT_EQ(lines.size(), 1937u);
    // Looks at everything before the fifth line. The columns are line number, book, chapter, verse
    // and text. Verse 4 has no text in the module but still gets its line, which keeps the
    // numbering of the verses after it in step.
    EXPECT_EQ(text.substr(0, text.find("5\t1\t1\t5\t")),
              "1\t1\t1\t1\tIn the beginning God created the heaven.\r\n"
              "2\t1\t1\t2\tAnd the earth was without form.\r\n"
              "3\t1\t1\t3\tAnd God said.\r\n"
              "4\t1\t1\t4\t\r\n");
    EXPECT_EQ(lines[1533], "1534\t66\t1\t1\t");
    EXPECT_EQ(lines.back(), "1937\t66\t22\t21\tAmen.");

    // Every chapter record points at its chapter's first line, by line number and byte offset.
    auto records = CrLfLines(ReadFile(Host("Index/TINY.TXT.INDEX")));
    ASSERT_EQ(records.size(), 72u);
    EXPECT_EQ(records.front(), "1,1,1,1,31,0,0");
    EXPECT_EQ(records[50].substr(0, 12), "51,1534,66,1");
    // Revelation 22 has 21 verses, so its first line is 1937 - 21 + 1 = 1917. The byte offset is
    // looked up in the text itself, because it depends on the length of all the lines before it.
    EXPECT_EQ(records.back(), "72,1917,66,22,21," + std::to_string(text.rfind("1917\t66\t22\t1\t")) + ",0");
    // Collects the byte offset of each line start independently of the index file: 0 for the first
    // line, then the position after each CR LF pair. The last line also ends in CR LF, so the list
    // has one entry more than there are lines.
    std::vector<size_t> lineOffsets{0};
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        lineOffsets.push_back(at + 2);
    long verses = 0;
    for (const auto& record : records) {
        SCOPED_TRACE(record);
        std::vector<std::string> f;
        std::stringstream fields(record);
        for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
        // Has to be an ASSERT: a record with too few fields would make the accesses below read
        // past the end of the vector.
        ASSERT_EQ(f.size(), 7u);
        size_t firstLine = std::stoul(f[1]);
        EXPECT_EQ(std::to_string(lineOffsets[firstLine - 1]), f[5]);
        // Searching backwards from position 0 can match only at position 0, so this is a
        // starts-with test. It ties the record to the text: the line it names must carry the same
        // number, book and chapter, and be verse 1.
        EXPECT_EQ(lines[firstLine - 1].rfind(f[1] + "\t" + f[2] + "\t" + f[3] + "\t1\t", 0), 0u);
        verses += std::stol(f[4]);
    }
    // Adding up the verse counts shows that the chapters cover the whole text with no gap or
    // overlap, which checking the starting lines alone would not.
    EXPECT_EQ(verses, 1937);
    EXPECT_FALSE(std::filesystem::exists(Host("Books"))) << "no names of books after Revelation are needed";

    for (const char* list : {"BOOKS.TXT", "BOOKS_English.txt", "BOOKS_Spanish.txt", "BOOKS_German.txt"}) {
        SCOPED_TRACE(list);
        auto names = CrLfLines(ReadFile(Host(std::string("Sysdefs/") + list)));
        ASSERT_EQ(names.size(), 66u);
        for (const auto& line : names) EXPECT_EQ(TabFields(line).size(), 3u) << line;
    }
    EXPECT_EQ(CrLfLines(ReadFile(Host("Sysdefs/BOOKS.TXT")))[0], "1\tGen\tGenesis");
    EXPECT_EQ(CrLfLines(ReadFile(Host("Sysdefs/BOOKS_Spanish.txt")))[0], "1\tGén\tGénesis");
    EXPECT_EQ(CrLfLines(ReadFile(Host("Sysdefs/BOOKS_German.txt")))[65], "66\tApc\tOffenbarung");

    // Nothing but the host folder was made beside it.
    EXPECT_EQ(TreeOf(hosts.path()).count("host"), 1u);
    // Counts the direct entries whatever their names are, so a working folder left behind next to
    // the host folder would fail here.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(hosts.path()), {}), 1);
    // Without --register the import must not touch the settings.
    EXPECT_EQ(hostSettings.size(), 0u);
}

TEST_F(ImportSwordCommand, ReadsAModuleThatNamesNoEncodingAsLatin1UnlessItsTextIsUtf8) {
    testing::TestBible latin;
    latin.name = "NOENCLATIN";
    latin.encoding = "Latin-1";  // written in Latin-1, then the conf's Encoding line taken out
    latin.verses = {{"Gen 1:1", "Canci\xF3n del Se\xF1or."}};
    library.AddBible(latin);
    const auto conf = library.folder() / "mods.d" / "NOENCLATIN.conf";
    std::string lines = ReadFile(conf);
    // The 17 characters are the line "Encoding=Latin-1" with its newline. Should the conf not
    // contain exactly that line, find returns npos and erase throws, so the test cannot pass with
    // the Encoding still in place.
    lines.erase(lines.find("Encoding=Latin-1\n"), 17);
    // The temporary stream is destroyed at the end of this statement, which closes the file. The
    // new conf is therefore complete on disk before the import reads it.
    std::ofstream(conf, std::ios::binary | std::ios::trunc) << lines;
    CommandRun run = Import({"NOENCLATIN", "--host", Host()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("Encoding"), std::string::npos) << "Latin-1 text, as the missing Encoding means";
    EXPECT_EQ(CrLfLines(ReadFile(Host("Bible/NOENCLATIN.TXT")))[0],
              "1\t1\t1\t1\tCanci\xC3\xB3n del Se\xC3\xB1or.");
}

TEST_F(ImportSwordCommand, ConvertsLatin1ModulesToUtf8) {
    ASSERT_EQ(Import({"LATIN1", "--host", Host()}).status, 0);
    std::string text = ReadFile(Host("Bible/LATIN1.TXT"));
    // One Latin-1 byte becomes two UTF-8 bytes: F3 turns into C3 B3 and F1 into C3 B1.
    EXPECT_EQ(CrLfLines(text)[0], "1\t1\t1\t1\tCanci\xC3\xB3n del Se\xC3\xB1or.");
    EXPECT_TRUE(IsValidUtf8(text));
    // Without an abbreviation the module name is the display name.
    EXPECT_EQ(ReadFile(Host("Sysdefs/Translations.txt")), "1,0,\"LATIN1\",\"LATIN1\"\r\n");
}

TEST_F(ImportSwordCommand, PutsTheBooksOfALargerVersificationAfterRevelation) {
    CommandRun run = Import({"APOC", "--host", Host()});
    ASSERT_EQ(run.status, 0) << run.err;
    // Malachi gives 4 chapters and 55 verses, Matthew 28 and 1071, Tobit 14 and 244: 46 chapters
    // and 1370 verses in all.
    EXPECT_NE(run.out.find("3 books, 46 chapters, 1370 verses"), std::string::npos) << run.out;
    auto lines = CrLfLines(ReadFile(Host("Bible/APOC.TXT")));
    ASSERT_EQ(lines.size(), 1370u);
    EXPECT_EQ(lines[54], "55\t39\t4\t6\tLast of the prophets.");
    EXPECT_EQ(lines[55], "56\t40\t1\t1\tMatthew.");
    EXPECT_EQ(lines[1126], "1127\t67\t1\t1\tTobit.");
    auto records = CrLfLines(ReadFile(Host("Index/APOC.TXT.INDEX")));
    EXPECT_EQ(records.size(), 46u);
    EXPECT_EQ(records.back().substr(0, 13), "46,1356,67,14");
    // The host's lists keep their 66 books; the names from 67 on stand beside them.
    EXPECT_EQ(CrLfLines(ReadFile(Host("Sysdefs/BOOKS.TXT"))).size(), 66u);
    for (const char* list : {"BOOKS.TXT", "BOOKS_English.txt", "BOOKS_Spanish.txt", "BOOKS_German.txt"}) {
        SCOPED_TRACE(list);
        auto names = CrLfLines(ReadFile(Host(std::string("Books/") + list)));
        // The lists name the whole range from 67 to 90, not just the one extra book that this
        // module has text in. Index 10 is therefore book 77, whatever was imported.
        ASSERT_EQ(names.size(), 24u);
        EXPECT_EQ(TabFields(names[0]).front(), "67");
        EXPECT_EQ(TabFields(names.back()).front(), "90");
    }
    EXPECT_EQ(CrLfLines(ReadFile(Host("Books/BOOKS.TXT")))[0], "67\tTob\tTobit");
    EXPECT_EQ(CrLfLines(ReadFile(Host("Books/BOOKS.TXT")))[10], "77\t2Macc\tII Maccabees");
}

TEST_F(ImportSwordCommand, AcceptsAnAbbreviationAndImportsARepeatedModuleOnce) {
    // The first word matches the abbreviation TNY regardless of case and the second is the
    // module's own name, so both mean one module and one row results. The joined --host= form and
    // a trailing slash are accepted as well.
    CommandRun run = Import({"tny", "TINY", "--host=" + Host() + "/"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(Host("Sysdefs/Translations.txt")), "1,0,\"TNY\",\"TINY\"\r\n");
}

TEST_F(ImportSwordCommand, RefusesBadInputWithOneLineAndLeavesNothing) {
    std::filesystem::create_directories(hosts.path() / "occupied");
    std::ofstream((hosts.path() / "occupied" / "notes.txt").string()) << "mine";
    struct Case {
        const char* why;
        std::vector<std::string> args;
        std::string message;
    };
    const std::string occupied = (hosts.path() / "occupied").string();
    // The good module in the mixed case stands before the bad one, so it must leave nothing behind
    // even though its turn comes first. The messages show the host path with a slash added, even
    // where it names a file.
    const Case cases[] = {
        {"module not installed",
         {"NOSUCH", "--host", Host()},
         "import-sword: no SWORD module \"NOSUCH\" is installed (Bibles: APOC, EMPTY, LATIN1, TINY, "
         "TOBIT)\n"},
        {"a commentary",
         {"COMM", "--host", Host()},
         "import-sword: SWORD module \"COMM\" is a commentary, not a Bible text\n"},
        {"a dictionary",
         {"DICT", "--host", Host()},
         "import-sword: SWORD module \"DICT\" is a dictionary, not a Bible text\n"},
        {"no text at all",
         {"EMPTY", "--host", Host()},
         "import-sword: SWORD module \"EMPTY\" holds no text\n"},
        {"one bad module among good ones",
         {"TINY", "COMM", "--host", Host()},
         "import-sword: SWORD module \"COMM\" is a commentary, not a Bible text\n"},
        {"host folder holds other files",
         {"TINY", "--host", occupied},
         "import-sword: the host folder " + occupied +
             "/ already holds other files (use --force to import into it)\n"},
        {"host folder is a file",
         {"TINY", "--host", occupied + "/notes.txt"},
         "import-sword: the host folder " + occupied + "/notes.txt/ is not a folder\n"},
    };
    // Taken after the occupied folder is set up, and compared after each case. The cases share one
    // tree, so any leftover is reported under the case that made it.
    const auto before = TreeOf(hosts.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CommandRun run = Import(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(TreeOf(hosts.path()), before);
        EXPECT_EQ(ReadFile(hosts.path() / "occupied" / "notes.txt"), "mine");
    }
}

TEST_F(ImportSwordCommand, HavePermissionImportsARestrictedLicenceAndSaysSo) {
    testing::TestBible restricted;
    restricted.name = "RESTRICTED";
    restricted.verses = {{"Gen 1:1", "In the beginning."}};
    restricted.licenceConf =
        "DistributionLicense=Copyrighted; Permission to distribute granted to CrossWire\nCopyright=(c) 2026 "
        "A "
        "Publisher\n";
    library.AddBible(restricted);

    // The refused run comes first and must not create the host folder. Otherwise the second run
    // would need --force and no longer test --have-permission alone.
    CommandRun refused = Import({"RESTRICTED", "--host", Host()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_FALSE(std::filesystem::exists(Host()));

    CommandRun run = Import({"RESTRICTED", "--host", Host(), "--have-permission"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(
        run.out.find("\n  Copyright: (c) 2026 A Publisher\n  Licence: Copyrighted; Permission to distribute "
                     "granted to CrossWire (imported with --have-permission)\n"),
        std::string::npos)
        << run.out;
    EXPECT_EQ(ReadFile(Host("Licence/RESTRICTED.txt")),
              "DistributionLicense=Copyrighted; Permission to distribute granted to "
              "CrossWire\r\nCopyright=(c) 2026 A "
              "Publisher\r\nShortCopyright=\r\nCopyrightNotes=\r\n");
}

// An abbreviation "<script>alert(1)</script>" used to run on every legacy page; escape codes in
// conf fields reached the terminal and the pages; a 1 MB ShortCopyright went into every page.
TEST_F(ImportSwordCommand, CarriesNoMarkupOrControlCharacterOfAConfAndBoundsEachField) {
    // Installs one more Bible with a harmless verse and a public domain licence, so that the
    // abbreviation or the extra conf lines are the only thing a case can be refused for.
    auto add = [&](const std::string& name, const std::string& abbreviation, const std::string& conf) {
        testing::TestBible bible;
        bible.name = name;
        bible.abbreviation = abbreviation;
        bible.verses = {{"Gen 1:1", "In the beginning."}};
        bible.licenceConf = "DistributionLicense=Public Domain\n" + conf;
        library.AddBible(bible);
    };
    add("SCRIPT", "<script>alert(1)</script>", "");
    // 1 << 20 is 1048576, the length that the expected message reports against the bound of 1000.
    add("LONG", "LNG", "ShortCopyright=" + std::string(1 << 20, 'x') + "\n");
    add("ESCAPES", "ESC", "ShortCopyright=\x1b]0;owned\x07\x1b[2JA Society\n");
    struct Case {
        const char* why;
        std::vector<std::string> args;
        std::string err;
    };
    // An empty err marks the case where the command line is at fault and not the module: it
    // expects status 2, and only the first line of its error is compared.
    const Case cases[] = {
        {"markup in the abbreviation",
         {"SCRIPT"},
         "import-sword: SWORD module \"SCRIPT\": its Abbreviation \"<script>alert(1)</script>\" holds markup "
         "(\"<\" or \">\"), which pages would show as it stands; give the translation a display name with "
         "--name NAME\n"},
        {"a field beyond its bound",
         {"LONG"},
         "import-sword: SWORD module \"LONG\": its ShortCopyright is 1048576 bytes long, more than the 1000 "
         "the import carries into pages\n"},
        {"markup in the name given", {"ESCAPES", "--name", "<b>"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--host", Host()});
        CommandRun run = Import(args);
        if (c.err.empty()) {
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
                      "import-sword: the name given with --name holds markup (\"<\" or \">\"), which pages "
                      "would show as it stands");
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, c.err);
        }
        // The import after this loop goes without --force, so it relies on none of these cases
        // having created the folder.
        EXPECT_FALSE(std::filesystem::exists(Host()));
    }

    // --name gives the module another display name; escape codes are blanks in the host's files
    // and spelled out on the terminal.
    CommandRun named = Import({"SCRIPT", "--name", "Safe Name", "--host", Host()});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(ReadFile(Host("Sysdefs/Translations.txt")), "1,0,\"Safe Name\",\"SCRIPT\"\r\n");
    // From here on the host folder exists, so further imports need --force.
    CommandRun escapes = Import({"ESCAPES", "--host", Host(), "--force"});
    ASSERT_EQ(escapes.status, 0) << escapes.err;
    // Each control character becomes one blank and the rest stays. After the label's own blank
    // comes one for the first escape, and "owned" is followed by two, for the bell and the second
    // escape.
    EXPECT_NE(escapes.out.find("\n  Copyright:  ]0;owned  [2JA Society\n"), std::string::npos) << escapes.out;
    EXPECT_EQ(escapes.out.find('\x1b'), std::string::npos);
    EXPECT_NE(ReadFile(Host("Licence/ESCAPES.txt")).find("ShortCopyright= ]0;owned  [2JA Society\r\n"),
              std::string::npos);

    // A module name that cannot be shown is shown as its file base name.
    add("x<b>y", "", "");
    ASSERT_EQ(Import({"x<b>y", "--host", Host(), "--force"}).status, 0);
    // Both angle brackets became underscores, and the module has no abbreviation, so the same name
    // fills both columns. The match starts at the comma and leaves out the row's number and flag.
    EXPECT_NE(ReadFile(Host("Sysdefs/Translations.txt")).find(",\"x_b_y\",\"x_b_y\"\r\n"), std::string::npos);

    CommandRun two = Import({"SCRIPT", "ESCAPES", "--name", "One", "--host", Host(), "--force"});
    EXPECT_EQ(two.status, 2);
    EXPECT_EQ(two.err.substr(0, two.err.find('\n')),
              "import-sword: --name gives one translation its display name: give one MODULE with it");
}

// The verse text was converted, the conf fields were not: the licence file and the pages'
// footers held Latin-1 bytes in files declared UTF-8.
TEST_F(ImportSwordCommand, ConvertsTheConfFieldsOfALatin1Module) {
    testing::TestBible latin;
    latin.name = "LATINCONF";
    latin.abbreviation = "Se\xF1or";
    latin.encoding = "Latin-1";
    latin.verses = {{"Gen 1:1", "Canci\xF3n."}};
    // The literals are split because a hex escape takes in every hex digit that follows. Unsplit,
    // the "b" of "blico" or "blica" would become part of the escape.
    latin.licenceConf =
        "DistributionLicense=Dominio p\xFA"
        "blico\nShortCopyright=\xA9 Sociedad B\xED"
        "blica\n";
    library.AddBible(latin);
    CommandRun run = Import({"LATINCONF", "--host", Host()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(Host("Sysdefs/Translations.txt")), "1,0,\"Se\xC3\xB1or\",\"LATINCONF\"\r\n");
    EXPECT_EQ(ReadFile(Host("Licence/LATINCONF.txt")),
              "DistributionLicense=Dominio p\xC3\xBA"
              "blico\r\nCopyright=\r\nShortCopyright=\xC2\xA9 Sociedad "
              "B\xC3\xAD"
              "blica\r\nCopyrightNotes=\r\n");
    // The map serves only as a list of paths; its values are not used.
    for (const auto& [path, _] : std::map<std::string, int>{
             {"Sysdefs/Translations.txt", 0}, {"Licence/LATINCONF.txt", 0}, {"Bible/LATINCONF.TXT", 0}})
        EXPECT_TRUE(IsValidUtf8(ReadFile(Host(path)))) << path;
}

TEST_F(ImportSwordCommand, NamesTheBadArgumentOfAUsageError) {
    struct Case {
        const char* why;
        std::vector<std::string> args;
        std::string firstLine;
    };
    const Case cases[] = {
        {"unknown option",
         {"TINY", "--host", "x", "--frobnicate"},
         "import-sword: unknown option --frobnicate"},
        {"no module", {"--host", "x"}, "import-sword: no MODULE given"},
        {"no host folder", {"TINY"}, "import-sword: --host DIR is missing"},
        {"host without its folder", {"TINY", "--host"}, "import-sword: --host needs a folder"},
        {"empty host folder", {"TINY", "--host="}, "import-sword: --host needs a folder"},
        {"host twice", {"TINY", "--host", "a", "--host", "b"}, "import-sword: --host given twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CommandRun run = Import(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.firstLine + "\n" + ImportSwordUsage() + "\n");
        // Several cases name the relative folder "x", which would appear in the working directory
        // and not under hosts, so it is checked by itself. The check after the loop covers hosts.
        EXPECT_FALSE(std::filesystem::exists("x"));
    }
    EXPECT_TRUE(TreeOf(hosts.path()).empty());
}

// The parser's own conventions must not leak into the command: these forms mean something else
// to it, and the command names each as it always has.
TEST_F(ImportSwordCommand, NamesWhatTheParserWouldTakeOtherwise) {
    struct Case {
        const char* why;
        std::vector<std::string> args;
        std::string firstLine;
    };
    // Only the first line differs between cases, as the usage text follows each one. In the case
    // with --bogus the line also gives --host twice, which on its own would be an error too, but
    // the earlier word wins.
    const Case cases[] = {
        {"a flag with a value, which the parser would take as the flag's",
         {"TINY", "--host", "x", "--force=yes"},
         "import-sword: unknown option --force=yes"},
        {"a word like a negative number, which the parser would take for a module",
         {"-5", "--host", "x"},
         "import-sword: unknown option -5"},
        {"three dashes, likewise", {"TINY", "---host", "x"}, "import-sword: unknown option ---host"},
        {"the first fault of the line is named",
         {"--bogus", "--host", "TINY", "--host", "x"},
         "import-sword: unknown option --bogus"},
        {"after --, a word with a dash is a module, so only the folder is missing",
         {"--", "-TINY"},
         "import-sword: --host DIR is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CommandRun run = Import(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.firstLine + "\n" + ImportSwordUsage() + "\n");
    }
}

TEST_F(ImportSwordCommand, HelpShowsTheUsageAndImportsNothing) {
    // The rest of the line is a valid import, so it is --help alone that stops it. The usage goes
    // to standard output here, while usage errors send it to standard error.
    CommandRun run = Import({"TINY", "--host", Host(), "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string(ImportSwordUsage()) + "\n");
    EXPECT_FALSE(std::filesystem::exists(Host()));
}

TEST_F(ImportSwordCommand, ForceAddsToAnExistingInstallationAndReplacesWhatItReimports) {
    ASSERT_EQ(Import({"TINY", "--host", Host()}).status, 0);
    // The user's own edits of a book-name list survive later imports.
    std::ofstream(Host("Sysdefs/BOOKS_German.txt"), std::ios::binary | std::ios::trunc) << "edited";

    // An earlier import counts as existing content too: without --force even a different module is
    // refused.
    EXPECT_EQ(Import({"LATIN1", "--host", Host()}).status, 1);
    ASSERT_EQ(Import({"LATIN1", "--host", Host(), "--force"}).status, 0);
    ASSERT_EQ(Import({"TINY", "--host", Host(), "--force"}).status, 0);

    // TINY was imported again after LATIN1 but keeps row 1. A repeated import replaces the
    // module's files and does not append a third row.
    EXPECT_EQ(ReadFile(Host("Sysdefs/Translations.txt")),
              "1,0,\"TNY\",\"TINY\"\r\n2,0,\"LATIN1\",\"LATIN1\"\r\n");
    EXPECT_EQ(ReadFile(Host("Sysdefs/BOOKS_German.txt")), "edited");
    EXPECT_EQ(CrLfLines(ReadFile(Host("Bible/TINY.TXT"))).size(), 1937u);    // Genesis and Revelation
    EXPECT_EQ(CrLfLines(ReadFile(Host("Bible/LATIN1.TXT"))).size(), 1533u);  // Genesis
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(hosts.path()), {}), 1);
}

TEST_F(ImportSwordCommand, RegisterRecordsTheHostFolderAsBothHostFolders) {
    ASSERT_EQ(Import({"TINY", "--host", Host(), "--register"}).status, 0);
    // The "?" is the fallback for a missing entry, so a value that was never stored shows up as a
    // mismatch. The size check below then rules out any entry besides these three.
    EXPECT_EQ(hostSettings.Read("Lumenstack", "Module_Path", "LumenstackPath", "?"), Host() + "/");
    EXPECT_EQ(hostSettings.Read("Lumenstack", "Module_Path", "ModulePath", "?"), Host() + "/");
    EXPECT_EQ(hostSettings.Read("Quillpress", "Keys", "Charset", "?"), "utf-8 (Unicode UTF-8)");
    EXPECT_EQ(hostSettings.size(), 3u);
}

// The imported text is UTF-8: --register makes the pages declare it, unless the user chose a
// character set, which stays with a warning.
TEST_F(ImportSwordCommand, RegisterChoosesUtf8PagesUnlessTheUserChoseACharacterSet) {
    struct Case {
        const char* why;
        const char* stored;  // nullptr: none stored
        std::string wantStored;
        std::string wantOutLine;
        std::string wantErr;
    };
    // The stored choice is the character set followed by a label in brackets. The warning quotes
    // the part before the label, as in "iso-8859-1", and "UTF-8 (mine)" counts as utf-8 in spite
    // of its capitals.
    const Case cases[] = {
        {"nothing stored: utf-8 is stored and the user told", nullptr, "utf-8 (Unicode UTF-8)",
         "Pages will declare the character set utf-8, the imported text's (stored as the Page Encoding "
         "choice \"utf-8 (Unicode UTF-8)\")\n",
         ""},
        {"the user's own choice stays, with a warning", "iso-8859-1 (Western)", "iso-8859-1 (Western)", "",
         "import-sword: warning: the imported text is UTF-8, but pages will declare the character set "
         "\"iso-8859-1\" that you chose in the Page Encoding dialog; choose \"utf-8\" there for this "
         "translation\n"},
        {"the stored default is a choice too", "windows-1252 (ANSI Latin 1)", "windows-1252 (ANSI Latin 1)",
         "",
         "import-sword: warning: the imported text is UTF-8, but pages will declare the character set "
         "\"windows-1252\" that you chose in the Page Encoding dialog; choose \"utf-8\" there for this "
         "translation\n"},
        {"utf-8 already chosen: nothing to say", "UTF-8 (mine)", "UTF-8 (mine)", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Assigns a new value to the same object. The environment points at this member, so a
        // separate store would not be seen by the command. Removing the host folder likewise lets
        // each case import without --force.
        hostSettings = MemorySettingsStore();
        if (c.stored) hostSettings.Write("Quillpress", "Keys", "Charset", c.stored);
        std::filesystem::remove_all(Host());
        CommandRun run = Import({"TINY", "--host", Host(), "--register"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(hostSettings.Read("Quillpress", "Keys", "Charset", "?"), c.wantStored);
        EXPECT_EQ(run.err, TinyIsSparse + c.wantErr);
        const std::string registered = "Registered as the host's folders (LumenstackPath and ModulePath)\n";
        // Compares from the registration line to the end of the output, so an empty wantOutLine
        // also proves that nothing follows it. If the line is missing, find returns npos and
        // substr throws, which fails the test.
        EXPECT_EQ(run.out.substr(run.out.find(registered)), registered + c.wantOutLine);
    }
}

TEST_F(ImportSwordCommand, AFailedImportRegistersNothing) {
    // An unknown module ends the import with status 1, and --register must then leave the store as
    // empty as it was, without folder paths or a character set.
    EXPECT_EQ(Import({"NOSUCH", "--host", Host(), "--register"}).status, 1);
    EXPECT_EQ(hostSettings.size(), 0u);
}

}  // namespace
}  // namespace quillpress
