// Modules of the shapes publishers have, made here with Debian's SWORD tools (imp2vs), imported
// and compiled: books after Revelation, part-Bibles, a Hebrew Old Testament, and words of Jesus
// that a module leaves open.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "tests/app/CliFixture.h"

namespace quillpress::testing {
namespace {

namespace fs = std::filesystem;

// What Import needs to build a module. The name becomes part of the library and host folders, the
// conf's section and the text file's name, so two modules in one test need different names.
struct Module {
    std::string name;
    std::string versification;
    std::vector<std::pair<std::string, std::string>> entries;  // "Gen 1:1" -> raw OSIS entry
    std::string confLines = {};                                // further conf lines, each ending in "\n"
    bool statesEncoding = true;                                // the conf says Encoding=UTF-8
};

// Import comes first: it sets importedHost, from which TextFile reads, and registers that host.
// Compile names no host itself and relies on this registration. Folders and the running of the
// program come from CliFixture.
class EveryBible : public CliFixture {
protected:
    // Makes the module with imp2vs in a SWORD library folder of its own, imports it into a new
    // host folder registered as the host's, and returns the import's run.
    CliRun Import(const Module& module, const std::vector<std::string>& options = {}) {
        const fs::path library = temp.path() / ("library-" + module.name);
        // Relative to the library and ending in "/": the same string serves as the folder to
        // create and as the DataPath in the conf, so the two cannot drift apart.
        const std::string data = "modules/texts/rawtext/" + module.name + "/";
        fs::create_directories(library / data);
        fs::create_directories(library / "mods.d");
        std::string imp;
        // An entry becomes two lines, for example "$$$Gen 1:1" and then "In the beginning.", in
        // the order the test lists them.
        for (const auto& [reference, text] : module.entries) imp += "$$$" + reference + "\n" + text + "\n";
        const std::string impFile = temp.Write("imp/" + module.name + ".imp", imp);
        // The versification given with -v must be the one written into the conf below. SWORD finds
        // a verse by its position in that scheme, so with two different ones the texts would turn
        // up at the wrong verses.
        const std::string command = "imp2vs " + ShellQuoted(impFile) + " -v " + module.versification +
                                    " -o " + ShellQuoted((library / data).string()) + " >/dev/null 2>&1";
        // An ASSERT cannot stand here, because it returns without a value and this method returns
        // a CliRun. A failure is recorded with its command, since the tool's own output is thrown
        // away, and the import still runs.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        // The stream is a temporary that closes at the end of the statement, so the conf is
        // complete on disk before the import reads it. SourceType=OSIS is written only if
        // confLines brings no SourceType of its own, and Encoding only if statesEncoding is set.
        // The further lines come last.
        std::ofstream(library / "mods.d" / (module.name + ".conf"), std::ios::binary)
            << "[" << module.name << "]\nDataPath=./" << data << "\nModDrv=RawText\n"
            << (module.confLines.find("SourceType=") == std::string::npos ? "SourceType=OSIS\n" : "")
            << (module.statesEncoding ? "Encoding=UTF-8\n" : "") << "Versification=" << module.versification
            << "\nDistributionLicense=Public Domain\n"
            << module.confLines;
        // A second Import in the same test moves this on to the new module's host, and TextFile
        // follows it.
        importedHost = temp.path() / ("host-" + module.name);
        std::vector<std::string> args{"import-sword",        "--from",    library.string(), "--host",
                                      importedHost.string(), "--register"};
        args.insert(args.end(), options.begin(), options.end());
        return Run(args);
    }

    // Each site needs a name of its own within a test, because Pages lists whatever lies in the
    // folder. A failed run is recorded, but the path is returned all the same.
    fs::path Compile(const std::string& name, const std::vector<std::string>& options = {}) {
        fs::path site = work / name;
        std::vector<std::string> args{"compile", "--root", "index.html", "--output", site.string()};
        args.insert(args.end(), options.begin(), options.end());
        CliRun run = Run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        return site;
    }

    // The lines end in CR LF and have five columns parted by tabs: a running number, book,
    // chapter, verse and text. Matthew 5:3 reads 40, 5, 3 in the middle columns. Most tests search
    // from the tab after the first column, so the running number does not matter to them.
    std::string TextFile(const std::string& module) const {
        return ReadFile(importedHost / "Bible" / (module + ".TXT"));
    }

