// The modern pages as a reader's browser meets them, measured rather than looked at. Debian's
// KJV and Reina-Valera 1909 SWORD modules are imported once per test process and compiled with
// the built quillpress-cli into modern sites (long names, relative root; and the KJV once more
// with 8.3 names and an absolute root) and into legacy sites with the same choices. Headless
// Chromium loads the pages inside a harness page of the test's own, in a frame 320 and 390 px
// wide, in the light and the dark scheme, and writes what it measured into the harness's DOM.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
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
using testing::PercentDecoded;
using testing::ProcessRun;
using testing::ReadFile;

struct Site {
    std::string folder;
    std::string bible, host;  // host: the name of an Import
    // Appended unchanged to the compile command, after the host, module, Bible and output
    // arguments.
    std::vector<std::string> choices;
    std::string index;
    // Entries that stop after `index` keep true, so only the legacy sites spell out a value. The
    // link and tidy tests pass over a site where this is false.
    bool modern = true;
};

// The link test cuts this after its last slash to get the prefix of the site's own pages, and
// expects the whole address only among the links that leave the site. The sitemap test spells the
// same prefix out, so both have to change together.
const std::string AbsoluteRoot = "https://bibles.example/kjv/index.htm";

// The modern sites leave the search out: its own tests (search/) weigh and drive it.
const std::vector<Site>& Sites() {
    static const std::vector<Site> sites = {
        {"kjv-modern",
         "KJV",
         "engKJV2006eb",
         {"--modern", "--no-search", "--root", "index.html"},
         "index.html"},
        {"kjv-legacy", "KJV", "engKJV2006eb", {"--no-modern", "--root", "index.html"}, "index.html", false},
        // Spanish book names give long names with accented letters: génesis_1.html.
        {"rv-modern",
         "RV1909",
         "spaRV1909eb",
         {"--modern", "--no-search", "--root", "index.html", "--language", "BOOKS_Spanish.txt"},
         "index.html"},
        {"rv-legacy",
         "RV1909",
         "spaRV1909eb",
         {"--no-modern", "--root", "index.html", "--language", "BOOKS_Spanish.txt"},
         "index.html",
         false},
        {"kjv-modern-83",
         "KJV",
         "engKJV2006eb",
         {"--modern", "--no-search", "--83", "--double-space", "--no-book-names", "--root", AbsoluteRoot},
         "index.htm"},
        {"rv-modern-83",
         "RV1909",
         "spaRV1909eb",
         {"--modern", "--83", "--root", "index.htm", "--language", "BOOKS_Spanish.txt"},
         "index.htm"},
        // Red letters and notes: the WEB has both, often side by side.
        {"web-modern", "WEB", "engWEB2015eb-marked", {"--modern", "--root", "index.html"}, "index.html"},
        {"rv-marked-modern",
         "RV1909",
         "spaRV1909eb-marked",
         {"--modern", "--root", "index.html", "--language", "BOOKS_Spanish.txt"},
         "index.html"},
    };
    return sites;
}

// The host installations the sites are compiled from.
struct Import {
    std::string module, host;
    std::vector<std::string> flags;
};

const std::vector<Import> Imports = {
    {"engKJV2006eb", "engKJV2006eb", {}},
    {"spaRV1909eb", "spaRV1909eb", {}},
    {"engWEB2015eb", "engWEB2015eb-marked", {"--red-letters", "--notes"}},
    {"spaRV1909eb", "spaRV1909eb-marked", {"--red-letters", "--notes"}},
};

// A linear search that throws on an unknown name, so a misspelt site ends the test instead of
// comparing against a wrong one. The reference stays valid because the list is static and const.
const Site& SiteNamed(const std::string& folder) {
    for (const auto& site : Sites())
        if (site.folder == folder) return site;
    throw std::logic_error("no site " + folder);
}

// The imported hosts, the private settings and program folders and the compiled sites.
struct World {
    // Has to stay the first member: the initialisers of the four folders below call temp.path(),
    // and members are initialised in the order they are declared.
    testing::TempFolder temp;
    fs::path config = temp.path() / "config";
    fs::path program = temp.path() / "program";
    fs::path hosts = temp.path() / "hosts";
    fs::path sites = temp.path() / "sites";
    std::string chromium;
    // Empty means the world is complete. Make stores its first failure here and stops, and SetUp
    // turns that text into the failure of each test.
    std::string problem;

    fs::path SiteFolder(const std::string& site) const { return sites / site; }
    std::string HostFolder(const std::string& host) const { return (hosts / host).string() + "/"; }

    // Runs the built program with its settings and program folders pointed into the temporary
    // folder. `run` names the output files, so calls that overlap need different names or they
    // would write over each other's output. The method only reads members, which lets the import
    // threads share one World.
    ProcessRun Cli(const std::vector<std::string>& args, const std::string& run) const {
        std::vector<std::string> argv = {std::string(QUILLPRESS_BIN_DIR) + "/quillpress-cli"};
        argv.insert(argv.end(), args.begin(), args.end());
        return testing::RunProcess(
            argv, {"XDG_CONFIG_HOME=" + config.string(), "QUILLPRESS_PROGRAM_DIR=" + program.string()},
            temp.path(), temp.path() / (run + ".out"), temp.path() / (run + ".err"));
    }

    void Make() {
        for (const auto& folder : {config, program, sites}) fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(QUILLPRESS_SHIP_DIR))
            fs::copy(entry.path(), program / entry.path().filename());
        std::vector<ProcessRun> imports(Imports.size());
        std::vector<std::thread> threads;
        for (size_t m = 0; m < Imports.size(); ++m)
            threads.emplace_back([&, m] {
                std::vector<std::string> args = {"import-sword", Imports[m].module, "--host",
                                                 HostFolder(Imports[m].host)};
                args.insert(args.end(), Imports[m].flags.begin(), Imports[m].flags.end());
                imports[m] = Cli(args, "import-" + Imports[m].host);
            });
        for (auto& t : threads) t.join();
        for (size_t m = 0; m < Imports.size(); ++m)
            if (imports[m].status != 0) {
                problem = "import-sword " + Imports[m].host + " failed:\n" + imports[m].err;
                return;
            }
        // The imported text is UTF-8; the pages must say so.
        if (Cli({"settings", "set", "Charset", "utf-8 (Unicode UTF-8)"}, "charset").status != 0) {
            problem = "settings set Charset failed";
            return;
        }
        for (const auto& site : Sites()) {
            const std::string host = HostFolder(site.host);
            std::vector<std::string> args = {
                "compile",       "--host-path", host,
                "--module-path", host,          "--bible",
                site.bible,      "--output",    SiteFolder(site.folder).string()};
            args.insert(args.end(), site.choices.begin(), site.choices.end());
            const ProcessRun run = Cli(args, "compile-" + site.folder);
            if (run.status != 0) {
                problem = "compiling " + site.folder + " ended with status " + std::to_string(run.status) +
                          ":\n" + run.err;
                return;
            }
        }
    }

    // Headless Chromium loads `page` and prints the DOM it built (or, with a screenshot file, saves
    // what it drew at the window size). The harness pages reach the site pages in their frames
    // (--allow-file-access-from-files); virtual time lets their loads and timers run to the end.
    ProcessRun Browse(const fs::path& page, bool dark, const std::string& run,
                      const fs::path& screenshot = {}, const std::string& windowSize = "1024,768") const {
        // Each `run` gets a browser profile and output files of its own. Reusing a name would
        // bring back the earlier run's profile and overwrite its output, so callers build names
        // from the site, the scheme and the kind of check.
        const fs::path folder = temp.path() / ("browser-" + run);
        fs::create_directories(folder / "profile");
        // The virtual time budget is 60000 ms of the page's own clock and has to cover a whole
        // harness run. A go-to text that leads nowhere costs 3000 ms of it, so twenty of those in
        // one harness would use it up before END is written.
        std::vector<std::string> argv = {chromium,
                                         "--headless",
                                         "--disable-gpu",
                                         "--disable-quic",
                                         "--no-first-run",
                                         "--disable-background-networking",
                                         "--disable-component-update",
                                         "--disable-sync",
                                         "--hide-scrollbars",
                                         "--allow-file-access-from-files",
                                         "--virtual-time-budget=60000",
                                         "--user-data-dir=" + (folder / "profile").string()};
        // Chromium refuses to start as root with its sandbox on, as happens in many containers, so
        // the switch is added for root alone.
        if (::geteuid() == 0) argv.push_back("--no-sandbox");
        // The light runs add nothing and rely on the browser's default. The print test asks the
        // page through matchMedia which scheme it got, which shows whether this setting still
        // works.
        if (dark) argv.push_back("--blink-settings=preferredColorScheme=0");
        // The two outputs exclude each other. A DOM dump needs no window size because the harness
        // pages set the width of their frame themselves; a screenshot has the size of the window.
        if (screenshot.empty()) {
            argv.push_back("--dump-dom");
        } else {
            argv.push_back("--screenshot=" + screenshot.string());
            argv.push_back("--window-size=" + windowSize);
        }
        argv.push_back(testing::FileAddress(page));
        return testing::RunProcess(argv, {"HOME=" + folder.string()}, folder, folder / "stdout",
                                   folder / "stderr", std::chrono::seconds(120));
    }
};

