// The search index: the text a verse shows, its words as the search compares them, and the files a
// compile of the tiny translation writes for it. What a query finds is checked in the browser.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include "EngineFixture.h"
#include "engine/SearchIndex.h"
#include "engine/SearchText.h"
#include "support/TempFolder.h"

namespace quillpress::testing {
namespace {

namespace fs = std::filesystem;

TEST(SearchText, KeepsTheWordsAReaderSees) {
    struct Case {
        const char* why;
        std::string html, want;
    };
    // A note turns into a blank, while a span or an <i> vanishes, so "un<span>to</span>" joins to
    // "unto" but "light<sup>..</sup>and" gives two words. The blank and the &nbsp; before "end"
    // come out as one blank. In the last case \xE9 before a blank cannot be UTF-8, so the text is
    // read as Windows-1252, where \x93 and \x94 are the curly quotes.
    const Case cases[] = {
        {"plain text stays", "In the beginning God.", "In the beginning God."},
        {"a note goes with its letter and its text, leaving the words on both sides apart",
         "the word<sup class=\"fn\" title=\"Or, speech\">a</sup> was", "the word was"},
        {"a note between two words without blanks still parts them",
         "light<sup class=\"fn\" title=\"n\">b</sup>and", "light and"},
        {"the words of Jesus keep their words, even inside one",
         "<span class=\"wj\">Verily</span> I say un<span class=\"wj\">to</span>", "Verily I say unto"},
        {"a line break parts words, other tags do not", "one<br>two <i>th</i>ree", "one two three"},
        {"references are their characters", "Tom &amp; Jerry &lt;3&gt; caf&#233; &#x3B8; &nbsp;end",
         "Tom & Jerry <3> caf\xC3\xA9 \xCE\xB8 end"},
        {"an unknown reference and a lone ampersand stay", "&bogus; & more", "&bogus; & more"},
        {"white space runs are one blank, none at the ends", "  a \t b\r\n c  ", "a b c"},
        {"Windows-1252 text is read as such", "caf\xE9 \x93quoted\x94",
         "caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(VisibleVerseText(c.html), c.want);
    }
}

TEST(SearchText, FoldsCaseAndMarksAway) {
    struct Case {
        const char* why;
        std::string word, want;
    };
    // Both Greek spellings must end in the same bytes: capital sigma and final sigma (\xCF\x82)
    // each become the plain small one (\xCF\x83), and the accented omicron loses its tonos. In
    // "corazo\xCC\x81n" the accent is a character of its own after the o, and it goes without
    // taking the letter with it. The Hebrew word keeps its six letters of two bytes each.
    const Case cases[] = {
        {"ASCII capitals", "GENESIS", "genesis"},
        {"an accent goes", "G\xC3\xA9nesis", "genesis"},
        {"a decomposed accent goes as well", "corazo\xCC\x81n", "corazon"},
        {"Greek capitals, tonos and final sigma", "\xCE\x98\xCE\x95\xCE\x8C\xCE\xA3",
         "\xCE\xB8\xCE\xB5\xCE\xBF\xCF\x83"},
        {"Greek small with final sigma is the same", "\xCE\xB8\xCE\xB5\xCF\x8C\xCF\x82",
         "\xCE\xB8\xCE\xB5\xCE\xBF\xCF\x83"},
        {"Hebrew points and accents go, the letters stay",
         "\xD7\x91\xD6\xBC\xD6\xB0\xD7\xA8\xD6\xB5\xD7\x90\xD7\xA9\xD7\x81\xD6\xB4\xD6\x96\xD7\x99\xD7\xAA",
         "\xD7\x91\xD7\xA8\xD7\x90\xD7\xA9\xD7\x99\xD7\xAA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FoldWord(c.word), c.want);
    }
}

// The plain-text way must put the boundaries where ICU puts them, or a word of a verse would not
// be the word the browser splits out of a query.
TEST(SearchText, SplitsPlainTextAsIcuDoes) {
    // One splitter does both ways, so the two results differ only by the way the flag picks, not
    // by the table or an earlier text.
    WordTable table;
    WordSplitter splitter(table);
    std::vector<std::string> texts = {
        "In the beginning God created the heaven and the earth.",
        "\xC2\xB6 And Balaam\xE2\x80\x99s ass; the LORD'S house: a.b e.g. U.S.A. 3,000 3.5 1'2 a.1 1.a a1 1a",
        "a:b a''b a..b x' 'x \xE2\x80\x98quoted\xE2\x80\x99 a-b (c) [d] \"e\" 12:30 x,y z;w",
    };
    // Every short mix of the characters whose rules differ.
    const std::vector<std::string> pieces = {"a", "B", "1",        ".", "'", "\xE2\x80\x99", ":", ",",
                                             ";", " ", "\xC2\xB6", "-", "\""};
    // The seed is fixed, and the standard lays down the numbers this generator gives, so a text
    // that fails comes up again on the next run.
    std::mt19937 random(7);
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        // Whole pieces are joined, not bytes, so the curly apostrophe and the pilcrow stay valid
        // UTF-8. A plain remainder is used because the library's distributions may give other
        // numbers on another platform.
        for (int i = 0; i < 8; ++i) text += pieces[random() % pieces.size()];
        texts.push_back(text);
    }
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(splitter.Words(text, true), splitter.Words(text, false));
    }
}

TEST(SearchText, TextNumbersKeepEveryTextsNumberAsTheTableGrows) {
    // Numbers are looked up by text; one not added gives None.
    TextNumbers numbers;
    // Far more than the table's first size, and texts that differ only in their length.
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; ++i) texts.push_back("w" + std::to_string(i));
    for (int i = 1; i <= 40; ++i) texts.push_back(std::string(static_cast<std::size_t>(i), 'a'));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Looking before adding also catches a false match with a text already there, such as
        // "aaa" found as "aa".
        EXPECT_EQ(numbers.Find(texts[i]), TextNumbers::None) << texts[i];
        numbers.Add(texts[i], static_cast<std::uint32_t>(i));
    }
    // A second pass after the last of the 20040 texts is in, because a number lost or mixed up
    // when the table grew would not show while adding.
    for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(numbers.Find(texts[i]), i) << texts[i];
    // Neither was added: the names stop at w19999, and the shortest run of letters is one "a".
    EXPECT_EQ(numbers.Find(""), TextNumbers::None);
    EXPECT_EQ(numbers.Find("w20000"), TextNumbers::None);
}