    // Gives the bare names of the .html files directly in the folder. They are sorted because a
    // directory iterator promises no order and the tests look names up with std::binary_search,
    // which needs one.
    static std::vector<std::string> Pages(const fs::path& site) {
        std::vector<std::string> pages;
        for (const auto& entry : fs::directory_iterator(site))
            if (entry.path().extension() == ".html") pages.push_back(entry.path().filename().string());
        std::sort(pages.begin(), pages.end());
        return pages;
    }

    // Set by Import, or by the test itself where it builds its module without Import.
    fs::path importedHost;
};

TEST_F(EveryBible, BooksAfterRevelationAreCompiledAfterItInBothPageFormats) {
    // One verse is enough for a book to count as held, and it then counts with all its chapters:
    // four verses in four books give 102 chapters.
    CliRun import = Import({"CATH",
                            "Catholic",
                            {{"Gen 1:1", "In the beginning."},
                             {"Rev 22:21", "Amen."},
                             {"Tob 1:1", "The book of the words of Tobit."},
                             {"1Macc 1:1", "After Alexander had smitten."}}});
    ASSERT_EQ(import.status, 0) << import.err;
    // The small module's few verses: the import says how few.
    EXPECT_EQ(import.err,
              "import-sword: warning: SWORD module \"CATH\" has text in only 4 of its 3111 verses\n");
    EXPECT_NE(import.out.find("CATH: 4 books, 102 chapters"), std::string::npos) << import.out;

    const fs::path classic = Compile("classic");
    const std::vector<std::string> pages = Pages(classic);
    EXPECT_EQ(pages.size(), 103u);  // 50 + 22 + 14 + 16 chapters and the index
    // The last chapters are asked for on purpose: Tobit and I Maccabees have text only in 1:1, yet
    // their pages must run to chapters 14 and 16. A page's name is the book's name in lower case
    // with underscores for blanks.
    for (const char* page :
         {"genesis_1.html", "revelation_of_john_22.html", "tobit_14.html", "i_maccabees_16.html"})
        EXPECT_TRUE(std::binary_search(pages.begin(), pages.end(), page)) << page;
    EXPECT_FALSE(std::binary_search(pages.begin(), pages.end(), "exodus_1.html"));
    const std::string index = ReadFile(classic / "index.html");
    // Position in the index stands for order: Revelation comes before Tobit, and Tobit before I
    // Maccabees.
    EXPECT_LT(index.find("REVELATION OF JOHN \r\n"), index.find("TOBIT \r\n"));
    EXPECT_LT(index.find("TOBIT \r\n"), index.find("I MACCABEES \r\n"));
    EXPECT_EQ(index.find("EXODUS"), std::string::npos) << "the index lists the books the translation holds";
    EXPECT_NE(ReadFile(classic / "tobit_1.html").find("1:1 The book of the words of Tobit.<br>"),
              std::string::npos);

    const fs::path modern = Compile("modern", {"--modern"});
    std::vector<std::string> modernPages = Pages(modern);
    // The search page belongs to the modern format alone. With it taken out, both formats must
    // give the same 103 names.
    modernPages.erase(std::remove(modernPages.begin(), modernPages.end(), "search.html"), modernPages.end());
    EXPECT_EQ(modernPages, pages);
    // Revelation leads on to the first book after it, the last chapter of the Bible's books back.
    EXPECT_NE(ReadFile(modern / "revelation_of_john_22.html").find("href=\"tobit_1.html\""),
              std::string::npos);
    EXPECT_NE(ReadFile(modern / "tobit_1.html").find("href=\"revelation_of_john_22.html\""),
              std::string::npos);
    const std::string modernIndex = ReadFile(modern / "index.html");
    EXPECT_NE(modernIndex.find(">Tobit</summary>"), std::string::npos);
    EXPECT_EQ(modernIndex.find(">Exodus</h2>"), std::string::npos);
}

TEST_F(EveryBible, ANewTestamentAloneGivesNoOldTestamentPages) {
    CliRun import = Import(
        {"NTONLY",
         "KJV",
         {{"Matt 1:1", "The book of the generation."}, {"John 1:1", "In the beginning was the Word."}}});
    ASSERT_EQ(import.status, 0) << import.err;
    // Matthew's 28 chapters and John's 21 make 49, though each book has text in one verse only.
    EXPECT_NE(import.out.find("NTONLY: 2 books, 49 chapters"), std::string::npos) << import.out;

    for (const char* format : {"--no-modern", "--modern"}) {
        SCOPED_TRACE(format);
        // The option becomes part of the folder's name, "site--no-modern" and "site--modern"; the
        // check after the loop reads the second of them.
        const fs::path site = Compile(std::string("site") + format, {format});
        const std::vector<std::string> pages = Pages(site);
        EXPECT_FALSE(std::binary_search(pages.begin(), pages.end(), "genesis_1.html"));
        EXPECT_TRUE(std::binary_search(pages.begin(), pages.end(), "matthew_28.html"));
        EXPECT_TRUE(std::binary_search(pages.begin(), pages.end(), "john_21.html"));
        EXPECT_FALSE(std::binary_search(pages.begin(), pages.end(), "mark_1.html"));
        const std::string index = ReadFile(site / "index.html");
        // The absent books are tried in capitals and in mixed case, since one loop checks the
        // indexes of both formats. Mixed-case Mark counts only between two tag brackets, so the
        // same letters inside a longer word do no harm.
        for (const char* absent : {"GENESIS", "Genesis", "MALACHI", "Malachi", "MARK", ">Mark<"})
            EXPECT_EQ(index.find(absent), std::string::npos) << absent;
    }
    // Matthew's last chapter leads on to John's first, past the books the translation lacks.
    EXPECT_NE(ReadFile(work / "site--modern" / "matthew_28.html").find("href=\"john_1.html\""),
              std::string::npos);
}

TEST_F(EveryBible, AHebrewOldTestamentImportsWithItsPointsAndCantillation) {
    // Genesis 1:1 with its vowel points and the accents tipcha (U+0596) and munach (U+05A3).
    const std::string bereshit =
        "\xD7\x91\xD6\xBC\xD6\xB0\xD7\xA8\xD6\xB5\xD7\x90\xD7\xA9\xD7\x81\xD6\xB4\xD6\x96"
        "\xD7\x99\xD7\xAA \xD7\x91\xD6\xBC\xD6\xB8\xD7\xA8\xD6\xB8\xD6\xA3\xD7\x90";
    // Malachi 3:24 exists in the Leningrad numbering, where the KJV has it as 4:6, so the module
    // needs its own versification. The two filter lines declare points and accents as things SWORD
    // can switch off; the import must keep both.
    CliRun import = Import({"WLCX",
                            "Leningrad",
                            {{"Gen 1:1", bereshit}, {"Mal 3:24", "x"}},
                            "Lang=he\nDirection=RtoL\nGlobalOptionFilter=UTF8Cantillation\n"
                            "GlobalOptionFilter=UTF8HebrewPoints\n"});
    ASSERT_EQ(import.status, 0) << import.err;
    EXPECT_NE(TextFile("WLCX").find("1\t1\t1\t1\t" + bereshit + "\r\n"), std::string::npos);

    const fs::path site = Compile("site", {"--modern"});
    EXPECT_NE(ReadFile(site / "genesis_1.html").find(bereshit), std::string::npos);
    // Malachi closes the module's text, so nothing of the New Testament may get a page.
    EXPECT_FALSE(fs::exists(site / "matthew_1.html"));
}

TEST_F(EveryBible, ChineseKeepsNoBlankWhereANoteWasTakenOut) {
    // The note stands between a full-width comma (EF BC 8C) and the next character (E5 8F AB). The
    // import runs without "--notes", so the note goes, and the bytes on either side of it must
    // then touch.
    CliRun import = Import({"CUVX",
                            "KJV",
                            {{"Gen 1:28",
                              "\xE8\xB5\x90\xE7\xBB\x99\xE4\xBB\x96\xE4\xBB\xAC\xEF\xBC\x8C"
                              "<note type=\"study\">x</note>\xE5\x8F\xAB"}},
                            "Lang=zh\n"});
    ASSERT_EQ(import.status, 0) << import.err;
    EXPECT_NE(TextFile("CUVX").find("\t1\t1\t28\t\xE8\xB5\x90\xE7\xBB\x99\xE4\xBB\x96\xE4\xBB\xAC\xEF\xBC\x8C"
                                    "\xE5\x8F\xAB\r\n"),
              std::string::npos);
}

TEST_F(EveryBible, GbfAndThmlMarkupIsReadAsItsModuleMeansIt) {
    // Holds a whole Module, so that a row can bring its own markup and SourceType.
    struct Case {
        const char* why;
        Module module;
    };
    // Both rows say the same two verses, one in GBF and one in ThML: a heading, a note and words
    // of Jesus. That lets one set of expected lines serve both. Their SourceType line keeps Import
    // from writing OSIS.
    const Case cases[] = {
        {"GBF, without the conf's filter lines",
         {"GBFX",
          "KJV",
          {{"Gen 1:1", "<TS>The Creation<Ts>In the beginning<RF>Or, at first<Rf> God created AT&amp;T."},
           {"Matt 5:3", "He said, <FR>Blessed are the poor.<Fr>"}},
          "SourceType=GBF\n"}},
        {"ThML, without the conf's filter lines",
         {"THMLX",
          "KJV",
          {{"Gen 1:1",
            "<div class=\"sechead\">The Creation</div>In the beginning<note>Or, at first</note> God created "
            "AT&amp;T."},
           {"Matt 5:3", "He said, <font color=\"red\">Blessed are the poor.</font>"}},
          "SourceType=ThML\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A copy, because the table is const and the name changes below.
        Module module = c.module;
        CliRun plain = Import(module);
        ASSERT_EQ(plain.status, 0) << plain.err;
        std::string text = TextFile(module.name);
        // Without options the heading and the note vanish with their contents, while the words of
        // Jesus stay and lose only their marks. The entity in AT&T comes through once, neither
        // decoded nor escaped again.
        EXPECT_NE(text.find("\t1\t1\t1\tIn the beginning God created AT&amp;T.\r\n"), std::string::npos)
            << text;
        EXPECT_NE(text.find("\t40\t5\t3\tHe said, Blessed are the poor.\r\n"), std::string::npos);

        // The longer name gives the second import its own library and host, so TextFile cannot
        // pick up the plain text of the first.
        module.name += "M";
        CliRun marked = Import(module, {"--red-letters", "--notes", "--headings"});
        ASSERT_EQ(marked.status, 0) << marked.err;
        text = TextFile(module.name);
        // With the options on, the heading is parted from the verse by a blank, and the note
        // becomes a raised letter "a" with the note's words in its title.
        EXPECT_NE(text.find("\t1\t1\t1\t<span class=\"heading\">The Creation</span> In the beginning<sup "
                            "class=\"fn\" title=\"Or, at first\">a</sup> God created AT&amp;T.\r\n"),
                  std::string::npos)
            << text.substr(0, 300);
        EXPECT_NE(text.find("\t40\t5\t3\tHe said, <span class=\"wj\">Blessed are the poor.</span>\r\n"),
                  std::string::npos);
    }
}

TEST_F(EveryBible, AVerseRangeHoldsItsTextOnceAndANoteKeepsItsAmpersand) {
    // osis2mod makes Genesis 1:3 a link to the entry of the range that begins at 1:2.
    const fs::path library = temp.path() / "library-range";
    fs::create_directories(library / "mods.d");
    fs::create_directories(library / "modules/texts/ztext/range");
    // Verse 1:2 names two verses in its osisID, "Gen.1.2 Gen.1.3", which is what makes the range.
    // Verse 1:4 follows to show that the text goes on at the right number behind it.
    const std::string osis = temp.Write(
        "range.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<osis xmlns=\"http://www.bibletechnologies.net/2003/OSIS/namespace\"><osisText osisIDWork=\"RANGE\" "
        "osisRefWork=\"Bible\" xml:lang=\"en\"><header><work osisWork=\"RANGE\"/></header>\n"
        "<div type=\"book\" osisID=\"Gen\"><chapter osisID=\"Gen.1\">\n"
        "<verse osisID=\"Gen.1.1\" sID=\"Gen.1.1\"/>In the beginning.<note>TR &amp; NU</note><verse "
        "eID=\"Gen.1.1\"/>\n"
        "<verse osisID=\"Gen.1.2 Gen.1.3\" sID=\"Gen.1.2\"/>The earth was void; let there be light.<verse "
        "eID=\"Gen.1.2\"/>\n"
        "<verse osisID=\"Gen.1.4\" sID=\"Gen.1.4\"/>And God saw the light.<verse eID=\"Gen.1.4\"/>\n"
        "</chapter></div></osisText></osis>\n");
    const std::string command = "osis2mod " + ShellQuoted((library / "modules/texts/ztext/range").string()) +
                                " " + ShellQuoted(osis) + " -z >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The conf has to describe what "osis2mod -z" wrote, since SWORD opens the data by these
    // lines. It names no Versification, which means KJV, the scheme osis2mod also uses when given
    // none.
    std::ofstream(library / "mods.d" / "range.conf", std::ios::binary)
        << "[RANGE]\nDataPath=./modules/texts/ztext/range/\nModDrv=zText\nBlockType=BOOK\nCompressType=ZIP\n"
           "SourceType=OSIS\nEncoding=UTF-8\nDistributionLicense=Public Domain\n";
    importedHost = temp.path() / "host-range";
    // Runs without "--register", as this test compiles no site and looks only at the text file.
    CliRun import =
        Run({"import-sword", "--from", library.string(), "--host", importedHost.string(), "--notes"});
    ASSERT_EQ(import.status, 0) << import.err;
    // Verse 3 keeps a line of its own with an empty text. Repeating the range's text there would
    // print it twice, and dropping the line would shift the numbers that follow.
    const std::string text = TextFile("RANGE");
    // osis2mod keeps no blank after an entity ("TR &amp;NU"), as in the WEB's notes.
    EXPECT_NE(text.find("1\t1\t1\t1\tIn the beginning.<sup class=\"fn\" title=\"TR &amp;NU\">a</sup>\r\n"
                        "2\t1\t1\t2\tThe earth was void; let there be light.\r\n"
                        "3\t1\t1\t3\t\r\n"
                        "4\t1\t1\t4\tAnd God saw the light.\r\n"),
              std::string::npos)
        << text.substr(0, 300);
}

TEST_F(EveryBible, AUtf8ModuleWhoseConfNamesNoEncodingIsReadAsUtf8AndSaysSo) {
    // The accented letter is the two bytes C3 B3. Read as Latin-1 they would be two characters,
    // and the text file would then hold four bytes in their place.
    Module module{"NOENC", "KJV", {{"Gen 1:1", "En el principio cre\xC3\xB3 Dios."}}};
    module.statesEncoding = false;
    CliRun import = Import(module);
    ASSERT_EQ(import.status, 0) << import.err;
    // Searched for instead of compared whole, because a module with a single verse can draw other
    // warnings too.
    EXPECT_NE(import.err.find("import-sword: warning: SWORD module \"NOENC\" names no Encoding in its conf, "
                              "which would mean Latin-1, but its text is UTF-8; it is read as UTF-8\n"),
              std::string::npos)
        << import.err;
    EXPECT_NE(TextFile("NOENC").find("\t1\t1\t1\tEn el principio cre\xC3\xB3 Dios.\r\n"), std::string::npos);
}

TEST_F(EveryBible, WordsOfJesusLeftOpenEndWithTheirVerseAndAreNamed) {
    // Three ways to leave words of Jesus open: a q element without its end in 5:3, a start marker
    // without a partner in 6:1, and a pair that opens in 7:1 and closes in 7:2. Only the first two
    // are faults; the third is proper and must run across the verse border.
    CliRun import = Import({"OPENQ",
                            "KJV",
                            {{"Matt 5:3", "And he said, <q who=\"Jesus\">Blessed are the poor."},
                             {"Matt 5:4", "Blessed are they that mourn."},
                             {"Matt 6:1", "<q who=\"Jesus\" sID=\"never\"/>Take heed."},
                             {"Matt 6:2", "Therefore."},
                             {"Matt 7:1", "<q who=\"Jesus\" sID=\"closed\"/>Judge not."},
                             {"Matt 7:2", "For with.<q eID=\"closed\"/> And then."},
                             {"Mark 1:1", "The beginning."}}},
                           {"--red-letters"});
    ASSERT_EQ(import.status, 0) << import.err;
    // Compared whole, so the pair closed in 7:2 must draw no warning. The count takes in only the
    // books held: Matthew's 1071 verses and Mark's 678 make 1749.
    EXPECT_EQ(
        import.err,
        "import-sword: warning: SWORD module \"OPENQ\": the words of Jesus in Matt 5:3 are not closed; "
        "they end with that verse\n"
        "import-sword: warning: SWORD module \"OPENQ\": the words of Jesus that open in Matt 6:1 are never "
        "closed; they end with that verse\n"
        "import-sword: warning: SWORD module \"OPENQ\" has text in only 7 of its 1749 verses\n");
    const std::string text = TextFile("OPENQ");
    // Verses 5:4 and 6:2 show that open words do not spill over into the next verse. In 7:2 the
    // span opens anew at the start of the line and ends at the marker, since each verse line
    // carries its marks complete.
    for (const char* line :
         {"\t40\t5\t3\tAnd he said, <span class=\"wj\">Blessed are the poor.</span>\r\n",
          "\t40\t5\t4\tBlessed are they that mourn.\r\n",
          "\t40\t6\t1\t<span class=\"wj\">Take heed.</span>\r\n", "\t40\t6\t2\tTherefore.\r\n",
          "\t40\t7\t2\t<span class=\"wj\">For with.</span> And then.\r\n", "\t41\t1\t1\tThe beginning.\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

}  // namespace
}  // namespace quillpress::testing