// Set by SetUpTestSuite and released by TearDownTestSuite. HarnessLines and the tests use it
// without checking, so they can run only between the two.
std::unique_ptr<World> s_world;

// Creates the parent folders first. Binary mode keeps the bytes as given, and an existing file of
// that name is replaced.
void WriteText(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

// The comparison is case-sensitive: "john_3.html" and "index.htm" are pages, "INDEX.HTM" is not.
// Plain strings convert to the path parameter.
bool IsPageName(const fs::path& name) { return name.extension() == ".html" || name.extension() == ".htm"; }

// The order of a directory_iterator is unspecified, so the names are sorted; the sitemap and
// weight tests compare whole lists. The index page is among them.
std::vector<std::string> PagesOf(const fs::path& folder) {
    std::vector<std::string> pages;
    for (const auto& entry : fs::directory_iterator(folder))
        if (IsPageName(entry.path())) pages.push_back(entry.path().filename().string());
    std::sort(pages.begin(), pages.end());
    return pages;
}

// The href and id values of a page as written, quoted or not.
std::vector<std::string> AttributeValues(const std::string& html, const std::string& name) {
    std::vector<std::string> values;
    // Group 2 is the text between quotes, group 3 a bare value that ends at the first blank,
    // quote, equals sign, angle bracket or backtick: href=john_3.html#v16> gives john_3.html#v16.
    // The whitespace required in front keeps data-id from counting as id. Character references are
    // left as they are written.
    const std::regex attribute("\\s" + name + "=(\"([^\"]*)\"|([^\\s\"'=<>`]+))");
    // An empty quoted value still matches group 2, so `matched`, and not the length, decides which
    // group holds the value.
    for (auto it = std::sregex_iterator(html.begin(), html.end(), attribute); it != std::sregex_iterator();
         ++it)
        values.push_back((*it)[2].matched ? (*it)[2].str() : (*it)[3].str());
    return values;
}

// The harnesses' colour arithmetic: a computed colour as [r, g, b, alpha], one colour over
// another, WCAG's contrast ratio, and the opaque background an element is drawn on (its own and
// its ancestors' backgrounds composited over `base`, white unless given).
constexpr const char* ColourFunctions = R"(
function rgba(text){var m=text.match(/[\d.]+/g).map(Number);return m.length>3?m:m.concat([1]);}
function over(top,under){var a=top[3];return [0,1,2].map(function(i){return top[i]*a+under[i]*(1-a);}).concat([1]);}
function lum(c){return 0.2126*ch(c[0])+0.7152*ch(c[1])+0.0722*ch(c[2]);}
function ch(v){v/=255;return v<=0.03928?v/12.92:Math.pow((v+0.055)/1.055,2.4);}
function contrast(a,b){var x=lum(a),y=lum(b);return (Math.max(x,y)+0.05)/(Math.min(x,y)+0.05);}
function backOf(w,el,base){var layers=[];for(;el;el=el.parentElement){var c=rgba(w.getComputedStyle(el).backgroundColor);if(c[3]>0)layers.push(c);if(c[3]>=1)break;}
 var b=base||[255,255,255,1];for(var i=layers.length-1;i>=0;i--)b=over(layers[i],b);return b;}
)";

// The harness: loads each page in a frame, at each width, and writes one line per measurement;
// then, when `goTo` holds references, types each into the index page's box and records where
// the frame went.
std::string HarnessPage(const std::vector<fs::path>& pages, const fs::path& index,
                        const std::vector<std::string>& goTo) {
    std::string list, references;
    for (const auto& page : pages) list += "\"" + testing::FileAddress(page) + "\",";
    for (const auto& text : goTo) references += "\"" + text + "\",";
    return R"(<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><pre id="out"></pre>
<iframe id="f" src="about:blank" style="border:0;height:700px"></iframe>
<script>
var pages=[)" +
           list + R"(], widths=[320,390], goTo=[)" + references + R"(], index=")" +
           testing::FileAddress(index) + R"(";
var frame=document.getElementById("f"), out=[];
)" + std::string(ColourFunctions) +
           R"(function measure(url,width){
 var d=frame.contentDocument,w=frame.contentWindow,body=d.body,cs=w.getComputedStyle(body);
 // Links folded away with their book (closed details) are not drawn, so not measured.
 var tap=1e9;d.querySelectorAll(".chapters a, .pager a, .goto input, .goto button, .notes li > a:first-child, .book summary").forEach(function(a){if(a.getClientRects().length)tap=Math.min(tap,a.getBoundingClientRect().height);});
 var low=1e9,lowWhat="";
 d.querySelectorAll("body, main > h1, main > p, main > p > a, .wj, a.fn, .notes li, .notes a, .pager a, .chapters a, footer, footer a, h2, .goto label").forEach(function(el){
  var c=contrast(over(rgba(w.getComputedStyle(el).color),backOf(w,el)),backOf(w,el));if(c<low){low=c;lowWhat=el.tagName+"."+el.className;}});
 out.push(["M",url,width,d.documentElement.scrollWidth,d.documentElement.clientWidth,parseFloat(cs.fontSize),tap,low.toFixed(2),lowWhat].join(" "));
 d.querySelectorAll("a[href]").forEach(function(a){out.push("L "+url+" "+a.href);});
}
function load(url,then){frame.onload=function(){frame.onload=null;then();};frame.src=url;}
function step(i){
 if(i>=pages.length*widths.length){return go(0);}
 var url=pages[Math.floor(i/widths.length)],width=widths[i%widths.length];
 frame.style.width=width+"px";load(url,function(){measure(url,width);step(i+1);});
}
function go(i){
 if(i>=goTo.length){document.getElementById("out").textContent=out.join("\n")+"\nEND";return;}
 frame.style.width="390px";
 load(index,function(){
  var d=frame.contentDocument,done=false;
  frame.onload=function(){if(done)return;done=true;frame.onload=null;var l=frame.contentWindow.location,id=l.hash.slice(1);
   out.push("G "+goTo[i]+" | "+l.href+" | "+(id&&frame.contentDocument.getElementById(id)?"found":"missing"));go(i+1);};
  setTimeout(function(){if(done)return;done=true;out.push("G "+goTo[i]+" | nowhere | "+d.getElementById("goto-say").textContent);go(i+1);},3000);
  d.getElementById("ref").value=goTo[i];d.getElementById("goto").requestSubmit();
 });
}
window.addEventListener("load",function(){step(0);});
</script></body></html>
)";
}