TEST(SearchText, GivesEachFoldedWordOneNumber) {
    WordTable table;
    // Two splitters on one table, each with a vocabulary of its own. The second meets the words in
    // the other order, so equal numbers could not come about by counting alike.
    WordSplitter first(table), second(table);
    std::vector<std::uint32_t> a, b;
    first.Split("The the G\xC3\xA9nesis", a);
    second.Split("GENESIS, THE", b);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(a[0], a[1]);
    // Until the merge, a number means something only within its own splitter. Afterwards the table
    // turns a splitter's vocabulary and number into the number shared by all, which is why the
    // merge stands before the first lookup.
    table.Merge();
    auto number = [&](const WordSplitter& splitter, std::uint32_t word) {
        return table.Number(splitter.vocabulary(), word);
    };
    EXPECT_EQ(number(second, b[0]), number(first, a[2])) << "the splitters' numbers are the compile's";
    EXPECT_EQ(number(second, b[1]), number(first, a[0]));
    // The words stand in the order the first splitter met them, not sorted: its "the" comes before
    // its "genesis", although the second splitter saw them the other way round.
    EXPECT_EQ(table.Words(), (std::vector<std::string>{"the", "genesis"}));
}

// What tells whether a file was written again. A new file moved over the old one changes the
// inode, and writing into the old one changes the time, so both are kept.
struct Stamp {
    ino_t inode;
    timespec modified;
};

// Stamps everything below the folder under its relative path, so two runs over the same folder can
// be compared name by name.
std::map<std::string, Stamp> Stamps(const fs::path& folder) {
    std::map<std::string, Stamp> stamps;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // lstat gives a link's own inode and time, not those of the file it leads to.
        struct stat status {};
        ::lstat(entry.path().c_str(), &status);
        stamps[fs::relative(entry.path(), folder).string()] = {status.st_ino, status.st_mtim};
    }
    return stamps;
}

