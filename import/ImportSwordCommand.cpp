#include "import/ImportSwordCommand.h"

#include <memory>
#include <optional>

#include "errors/Failure.h"
#include "import/ConfFields.h"
#include "import/ImportSword.h"
#include "platform/TextCase.h"
#include "settings/IniSettingsStore.h"
#include "settings/Keys.h"

namespace quillpress {
namespace {

struct ParsedArguments {
    ImportSwordRequest request;
    bool registerHost = false;
    bool help = false;
};

struct UsageError {
    std::string message;
};

// The value of "--name VALUE" or "--name=VALUE" at args[i]; moves i past it.
std::string OptionValue(const std::vector<std::string>& args, size_t& i, const std::string& name,
                        const std::string& what) {
    std::string value;
    if (args[i] == name) {
        if (i + 1 >= args.size()) throw UsageError{name + " needs " + what};
        value = args[++i];
    } else {
        value = args[i].substr(name.size() + 1);
    }
    if (value.empty()) throw UsageError{name + " needs " + what};
    return value;
}

ParsedArguments ParseArguments(const std::vector<std::string>& args) {
    ParsedArguments parsed;
    bool hostGiven = false;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            parsed.request.modules.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--host" || arg.rfind("--host=", 0) == 0) {
            std::string value = OptionValue(args, i, "--host", "a folder");
            if (hostGiven) throw UsageError{"--host given twice"};
            parsed.request.hostFolder = value;
            hostGiven = true;
        } else if (arg == "--from" || arg.rfind("--from=", 0) == 0) {
            std::string value = OptionValue(args, i, "--from", "a module package or folder");
            if (!parsed.request.from.empty()) throw UsageError{"--from given twice"};
            parsed.request.from = value;
        } else if (arg == "--name" || arg.rfind("--name=", 0) == 0) {
            std::string value = OptionValue(args, i, "--name", "a display name");
            if (!parsed.request.displayName.empty()) throw UsageError{"--name given twice"};
            if (std::string fault = DisplayNameFault(value); !fault.empty())
                throw UsageError{"the name given with --name " + fault};
            parsed.request.displayName = value;
        } else if (arg == "--have-permission") {
            parsed.request.havePermission = true;
        } else if (arg == "--red-letters") {
            parsed.request.markup.redLetters = true;
        } else if (arg == "--notes") {
            parsed.request.markup.notes = true;
        } else if (arg == "--titles") {
            parsed.request.markup.titles = true;
        } else if (arg == "--headings") {
            parsed.request.markup.headings = true;
        } else if (arg == "--paragraphs") {
            parsed.request.markup.paragraphs = true;
        } else if (arg == "--italics") {
            parsed.request.markup.italics = true;
        } else if (arg == "--divine-name") {
            parsed.request.markup.divineName = true;
        } else if (arg == "--study-text") {
            parsed.request.markup = {true, true, true, true, true, true, true};
        } else if (arg == "--register") {
            parsed.registerHost = true;
        } else if (arg == "--force") {
            parsed.request.force = true;
        } else if (arg == "--help" || arg == "-h") {
            parsed.help = true;
        } else {
            throw UsageError{"unknown option " + arg};
        }
    }
    if (parsed.help) return parsed;
    if (parsed.request.modules.empty() && parsed.request.from.empty()) throw UsageError{"no MODULE given"};
    if (!hostGiven) throw UsageError{"--host DIR is missing"};
    if (!parsed.request.displayName.empty() && parsed.request.modules.size() > 1)
        throw UsageError{"--name gives one translation its display name: give one MODULE with it"};
    return parsed;
}

// Both keys or neither: when the second cannot be written, the first gets its old value back.
void RegisterHost(const std::string& hostFolder, SettingsStore& hostSettings) {
    std::string previous = hostSettings.Read(HostApplication, HostSection, "LumenstackPath", "");
    hostSettings.Write(HostApplication, HostSection, "LumenstackPath", hostFolder);
    try {
        hostSettings.Write(HostApplication, HostSection, "ModulePath", hostFolder);
    } catch (const Failure&) {
        try {
            hostSettings.Write(HostApplication, HostSection, "LumenstackPath", previous);
        } catch (const Failure&) {
        }
        throw;
    }
}

// The imported text is UTF-8, so the pages should declare it. A character set the user stored
// is the user's choice and stays; the user is told what the pages will declare.
constexpr std::string_view Utf8Choice = "utf-8 (Unicode UTF-8)";
constexpr std::string_view NotStored = "\x01";

bool ChoosesUtf8(std::string_view stored) {
    std::string_view name = stored.substr(0, stored.find(' '));
    return EqualIgnoringAsciiCase(name, "utf-8");
}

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
    out << "  Licence: "
        << (l.distributionLicense.empty() ? "(not stated)" : TerminalText(l.distributionLicense))
        << (t.openLicence ? "" : " (imported with --have-permission)") << "\n";
}

}  // namespace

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