// The print harness: loads each page in a frame as wide as A4 paper less its margins (about 718
// CSS px), notes which navigation elements the screen draws, turns the frame's style sheets to
// paper and measures again, one line "<page number> <measure> <values>" each.
//
// Headless Chromium cannot be told to lay pages out for print from its command line: its
// --print-to-pdf gives a PDF, which nothing here can measure, and switching the medium needs
// DevTools' Emulation.setEmulatedMedia, which these tests do not speak. So the harness judges
// every media query of the frame's style sheets (the sheets' own media lists, @media and @import
// rules) with the medium "print" in place of "screen" through the CSS object model: "print"
// becomes "all", "screen" becomes "not all", and each query's features (width, colour scheme)
// stay for the browser to judge (--allow-file-access-from-files lets the harness reach the
// frame's sheets). The cascade is then the one a printer gets.
std::string PrintHarnessPage(const std::vector<std::string>& addresses) {
    std::string list;
    for (const auto& address : addresses) list += "\"" + address + "\",";
    return R"js(<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><pre id="out"></pre>
<iframe id="f" src="about:blank" style="border:0;width:718px;height:700px"></iframe>
<script>
var pages=[)js" +
           list + R"js(], frame=document.getElementById("f"), out=[];
)js" + std::string(ColourFunctions) +
           R"js(function printQuery(q){
 var m=/^\s*(?:(only|not)\s+)?([a-z-]+)(?:\s+and\s+([\s\S]*))?$/i.exec(q);
 if(!m)return q;
 var print=/^(print|all)$/i.test(m[2]),rest=m[3]?" and "+m[3]:"";
 if(/^not$/i.test(m[1]||""))return print?"not all"+rest:"all";
 return print?"all"+rest:"not all";
}
function toPrint(list){var was=list.mediaText;if(!was)return 0;var now=[];for(var i=0;i<list.length;i++)now.push(printQuery(list.item(i)));
 list.mediaText=now.join(", ");return /print/i.test(was)?1:0;}
function rulesToPrint(rules){var n=0;for(var i=0;i<rules.length;i++){var r=rules[i];
 if(r.styleSheet){n+=toPrint(r.media)+rulesToPrint(r.styleSheet.cssRules);continue;}
 if(r.media)n+=toPrint(r.media);if(r.cssRules)n+=rulesToPrint(r.cssRules);}return n;}
function boxed(el){var r=el.getBoundingClientRect();return el.getClientRects().length>0&&r.width>0&&r.height>0;}
function what(el){return el.tagName.toLowerCase()+(el.className?"."+el.className:"")+(el.getAttribute("href")?"["+el.getAttribute("href")+"]":"");}
function measure(n){
 var d=frame.contentDocument,w=frame.contentWindow,here=w.location.pathname;
 function put(key,values){out.push([n,key].concat(values).join(" "));}
 put("dark",[w.matchMedia("(prefers-color-scheme: dark)").matches]);
 // Navigation is what takes the reader elsewhere: navigation sections, the go-to form and its
 // controls, and every link to another page of the site.
 // The chapters folded away under a book's name (a closed details) are on neither.
 var nav=[].filter.call(d.querySelectorAll("nav, form, input, button, select, a[href]"),function(el){
  var folded=el.closest("details:not([open])");if(folded&&!el.closest("summary"))return false;
  return el.tagName!=="A"||(el.protocol==="file:"&&el.pathname!==here);});
 var onScreen=nav.filter(boxed).length,rules=0;
 for(var s=0;s<d.styleSheets.length;s++)rules+=toPrint(d.styleSheets[s].media)+rulesToPrint(d.styleSheets[s].cssRules);
 put("printRules",[rules]);
 var printed=nav.filter(boxed);
 put("navigation",[nav.length,onScreen,printed.length].concat(printed.slice(0,3).map(what)));
 function visible(el){return boxed(el)&&w.getComputedStyle(el).visibility==="visible"&&el.innerText.trim()!=="";}
 var verses=[].filter.call(d.querySelectorAll("main p[id]"),function(p){return /^v\d+$/.test(p.id);});
 put("verses",[verses.length,verses.filter(visible).length]);
 var headings=[].slice.call(d.querySelectorAll("main h1, main h2"));
 put("headings",[headings.length,headings.filter(visible).length]);
 // The paper under the text: each element's backgrounds over the canvas of its colour scheme.
 var probe=d.createElement("div");probe.style.backgroundColor="Canvas";d.documentElement.appendChild(probe);
 var canvas=rgba(w.getComputedStyle(probe).backgroundColor);probe.remove();
 var texts=0,low=1e9,lowWhat="",notWhite=[];
 d.querySelectorAll("body *").forEach(function(el){
  if(!boxed(el)||![].some.call(el.childNodes,function(c){return c.nodeType===3&&c.textContent.trim()!=="";}))return;
  var back=backOf(w,el,canvas),c=contrast(over(rgba(w.getComputedStyle(el).color),back),back);
  ++texts;if(c<low){low=c;lowWhat=what(el);}
  if(back.slice(0,3).join(",")!=="255,255,255")notWhite.push(what(el)+"="+back.slice(0,3).join(","));});
 put("contrast",[texts,low.toFixed(2),lowWhat]);
 put("notWhite",[notWhite.length].concat(notWhite.slice(0,3)));
 var footer=d.querySelector("footer");
 put("footer",[footer&&visible(footer)?"printed":"missing"]);
 put("text",[d.body.innerText.replace(/\s+/g," ")]);
}
function load(url,then){frame.onload=function(){frame.onload=null;then();};frame.src=url;}
function step(i){
 if(i>=pages.length){document.getElementById("out").textContent=out.join("\n")+"\nEND";return;}
 load(pages[i],function(){measure(i);step(i+1);});
}
window.addEventListener("load",function(){step(0);});
</script></body></html>
)js";
}

// The lines a harness page wrote, or a failure naming why there are none.
std::vector<std::string> HarnessLines(const std::string& name, const std::string& page, bool dark) {
    // `name` also becomes the browser's run name, so it has to be unique within the suite.
    const fs::path harness = s_world->temp.path() / "harness" / (name + ".html");
    fs::create_directories(harness.parent_path());
    WriteText(harness, page);
    const ProcessRun run = s_world->Browse(harness, dark, name);
    // The script spells its line break as a backslash and an n, so a real line break followed by
    // END and the closing tag occurs only in the text a finished harness wrote. If the budget ran
    // out or a script error stopped it, `end` is not found.
    const size_t start = run.out.find("<pre id=\"out\">");
    const size_t end = run.out.find("\nEND</pre>");
    if (start == std::string::npos || end == std::string::npos) {
        // ADD_FAILURE does not leave the test. Callers receive an empty list, so each needs a
        // check that fails when nothing was measured.
        ADD_FAILURE() << name << ": the harness did not finish\n" << run.err.substr(0, 2000);
        return {};
    }
    std::vector<std::string> lines;
    // 14 is the length of the opening pre tag, so the text starts right after it and stops before
    // the line break in front of END.
    std::istringstream text(run.out.substr(start + 14, end - start - 14));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

// An empty `goTo` measures pages only; an empty `pages` goes straight to typing the references.
std::vector<std::string> RunHarness(const std::string& name, const std::vector<fs::path>& pages,
                                    const fs::path& index, const std::vector<std::string>& goTo, bool dark) {
    return HarnessLines(name, HarnessPage(pages, index, goTo), dark);
}

// Splits at any run of whitespace, so a value that contains a blank comes back as several fields
// and an empty value leaves no field at all.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; in >> field;) fields.push_back(field);
    return fields;
}