// Compiles the tiny translation into `out`. The front end, reporter and user interface are new for
// each call, so what a second compile knows of the first can come only from the files in the
// folder. An empty `textFile` keeps the tiny text.
CompileResult CompileTiny(const TempFolder& out, bool search, const std::string& textFile = "",
                          bool modern = true) {
    RecordingUserInterface ui;
    ErrorReporter reporter(ui, {"/opt/quillpress", "https://support.example/"});
    FakeFrontEnd frontEnd(TinyChoices(out.folder()), reporter);
    frontEnd.choices.ModernPages = modern;
    frontEnd.choices.SiteSearch = search;
    if (!textFile.empty()) frontEnd.choices.BibleTextFile = textFile;
    return RunCompile(frontEnd, ui, reporter);
}

// Every name in "search/" with its bytes; a name that is not a regular file holds "(not a file)".
std::map<std::string, std::string> SearchFiles(const TempFolder& out) {
    std::map<std::string, std::string> files;
    // Throws when there is no "search" folder, which fails the test that asked. The link itself is
    // looked at and not its target, so a link to a perfect copy still differs from the file a
    // fresh compile writes.
    for (const auto& entry : fs::directory_iterator(out.path() / "search"))
        files[entry.path().filename().string()] =
            fs::is_regular_file(fs::symlink_status(entry.path())) ? ReadFile(entry.path()) : "(not a file)";
    return files;
}

// The names whose inode or modification time differ from `before`, or are new.
std::vector<std::string> Moved(const std::map<std::string, Stamp>& before,
                               const std::map<std::string, Stamp>& after) {
    // Names come out sorted, as the map holds them. A file that is gone from `after` is not
    // reported; comparing the folder's contents has to catch that.
    std::vector<std::string> moved;
    for (const auto& [name, stamp] : after) {
        const auto was = before.find(name);
        if (was == before.end() || was->second.inode != stamp.inode ||
            was->second.modified.tv_sec != stamp.modified.tv_sec ||
            was->second.modified.tv_nsec != stamp.modified.tv_nsec)
            moved.push_back(name);
    }
    return moved;
}

TEST(SearchIndex, IsWrittenBesideThePagesAndLeftAloneWhenUnchanged) {
    TempFolder out;
    ASSERT_EQ(CompileTiny(out, true).outcome, CompileOutcome::Completed);
    const fs::path search = out.path() / "search";
    EXPECT_TRUE(fs::exists(out.path() / "search.html"));
    for (const char* name : {"index.js", "search.js", "w0.js", "p0.js", "t0.js"})
        EXPECT_TRUE(fs::exists(search / name)) << name;
    EXPECT_LE(fs::file_size(search / "search.js"), 12u * 1024)
        << "a query loads the script beside its pieces";
    // Five verses; one word piece starting at the first word, "am"; one text piece from verse 0.
    // Its first line records what the index was built from and what it wrote.
    const std::string index = ReadFile(search / "index.js");
    // 30 bytes are the 3 of the byte order mark and the 27 of the comment's opening words. What
    // follows them on the line depends on the build's input, so only the opening is compared here,
    // and the second line is compared whole.
    EXPECT_EQ(index.substr(0, 30), "\xEF\xBB\xBF// Quillpress search index ") << index;
    EXPECT_EQ(index.substr(index.find("\r\n") + 2), "QS({n:5,w:[\"am\"],t:[0]});\r\n");
    const std::string words = ReadFile(search / "w0.js");
    EXPECT_NE(words.find("\"beginning\":\"#\""), std::string::npos) << "in verse 0 only: " << words;
    EXPECT_NE(words.find("\"the\":\"###\""), std::string::npos) << "in verses 0, 1 and 2: " << words;
    const std::string texts = ReadFile(search / "t0.js");
    EXPECT_NE(texts.find("[\"Genesis 1\",\"genesis_1.html\",1,2]"), std::string::npos) << texts;
    // The line with a tab too many has a verse field "1<tab>The song", whose anchor has no blanks.
    EXPECT_NE(
        texts.find("[\"Song of Songs 1\",\"song_of_songs_1.html\",[[\"1\\u0009The song\",\"v1_The_song\"]]]"),
        std::string::npos)
        << texts;
    const std::string page = ReadFile(out.path() / "search.html");
    EXPECT_NE(
        page.find("<form class=\"goto\" role=\"search\" action=\"search.html\" accept-charset=\"utf-8\">\r\n"
                  "<label for=\"q\">Search</label>\r\n"
                  "<input id=\"q\" type=\"search\" name=\"q\" autocomplete=\"off\">\r\n"),
        std::string::npos)
        << page;
    EXPECT_NE(
        page.find(
            "<script type=\"application/json\" id=\"search-sources\">[{\"name\":\"Tiny\",\"folder\":\"\"}]"),
        std::string::npos)
        << page;
    EXPECT_NE(ReadFile(out.path() / "index.html").find("<input id=\"ref\" type=\"search\" name=\"q\""),
              std::string::npos)
        << "the go-to box searches too";

    // The second compile has the same input, so no file in the whole output folder, pages
    // included, may be replaced or touched. Equal sizes together with every earlier name being
    // found mean that nothing was added either.
    const auto before = Stamps(out.path());
    ASSERT_EQ(CompileTiny(out, true).outcome, CompileOutcome::Completed);
    const auto after = Stamps(out.path());
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, stamp] : before) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(after.count(name));
        EXPECT_EQ(after.at(name).inode, stamp.inode);
        EXPECT_EQ(after.at(name).modified.tv_sec, stamp.modified.tv_sec);
        EXPECT_EQ(after.at(name).modified.tv_nsec, stamp.modified.tv_nsec);
    }
}

