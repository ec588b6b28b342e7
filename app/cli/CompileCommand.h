#pragma once

// compile: the main window's start-up with the saved settings, then the choices of the command
// line set into the window's controls through their handlers, as a user would set them, then
// the Compile button. The program's store is wrapped so that no write of this run reaches it.

#include "app/cli/Cli.h"
#include "app/cli/CommandLine.h"

namespace quillpress {

class Application;
class ConsoleToolkit;

int RunCompileCommand(const CompileChoices& choices, const CliEnvironment& environment);

// Sets the choices into the started program's windows. Throws UsageError for a translation,
// book-name list or book that the lists do not hold (naming the valid ones), and for a choice
// whose control is disabled.
void ApplyChoices(const CompileChoices& choices, Application& app, ConsoleToolkit& console);

// A folder of the command line as the program spells folders: absolute, ending in "/".
std::string FolderWithSlash(const std::string& folder);

}  // namespace quillpress
