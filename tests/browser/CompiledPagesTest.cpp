// The compiled pages as a browser sees them. Debian's KJV, WEB and Reina-Valera 1909 SWORD
// modules are imported once, side by side, each into a host folder of the test's own; each
// translation is compiled three times (long names; long names with the stylesheet; 8.3 names) with the built
// quillpress-cli, and headless Chromium loads the index page and the first, a middle and the last
// chapter page of every site. Checked: every link the browser found reaches a page that was
// written, the index reaches every page, the accented letters arrive as the characters the page
// bytes mean in UTF-8, and screenshots are saved into the build folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "browser/Browser.h"
#include "support/TempFolder.h"

namespace quillpress {
namespace {

namespace fs = std::filesystem;
using testing::BrowserJob;
using testing::Chromium;
using testing::PercentDecoded;
using testing::ProcessRun;
using testing::ReadFile;

// One compiled site: a translation with one set of choices.
struct Site {
    std::string folder;  // below the sites folder; also names its screenshots
    std::string bible;
    std::string module;  // the SWORD module, which names its host folder
    std::vector<std::string> choices;
    std::string index;  // the index page's name, the root address
    bool css = false;
};

const std::vector<Site>& Sites() {
    static const std::vector<Site> sites = [] {
        std::vector<Site> all;
        // The modules of Debian's sword-text-kjv, sword-text-web and sword-text-sparv.
        const struct {
            std::string prefix, bible, module;
            std::vector<std::string> language;
        } translations[] = {
            {"kjv", "KJV", "engKJV2006eb", {}},
            {"web", "WEB", "engWEB2015eb", {}},
            // Spanish book names give long names with accented letters: génesis_1.html.
            {"rv1909", "RV1909", "spaRV1909eb", {"--language", "BOOKS_Spanish.txt"}},
        };
        for (const auto& t : translations) {
            auto with = [&](std::vector<std::string> more) {
                more.insert(more.end(), t.language.begin(), t.language.end());
                return more;
            };
            all.push_back(
                {t.prefix + "-long", t.bible, t.module, with({"--root", "index.html"}), "index.html", false});
            all.push_back({t.prefix + "-css", t.bible, t.module, with({"--css", "--root", "index.html"}),
                           "index.html", true});
            all.push_back({t.prefix + "-83", t.bible, t.module, with({"--83", "--root", "index.htm"}),
                           "index.htm", false});
        }
        return all;
    }();
    return sites;
}

// Everything the tests share: the imported hosts, the private settings and program folders, and
// the compiled sites. Made once for the whole suite.
struct World {
    testing::TempFolder temp;
    fs::path config = temp.path() / "config";
    fs::path program = temp.path() / "program";
    fs::path hosts = temp.path() / "hosts";
    fs::path sites = temp.path() / "sites";
    std::string chromium;
    std::string problem;  // why the world could not be made

    fs::path SiteFolder(const Site& site) const { return sites / site.folder; }
    std::string HostFolder(const std::string& module) const { return (hosts / module).string() + "/"; }

    // quillpress-cli with the private settings folder and program folder; `run` names the files
    // of its output, so that several can run at once.
    ProcessRun Cli(const std::vector<std::string>& args, const std::string& run = "cli") const {
        std::vector<std::string> argv = {std::string(QUILLPRESS_BIN_DIR) + "/quillpress-cli"};
        argv.insert(argv.end(), args.begin(), args.end());
        return testing::RunProcess(
            argv, {"XDG_CONFIG_HOME=" + config.string(), "QUILLPRESS_PROGRAM_DIR=" + program.string()},
            temp.path(), temp.path() / (run + ".out"), temp.path() / (run + ".err"));
    }

    // The entry of enc.txt for a character set as the encoding dialog stores it: "utf-8 (Unicode UTF-8)".
    std::string CharsetEntry(const std::string& name) const {
        std::istringstream lines(ReadFile(program / "enc.txt"));
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::string start = "\"" + name + "\",\"";
            if (line.rfind(start, 0) == 0 && line.size() > start.size() && line.back() == '"')
                return name + " " + line.substr(start.size(), line.size() - start.size() - 1);
        }
        return {};
    }