TEST(SearchIndex, IsWrittenAgainWhereAPieceIsNotWhatItsRecordSays) {
    // `moved` names the files whose stamp differs from the one taken before the damage. Listing
    // just the damaged file says that the pieces around it were left alone.
    struct Case {
        const char* why;
        std::function<void(const fs::path& search)> change;
        std::vector<std::string> moved;  // in search/, by the compile after the change
    };
    TempFolder elsewhere;
    const Case cases[] = {
        {"a piece edited, its size kept",
         [](const fs::path& search) {
             std::string bytes = ReadFile(search / "t0.js");
             // Flips one bit of the middle byte. The size stays the same, so the damage shows only
             // in the contents.
             bytes[bytes.size() / 2] ^= 1;
             std::ofstream(search / "t0.js", std::ios::binary) << bytes;
         },
         {"t0.js"}},
        {"a piece deleted", [](const fs::path& search) { fs::remove(search / "w0.js"); }, {"w0.js"}},
        {"a piece a link to a copy of its bytes, which is not read",
         [&](const fs::path& search) {
             // The bytes behind the link are the right ones, so only the kind of file gives it
             // away. The compile has to put a regular file back in its place.
             fs::copy_file(search / "p0.js", elsewhere.path() / "p0.js",
                           fs::copy_options::overwrite_existing);
             fs::remove(search / "p0.js");
             fs::create_symlink(elsewhere.path() / "p0.js", search / "p0.js");
         },
         {"p0.js"}},
        {"the record's digest of the texts altered",
         [](const fs::path& search) {
             std::string bytes = ReadFile(search / "index.js");
             // The first blank from byte 30 on ends the field after the opening words, so the
             // digest starts one past it.
             const std::size_t digest = bytes.find(' ', 30) + 1;
             // Gives a different digit whatever stood there: 0 becomes 1 and any other becomes 0.
             bytes[digest] = bytes[digest] == '0' ? '1' : '0';
             std::ofstream(search / "index.js", std::ios::binary) << bytes;
         },
         {"index.js"}},
        {"the rest of index.js altered",
         [](const fs::path& search) {
             std::string bytes = ReadFile(search / "index.js");
             // Again the size is kept. The record on the first line stays true to the pieces, but
             // the line after it no longer says what was built.
             bytes.replace(bytes.find("n:5"), 3, "n:6");
             std::ofstream(search / "index.js", std::ios::binary) << bytes;
         },
         {"index.js"}},
        {"index.js deleted", [](const fs::path& search) { fs::remove(search / "index.js"); }, {"index.js"}},
    };
    TempFolder fresh;
    // The yardstick for all cases: a compile into an empty folder, never damaged.
    ASSERT_EQ(CompileTiny(fresh, true).outcome, CompileOutcome::Completed);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempFolder out;
        ASSERT_EQ(CompileTiny(out, true).outcome, CompileOutcome::Completed);
        // Taken before the damage. An edit in place alone would already change the time, so the
        // stamps cannot show that the compile mended the file.
        const auto before = Stamps(out.path() / "search");
        c.change(out.path() / "search");
        ASSERT_EQ(CompileTiny(out, true).outcome, CompileOutcome::Completed);
        // This comparison shows the mending, by the bytes and the kind of each file; the next one
        // shows that nothing else was written.
        EXPECT_EQ(SearchFiles(out), SearchFiles(fresh));
        EXPECT_EQ(Moved(before, Stamps(out.path() / "search")), c.moved);
    }
}