// A text as a JSON string.
std::string Json(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Runs a script of tests/browser/scripts with node on a job (JSON, to which the Chromium and a
// fresh profile are added); the lines it printed, split at tabs.
std::vector<std::vector<std::string>> RunBrowserScript(const std::string& script, const std::string& name,
                                                       const std::string& job) {
    const fs::path folder = s_world->temp.path() / ("script-" + name);
    fs::create_directories(folder);
    WriteText(folder / "job.json", "{\"chromium\":" + Json(s_world->chromium) + ",\"profile\":" +
                                       Json((folder / "profile").string()) + "," + job + "}");
    const ProcessRun run = testing::RunProcess(
        {testing::FindOnPath("node"), std::string(QUILLPRESS_BROWSER_SCRIPTS) + "/" + script,
         (folder / "job.json").string()},
        {"NODE_PATH=" + std::string(QUILLPRESS_NODE_MODULES)}, folder, folder / "stdout", folder / "stderr",
        std::chrono::seconds(240));
    EXPECT_EQ(run.status, 0) << script << ":\n" << run.err.substr(0, 3000);
    std::vector<std::vector<std::string>> lines;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) {
        std::vector<std::string> fields;
        for (size_t start = 0;;) {
            const size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        lines.push_back(std::move(fields));
    }
    return lines;
}

class ModernPagesInBrowser : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_world = std::make_unique<World>();
        s_world->chromium = testing::FindChromium();
        // Runs even when no browser was found, since the tidy, sitemap and weight tests work on
        // the written files alone.
        s_world->Make();
    }
    static void TearDownTestSuite() { s_world.reset(); }

    // A fatal failure in SetUp keeps the test body from running, so no test meets half-made sites.
    void SetUp() override { ASSERT_TRUE(s_world->problem.empty()) << s_world->problem; }

    static void NeedChromium() {
        if (s_world->chromium.empty()) GTEST_SKIP() << "no chromium on the PATH (or QUILLPRESS_CHROMIUM)";
    }

    // Node and the npm packages of tests/browser/node (scripts/setup.sh installs them).
    static bool HavePuppeteer() {
        return !testing::FindOnPath("node").empty() &&
               fs::exists(fs::path(QUILLPRESS_NODE_MODULES) / "puppeteer-core" / "package.json");
    }

    // The pages a reader meets first and the hardest to lay out: the index, the first chapter,
    // the longest chapter (Psalm 119), one with long verses (Esther 8), John 3 and the last.
    static std::vector<fs::path> SampledPages(const std::string& site) {
        // The index comes first, and the phone test relies on that when it passes pages.front() as
        // the index. The names below are those of the long-name sites, so this does not suit the
        // 8.3 one.
        const fs::path folder = s_world->SiteFolder(site);
        const bool spanish = site.rfind("rv", 0) == 0;
        std::vector<fs::path> pages = {folder / SiteNamed(site).index};
        // The accented letter is written as its two UTF-8 bytes. A hex escape swallows every hex
        // digit that follows it; here the n ends it, but a letter from a to f would not.
        for (const char* name :
             spanish ? std::vector<const char*>{"g\xC3\xA9nesis_1.html", "salmos_119.html", "ester_8.html",
                                                "juan_3.html", "apocalipsis_22.html"}
                     : std::vector<const char*>{"genesis_1.html", "psalms_119.html", "esther_8.html",
                                                "john_3.html", "revelation_of_john_22.html"})
            pages.push_back(folder / name);
        return pages;
    }
};

TEST_F(ModernPagesInBrowser, FitPhonesWithReadableTextTapTargetsAndDarkContrast) {
    NeedChromium();
    for (const std::string site : {"kjv-modern", "rv-modern", "web-modern"}) {
        const std::vector<fs::path> pages = SampledPages(site);
        for (const fs::path& page : pages) ASSERT_TRUE(fs::exists(page)) << page;
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(site + (dark ? " dark" : " light"));
            const auto lines = RunHarness(site + (dark ? "-dark" : "-light"), pages, pages.front(), {}, dark);
            size_t measured = 0;
            for (const auto& line : lines) {
                const auto f = Fields(line);
                if (f.empty() || f[0] != "M") continue;
                ++measured;
                SCOPED_TRACE(PercentDecoded(f[1]) + " at " + f[2] + " px");
                ASSERT_EQ(f.size(), 9u) << line;
                EXPECT_LE(std::stod(f[3]), std::stod(f[4])) << "scrolls sideways";
                EXPECT_GE(std::stod(f[5]), 16.0) << "body text below 16 px";
                EXPECT_GE(std::stod(f[6]), 44.0) << "a tap target below 44 px";
                // The light scheme is the user's colours (here the defaults); the dark one is the
                // stylesheet's.
                EXPECT_GE(std::stod(f[7]), 4.5) << "contrast of " << f[8];
            }
            EXPECT_EQ(measured, pages.size() * 2);
        }
    }
}

TEST_F(ModernPagesInBrowser, PrintTheTextAndFooterBlackOnWhiteWithoutNavigation) {
    NeedChromium();
    auto count = [](const std::string& text, const std::string& piece) {
        size_t n = 0;
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
        return n;
    };
    const struct {
        std::string site, file, fragment, words;  // words: some of the text that must be printed
    } pages[] = {
        // Opened at a verse, so the verse the screen marks must print like the others.
        {"kjv-modern", "john_3.html", "#v16", "For God so loved the world"},
        {"kjv-modern", "index.html", "", "Genesis"},
        // Red letters and the notes, opened at a note: its text prints, and the marker's letter.
        {"web-modern", "john_3.html", "#fn3", "sometimes translated \xE2\x80\x9Conly begotten\xE2\x80\x9D"},
    };
    std::vector<std::string> addresses;
    for (const auto& page : pages)
        addresses.push_back(testing::FileAddress(s_world->SiteFolder(page.site) / page.file) + page.fragment);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark scheme preferred" : "light scheme");
        std::map<std::string, std::vector<std::string>> measured;  // "<page number> <measure>": values
        for (const auto& line :
             HarnessLines(dark ? "print-dark" : "print-light", PrintHarnessPage(addresses), dark)) {
            auto f = Fields(line);
            if (f.size() >= 2) measured[f[0] + " " + f[1]] = std::vector<std::string>(f.begin() + 2, f.end());
        }
        for (size_t n = 0; n < std::size(pages); ++n) {
            SCOPED_TRACE(pages[n].file);
            auto values = [&](const std::string& measure) {
                auto& v = measured[std::to_string(n) + " " + measure];
                v.resize(std::max<size_t>(v.size(), 3), "-");
                return v;
            };
            auto number = [&](const std::string& measure, size_t i) {
                return std::strtod(values(measure)[i].c_str(), nullptr);
            };
            const std::string html = ReadFile(s_world->SiteFolder(pages[n].site) / pages[n].file);
            ASSERT_EQ(values("dark")[0], dark ? "true" : "false") << "the scheme asked for";
            ASSERT_GE(number("printRules", 0), 1.0) << "the style sheet's print rules were not reached";

            const auto navigation = values("navigation");
            EXPECT_GT(number("navigation", 0), 0.0);
            EXPECT_EQ(navigation[1], navigation[0]) << "navigation the screen does not draw";
            EXPECT_EQ(navigation[2], "0") << "navigation printed: " << navigation[3] << " " << navigation[4];

            EXPECT_EQ(values("verses")[0], std::to_string(count(html, "<p id=v")));
            EXPECT_EQ(values("verses")[1], values("verses")[0]) << "verses not printed";
            EXPECT_EQ(values("headings")[0], std::to_string(count(html, "<h1") + count(html, "<h2")));
            EXPECT_EQ(values("headings")[1], values("headings")[0]) << "headings not printed";

            EXPECT_GT(number("contrast", 0), 0.0);
            EXPECT_GE(number("contrast", 1), 4.5) << "contrast of " << values("contrast")[2];
            EXPECT_EQ(values("notWhite")[0], "0") << "text not on white: " << values("notWhite")[1];

            EXPECT_EQ(values("footer")[0], "printed");
            std::smatch copyright;
            ASSERT_TRUE(std::regex_search(html, copyright, std::regex("<p class=\"copyright\">([^<]+)</p>")))
                << "the imported module's copyright line";
            std::string text;
            for (const auto& word : values("text")) text += word + " ";
            for (const std::string& words :
                 {pages[n].words, copyright[1].str(), std::string("Created with Quillpress")})
                EXPECT_NE(text.find(words), std::string::npos)
                    << words << " not printed in: " << text.substr(0, 300);
        }
    }
}

