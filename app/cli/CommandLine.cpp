/*
 * Turns the arguments after the program name into one CommandLine, or throws UsageError with a
 * message that says what is wrong. ReadCommandLine settles import-sword, help and version first,
 * then hands the rest to the reader of the named command. Compile and reset each build a
 * short-lived parser whose setters write straight into the result, refuse some inline forms,
 * parse, and then reject the first argument left over. Settings is read by position instead.
 * HelpText is fixed text, separate from the option tables, so a change to an option has to be made
 * in both places.
 */
#include "app/cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <functional>
#include <utility>

#include "app/cli/Cli.h"

// CLI11 reads the options of compile and reset. What it does not say in this program's words is
// said here: each command names what CLI11 left over (allow_extras keeps it), a missing value
// is named after its option, and two forms that CLI11 would take are refused before it reads:
// "--flag=VALUE" (CLI11 takes VALUE as the flag's) and "--option=" (CLI11 then takes the next
// argument as the value). Every choice runs its setter as it is read (trigger_on_parse), so the
// last of "--css --no-css" wins as the line is written.

namespace quillpress {
namespace {

// A number of threads: a whole number from 1 on, written in decimal.
int JobCount(const std::string& text) {
    // from_chars skips no spaces and takes no leading "+", so " 4" and "+4" fail just as "four"
    // does.
    int jobs = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    // Three separate failures: no number or one too large for an int (error is set), text after
    // the number ("4x" stops with end at the x), and a number below 1 ("0" or "-2", which parse
    // well).
    if (error != std::errc() || end != text.data() + text.size() || jobs < 1)
        throw UsageError("option --jobs needs a whole number from 1 on: " + Quoted(text));
    return jobs;
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }
// rfind with start 0 can only match at the first character, so this is a starts-with test. A lone
// "-" counts as an option, and an empty argument does not.
bool IsOption(const std::string& arg) { return arg.rfind('-', 0) == 0; }

// The callback runs later, during the parse, so it owns copies of the name and the setter rather
// than references to these parameters.
void AddValue(CLI::App& command, const std::string& name, std::function<void(const std::string&)> set) {
    command
        .add_option_function<std::string>(
            name,
            [name, set = std::move(set)](const std::string& value) {
                // Catches an empty value given as an argument of its own, as in --output "". The
                // form "--output=" has been refused by RefuseInlineForms before the parse begins.
                if (value.empty()) throw UsageError("option " + name + " needs a value that is not empty");
                set(value);
            })
        ->trigger_on_parse();
}

void AddFlag(CLI::App& command, const std::string& name, std::function<void()> set) {
    command.add_flag_callback(name, std::move(set))->trigger_on_parse();
}

// Every setter holds a reference to `c`, so the choices must stay alive and in place until the
// parse is over; ReadCompileChoices keeps both in the same scope. A choice that is not on the line
// is left untouched, which keeps "not given" distinct from "switched off".
void AddCompileChoices(CLI::App& compile, CompileChoices& c) {
    AddValue(compile, "--host-path", [&c](const std::string& v) { c.hostPath = v; });
    AddValue(compile, "--module-path", [&c](const std::string& v) { c.modulePath = v; });
    AddValue(compile, "--bible", [&c](const std::string& v) { c.bible = v; });
    AddValue(compile, "--language", [&c](const std::string& v) { c.language = v; });
    AddValue(compile, "--start", [&c](const std::string& v) { c.startBook = v; });
    AddValue(compile, "--end", [&c](const std::string& v) { c.endBook = v; });
    AddValue(compile, "--output", [&c](const std::string& v) { c.output = v; });
    AddValue(compile, "--root", [&c](const std::string& v) { c.root = v; });
    // JobCount throws from inside the parse, so a bad number surfaces at its place in the line and
    // Parse can still prefer an unknown argument written before it.
    AddValue(compile, "--jobs", [&c](const std::string& v) { c.jobs = JobCount(v); });
    AddValue(compile, "--background", [&c](const std::string& v) {
        c.background = true;
        c.backgroundImage = v;
    });
    // Each entry yields a pair of flags, --NAME and --no-NAME, that set the same optional to true
    // or false. Neither flag leaves it empty; with both, the later one stands.
    const std::pair<const char*, std::optional<bool> CompileChoices::*> switches[] = {
        {"css", &CompileChoices::css},
        {"book-names", &CompileChoices::bookNames},
        {"double-space", &CompileChoices::doubleSpace},
        {"modern", &CompileChoices::modern},
        {"search", &CompileChoices::search},
        {"watermark", &CompileChoices::watermark},
    };
    for (const auto& [name, member] : switches) {
        // The init-capture copies the member pointer into the lambda. The table is local and gone
        // by the time the flag is read, so a reference to it would dangle.
        AddFlag(compile, std::string("--") + name, [&c, member = member] { c.*member = true; });
        AddFlag(compile, std::string("--no-") + name, [&c, member = member] { c.*member = false; });
    }
    AddFlag(compile, "--83", [&c] { c.use83 = true; });
    AddFlag(compile, "--long-names", [&c] { c.use83 = false; });
    // Clears the image name too, so "--background a.jpg --no-background" leaves no name behind
    // from the earlier choice.
    AddFlag(compile, "--no-background", [&c] {
        c.background = false;
        c.backgroundImage.clear();
    });
    AddFlag(compile, "--all-bibles", [&c] { c.allBibles = true; });
}

// A command's own parser: it keeps what it does not know (allow_extras), for the command to name.
void Prepare(CLI::App& command) {
    // Called without a name, this removes CLI11's built-in help flag. ReadCommandLine has already
    // answered --help and -h, and a form such as "--help=x" is then left over and reported like
    // any other unknown option.
    command.set_help_flag();
    command.allow_extras();
}

// "--flag=VALUE" and "--option=", refused in the words of the command.
void RefuseInlineForms(const CLI::App& command, const std::vector<std::string>& args, bool flagIsUnexpected) {
    for (const auto& arg : args) {
        // Only the first "=" splits name from value, so "--root=a=b" is the option --root with the
        // value "a=b".
        const size_t equals = arg.find('=');
        if (arg.rfind("--", 0) != 0 || equals == std::string::npos) continue;
        const std::string name = arg.substr(0, equals);
        const CLI::Option* option = command.get_option_no_throw(name);
        // An unknown name is passed over here, because Parse leaves it over and the command then
        // names it.
        if (!option) continue;
        // An option that expects at most zero items is a flag. For "--css=1" compile says that
        // --css takes no value, while reset calls "--yes=1" an unexpected argument, the same words
        // it uses for everything else it does not know.
        if (option->get_items_expected_max() == 0) {
            if (flagIsUnexpected) throw UsageError("unexpected argument " + Quoted(arg));
            throw UsageError("option " + name + " takes no value: " + Quoted(arg));
        }
        if (equals + 1 == arg.size()) throw UsageError("option " + name + " needs a value that is not empty");
    }
}

// Reads `args` with `command` and gives what it left over, in the order written.
std::vector<std::string> Parse(CLI::App& command, const std::vector<std::string>& args) {
    // This overload of CLI11's parse takes its arguments from the back of the vector, so they must
    // be handed over last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // CLI11 reads in order: what it left over before a fault comes first in the line.
    try {
        command.parse(reversed);
    } catch (const UsageError&) {
        // In "--foo --jobs 0" the setter of --jobs throws, but --foo was left over earlier.
        // Returning the leftovers makes the caller name --foo, the first fault in the line; with
        // none, the setter's own error goes on.
        if (auto left = command.remaining(false); !left.empty()) return left;
        throw;
    } catch (const CLI::ArgumentMismatch&) {
        // Only an option whose value is missing at the end of the line gets here.
        if (auto left = command.remaining(false); !left.empty()) return left;
        // The option lacking its value is the last argument, so args.back() names it: "--css
        // --output" reports --output.
        throw UsageError("option " + args.back() + " needs a value");
    } catch (const CLI::ParseError& error) {
        // ParseError is the base of ArgumentMismatch, so this handler has to come after that one.
        // It turns CLI11's remaining parse faults into UsageError, the type callers expect.
        throw UsageError(error.what());
    }
    return command.remaining(false);
}

CompileChoices ReadCompileChoices(const std::vector<std::string>& args) {
    CompileChoices choices;
    CLI::App compile("", "compile");
    Prepare(compile);
    AddCompileChoices(compile, choices);
    RefuseInlineForms(compile, args, false);
    // Only the first leftover is reported. With a leading dash, as in "-x", it is an unknown
    // option; otherwise, as in "KJV", it is an unexpected argument.
    if (const auto left = Parse(compile, args); !left.empty()) {
        if (IsOption(left.front())) throw UsageError("unknown option " + Quoted(left.front()));
        throw UsageError("unexpected argument " + Quoted(left.front()));
    }
    // Combinations are checked after the whole line is read, so the result does not depend on
    // which of the two options came first.
    if (choices.allBibles && choices.bible)
        throw UsageError("--bible and --all-bibles cannot be used together");
    if (choices.jobs && !choices.allBibles) throw UsageError("option --jobs needs --all-bibles");
    return choices;
}

bool ReadReset(const std::vector<std::string>& args) {
    bool yes = false;
    CLI::App reset("", "reset");
    Prepare(reset);
    AddFlag(reset, "--yes", [&yes] { yes = true; });
    RefuseInlineForms(reset, args, true);
    if (const auto left = Parse(reset, args); !left.empty())
        throw UsageError("unexpected argument " + Quoted(left.front()));
    return yes;
}

// `from` is the index of the first argument that is one too many. For "settings list x" it is 2,
// and "x" is named.
void ExpectNoMore(const std::vector<std::string>& args, size_t from) {
    if (from < args.size()) throw UsageError("unexpected argument " + Quoted(args[from]));
}

// Settings takes words in fixed places and no option: a value may be any text, leading dashes
// included, so no option parser reads them.
CommandLine ReadSettingsCommand(const std::vector<std::string>& args) {
    CommandLine line;
    // Here `args` still begins with the word "settings", so the subcommand is at 1, KEY at 2 and
    // VALUE at 3. Each size check must come before the indexing it guards.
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

// The order of the tests matters: the empty check guards args[0], and import-sword must return
// before the search for help and version, which would otherwise take the import's own --help.
CommandLine ReadCommandLine(const std::vector<std::string>& args) {
    if (args.empty()) throw UsageError("no command given");
    if (args[0] == "import-sword") {
        // Its arguments are the import's own, "--" and --help included: CLI11 does not read them.
        CommandLine line;
        line.kind = CommandKind::ImportSword;
        line.importArguments.assign(args.begin() + 1, args.end());
        return line;
    }
    // Looks through the whole line before the command is examined, so "compile --jobs 0 --help"
    // gives help and no usage error. If both help and version are asked for, the one written first
    // wins.
    for (const auto& arg : args) {
        if (IsHelp(arg)) return {};  // CommandKind::Help
        if (arg == "--version") {
            CommandLine line;
            line.kind = CommandKind::Version;
            return line;
        }
    }
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    CommandLine line;
    if (command == "compile") {
        line.kind = CommandKind::Compile;
        line.choices = ReadCompileChoices(rest);
    } else if (command == "settings") {
        // Passes all of `args`, not `rest`, since that reader counts its positions from the
        // command word.
        line = ReadSettingsCommand(args);
    } else if (command == "reset") {
        line.kind = CommandKind::Reset;
        line.yes = ReadReset(rest);
    } else if (IsOption(command)) {
        // Reached when an option stands where the command belongs, as in "--css compile".
        throw UsageError("unknown option " + Quoted(command));
    } else {
        throw UsageError("unknown command " + Quoted(command));
    }
    return line;
}

std::string HelpText() {
    // The delimiter "help" is needed because the text itself contains a closing parenthesis
    // followed by a quote, in the Charset example, which would end a plain raw string. Being raw,
    // it also keeps the backslash at the end of an example's line as written.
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
