#pragma once

// compile: the main window's start-up with the saved settings, then the choices of the command
// line asked of the window by intent (what a user would choose), then the Compile button. The program's store
// is wrapped so that no write of this run reaches it.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/cli/Cli.h"
#include "app/cli/CommandLine.h"
#include "app/cli/OverlaySettingsStore.h"
#include "engine/CompileDriver.h"
#include "settings/IniSettingsStore.h"
#include "ui/Application.h"

namespace quillpress {

class ConsoleToolkit;

int RunCompileCommand(const CompileChoices& choices, const CliEnvironment& environment);

// The program as the command line runs it: the saved settings behind an overlay that keeps this
// run's writes off the disk, the host's folders as the choices give them, and the windows,
// talking through `toolkit`. Several may run at once on threads of their own: they share
// nothing but the files they read.
class CliProgram {
public:
    CliProgram(const CompileChoices& choices, const CliEnvironment& environment, Toolkit& toolkit);
    CliProgram(const CliProgram&) = delete;
    CliProgram& operator=(const CliProgram&) = delete;

    Application& app() { return m_app; }

private:
    IniSettingsStore m_saved;
    OverlaySettingsStore m_store;
    HostFolderOverride m_hostStore;
    Application m_app;
};

// Runs `steps` and gives its exit status, or the status of the way it ended: 4 when the program
// ended at once, 2 for a usage error and 3 for a failure that no window handled (both named in
// one line on `err`). The progress line is ended first in every case.
int StatusOfSteps(ConsoleToolkit& console, std::ostream& err, const std::function<int()>& steps);

// What `compile` does in a program: start-up, the choices, the Compile button; the exit status.
int CompileInProgram(const CompileChoices& choices, Application& app, ConsoleToolkit& console,
                     std::ostream& err);

// The exit status of a compile that ran to one of its ends: 0 done, 1 stopped by a check, 3
// ended through the error report.
int ExitStatusOf(CompileOutcome outcome);

// After the completion message of a compile that wrote a sitemap but no robots.txt (its root
// address is not at its host's root): where the robots file is and the "Sitemap:" line it needs,
// on `out`. Nothing otherwise.
void PrintRobotsAdvice(std::ostream& out, const CompileResult& result);

// Sets the choices into the started program's windows. Throws UsageError for a translation,
// book-name list or book that the lists do not hold (naming the valid ones), and for a choice
// whose control is disabled.
void ApplyChoices(const CompileChoices& choices, Application& app);

// A folder of the command line as the program spells folders: absolute, ending in "/".
std::string FolderWithSlash(const std::string& folder);

}  // namespace quillpress
