/*
 * Turns an argument list into one command run and an exit status. RunCli has the arguments parsed
 * first and runs nothing if that throws; RunCommand then picks the handler by the command's kind.
 * Compile and settings commands first check that the settings they depend on can be read, and stop
 * with ExitStopped otherwise. Messages go to the streams of the environment, so a caller can
 * supply its own.
 */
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
    // runImport is an empty std::function in a build without the import, and calling an empty one
    // would throw, so it is tested first.
    if (environment.runImport) return environment.runImport(args);
    environment.err << "quillpress-cli: import-sword is not part of this build (it needs SWORD)\n";
    return ExitUsage;
}

// The program's settings file, and the host's unless both of its folders are given.
bool CompileSettingsReadable(const CompileChoices& choices, const CliEnvironment& environment) {
    const IniSettingsStore store(environment.configFolder);
    if (!SettingsReadable(store, ProgramApplication, environment)) return false;
    // The host's settings are needed just to find its folders: with both paths given the right
    // side is not evaluated, while with one of them missing it is.
    return (choices.hostPath && choices.modulePath) || SettingsReadable(store, HostApplication, environment);
}

int RunSettingsCommand(const CommandLine& line, const CliEnvironment& environment) {
    IniSettingsStore store(environment.configFolder);
    if (!SettingsReadable(store, ProgramApplication, environment)) return ExitStopped;
    // The caller passes three kinds here; what is neither list nor get is therefore set.
    if (line.kind == CommandKind::SettingsList) return ListSettings(store, environment);
    if (line.kind == CommandKind::SettingsGet) return GetSetting(store, line.key, environment);
    return SetSetting(store, line.key, line.value, environment);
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
            // Checked before the split into batch and single compile, so both start from settings
            // that could be read.
            if (!CompileSettingsReadable(line.choices, environment)) return ExitStopped;
            if (line.choices.allBibles) return RunBatchCompile(line.choices, environment);
            return RunCompileCommand(line.choices, environment);
        case CommandKind::SettingsList:
        case CommandKind::SettingsGet:
        case CommandKind::SettingsSet:
            return RunSettingsCommand(line, environment);
        case CommandKind::Reset:
            return ResetSettings(line.yes, environment);
        case CommandKind::ImportSword:
            return RunImport(line.importArguments, environment);
    }
    // Each case above returns, so this is reached only by a kind that none of them names.
    return ExitUsage;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const CliEnvironment& environment) {
    CommandLine line;
    try {
        line = ReadCommandLine(args);
    } catch (const UsageError& error) {
        // A usage error is reported before any command has begun, so it leaves no partial work
        // behind.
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