TEST(SearchIndex, APieceThatCannotBeWrittenFailsTheCompileBeforeTheRecordIsWritten) {
    TempFolder out;
    ASSERT_EQ(CompileTiny(out, true).outcome, CompileOutcome::Completed);
    const fs::path search = out.path() / "search";
    const std::string index = ReadFile(search / "index.js");
    // A folder where a text piece goes: the pieces are written again, and that one cannot be.
    fs::remove(search / "t0.js");
    // A file cannot be put in place over a folder of the same name, which makes the writing of
    // this one piece fail without any change of permissions.
    fs::create_directory(search / "t0.js");
    EXPECT_EQ(CompileTiny(out, true).outcome, CompileOutcome::Failed);
    EXPECT_TRUE(fs::is_directory(search / "t0.js"));
    // These are still the bytes of the first compile, so index.js has to be written after the
    // pieces. Written earlier, it would vouch for a t0.js that does not exist.
    EXPECT_EQ(ReadFile(search / "index.js"), index) << "no record of pieces that are not all there";
}

TEST(SearchIndex, AChangedVerseChangesTheIndexAsAFreshCompileWouldWriteIt) {
    TempFolder text, out, fresh;
    const fs::path changed = text.path() / "tiny.txt";
    std::string bytes = ReadFile(EngineData("tiny.txt"));
    // Only the first "beginning" is changed, by one letter, so a single verse differs.
    bytes.replace(bytes.find("beginning"), 9, "beqinning");  // the same length: the chapter index holds
    std::ofstream(changed, std::ios::binary) << bytes;
    ASSERT_EQ(CompileTiny(out, true).outcome, CompileOutcome::Completed);
    const auto before = SearchFiles(out);
    // One compile goes over the index of the old text and the other into an empty folder. They
    // must agree in every file, index.js with its record included, so nothing of the earlier text
    // may linger and the record cannot depend on the folder's past.
    ASSERT_EQ(CompileTiny(out, true, changed.string()).outcome, CompileOutcome::Completed);
    ASSERT_EQ(CompileTiny(fresh, true, changed.string()).outcome, CompileOutcome::Completed);
    const auto after = SearchFiles(out);
    EXPECT_EQ(after, SearchFiles(fresh));
    EXPECT_NE(after.at("w0.js"), before.at("w0.js"));
    EXPECT_NE(after.at("w0.js").find("\"beqinning\""), std::string::npos);
    EXPECT_EQ(after.at("w0.js").find("\"beginning\""), std::string::npos);
    EXPECT_NE(after.at("t0.js"), before.at("t0.js"));
    EXPECT_NE(after.at("index.js"), before.at("index.js"));
}

TEST(SearchIndex, DropsThePiecesAnEarlierCompileLeftAndNothingElse) {
    TempFolder out;
    fs::create_directories(out.path() / "search");
    // The first three look like pieces, a letter and a number, with numbers the tiny text does not
    // reach. The others come close but are not: w.js has no number and wx1.js has a letter too
    // many. There is no index.js here, so a compile with search drops old pieces by their names
    // without needing a record.
    for (const char* name : {"w7.js", "t12.js", "p3.js", "notes.txt", "w.js", "wx1.js"})
        std::ofstream(out.path() / "search" / name) << "old";
    ASSERT_EQ(CompileTiny(out, true).outcome, CompileOutcome::Completed);
    for (const char* gone : {"w7.js", "t12.js", "p3.js"})
        EXPECT_FALSE(fs::exists(out.path() / "search" / gone)) << gone;
    for (const char* kept : {"notes.txt", "w.js", "wx1.js", "w0.js"})
        EXPECT_TRUE(fs::exists(out.path() / "search" / kept)) << kept;
}

