#pragma once

// compile --all-bibles: every translation of the catalogue, each compiled as `compile` compiles
// one (start-up, the choices, the Compile button) in a program of its own, on a pool of
// threads, into OUTPUT/<file base name in lower case>/; then the top page in OUTPUT. Start-up
// runs once first on the caller's streams, to read the catalogue and check the choices; a
// usage error, an error report or an end of the program there ends the run with its status.
//
// stdout: a line per translation in catalogue order, as soon as it and those before it are
// done, then a line of totals. stderr: every message and report of a translation, each line
// after its display name and ": ". Status: the highest that any translation (or the top page)
// ended with.

#include "app/cli/Cli.h"
#include "app/cli/CommandLine.h"

namespace quillpress {

int RunBatchCompile(const CompileChoices& choices, const CliEnvironment& environment);

}  // namespace quillpress