    // Stores the Charset key; empty when it worked, otherwise why not.
    std::string SetCharset(const std::string& name) const {
        const std::string entry = CharsetEntry(name);
        if (entry.empty()) return "enc.txt has no entry \"" + name + "\"";
        const auto run = Cli({"settings", "set", "Charset", entry});
        return run.status == 0 ? std::string() : "settings set Charset failed: " + run.err;
    }

    // Compiles a site into its folder; empty when it worked, otherwise why not.
    std::string Compile(const Site& site, const fs::path& folder) const {
        const std::string host = HostFolder(site.module);
        std::vector<std::string> args = {"compile", "--host-path", host,       "--module-path", host,
                                         "--bible", site.bible,    "--output", folder.string()};
        args.insert(args.end(), site.choices.begin(), site.choices.end());
        const auto run = Cli(args);
        if (run.status == 0 && run.out.find("Compilation Complete!") != std::string::npos) return {};
        return "compiling " + site.folder + " ended with status " + std::to_string(run.status) + ":\n" +
               run.err;
    }

    void Make() {
        fs::create_directories(config);
        fs::create_directories(program);
        fs::create_directories(sites);
        for (const auto& entry : fs::directory_iterator(QUILLPRESS_SHIP_DIR))
            fs::copy(entry.path(), program / entry.path().filename());
        // One host folder per translation, imported side by side; the first one is registered.
        std::vector<std::string> modules;
        for (const auto& site : Sites())
            if (std::find(modules.begin(), modules.end(), site.module) == modules.end())
                modules.push_back(site.module);
        std::vector<ProcessRun> imports(modules.size());
        std::vector<std::thread> threads;
        for (size_t m = 0; m < modules.size(); ++m)
            threads.emplace_back([&, m] {
                std::vector<std::string> args = {"import-sword", modules[m], "--host",
                                                 HostFolder(modules[m])};
                if (m == 0) args.push_back("--register");
                imports[m] = Cli(args, "import-" + modules[m]);
            });
        for (auto& t : threads) t.join();
        for (size_t m = 0; m < modules.size(); ++m)
            if (imports[m].status != 0) {
                problem = "import-sword " + modules[m] + " ended with status " +
                          std::to_string(imports[m].status) + ":\n" + imports[m].err;
                return;
            }
        // The imported text is UTF-8; the pages must say so.
        if (problem = SetCharset("utf-8"); !problem.empty()) return;
        for (const auto& site : Sites())
            if (problem = Compile(site, SiteFolder(site)); !problem.empty()) return;
    }
};

std::unique_ptr<World> s_world;

// The values of the href, src and background attributes, in the order of the text, with the
// character references that a serialised DOM uses in attribute values decoded.
std::vector<std::string> LinkAttributes(const std::string& html) {
    std::vector<std::string> values;
    for (size_t at = 0; at < html.size(); ++at) {
        if (!std::isspace(static_cast<unsigned char>(html[at]))) continue;
        for (const std::string name : {"href=\"", "src=\"", "background=\""}) {
            if (html.compare(at + 1, name.size(), name) != 0) continue;
            const size_t start = at + 1 + name.size();
            const size_t end = html.find('"', start);
            if (end == std::string::npos) break;
            std::string raw = html.substr(start, end - start), value;
            for (size_t i = 0; i < raw.size(); ++i) {
                bool replaced = false;
                for (const auto& [reference, text] : {std::pair<const char*, const char*>{"&amp;", "&"},
                                                      {"&quot;", "\""},
                                                      {"&lt;", "<"},
                                                      {"&gt;", ">"},
                                                      {"&nbsp;", "\xC2\xA0"}}) {
                    if (raw.compare(i, std::strlen(reference), reference) == 0) {
                        value += text;
                        i += std::strlen(reference) - 1;
                        replaced = true;
                        break;
                    }
                }
                if (!replaced) value += raw[i];
            }
            values.push_back(value);
            at = end;
            break;
        }
    }
    return values;
}

// An address with a scheme ("https:", "mailto:"), not a file of the site.
bool IsAbsoluteAddress(const std::string& link) {
    const size_t colon = link.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(link[0])))
        return false;
    return std::all_of(link.begin(), link.begin() + static_cast<std::ptrdiff_t>(colon),
                       [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
}

// Where a relative link of a page leads, relative to the site's folder; empty with `why` set
// when it leads nowhere written by the compile.
std::string ResolveLink(const fs::path& siteFolder, const fs::path& page, const std::string& link,
                        std::string& why) {
    std::string target = link.substr(0, link.find_first_of("#?"));
    if (target.empty()) {
        why = "no file named";
        return {};
    }
    const fs::path file = (page.parent_path() / PercentDecoded(target)).lexically_normal();
    std::string relative = file.lexically_relative(siteFolder).string();
    if (relative.empty() || relative.rfind("..", 0) == 0) {
        why = "leads outside the site folder";
        return {};
    }
    if (!fs::is_regular_file(file)) {
        why = "no such file was written";
        return {};
    }
    return relative;
}

bool IsPageName(const std::string& name) {
    const std::string extension = fs::path(name).extension().string();
    return extension == ".html" || extension == ".htm";
}

// The pages the index links to, in its order.
std::vector<std::string> IndexLinks(const std::string& html) {
    std::vector<std::string> pages;
    for (const auto& link : LinkAttributes(html))
        if (!IsAbsoluteAddress(link) && IsPageName(link)) pages.push_back(PercentDecoded(link));
    return pages;
}

bool IsUtf8(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char lead = bytes[i];
        size_t follow = 0;
        if (lead >= 0xF0 && lead < 0xF8)
            follow = 3;
        else if (lead >= 0xE0)
            follow = 2;
        else if (lead >= 0xC2)
            follow = 1;
        else if (lead >= 0x80)
            return false;
        if (lead >= 0xF8 || (follow > 0 && i + follow >= bytes.size())) return false;
        for (size_t k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += follow + 1;
    }
    return true;
}

// The text the bytes give when each byte is read as one ISO Latin 1 character, in UTF-8.
std::string ReadAsLatin1(const std::string& bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

// The verse lines of a chapter page ("GÉN 1:5 Y llamó ...<br>"), as its bytes hold them.
// A page's text as UTF-8 whatever set it is in, for the sets whose bytes Latin 1 reads.
std::string ReadAsLatin1IfNotUtf8(const std::string& bytes) {
    return IsUtf8(bytes) ? bytes : ReadAsLatin1(bytes);
}

std::vector<std::string> VerseLines(const std::string& page) {
    std::vector<std::string> lines;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 4 && line.compare(line.size() - 4, 4, "<br>") == 0 &&
            line.find(':') != std::string::npos && line.find('<') == line.size() - 4)
            lines.push_back(line);
    }
    return lines;
}

