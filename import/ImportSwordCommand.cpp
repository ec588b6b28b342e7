/*
 * Runs the import-sword command from its arguments to its exit status. Parsing fills one
 * ParsedArguments through setters that CLI11 calls while it reads, and faults in the line travel
 * as UsageError up to RunImportSwordCommand. That function then runs the import, prints warnings
 * and a summary for each translation, and with --register records the folder in the settings. Each
 * stage turns its exceptions into a message and a status, so a later stage starts only when the
 * one before it succeeded.
 */
#include "import/ImportSwordCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "errors/Failure.h"
#include "import/ConfFields.h"
#include "import/ImportSword.h"
#include "platform/TextCase.h"
#include "settings/IniSettingsStore.h"
#include "settings/Keys.h"

namespace quillpress {
namespace {

// AddOptions hands CLI11 references into this object, so it has to stay in place until the parse
// is over.
struct ParsedArguments {
    ImportSwordRequest request;
    bool registerHost = false;
    bool help = false;
};

// A type apart from CLI11's errors and from Failure, so that Parse can tell a message already in
// the command's words from one of the library's, and RunImportSwordCommand can answer with
// ImportUsageError.
struct UsageError {
    std::string message;
};

// CLI11 reads the arguments; what it does not say in the command's words is said here. An
// unknown option is kept (allow_extras) and named; a value option's description is what it
// needs, for the message when the value is missing; two forms that CLI11 would take are refused
// before it reads: "--flag=VALUE" (CLI11 takes VALUE as the flag's) and "--option=" (CLI11 then
// takes the next argument as the value). Every option runs its setter as it is read.

void AddValue(CLI::App& command, const std::string& name, const std::string& what, std::string& target,
              std::function<void(const std::string&)> check = {}) {
    command
        .add_option_function<std::string>(
            name,
            [name, what, &target, check = std::move(check)](const std::string& value) {
                // An empty target stands for "not given yet" on the next line, so an empty value
                // has to be refused first; otherwise a second --host after an empty one would not
                // be noticed.
                if (value.empty()) throw UsageError{name + " needs " + what};
                // Works because the setter runs at each occurrence: in "--host a --host b" the
                // second call finds "a" in the target and refuses.
                if (!target.empty()) throw UsageError{name + " given twice"};
                if (check) check(value);
                target = value;
            },
            what)
        ->trigger_on_parse();
}

// Repeating a flag does no harm, as the setters passed in only switch things on.
void AddFlag(CLI::App& command, const std::string& name, std::function<void()> set) {
    command.add_flag_callback(name, std::move(set))->trigger_on_parse();
}

// CLI11 keeps the "--" it has passed among the words left over, so finding it there during the
// parse means that the options have ended.
bool OptionsEnded(const CLI::App& command) {
    const std::vector<std::string> left = command.remaining(false);
    return std::find(left.begin(), left.end(), "--") != left.end();
}

void AddOptions(CLI::App& command, ParsedArguments& parsed) {
    ImportSwordRequest& request = parsed.request;
    // CLI11 takes "-5" or "---host" for a positional word; before the "--" that ends the options,
    // this command takes every word that begins with a dash, "-" alone aside, for an option.
    command.validate_positionals();
    // A non-empty answer from the check means the word is no MODULE. CLI11 then leaves it among
    // the extras, and it is reported as an unknown option: "-5" is refused, while "-- -5" gives a
    // module named "-5".
    command.add_option("MODULE", request.modules)->check([&command](const std::string& word) {
        return word.size() > 1 && word[0] == '-' && !OptionsEnded(command) ? std::string("an option")
                                                                           : std::string();
    });
    AddValue(command, "--host", "a folder", request.hostFolder);
    AddValue(command, "--from", "a module package or folder", request.from);
    // Checked while parsing so that a bad name is a usage error with status 2. ChooseDisplayName
    // makes the same test, but there it would be a Failure, with status 1, after the library has
    // been opened.
    AddValue(command, "--name", "a display name", request.displayName, [](const std::string& value) {
        if (std::string fault = DisplayNameFault(value); !fault.empty())
            throw UsageError{"the name given with --name " + fault};
    });
    AddFlag(command, "--have-permission", [&request] { request.havePermission = true; });
    const std::pair<const char*, bool VerseMarkup::*> markup[] = {
        {"--red-letters", &VerseMarkup::redLetters}, {"--notes", &VerseMarkup::notes},
        {"--titles", &VerseMarkup::titles},          {"--headings", &VerseMarkup::headings},
        {"--paragraphs", &VerseMarkup::paragraphs},  {"--italics", &VerseMarkup::italics},
        {"--divine-name", &VerseMarkup::divineName},
    };
    // The setters run after AddOptions has returned, when the table is gone, so each one holds its
    // own copy of the member pointer. A structured binding also cannot be captured by plain name
    // in C++17.
    for (const auto& [name, member] : markup)
        AddFlag(command, name, [&request, member = member] { request.markup.*member = true; });
    // Filled by position, one value for each of the seven single markup flags in the table above;
    // a further flag there needs a further value here.
    AddFlag(command, "--study-text",
            [&request] { request.markup = {true, true, true, true, true, true, true}; });
    AddFlag(command, "--register", [&parsed] { parsed.registerHost = true; });
    AddFlag(command, "--force", [&request] { request.force = true; });
    AddFlag(command, "--help,-h", [&parsed] { parsed.help = true; });
}

// "--flag=VALUE" and "--option=", up to the "--" that ends the options.
void RefuseInlineForms(const CLI::App& command, const std::vector<std::string>& args) {
    for (const auto& arg : args) {
        if (arg == "--") return;
        const size_t equals = arg.find('=');
        // Only words that begin with "--" and contain "=" matter here; rfind with position 0 tests
        // the beginning alone.
        if (arg.rfind("--", 0) != 0 || equals == std::string::npos) continue;
        const CLI::Option* option = command.get_option_no_throw(arg.substr(0, equals));
        if (!option) continue;
        // An option that expects no items is a flag. For "--force=yes" the name before "=" is
        // --force, a flag, so the whole word is reported as unknown.
        if (option->get_items_expected_max() == 0) throw UsageError{"unknown option " + arg};
        // True when "=" is the last character: in "--host=" it stands at 6 of 7 characters, giving
        // "--host needs a folder". "--host=dir" passes and is left to CLI11.
        if (equals + 1 == arg.size())
            throw UsageError{option->get_name() + " needs " + option->get_description()};
    }
}

// The options CLI11 did not know, in the order written; the "--" that ends the options is not one.
std::vector<std::string> UnknownOptions(const CLI::App& command) {
    std::vector<std::string> left = command.remaining(false);
    left.erase(std::remove(left.begin(), left.end(), "--"), left.end());
    return left;
}

// CLI11 reads in order: an unknown option kept before a fault comes first in the line.
std::vector<std::string> Parse(CLI::App& command, const std::vector<std::string>& args) {
    // CLI11's parse of a vector takes the words from the back, so they must be handed over last
    // first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        command.parse(reversed);
    } catch (const UsageError&) {
        // The words kept so far survive the exception. In "--bogus --host a --host b" the repeated
        // --host throws, but --bogus came earlier and is what the user is told about.
        if (auto left = UnknownOptions(command); !left.empty()) return left;
        throw;
    } catch (const CLI::ArgumentMismatch&) {
        // Only an option whose value is missing at the end of the line gets here.
        if (auto left = UnknownOptions(command); !left.empty()) return left;
        // The value is missing only when the line ends right after the option, so the last word is
        // the option's name.
        const CLI::Option* option = command.get_option(args.back());
        throw UsageError{option->get_name() + " needs " + option->get_description()};
    } catch (const CLI::ParseError& error) {
        // ArgumentMismatch is a ParseError too, so its handler has to stand before this one. What
        // arrives here keeps CLI11's own wording.
        throw UsageError{error.what()};
    }
    return UnknownOptions(command);
}

ParsedArguments ParseArguments(const std::vector<std::string>& args) {
    ParsedArguments parsed;
    CLI::App command("", "import-sword");
    // Removes the help flag that CLI11 adds by itself. It would end the parse with an exception of
    // its own, and its name would collide with the --help that AddOptions registers.
    command.set_help_flag();
    // Makes CLI11 keep unknown words instead of throwing; UnknownOptions depends on this.
    command.allow_extras();
    AddOptions(command, parsed);
    RefuseInlineForms(command, args);
    if (const auto unknown = Parse(command, args); !unknown.empty())
        throw UsageError{"unknown option " + unknown.front()};
    // Placed after the test for unknown options and before the tests for missing ones: "--help"
    // alone succeeds, but "--help --bogus" is a usage error.
    if (parsed.help) return parsed;
    if (parsed.request.modules.empty() && parsed.request.from.empty()) throw UsageError{"no MODULE given"};
    if (parsed.request.hostFolder.empty()) throw UsageError{"--host DIR is missing"};
    // Catches the plain case before anything is opened. A package given without MODULE passes here
    // and is counted in ImportSwordModules.
    if (!parsed.request.displayName.empty() && parsed.request.modules.size() > 1)
        throw UsageError{"--name gives one translation its display name: give one MODULE with it"};
    return parsed;
}

// Both keys or neither: when the second cannot be written, the first gets its old value back.
void RegisterHost(const std::string& hostFolder, SettingsStore& hostSettings) {
    // Has to be read before the write below replaces it.
    std::string previous = hostSettings.Read(HostApplication, HostSection, "LumenstackPath", "");
    hostSettings.Write(HostApplication, HostSection, "LumenstackPath", hostFolder);
    try {
        hostSettings.Write(HostApplication, HostSection, "ModulePath", hostFolder);
    } catch (const Failure&) {
        try {
            hostSettings.Write(HostApplication, HostSection, "LumenstackPath", previous);
        } catch (const Failure&) {
        }
        // Rethrows the failure of the ModulePath write. A failure while restoring is swallowed
        // above, so that the caller hears of the first cause.
        throw;
    }
}

// The imported text is UTF-8, so the pages should declare it. A character set the user stored
// is the user's choice and stays; the user is told what the pages will declare.
constexpr std::string_view Utf8Choice = "utf-8 (Unicode UTF-8)";
// Handed to Read as the default: getting it back means that the key is absent, which an empty
// default could not tell from a stored empty value.
constexpr std::string_view NotStored = "\x01";

// Compares only the part before the first space: "utf-8 (Unicode UTF-8)" gives "utf-8". Without a
// space the whole text is compared.
bool ChoosesUtf8(std::string_view stored) {
    std::string_view name = stored.substr(0, stored.find(' '));
    return EqualIgnoringAsciiCase(name, "utf-8");
}

// Has three outcomes: nothing stored, so utf-8 is stored and reported; another set stored, so only
// a warning; utf-8 already chosen, so no output. The warning does not change the exit status.
void ChooseUtf8Pages(SettingsStore& settings, std::ostream& out, std::ostream& err) {
    const std::string stored =
        settings.Read(ProgramApplication, ProgramSection, keys::Charset.name, NotStored);
    if (stored == NotStored) {
        WriteText(settings, keys::Charset, Utf8Choice);
        out << "Pages will declare the character set utf-8, the imported text's (stored as the Page "
               "Encoding choice \""
            << Utf8Choice << "\")\n";
    } else if (!ChoosesUtf8(stored)) {
        err << "import-sword: warning: the imported text is UTF-8, but pages will declare the character set "
               "\""
            << stored.substr(0, stored.find(' '))
            << "\" that you chose in the Page Encoding dialog; choose \"utf-8\" there for this translation\n";
    }
}

void PrintImported(const ImportedTranslation& t, std::ostream& out) {
    out << "Imported \"" << TerminalText(t.displayName) << "\" from SWORD module "
        << TerminalText(t.moduleName) << ": " << t.books << (t.books == 1 ? " book, " : " books, ")
        << t.chapters << " chapters, " << t.verses << " verses\n";
    const TranslationLicence& l = t.licence;
    out << "  Copyright: " << (FooterCopyright(l).empty() ? "(not stated)" : TerminalText(FooterCopyright(l)))
        << "\n";
    // A licence that is not open gets this far only through havePermission, since CheckLicence
    // refuses it otherwise; hence the remark at the end of the line.
    out << "  Licence: "
        << (l.distributionLicense.empty() ? "(not stated)" : TerminalText(l.distributionLicense))
        << (t.openLicence ? "" : " (imported with --have-permission)") << "\n";
}

}  // namespace

