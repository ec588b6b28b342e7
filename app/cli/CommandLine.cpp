#include "app/cli/CommandLine.h"

#include <charconv>
#include <functional>
#include <map>

#include "app/cli/Cli.h"

namespace quillpress {
namespace {

// A number of threads: a whole number from 1 on, written in decimal.
int JobCount(const std::string& text) {
    int jobs = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (error != std::errc() || end != text.data() + text.size() || jobs < 1)
        throw UsageError("option --jobs needs a whole number from 1 on: " + Quoted(text));
    return jobs;
}

// The choices of compile that take a value, and where the value goes.
using ValueSetter = std::function<void(CompileChoices&, const std::string&)>;
const std::map<std::string, ValueSetter>& ValueOptions() {
    static const std::map<std::string, ValueSetter> options{
        {"--host-path", [](CompileChoices& c, const std::string& v) { c.hostPath = v; }},
        {"--module-path", [](CompileChoices& c, const std::string& v) { c.modulePath = v; }},
        {"--bible", [](CompileChoices& c, const std::string& v) { c.bible = v; }},
        {"--language", [](CompileChoices& c, const std::string& v) { c.language = v; }},
        {"--start", [](CompileChoices& c, const std::string& v) { c.startBook = v; }},
        {"--end", [](CompileChoices& c, const std::string& v) { c.endBook = v; }},
        {"--output", [](CompileChoices& c, const std::string& v) { c.output = v; }},
        {"--root", [](CompileChoices& c, const std::string& v) { c.root = v; }},
        {"--jobs", [](CompileChoices& c, const std::string& v) { c.jobs = JobCount(v); }},
        {"--background",
         [](CompileChoices& c, const std::string& v) {
             c.background = true;
             c.backgroundImage = v;
         }},
    };
    return options;
}

using FlagSetter = std::function<void(CompileChoices&)>;
const std::map<std::string, FlagSetter>& FlagOptions() {
    static const std::map<std::string, FlagSetter> options{
        {"--css", [](CompileChoices& c) { c.css = true; }},
        {"--no-css", [](CompileChoices& c) { c.css = false; }},
        {"--83", [](CompileChoices& c) { c.use83 = true; }},
        {"--long-names", [](CompileChoices& c) { c.use83 = false; }},
        {"--book-names", [](CompileChoices& c) { c.bookNames = true; }},
        {"--no-book-names", [](CompileChoices& c) { c.bookNames = false; }},
        {"--double-space", [](CompileChoices& c) { c.doubleSpace = true; }},
        {"--no-double-space", [](CompileChoices& c) { c.doubleSpace = false; }},
        {"--modern", [](CompileChoices& c) { c.modern = true; }},
        {"--no-modern", [](CompileChoices& c) { c.modern = false; }},
        {"--search", [](CompileChoices& c) { c.search = true; }},
        {"--no-search", [](CompileChoices& c) { c.search = false; }},
        {"--no-background",
         [](CompileChoices& c) {
             c.background = false;
             c.backgroundImage.clear();
         }},
        {"--watermark", [](CompileChoices& c) { c.watermark = true; }},
        {"--all-bibles", [](CompileChoices& c) { c.allBibles = true; }},
        {"--no-watermark", [](CompileChoices& c) { c.watermark = false; }},
    };
    return options;
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

CompileChoices ReadCompileChoices(const std::vector<std::string>& args, size_t from) {
    CompileChoices choices;
    for (size_t i = from; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg;
        std::optional<std::string> inlineValue;
        if (size_t equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            inlineValue = arg.substr(equals + 1);
        }
        if (auto flag = FlagOptions().find(name); flag != FlagOptions().end()) {
            if (inlineValue) throw UsageError("option " + name + " takes no value: " + Quoted(arg));
            flag->second(choices);
            continue;
        }
        auto option = ValueOptions().find(name);
        if (option == ValueOptions().end()) {
            if (arg.rfind('-', 0) == 0) throw UsageError("unknown option " + Quoted(arg));
            throw UsageError("unexpected argument " + Quoted(arg));
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else {
            if (i + 1 >= args.size()) throw UsageError("option " + name + " needs a value");
            value = args[++i];
        }
        if (value.empty()) throw UsageError("option " + name + " needs a value that is not empty");
        option->second(choices, value);
    }
    if (choices.allBibles && choices.bible)
        throw UsageError("--bible and --all-bibles cannot be used together");
    if (choices.jobs && !choices.allBibles) throw UsageError("option --jobs needs --all-bibles");
    return choices;
}

void ExpectNoMore(const std::vector<std::string>& args, size_t from) {
    if (from < args.size()) throw UsageError("unexpected argument " + Quoted(args[from]));
}

CommandLine ReadSettingsCommand(const std::vector<std::string>& args) {
    CommandLine line;
    if (args.size() < 2) throw UsageError("settings needs one of: list, get KEY, set KEY VALUE");
    const std::string& what = args[1];
    if (what == "list") {
        line.kind = CommandKind::SettingsList;
        ExpectNoMore(args, 2);
    } else if (what == "get") {
        line.kind = CommandKind::SettingsGet;
        if (args.size() < 3) throw UsageError("settings get needs a KEY");
        line.key = args[2];
        ExpectNoMore(args, 3);
    } else if (what == "set") {
        line.kind = CommandKind::SettingsSet;
        if (args.size() < 4) throw UsageError("settings set needs a KEY and a VALUE");
        line.key = args[2];
        line.value = args[3];
        ExpectNoMore(args, 4);
    } else {
        throw UsageError("unknown settings command " + Quoted(what) + " (list, get, set)");
    }
    return line;
}

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    if (args.empty()) throw UsageError("no command given");
    const std::string& command = args[0];
    if (command == "import-sword") {
        // Its arguments are the import's own, and so is its --help.
        line.kind = CommandKind::ImportSword;
        line.importArguments.assign(args.begin() + 1, args.end());
        return line;
    }
    for (const auto& arg : args) {
        if (IsHelp(arg)) return line;  // CommandKind::Help
        if (arg == "--version") {
            line.kind = CommandKind::Version;
            return line;
        }
    }
    if (command == "compile") {
        line.kind = CommandKind::Compile;
        line.choices = ReadCompileChoices(args, 1);
    } else if (command == "settings") {
        line = ReadSettingsCommand(args);
    } else if (command == "reset") {
        line.kind = CommandKind::Reset;
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] != "--yes") throw UsageError("unexpected argument " + Quoted(args[i]));
            line.yes = true;
        }
    } else if (command.rfind('-', 0) == 0) {
        throw UsageError("unknown option " + Quoted(command));
    } else {
        throw UsageError("unknown command " + Quoted(command));
    }
    return line;
}