// A DOM dump of a page the compile wrote: Chromium ran to its end and the page is ours.
::testing::AssertionResult LoadedCompiledPage(const BrowserJob& job) {
    if (!job.run.finished || job.run.status != 0)
        return ::testing::AssertionFailure()
               << "chromium did not load " << job.page << " (status " << job.run.status << "):\n"
               << job.run.err;
    if (job.run.out.find("Lumenstack HTML Compiler Ver 5.0") == std::string::npos)
        return ::testing::AssertionFailure() << "the DOM of " << job.page << " is not a compiled page:\n"
                                             << job.run.out.substr(0, 500);
    return ::testing::AssertionSuccess();
}

class CompiledPagesInBrowser : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_world = std::make_unique<World>();
        s_world->chromium = testing::FindChromium();
        if (!s_world->chromium.empty()) s_world->Make();
    }
    static void TearDownTestSuite() { s_world.reset(); }

    void SetUp() override {
        if (s_world->chromium.empty()) GTEST_SKIP() << "no chromium on the PATH (or QUILLPRESS_CHROMIUM)";
        ASSERT_TRUE(s_world->problem.empty()) << s_world->problem;
    }

    static void Load(std::vector<BrowserJob>& jobs) {
        Chromium browser(s_world->chromium,
                         s_world->temp.path() / ("browser-" + std::to_string(++s_batches)));
        browser.Run(jobs);
    }

    static inline int s_batches = 0;
};