TEST_F(ModernPagesInBrowser, EveryInternalLinkAndFragmentResolves) {
    // Every page of every modern site as written: each link to a page of the site names a written
    // file, and each fragment an id of that page.
    std::set<std::string> external;
    for (const auto& site : Sites()) {
        if (!site.modern) continue;
        SCOPED_TRACE(site.folder);
        const fs::path folder = s_world->SiteFolder(site.folder);
        // The ids of all pages are gathered before any link is checked, because a page may link to
        // one that comes later in the list.
        std::map<std::string, std::set<std::string>> ids;
        const std::vector<std::string> pages = PagesOf(folder);
        for (const auto& page : pages)
            for (const auto& id : AttributeValues(ReadFile(folder / page), "id")) ids[page].insert(id);
        size_t links = 0;
        for (const auto& page : pages) {
            for (const auto& href : AttributeValues(ReadFile(folder / page), "href")) {
                // The canonical addresses of the absolute site name its own pages.
                const std::string ownSite = AbsoluteRoot.substr(0, AbsoluteRoot.rfind('/') + 1);
                // Such addresses are looked up in the 8.3 site whichever site is being read, since
                // it alone was compiled with the absolute root. The root address itself falls
                // through and is collected as external.
                if (href.rfind(ownSite, 0) == 0 && href != AbsoluteRoot) {
                    EXPECT_TRUE(fs::is_regular_file(s_world->SiteFolder("kjv-modern-83") /
                                                    href.substr(ownSite.size())))
                        << page << " links " << href;
                    continue;
                }
                // Collected over all sites and judged once after the loop, so an address repeated
                // on every page is reported once.
                if (href.rfind("http://", 0) == 0 || href.rfind("https://", 0) == 0) {
                    external.insert(href);
                    continue;
                }
                ++links;
                const size_t hash = href.find('#');
                // "#v16" names the page itself, "john_3.html#v16" names that file, and without a #
                // substr runs to the end and takes the whole link.
                const std::string file = hash == 0 ? page : PercentDecoded(href.substr(0, hash));
                ASSERT_TRUE(fs::is_regular_file(folder / file)) << page << " links " << href;
                if (hash != std::string::npos) {
                    // The fragment is compared as written, without percent-decoding.
                    EXPECT_TRUE(ids[file].count(href.substr(hash + 1))) << page << " links " << href;
                }
            }
        }
        // Also catches a pattern that no longer matches the markup, which would otherwise leave
        // nothing to check.
        EXPECT_GT(links, 31102u) << "a link on every verse at least";
    }
    // Beyond the site only the credit footer's two addresses and the absolute root.
    std::set<std::string> allowed = {AbsoluteRoot};
    std::istringstream conf(ReadFile(s_world->program / "quillpress.conf"));
    for (std::string line; std::getline(conf, line);) {
        const size_t at = line.find("=http");
        // Takes the value from after the equals sign to the last character that is not a carriage
        // return: in "K=httpx\r" `at` is 1 and that character is at 6, so five characters are
        // taken, "httpx".
        if (at != std::string::npos) allowed.insert(line.substr(at + 1, line.find_last_not_of('\r') - at));
    }
    // One direction only: an allowed address that no page links to is no failure.
    for (const auto& address : external) EXPECT_TRUE(allowed.count(address)) << address;

    // And as the browser resolves them, on the pages it loads.
    NeedChromium();
    for (const std::string site : {"kjv-modern", "rv-modern"}) {
        const fs::path folder = s_world->SiteFolder(site);
        for (const auto& line :
             RunHarness(site + "-links", SampledPages(site), folder / "index.html", {}, false)) {
            const auto f = Fields(line);
            // Keeps the link lines whose address is a local file. The page's address stands in
            // f[1], the link as the browser resolved it in f[2].
            if (f.size() != 3 || f[0] != "L" || f[2].rfind("file://", 0) != 0) continue;
            // Skips the seven characters of the scheme, so the path keeps its leading slash.
            // Without a #, npos minus 7 is still a huge count and substr stops at the end.
            const std::string target = PercentDecoded(f[2].substr(7, f[2].find('#') - 7));
            EXPECT_TRUE(fs::is_regular_file(target)) << line;
            // The sites are flat, so a link into another folder is wrong even if a file happens to
            // be there.
            EXPECT_EQ(fs::path(target).parent_path(), folder) << line;
            const size_t hash = f[2].find('#');
            if (hash != std::string::npos) {
                const auto ids = AttributeValues(ReadFile(target), "id");
                EXPECT_NE(std::find(ids.begin(), ids.end(), f[2].substr(hash + 1)), ids.end()) << line;
            }
        }
    }
}