std::string HelpText() {
    return R"help(Usage: quillpress-cli COMMAND [CHOICES]

Quillpress turns one Bible translation, as installed by Lumenstack, into a static web site:
one HTML page per chapter and an index page. The command line runs the main window's start-up
with the saved settings, sets the choices given below, and presses Compile.

Commands:
  compile [CHOICES]           compile the site; the choices are used for this run only and
                              are never saved
  settings list               every key of the program's settings with its value
  settings get KEY            the value of one key (its default when it is not stored)
  settings set KEY VALUE      store a value; KEY must be a known key and VALUE must suit it
  reset [--yes]               Restore ALL Defaults: remove every stored setting (asks first;
                              without a terminal and without --yes the answer is No)
  import-sword MODULE... --host DIR [--register] [--force]
  import-sword --from PACKAGE.zip|FOLDER [MODULE...] --host DIR [...]
                              import SWORD Bible modules into a host installation in DIR
                              (see quillpress-cli import-sword --help)
  --help                      this text
  --version                   the program's version

Choices of compile:
  --host-path DIR             host installation folder (replaces the one found in the
                              host's settings)
  --module-path DIR           host module folder (likewise)
  --bible NAME                translation by display name (default: the first one listed)
  --all-bibles                every translation listed, each into OUTPUT/<its file base name
                              in lower case>/, and OUTPUT/index.html (named as the root
                              address's last part) linking to them; not with --bible
  --jobs N                    with --all-bibles: compile N translations at a time (default:
                              as many as the machine has cores)
  --language FILE             book-name list, e.g. BOOKS_German.txt (default: the list of
                              the translation's recorded language, else the saved one)
  --start BOOK                first book, by full name as listed or by number 1-66
  --end BOOK                  last book, likewise
  --output DIR                output folder (created when missing)
  --root ADDRESS              root address of the index page, e.g. index.html
  --css / --no-css            use the stylesheet default.css, or not
  --83 / --long-names         8.3 file names (01_001.htm) or long ones (genesis_1.html)
  --book-names / --no-book-names
                              start each verse with the book's short name, or not
  --double-space / --no-double-space
                              a line break between verses, or not
  --modern / --no-modern      modern pages (HTML5, phones, verse anchors, sitemap), or
                              the classic ones
  --search / --no-search      with modern pages, a search of every word (search.html and
                              the index in search/), or none
  --background IMAGE / --no-background
                              background image on (with its name) or off
  --watermark / --no-watermark
                              keep the background image fixed while the page scrolls, or not
  An option's value may also follow an "=": --output=site

Exit status:
  0  the compile completed ("Compilation Complete!"), or the command did its work
  1  a check of the compile stopped it (its message is on stderr); reset answered No;
     settings could not be written
  2  the command line is wrong, or names an unknown translation, book, book-name list or key
  3  the compile ended through the error report
  4  the program ended at once (for example after four failed readings of the host's lists)
  With --all-bibles: the highest status that any translation ended with.

Examples:
  quillpress-cli compile --bible KJV --output site --root index.html
  quillpress-cli compile --start Matthew --end 66 --css --83 --output site --root index.htm
  quillpress-cli compile --host-path ~/bibles/kjv --module-path ~/bibles/kjv \
      --output site --root https://example.org/bible/index.html
  quillpress-cli compile --all-bibles --output library --root https://example.org/bible/index.html
  quillpress-cli settings set Charset "utf-8 (Unicode UTF-8)"
  quillpress-cli settings get Font
  quillpress-cli reset --yes
)help";
}

}  // namespace quillpress