TEST_F(CompiledPagesInBrowser, EveryLinkReachesAWrittenFile) {
    const auto& sites = Sites();
    std::vector<BrowserJob> indexes;
    for (const auto& site : sites) indexes.push_back({s_world->SiteFolder(site) / site.index, {}, {}});
    Load(indexes);

    // The first, a middle and the last chapter page, as the index the browser built links them.
    std::vector<BrowserJob> chapters;
    for (size_t s = 0; s < sites.size(); ++s) {
        ASSERT_TRUE(LoadedCompiledPage(indexes[s]));
        const auto links = IndexLinks(indexes[s].run.out);
        ASSERT_FALSE(links.empty()) << sites[s].folder;
        for (size_t at : {size_t(0), links.size() / 2, links.size() - 1})
            chapters.push_back({s_world->SiteFolder(sites[s]) / links[at], {}, {}});
    }
    Load(chapters);

    // The shipped credit footer's addresses are the only absolute ones.
    std::set<std::string> footer;
    {
        std::istringstream conf(ReadFile(s_world->program / "quillpress.conf"));
        for (std::string line; std::getline(conf, line);)
            for (const std::string key : {"HomePageAddress=", "ProductPageAddress="})
                if (line.rfind(key, 0) == 0) footer.insert(line.substr(key.size()));
    }

    for (size_t s = 0; s < sites.size(); ++s) {
        const Site& site = sites[s];
        SCOPED_TRACE(site.folder);
        const fs::path folder = s_world->SiteFolder(site);

        // The index reaches every page that was written, once each.
        const auto indexLinks = IndexLinks(indexes[s].run.out);
        std::set<std::string> written, linked(indexLinks.begin(), indexLinks.end());
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (IsPageName(name) && name != site.index) written.insert(name);
        }
        std::vector<std::string> unlinked, unwritten;
        std::set_difference(written.begin(), written.end(), linked.begin(), linked.end(),
                            std::back_inserter(unlinked));
        std::set_difference(linked.begin(), linked.end(), written.begin(), written.end(),
                            std::back_inserter(unwritten));
        // The Web also has the deuterocanonical books, compiled after Revelation.
        EXPECT_EQ(written.size(), site.module == "engWEB2015eb" ? 1394u : 1189u);
        EXPECT_EQ(indexLinks.size(), linked.size()) << "the index links a page twice";
        EXPECT_TRUE(unlinked.empty())
            << "pages the index does not link: " << ::testing::PrintToString(unlinked);
        EXPECT_TRUE(unwritten.empty()) << "index links to no page: " << ::testing::PrintToString(unwritten);

        std::vector<const BrowserJob*> pages = {&indexes[s]};
        for (size_t c = 0; c < 3; ++c) pages.push_back(&chapters[s * 3 + c]);
        for (const BrowserJob* job : pages) {
            SCOPED_TRACE(job->page.filename().string());
            ASSERT_TRUE(LoadedCompiledPage(*job));
            std::vector<std::string> faults;
            std::set<std::string> reached;
            for (const auto& link : LinkAttributes(job->run.out)) {
                if (IsAbsoluteAddress(link)) {
                    if (!footer.count(link))
                        faults.push_back(link + ": an absolute address outside the credit footer");
                    continue;
                }
                std::string why;
                const std::string target = ResolveLink(folder, job->page, link, why);
                if (target.empty())
                    faults.push_back(link + ": " + why);
                else
                    reached.insert(target);
            }
            EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
            EXPECT_EQ(job->run.out.find("\xEF\xBF\xBD"), std::string::npos)
                << "the browser met bytes that are not UTF-8";
            EXPECT_EQ(reached.count("default.css"), site.css ? 1u : 0u) << "the stylesheet link";
            if (job != &indexes[s]) {
                const std::string own = job->page.filename().string();
                EXPECT_TRUE(reached.count(site.index)) << "no link back to the index";
                EXPECT_TRUE(reached.count(own)) << "the chapter row misses the page's own chapter";
            }
        }
    }
}

// A verse of Génesis 1 with á, í, ó, é and ñ.
constexpr const char* AccentedVerse =
    "Y llamó Dios á la luz Día, y á las tinieblas llamó Noche: y fué la tarde y la mañana un día.";

