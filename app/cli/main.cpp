// quillpress-cli: the main window's work from the command line (docs/cli.md).

#include <sys/ioctl.h>
#include <unistd.h>

#include <iostream>

#include "app/cli/Cli.h"
#include "app/cli/ImportProgram.h"
#include "platform/ProgramFolder.h"
#include "settings/IniSettingsStore.h"

namespace {

// Gathers the process's streams, terminal facts and settings folder into one CliEnvironment and
// passes it with the arguments to RunCli, whose result becomes the exit status. The width is asked
// of stderr, and 80 columns are assumed when the ioctl fails, as when stderr goes to a file, or
// reports zero columns.
int TerminalWidth() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // A question is only asked where it can be seen: its text goes to stderr.
    const bool canAsk = ::isatty(STDIN_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1;
    // The values are matched to members by position. The program folder goes in as a function,
    // looked up only when called.
    quillpress::CliEnvironment environment{std::cin,
                                           std::cout,
                                           std::cerr,
                                           canAsk,
                                           ::isatty(STDERR_FILENO) == 1,
                                           TerminalWidth(),
                                           quillpress::IniSettingsStore::DefaultConfigFolder(),
                                           [] { return quillpress::ProgramFolder(); },
                                           {}};
#ifdef QUILLPRESS_WITH_IMPORT
    environment.runImport = quillpress::RunImportProgram;
#endif
    const int status = quillpress::RunCli(args, environment);
    std::cout.flush();
    return status;
}