TEST_F(ModernPagesInBrowser, GoToBoxOpensTheChapterAtTheVerse) {
    NeedChromium();
    // typed[i] belongs to want[i], so both lists need the same length. An empty `want` means the
    // box must refuse the text and say so.
    struct Case {
        std::string site;
        std::vector<std::string> typed;
        std::vector<std::string> want;  // the file and fragment the frame shows afterwards
    };
    const Case cases[] = {
        {"kjv-modern",
         {"John 3:16", "jn 3 16", "1 john 4:8", "Song of Solomon 2", "rev 22:21", "Hezekiah 1:1"},
         {"john_3.html#v16", "john_3.html#v16", "i_john_4.html#v8", "song_of_solomon_2.html",
          "revelation_of_john_22.html#v21", ""}},
        {"rv-modern",
         {"G\xC3\xA9nesis 1:1", "genesis 1 1", "Juan 3:16"},
         {"g\xC3\xA9nesis_1.html#v1", "g\xC3\xA9nesis_1.html#v1", "juan_3.html#v16"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        const fs::path folder = s_world->SiteFolder(c.site);
        std::vector<std::string> results;
        // With no pages to measure, the harness starts typing at once; the index is loaded afresh
        // for each text.
        for (const auto& line : RunHarness(c.site + "-goto", {}, folder / "index.html", c.typed, false))
            if (line.rfind("G ", 0) == 0) results.push_back(line);
        // Has to be fatal, because the loop pairs results with typed texts by position.
        ASSERT_EQ(results.size(), c.typed.size());
        for (size_t i = 0; i < results.size(); ++i) {
            SCOPED_TRACE(c.typed[i]);
            const std::string& line = results[i];
            if (c.want[i].empty()) {
                // The harness writes "nowhere" when the frame has not moved after 3000 ms,
                // followed by the message the page itself shows.
                EXPECT_NE(line.find("| nowhere | Not found: "), std::string::npos) << line;
                continue;
            }
            // In "G John 3:16 | address | found" the first separator is at 11, so the address
            // starts at 14 and ends before the second separator.
            const size_t first = line.find(" | "), second = line.find(" | ", first + 3);
            const std::string address = PercentDecoded(line.substr(first + 3, second - first - 3));
            // Only the scheme is taken from FileAddress. The rest is the plain path, because the
            // address from the browser has been percent-decoded, accented letters included.
            EXPECT_EQ(address, testing::FileAddress(folder).substr(0, 7) + (folder / c.want[i]).string());
            // "Song of Solomon 2" names no verse, so its address has no fragment and the harness
            // reports "missing", which is right there.
            if (c.want[i].find('#') != std::string::npos) {
                EXPECT_EQ(line.substr(second + 3), "found");
            }
        }
    }
}

// The notes harness: loads one chapter page in a frame 390 px wide and, for every note marker,
// focuses it, taps it (a click, as a touch ends in one) and taps the list item's link back, one
// line "N <marker id> <note id> <values>" each.
std::string NotesHarnessPage(const fs::path& page) {
    return R"js(<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><pre id="out"></pre>
<iframe id="f" src="about:blank" style="border:0;width:390px;height:700px"></iframe>
<script>
var frame=document.getElementById("f"), out=[];
function run(){
 var d=frame.contentDocument,w=frame.contentWindow,marks=[].slice.call(d.querySelectorAll("a.fn")),i=0;
 out.push("count "+marks.length);
 function next(){
  if(i>=marks.length){document.getElementById("out").textContent=out.join("\n")+"\nEND";return;}
  var a=marks[i++],id=(a.getAttribute("href")||"#").slice(1),item=d.getElementById(id),back=item&&item.querySelector("a");
  a.focus();
  a.scrollIntoView({block:"center"});
  var focused=d.activeElement===a,r=a.getBoundingClientRect();
  var x=r.left+r.width/2,y=r.top+r.height/2,hit=[[0,0],[-11,0],[11,0],[0,-11],[0,11]].every(function(p){
   return d.elementFromPoint(x+p[0],y+p[1])===a;});
  var heard=a.closest("[aria-hidden=true]")===null&&w.getComputedStyle(a).visibility==="visible";
  a.click();
  setTimeout(function(){
   var went=w.location.hash==="#"+id&&d.querySelector(":target")===item;
   var listed=!!(item&&item.closest(".notes"))&&item.textContent.trim().length>3;
   var links=!!back&&back.getAttribute("href")==="#"+a.id;
   if(back)back.click();
   setTimeout(function(){
    var returned=w.location.hash==="#"+a.id&&d.querySelector(":target")===a;
    out.push(["N",a.id,id,focused,heard,a.textContent.trim()!=="",hit,listed,went,links,returned].join(" "));
    next();},0);
  },0);
 }
 next();
}
frame.onload=function(){frame.onload=null;run();};
frame.src=")js" +
           testing::FileAddress(page) +
           R"js(";
</script></body></html>
)js";
}

TEST_F(ModernPagesInBrowser, NoteMarkersLeadToTheirTextAndBackByKeyboardAndTouch) {
    NeedChromium();
    const fs::path page = s_world->SiteFolder("web-modern") / "john_3.html";
    const std::string html = ReadFile(page);
    size_t markers = 0;
    for (size_t at = html.find("<a class=\"fn\""); at != std::string::npos;
         at = html.find("<a class=\"fn\"", at + 1))
        ++markers;
    ASSERT_GE(markers, 3u) << "John 3 of the WEB has notes";
    EXPECT_NE(html.find("<span class=\"wj\">"), std::string::npos);
    EXPECT_EQ(html.find("<sup class=\"fn\""), std::string::npos) << "a marker left as a superscript";
    const auto lines = HarnessLines("notes", NotesHarnessPage(page), false);
    size_t checked = 0;
    for (const auto& line : lines) {
        const auto f = Fields(line);
        if (f.size() == 2 && f[0] == "count") {
            EXPECT_EQ(f[1], std::to_string(markers));
        }
        if (f.empty() || f[0] != "N") continue;
        ++checked;
        SCOPED_TRACE(line);
        ASSERT_EQ(f.size(), 11u);
        EXPECT_EQ(f[3], "true") << "the keyboard does not reach it";
        EXPECT_EQ(f[4], "true") << "hidden from screen readers";
        EXPECT_EQ(f[5], "true") << "no name to read";
        // Inline in a sentence, yet 22 px across to a finger at least (WCAG 2.2 asks 24 px of
        // a target outside a sentence).
        EXPECT_EQ(f[6], "true") << "a tap on it or beside it lands elsewhere";
        EXPECT_EQ(f[7], "true") << "its text is not in the chapter's notes";
        EXPECT_EQ(f[8], "true") << "a tap does not open its note";
        EXPECT_EQ(f[9], "true") << "the note does not link back";
        EXPECT_EQ(f[10], "true") << "the way back does not reach the marker";
    }
    EXPECT_EQ(checked, markers);
}

// Every reference form the box reads, typed as a reader types it into the box of the index page
// and of a chapter page (John 3), on the long-named and the 8.3 sites of the KJV and of the
// Reina-Valera, with Chromium driven by puppeteer-core.
TEST_F(ModernPagesInBrowser, GoToBoxReadsEverydayReferencesOnEveryPage) {
    NeedChromium();
    if (!HavePuppeteer()) GTEST_SKIP() << "no node or puppeteer-core (bash scripts/setup.sh)";
    struct Case {
        const char* why;
        bool spanish;
        std::string typed;
        int book = 0;          // 0: not found, the page stays and says so
        int chapter = 0;       // 0: the book alone, unfolded on the index page
        std::string stem{};    // the book's part of the long names
        std::string verse{};   // the verse the address names, "" for the whole chapter
        std::string marked{};  // the verses marked besides it
        bool gospels = false;  // typed on a site of the four Gospels only
    };
    const Case cases[] = {
        {"a numbered book with its number in Arabic numerals", false, "2 Timothy 3:16", 55, 3, "ii_timothy_",
         "16"},
        {"in Roman numerals, as the book list writes it", false, "II Timothy 3:16", 55, 3, "ii_timothy_",
         "16"},
        {"as a word", false, "Second Timothy 3:16", 55, 3, "ii_timothy_", "16"},
        {"as an ordinal, with the list's short name", false, "2nd Tim 3:16", 55, 3, "ii_timothy_", "16"},
        {"the number glued to the name", false, "2Tim 3:16", 55, 3, "ii_timothy_", "16"},
        {"another numbered book", false, "1 Corinthians 13:4", 46, 13, "i_corinthians_", "4"},
        {"a chapter without a verse", false, "1 Kings 3", 11, 3, "i_kings_", ""},
        {"a book of one chapter: the number is the verse", false, "Jude 3", 65, 1, "jude_", "3"},
        {"a numbered book of one chapter", false, "3 John 4", 64, 1, "iii_john_", "4"},
        {"and one more", false, "Philemon 6", 57, 1, "philemon_", "6"},
        {"a range opens the first verse and marks them all", false, "John 3:16-18", 43, 3, "john_", "16",
         "v16 v17 v18"},
        {"a list likewise", false, "John 3:16,17", 43, 3, "john_", "16", "v16 v17"},
        {"blanks instead of the colon, a common abbreviation", false, "jn 3 16", 43, 3, "john_", "16"},
        {"letter case aside, the start of one book's name", false, "rev 22:21", 66, 22, "revelation_of_john_",
         "21"},
        {"an abbreviation of the shipped table", false, "Mt 5:3", 40, 5, "matthew_", "3"},
        {"the letters of one book's name in order", false, "Zch 1:1", 38, 1, "zechariah_", "1"},
        {"the singular of a name", false, "Psalm 23", 19, 23, "psalms_", ""},
        {"a book's name alone unfolds its chapters", false, "Psalms", 19, 0, "", ""},
        {"a verse the chapter does not have", false, "John 3:99"},
        {"a chapter the book does not have", false, "John 22:1"},
        {"a range past the chapter's end", false, "John 3:35-40"},
        {"a book no Bible has", false, "Hezekiah 1:1"},
        {"a start several books share", false, "Jo 3:1"},
        {"Jn is Juan on the Spanish site, not Jon\xC3\xA1s", true, "Jn 3:16", 43, 3, "juan_", "16"},
        {"Jon\xC3\xA1s by its own abbreviation", true, "Jon 1:17", 32, 1, "jon\xC3\xA1s_", "17"},
        {"accents as written", true, "G\xC3\xA9nesis 1:1", 1, 1, "g\xC3\xA9nesis_", "1"},
        {"accents left out", true, "Filemon 6", 57, 1, "filem\xC3\xB3n_", "6"},
        {"a comma between chapter and verse, as Spanish writes it", true, "Juan 3,16", 43, 3, "juan_", "16"},
        {"a Spanish ordinal word", true, "Primera de Juan 4:8", 62, 4, "1_juan_", "8"},
        {"a Spanish abbreviation", true, "Ap 22:21", 66, 22, "apocalipsis_", "21"},
        {"a Spanish range", true, "Sal 23:1-3", 19, 23, "salmos_", "1", "v1 v2 v3"},
        {"a verse the chapter does not have, said in Spanish", true, "Juan 3:99"},
        {"a book of the list that the site did not compile", false, "Genesis 1:1", 0, 0, "", "", "", true},
        {"its abbreviation, not taken for a compiled book's name", false, "Jon 1:1", 0, 0, "", "", "", true},
        {"a book the site did compile", false, "Jn 3:16", 43, 3, "john_", "16", "", true},
    };
    // The Gospels of the KJV alone: the box covers only the books compiled.
    const std::string kjvHost = s_world->HostFolder("engKJV2006eb");
    const ProcessRun gospels =
        s_world->Cli({"compile", "--host-path", kjvHost, "--module-path", kjvHost, "--bible", "KJV",
                      "--output", s_world->SiteFolder("kjv-gospels").string(), "--modern", "--start", "40",
                      "--end", "43", "--root", "index.html"},
                     "compile-gospels");
    ASSERT_EQ(gospels.status, 0) << gospels.err;
    struct Place {
        std::string site, page;
    };
    std::vector<std::pair<const Case*, Place>> runs;
    std::string list;
    for (const auto& c : cases) {
        std::vector<Place> places = {{"kjv-modern", "index.html"},
                                     {"kjv-modern", "john_3.html"},
                                     {"kjv-modern-83", "index.htm"},
                                     {"kjv-modern-83", "43_003.htm"}};
        if (c.spanish)
            places = {{"rv-modern", "index.html"},
                      {"rv-modern", "juan_3.html"},
                      {"rv-modern-83", "index.htm"},
                      {"rv-modern-83", "43_003.htm"}};
        if (c.gospels) places = {{"kjv-gospels", "index.html"}, {"kjv-gospels", "john_3.html"}};
        for (const Place& place : places) {
            runs.push_back({&c, place});
            list += std::string(list.empty() ? "" : ",") +
                    "{\"page\":" + Json(testing::FileAddress(s_world->SiteFolder(place.site) / place.page)) +
                    ",\"typed\":" + Json(c.typed) + "}";
        }
    }
    const auto lines = RunBrowserScript("go-to.js", "go-to", "\"cases\":[" + list + "]");
    ASSERT_EQ(lines.size(), runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = *runs[i].first;
        const Place& place = runs[i].second;
        SCOPED_TRACE(std::string(c.why) + ": \"" + c.typed + "\" on " + place.site + "/" + place.page);
        const auto& got = lines[i];
        ASSERT_EQ(got.size(), 7u) << ::testing::PrintToString(got);
        EXPECT_EQ(got[6], "") << "the page neither went anywhere nor said anything";
        EXPECT_EQ(got[2], "status") << "the message's element";
        const fs::path folder = s_world->SiteFolder(place.site);
        const std::string address = PercentDecoded(got[0]);
        const std::string base = "file://" + folder.string() + "/";
        if (c.book == 0) {
            EXPECT_EQ(address, base + place.page) << "went somewhere";
            EXPECT_EQ(got[1], (c.spanish ? "No encontrado: " : "Not found: ") + c.typed);
            continue;
        }
        EXPECT_EQ(got[1], "") << "a message for a reference found";
        const bool short83 = place.site.find("-83") != std::string::npos;
        if (c.chapter == 0) {
            EXPECT_EQ(address, base + SiteNamed(place.site).index + "#b" + std::to_string(c.book));
            EXPECT_EQ(got[5], "b" + std::to_string(c.book)) << "the book unfolded";
            continue;
        }
        char name83[16];
        std::snprintf(name83, sizeof name83, "%02d_%03d.htm", c.book, c.chapter);
        const std::string file = short83 ? std::string(name83) : c.stem + std::to_string(c.chapter) + ".html";
        const size_t query = address.find('?'), hash = address.find('#');
        EXPECT_EQ(address.substr(0, std::min(query, hash)), base + file);
        EXPECT_EQ(hash == std::string::npos ? "" : address.substr(hash),
                  c.verse.empty() ? "" : "#v" + c.verse);
        EXPECT_EQ(got[4], c.verse.empty() ? "none" : "true") << "the verse's element";
        EXPECT_EQ(got[3], c.marked);
    }
}

// axe-core's rules, all of them, on the index page (its books folded, and one unfolded), three
// chapter pages of the KJV and one of the Reina-Valera, in the light and the dark scheme, at
// phone and desktop width.
TEST_F(ModernPagesInBrowser, AxeFindsNoViolationInLightAndDarkAtPhoneAndDesktopWidth) {
    NeedChromium();
    if (!HavePuppeteer()) GTEST_SKIP() << "no node or puppeteer-core (bash scripts/setup.sh)";
    const fs::path kjv = s_world->SiteFolder("kjv-modern"), rv = s_world->SiteFolder("rv-modern");
    const std::vector<std::string> pages = {
        testing::FileAddress(kjv / "index.html"),
        testing::FileAddress(kjv / "index.html") + "#b19",
        testing::FileAddress(kjv / "genesis_1.html"),
        testing::FileAddress(kjv / "psalms_119.html"),
        testing::FileAddress(kjv / "john_3.html"),
        testing::FileAddress(rv / "index.html"),
        testing::FileAddress(rv / "juan_3.html"),
        // Red letters, note markers and the list of notes, opened at a note.
        testing::FileAddress(s_world->SiteFolder("web-modern") / "john_3.html") + "#fn3",
    };
    std::string list;
    for (const auto& page : pages) list += std::string(list.empty() ? "" : ",") + Json(page);
    const auto lines = RunBrowserScript(
        "axe.js", "axe",
        "\"axe\":" + Json(std::string(QUILLPRESS_NODE_MODULES) + "/axe-core/axe.min.js") + ",\"pages\":[" +
            list + "],\"widths\":[390,1280],\"schemes\":[\"light\",\"dark\"]");
    ASSERT_EQ(lines.size(), pages.size() * 4);
    for (const auto& got : lines) {
        ASSERT_GE(got.size(), 5u) << ::testing::PrintToString(got);
        SCOPED_TRACE(PercentDecoded(got[0]) + " at " + got[1] + " px, " + got[2]);
        EXPECT_EQ(got[3], got[2] == "dark" ? "true" : "false") << "the scheme asked for";
        EXPECT_GT(std::stoi(got[4]), 20) << "axe applied hardly any rule";
        for (size_t v = 5; v < got.size(); ++v) ADD_FAILURE() << got[v];
    }
}

TEST_F(ModernPagesInBrowser, TidyFindsNoErrorsInAnyPage) {
    const std::string tidy = testing::FindOnPath("tidy");
    if (tidy.empty()) GTEST_SKIP() << "no tidy on the PATH";
    for (const auto& site : Sites()) {
        if (!site.modern) continue;
        SCOPED_TRACE(site.folder);
        const fs::path folder = s_world->SiteFolder(site.folder);
        const std::vector<std::string> pages = PagesOf(folder);
        // The chapters and the index page together come to more than 1189, so a site that lost
        // pages cannot pass by having fewer to check.
        ASSERT_GT(pages.size(), 1189u);
        // Many pages to one tidy: it checks each and exits with 2 when any had an error.
        for (size_t from = 0; from < pages.size(); from += 200) {
            // -e reports problems without printing the page, and -q leaves out the summary.
            // Batches of 200 keep the command line short: 1190 pages make six runs, the last with
            // 190. The names are relative, so tidy has to run in the site's folder.
            std::vector<std::string> argv = {tidy, "-e", "-q"};
            for (size_t i = from; i < std::min(pages.size(), from + 200); ++i) argv.push_back(pages[i]);
            // Each batch reuses the same two log files, so its results are checked before the next
            // one starts.
            const fs::path log = s_world->temp.path() / ("tidy-" + site.folder);
            const ProcessRun run =
                testing::RunProcess(argv, {}, folder, log.string() + ".out", log.string() + ".err");
            ASSERT_TRUE(run.finished);
            // Status 1 means warnings only, which pass.
            EXPECT_LT(run.status, 2) << run.err.substr(0, 3000);
            EXPECT_EQ(run.err.find("Error:"), std::string::npos) << run.err.substr(0, 3000);
        }
    }
}

TEST_F(ModernPagesInBrowser, SitemapParsesAndListsExactlyThePagesWritten) {
    const fs::path folder = s_world->SiteFolder("kjv-modern-83");
    const fs::path script = s_world->temp.path() / "sitemap.py";
    // Python's XML parser: it refuses a document that is not well-formed.
    WriteText(script,
              "import sys, xml.etree.ElementTree as E\n"
              "n = '{http://www.sitemaps.org/schemas/sitemap/0.9}'\n"
              "r = E.parse(sys.argv[1]).getroot()\n"
              "assert r.tag == n + 'urlset'\n"
              "for u in r: print(u.find(n + 'loc').text)\n");
    const ProcessRun run =
        testing::RunProcess({testing::FindOnPath("python3"), script.string(), "sitemap.xml"}, {}, folder,
                            s_world->temp.path() / "sitemap.out", s_world->temp.path() / "sitemap.err");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> listed = Fields(run.out), want;
    for (const auto& page : PagesOf(folder)) want.push_back("https://bibles.example/kjv/" + page);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, want);
    // Below the host's root no crawler reads a robots file: the compile's output names the line.
    EXPECT_FALSE(fs::exists(folder / "robots.txt"));
    EXPECT_NE(ReadFile(s_world->temp.path() / "compile-kjv-modern-83.out")
                  .find("\nSitemap: https://bibles.example/kjv/sitemap.xml\n"),
              std::string::npos);
    for (const std::string site : {"kjv-modern", "rv-modern"}) {
        EXPECT_FALSE(fs::exists(s_world->SiteFolder(site) / "sitemap.xml"))
            << "a relative root has no sitemap";
        EXPECT_FALSE(fs::exists(s_world->SiteFolder(site) / "robots.txt"));
    }
}