// Written by hand, apart from AddOptions, so a new option has to be entered in both places.
const char* ImportSwordUsage() {
    return "Usage: quillpress-cli import-sword MODULE... --host DIR [--register] [--force]\n"
           "       quillpress-cli import-sword --from PACKAGE.zip|FOLDER [MODULE...] --host DIR [--register] "
           "[--force]\n"
           "Options: --have-permission (a module whose licence does not allow publishing), --red-letters "
           "(words of Jesus), --notes (footnotes), --titles, --headings, --paragraphs, --italics, "
           "--divine-name, --study-text (all of these), --name NAME (the translation's display name)";
}

int RunImportSwordCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return RunImportSwordCommand(args, out, err, ImportSwordEnvironment{});
}

int RunImportSwordCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                          const ImportSwordEnvironment& environment) {
    ParsedArguments parsed;
    try {
        parsed = ParseArguments(args);
    } catch (const UsageError& usage) {
        // The message can repeat a word of the command line, so it goes through TerminalText like
        // text from a package.
        err << "import-sword: " << TerminalText(usage.message) << "\n" << ImportSwordUsage() << "\n";
        return ImportUsageError;
    }
    if (parsed.help) {
        out << ImportSwordUsage() << "\n";
        return ImportSucceeded;
    }

    ImportSwordResult result;
    try {
        result = ImportSwordModules(parsed.request, environment.swordLibraryPath);
    } catch (const Failure& failure) {
        err << "import-sword: " << TerminalText(failure.description()) << "\n";
        return ImportFailed;
    } catch (const std::exception& failure) {
        // Takes in errors that are not a Failure, such as those std::filesystem throws while
        // LibraryFolder examines the path.
        err << "import-sword: " << TerminalText(failure.what()) << "\n";
        return ImportFailed;
    }
    for (const auto& t : result.translations) {
        for (const auto& warning : t.warnings)
            err << "import-sword: warning: " << TerminalText(warning) << "\n";
        PrintImported(t, out);
    }
    out << "Host installation: " << result.hostFolder << "\n";

    if (!parsed.registerHost) return ImportSucceeded;
    try {
        // Owns the INI store only when the environment supplies none. The plain pointer below
        // refers to either one, and a supplied store is never deleted here.
        std::unique_ptr<SettingsStore> ownStore;
        SettingsStore* hostSettings = environment.hostSettings;
        if (!hostSettings) {
            ownStore = std::make_unique<IniSettingsStore>(IniSettingsStore::DefaultConfigFolder());
            hostSettings = ownStore.get();
        }
        RegisterHost(result.hostFolder, *hostSettings);
        out << "Registered as the host's folders (LumenstackPath and ModulePath)\n";
        ChooseUtf8Pages(*hostSettings, out, err);
    } catch (const Failure& failure) {
        // The import is complete by now and is not undone, so the message says where the files
        // are, although the status is ImportFailed. A failure in ChooseUtf8Pages also ends here,
        // with the host folders already registered.
        err << "import-sword: imported into " << result.hostFolder
            << ", but the host's settings could not be written: " << failure.description() << "\n";
        return ImportFailed;
    } catch (const std::exception& failure) {
        err << "import-sword: imported into " << result.hostFolder
            << ", but the host's settings could not be written: " << failure.what() << "\n";
        return ImportFailed;
    }
    return ImportSucceeded;
}

}  // namespace quillpress
