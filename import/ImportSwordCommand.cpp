#include "import/ImportSwordCommand.h"

#include <memory>
#include <optional>

#include "errors/Failure.h"
#include "import/ImportSword.h"
#include "settings/IniSettingsStore.h"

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
            std::string value;
            if (arg == "--host") {
                if (i + 1 >= args.size()) throw UsageError{"--host needs a folder"};
                value = args[++i];
            } else {
                value = arg.substr(7);
            }
            if (value.empty()) throw UsageError{"--host needs a folder"};
            if (hostGiven) throw UsageError{"--host given twice"};
            parsed.request.hostFolder = value;
            hostGiven = true;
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
    if (parsed.request.modules.empty()) throw UsageError{"no MODULE given"};
    if (!hostGiven) throw UsageError{"--host DIR is missing"};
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

}  // namespace

const char* ImportSwordUsage() {
    return "Usage: quillpress-cli import-sword MODULE... --host DIR [--register] [--force]";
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
        err << "import-sword: " << usage.message << "\n" << ImportSwordUsage() << "\n";
        return ImportUsageError;
    }
    if (parsed.help) {
        out << ImportSwordUsage() << "\n";
        return ImportSucceeded;
    }

    ImportSwordResult result;
    try {
        SwordLibrary library(environment.swordLibraryPath);
        result = ImportSwordModules(parsed.request, library);
    } catch (const Failure& failure) {
        err << "import-sword: " << failure.description() << "\n";
        return ImportFailed;
    } catch (const std::exception& failure) {
        err << "import-sword: " << failure.what() << "\n";
        return ImportFailed;
    }
    for (const auto& t : result.translations) {
        out << "Imported \"" << t.displayName << "\" from SWORD module " << t.moduleName << ": "
            << CanonicalBookCount << " books, " << t.chapters << " chapters, " << t.verses << " verses\n";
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
    } catch (const Failure& failure) {
        err << "import-sword: imported into " << result.hostFolder
            << ", but the host's settings could not be written: " << failure.description() << "\n";
        return ImportFailed;
    } catch (const std::exception& failure) {
        err << "import-sword: imported into " << result.hostFolder
            << ", but the host's settings could not be written: " << failure.what() << "\n";
        return ImportFailed;
    }
    out << "Registered as the host's folders (LumenstackPath and ModulePath)\n";
    return ImportSucceeded;
}

}  // namespace quillpress