// The skip link, the navigation above the text and the go-to box on every page cost bytes that
// the legacy pages do not spend; the shared stylesheet, script and book table are not counted.
TEST_F(ModernPagesInBrowser, NoPageWeighsMoreThan35PercentAboveItsLegacyPage) {
    for (const std::string name : {"kjv", "rv"}) {
        const fs::path modern = s_world->SiteFolder(name + "-modern"),
                       legacy = s_world->SiteFolder(name + "-legacy");
        const std::vector<std::string> pages = PagesOf(legacy);
        EXPECT_EQ(PagesOf(modern), pages);
        for (const auto& page : pages) {
            const auto weight = static_cast<double>(fs::file_size(modern / page));
            EXPECT_LE(weight, 1.35 * static_cast<double>(fs::file_size(legacy / page)))
                << name << " " << page;
        }
    }
}

// Draws `page` at `size` ("width,height") into the screenshots folder as `name`, and checks that
// a PNG of that size came out.
void SaveScreenshot(const fs::path& page, bool dark, const std::string& name, const std::string& size) {
    fs::create_directories(QUILLPRESS_SCREENSHOT_DIR);
    const fs::path file = fs::path(QUILLPRESS_SCREENSHOT_DIR) / name;
    // Headless Chromium now and then exits at start-up without drawing when many instances
    // start at once: a second or third try is the same screenshot.
    fs::remove(file);
    testing::ProcessRun run;
    for (int attempt = 1; attempt <= 3 && !fs::exists(file); ++attempt) {
        fs::remove_all(s_world->temp.path() / ("browser-" + name));
        run = s_world->Browse(page, dark, name, file, size);
    }
    const std::string png = ReadFile(file);
    ASSERT_GT(png.size(), 24u) << run.err;
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto number = [&](size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(png[at])) << 24 |
               static_cast<unsigned>(static_cast<unsigned char>(png[at + 1])) << 16 |
               static_cast<unsigned>(static_cast<unsigned char>(png[at + 2])) << 8 |
               static_cast<unsigned>(static_cast<unsigned char>(png[at + 3]));
    };
    EXPECT_EQ(std::to_string(number(16)) + "," + std::to_string(number(20)), size);
}