TEST_F(CompiledPagesInBrowser, AccentedLettersArriveInTheSetThePageDeclares) {
    const struct Case {
        const char* why;
        std::string charset;
        bool utf8File;
    } cases[] = {
        {"the utf-8 entry: the page keeps the import's UTF-8 bytes", "utf-8", true},
        {"the windows-1252 entry: the page's bytes are converted into the set it declares", "windows-1252",
         false},
    };
    const Site& rv = *std::find_if(Sites().begin(), Sites().end(),
                                   [](const Site& s) { return s.folder == "rv1909-long"; });
    std::vector<BrowserJob> jobs;
    for (const auto& c : cases) {
        const fs::path folder = s_world->sites / ("rv1909-" + c.charset);
        ASSERT_EQ(s_world->SetCharset(c.charset), "");
        ASSERT_EQ(s_world->Compile(rv, folder), "");
        const auto links = IndexLinks(ReadAsLatin1IfNotUtf8(ReadFile(folder / rv.index)));
        ASSERT_FALSE(links.empty());
        ASSERT_EQ(links.front(), "g\xC3\xA9nesis_1.html");
        jobs.push_back({folder / links.front(), {}, {}});
    }
    ASSERT_EQ(s_world->SetCharset("utf-8"), "");
    Load(jobs);

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(LoadedCompiledPage(jobs[i]));
        const std::string bytes = ReadFile(jobs[i].page);
        const std::string& dom = jobs[i].run.out;
        EXPECT_EQ(IsUtf8(bytes), c.utf8File);
        EXPECT_NE(bytes.find("charset=" + c.charset + "\""), std::string::npos);
        // RV1909's letters are all in Latin 1, whose bytes Windows-1252 shares.
        const std::string text = c.utf8File ? bytes : ReadAsLatin1(bytes);
        ASSERT_NE(text.find(AccentedVerse), std::string::npos) << "the verse is not in the page file";
        const auto verses = VerseLines(text);
        ASSERT_EQ(verses.size(), 31u);
        // Either way the reader sees the letters.
        EXPECT_NE(dom.find(AccentedVerse), std::string::npos);
        EXPECT_NE(dom.find("<title>FREE Online RV1909. G\xC3\xA9nesis Chapter 1:1-31.</title>"),
                  std::string::npos);
        for (const auto& verse : verses) EXPECT_NE(dom.find(verse), std::string::npos) << verse;
        EXPECT_EQ(dom.find("\xEF\xBF\xBD"), std::string::npos) << "a replacement character";
        EXPECT_EQ(dom.find("\xC3\x83"), std::string::npos) << "UTF-8 read as Latin 1";
    }
}

// The PNG's width and height from its header; {0, 0} when the file is not a PNG.
std::pair<unsigned, unsigned> PngSize(const std::string& png) {
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0 || png.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto number = [&](size_t at) {
        unsigned n = 0;
        for (size_t i = 0; i < 4; ++i) n = n << 8 | static_cast<unsigned char>(png[at + i]);
        return n;
    };
    return {number(16), number(20)};
}

TEST_F(CompiledPagesInBrowser, ScreenshotsOfIndexAndFirstChapterAreSaved) {
    const fs::path shots = QUILLPRESS_SCREENSHOT_DIR;
    fs::remove_all(shots);
    fs::create_directories(shots);
    std::vector<BrowserJob> jobs;
    for (const auto& site : Sites()) {
        const fs::path folder = s_world->SiteFolder(site);
        const auto links = IndexLinks(ReadFile(folder / site.index));
        ASSERT_FALSE(links.empty()) << site.folder;
        jobs.push_back({folder / site.index, shots / (site.folder + "-index.png"), {}});
        jobs.push_back({folder / links.front(), shots / (site.folder + "-first-chapter.png"), {}});
    }
    Load(jobs);
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.screenshot.filename().string());
        EXPECT_TRUE(job.run.finished && job.run.status == 0) << job.run.err;
        EXPECT_EQ(PngSize(ReadFile(job.screenshot)), std::make_pair(1024u, 768u));
    }
}

}  // namespace
}  // namespace quillpress