TEST(SearchIndex, IsNotWrittenWithoutSearchAndRefusesALinkInItsPlace) {
    TempFolder out;
    ASSERT_EQ(CompileTiny(out, false).outcome, CompileOutcome::Completed);
    EXPECT_FALSE(fs::exists(out.path() / "search.html"));
    EXPECT_FALSE(fs::exists(out.path() / "search"));
    EXPECT_EQ(ReadFile(out.path() / "index.html").find("name=\"q\""), std::string::npos);

    TempFolder elsewhere;
    // The compile without search left nothing under this name, so the link can take it. It leads
    // to an empty folder, where any file written through it would show.
    fs::create_directory_symlink(elsewhere.path(), out.path() / "search");
    EXPECT_EQ(CompileTiny(out, true).outcome, CompileOutcome::Failed);
    EXPECT_TRUE(fs::is_empty(elsewhere.path())) << "nothing is written through the link";
}

TEST(SearchIndex, IsRemovedByACompileWithoutSearchLeavingWhatIsNotOurs) {
    // `before` changes the folder between a compile with search and one without. `left` is sorted
    // and lists what may still be there under names that start with "search".
    struct Case {
        const char* why;
        bool modern;
        std::function<void(const fs::path& out)> before;  // after the compile with search
        std::vector<std::string> left;                    // of search.html and search/, after
    };
    TempFolder elsewhere;
    const Case cases[] = {
        {"modern pages without search", true, [](const fs::path&) {}, {}},
        {"classic pages", false, [](const fs::path&) {}, {}},
        {"a file of the user's in search/ keeps it and its folder",
         true,
         [](const fs::path& out) { std::ofstream(out / "search" / "notes.txt") << "mine"; },
         {"search", "search/notes.txt"}},
        {"a search/ of the user's own, its index.js without the record, stays whole",
         true,
         [](const fs::path& out) {
             // The names are those a compile would use, but index.js lacks the line that marks it
             // as ours. That line decides for the whole folder, so even t1.js, which looks like a
             // piece, must stay.
             fs::remove_all(out / "search");
             fs::create_directory(out / "search");
             for (const char* name : {"index.js", "search.js", "t1.js"})
                 std::ofstream(out / "search" / name) << "my own";
         },
         {"search", "search/index.js", "search/search.js", "search/t1.js"}},
        {"a search.html that is not the search page stays",
         true,
         [](const fs::path& out) { std::ofstream(out / "search.html") << "<p>my own search page</p>"; },
         {"search.html"}},
        {"a killed compile's temporary file goes with the rest",
         true,
         [](const fs::path& out) {
             std::ofstream(out / "search" / ".quillpress-0123456789abcdef.tmp") << "x";
         },
         {}},
        {"a link in place of search/ stays, and what it leads to",
         true,
         [&](const fs::path& out) {
             // Moves the real index, record and all, behind the link. Everything there would pass
             // as ours, so only the link itself can hold the removal back.
             fs::rename(out / "search", elsewhere.path() / "search");
             fs::create_directory_symlink(elsewhere.path() / "search", out / "search");
         },
         {"search"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempFolder out;
        ASSERT_EQ(CompileTiny(out, true).outcome, CompileOutcome::Completed);
        c.before(out.path());
        // The second compile never has search; `modern` chooses between modern and classic pages,
        // and both have to clear the index away.
        ASSERT_EQ(CompileTiny(out, false, "", c.modern).outcome, CompileOutcome::Completed);
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(out.path())) {
            // Works on the path's text alone. fs::relative would follow the link in the last case
            // and name the folder it leads to instead of "search".
            const std::string name = entry.path().lexically_relative(out.path()).string();
            if (name.rfind("search", 0) == 0) left.push_back(name);
        }
        // A folder is listed in no set order, so the names are sorted before they are compared.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left);
        EXPECT_TRUE(fs::exists(out.path() / "genesis_1.html")) << "the pages stay";
    }
    // The last case moved the index here, and the compile after it must have left it whole.
    EXPECT_TRUE(fs::exists(elsewhere.path() / "search" / "index.js"))
        << "nothing is removed through the link";
}

}  // namespace
}  // namespace quillpress::testing