TEST_F(ModernPagesInBrowser, ScreenshotsOfAChapterAtPhoneAndDesktopWidth) {
    NeedChromium();
    const struct {
        const char* name;
        const char* site;
        const char* page;
        bool dark;
        const char* size;
    } shots[] = {
        {"modern-phone-light.png", "kjv-modern", "john_3.html", false, "390,844"},
        {"modern-phone-dark.png", "kjv-modern", "john_3.html", true, "390,844"},
        {"modern-desktop-light.png", "kjv-modern", "john_3.html", false, "1280,800"},
        {"modern-desktop-dark.png", "kjv-modern", "john_3.html", true, "1280,800"},
        // A chapter that has red letters and notes, often side by side.
        {"modern-notes-phone-light.png", "web-modern", "john_3.html", false, "390,844"},
        {"modern-notes-phone-dark.png", "web-modern", "john_3.html", true, "390,844"},
        // The index page, its books folded.
        {"modern-index-phone-light.png", "kjv-modern", "index.html", false, "390,844"},
    };
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.name);
        SaveScreenshot(s_world->SiteFolder(shot.site) / shot.page, shot.dark, shot.name, shot.size);
    }
}

// Debian's Reina-Valera 1909 marks neither notes nor the words of Jesus, so a Spanish chapter
// that shows both comes from a module of a few of its verses, made here with osis2mod, with
// notes and the words of Jesus added: one quotation inside its verse, one across four verses,
// and notes inside and outside them.
TEST_F(ModernPagesInBrowser, SpanishChapterWithNotesAndRedLettersAtPhoneWidth) {
    NeedChromium();
    const std::string osis2mod = testing::FindOnPath("osis2mod");
    if (osis2mod.empty()) GTEST_SKIP() << "no osis2mod on the PATH (libsword-utils, bash scripts/setup.sh)";
    const fs::path folder = s_world->temp.path() / "rv-notes";
    const fs::path library = folder / "library", data = library / "modules/texts/ztext/rvnotas";
    fs::create_directories(data);
    WriteText(folder / "rvnotas.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<osis xmlns="http://www.bibletechnologies.net/2003/OSIS/namespace"><osisText osisIDWork="RVNOTAS" osisRefWork="Bible" xml:lang="es"><header><work osisWork="RVNOTAS"/></header>
<div type="book" osisID="John"><chapter osisID="John.3">
<verse osisID="John.3.1" sID="John.3.1"/>Y HABÍA un hombre de los Fariseos que se llamaba Nicodemo, príncipe de los Judíos.<verse eID="John.3.1"/>
<verse osisID="John.3.2" sID="John.3.2"/>Este vino á Jesús de noche, y díjole: Rabbí<note>Que quiere decir, Maestro.</note>, sabemos que has venido de Dios por maestro; porque nadie puede hacer estas señales que tú haces, si no fuere Dios con él.<verse eID="John.3.2"/>
<verse osisID="John.3.3" sID="John.3.3"/>Respondió Jesús, y díjole: <q who="Jesus">De cierto, de cierto te digo, que el que no naciere otra vez<note>O, de arriba.</note>, no puede ver el reino de Dios.</q><verse eID="John.3.3"/>
<verse osisID="John.3.4" sID="John.3.4"/>Dícele Nicodemo: ¿Cómo puede el hombre nacer siendo viejo? ¿puede entrar otra vez en el vientre de su madre, y nacer?<verse eID="John.3.4"/>
<verse osisID="John.3.5" sID="John.3.5"/>Respondió Jesús: <q who="Jesus" sID="q5"/>De cierto, de cierto te digo, que el que no naciere de agua y del Espíritu, no puede entrar en el reino de Dios.<verse eID="John.3.5"/>
<verse osisID="John.3.6" sID="John.3.6"/>Lo que es nacido de la carne, carne es; y lo que es nacido del Espíritu, espíritu es.<verse eID="John.3.6"/>
<verse osisID="John.3.7" sID="John.3.7"/>No te maravilles de que te dije: Os es necesario nacer otra vez.<verse eID="John.3.7"/>
<verse osisID="John.3.8" sID="John.3.8"/>El viento<note>En griego una misma palabra dice viento y espíritu.</note> de donde quiere sopla, y oyes su sonido; mas ni sabes de dónde viene, ni á dónde vaya: así es todo aquel que es nacido del Espíritu.<q eID="q5"/><verse eID="John.3.8"/>
</chapter></div></osisText></osis>
)");
    const ProcessRun made =
        testing::RunProcess({osis2mod, data.string(), (folder / "rvnotas.xml").string(), "-z"}, {}, folder,
                            folder / "osis2mod.out", folder / "osis2mod.err");
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    WriteText(
        library / "mods.d/rvnotas.conf",
        "[RVNOTAS]\nDescription=Reina-Valera 1909, Juan 3:1-8, con notas\nDataPath=./modules/texts/ztext/"
        "rvnotas/\nModDrv=zText\nBlockType=BOOK\nCompressType=ZIP\nSourceType=OSIS\nEncoding=UTF-8\n"
        "Lang=es\nGlobalOptionFilter=OSISFootnotes\nGlobalOptionFilter=OSISRedLetterWords\n"
        "DistributionLicense=Public Domain\n");
    const std::string host = (folder / "host").string() + "/";
    const ProcessRun import =
        s_world->Cli({"import-sword", "--from", library.string(), "--host", host, "--notes", "--red-letters"},
                     "import-rvnotas");
    ASSERT_EQ(import.status, 0) << import.err;
    // No --language: the language the import recorded chooses the Spanish book names.
    const fs::path site = folder / "site";
    const ProcessRun compile =
        s_world->Cli({"compile", "--host-path", host, "--module-path", host, "--bible", "RVNOTAS", "--output",
                      site.string(), "--modern", "--root", "index.html"},
                     "compile-rvnotas");
    ASSERT_EQ(compile.status, 0) << compile.err;

    const std::string html = ReadFile(site / "juan_3.html");
    for (const char* piece :
         {"<html lang=\"es\">", "<a class=\"fn\" role=\"doc-noteref\" id=\"fr3\" href=\"#fn3\"",
          "<section class=\"notes\"", "<li id=\"fn3\"><a role=\"doc-backlink\" href=\"#fr3\">",
          "<span class=\"wj\">De cierto, de cierto te digo, que el que no naciere otra vez<a "
          "class=\"fn\"",
          "<span class=\"wj\">No te maravilles de que te dije: Os es necesario nacer otra "
          "vez.</span>"})
        EXPECT_NE(html.find(piece), std::string::npos) << piece;
    EXPECT_EQ(html.find("<sup class=\"fn\""), std::string::npos) << "a note left as the import's marker";

    for (const bool dark : {false, true})
        SaveScreenshot(site / "juan_3.html", dark,
                       std::string("modern-spanish-notes-phone-") + (dark ? "dark" : "light") + ".png",
                       "390,844");
}

}  // namespace
}  // namespace quillpress
