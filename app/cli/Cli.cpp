#include "app/cli/Cli.h"

#include <ostream>

#include "app/cli/BatchCompile.h"
#include "app/cli/CommandLine.h"
#include "app/cli/CompileCommand.h"
#include "app/cli/SettingsCommands.h"
#include "errors/Failure.h"
#include "settings/IniSettingsStore.h"
#include "ui/Application.h"

namespace quillpress {
namespace {

int RunImport(const std::vector<std::string>& args, const CliEnvironment& environment) {
    if (environment.runImport) return environment.runImport(args);
    environment.err << "quillpress-cli: import-sword is not part of this build (it needs SWORD)\n";
    return ExitUsage;
}

int RunCommand(const CommandLine& line, const CliEnvironment& environment) {
    switch (line.kind) {
        case CommandKind::Help:
            environment.out << HelpText();
            return ExitDone;
        case CommandKind::Version:
            environment.out << "quillpress-cli " << ProgramVersionText << '\n';
            return ExitDone;
        case CommandKind::Compile:
            if (line.choices.allBibles) return RunBatchCompile(line.choices, environment);
            return RunCompileCommand(line.choices, environment);
        case CommandKind::SettingsList:
            return ListSettings(IniSettingsStore(environment.configFolder), environment);
        case CommandKind::SettingsGet:
            return GetSetting(IniSettingsStore(environment.configFolder), line.key, environment);
        case CommandKind::SettingsSet: {
            IniSettingsStore store(environment.configFolder);
            return SetSetting(store, line.key, line.value, environment);
        }
        case CommandKind::Reset:
            return ResetSettings(line.yes, environment);
        case CommandKind::ImportSword:
            return RunImport(line.importArguments, environment);
    }
    return ExitUsage;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const CliEnvironment& environment) {
    CommandLine line;
    try {
        line = ReadCommandLine(args);
    } catch (const UsageError& error) {
        environment.err << "quillpress-cli: " << error.what() << " (see quillpress-cli --help)\n";
        return ExitUsage;
    }
    try {
        return RunCommand(line, environment);
    } catch (const Failure& failure) {
        // The settings file could not be read, for one.
        environment.err << "quillpress-cli: " << failure.description() << " (error " << failure.number()
                        << ")\n";
        return ExitStopped;
    }
}

}  // namespace quillpress
