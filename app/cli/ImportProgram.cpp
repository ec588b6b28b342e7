/*
 * Starts the sibling import program as a child process, blocks until it ends and turns the way it
 * ended into an exit status for the caller.
 */
#include "app/cli/ImportProgram.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "app/cli/Cli.h"
#include "platform/ProgramFolder.h"

extern char** environ;

namespace quillpress {

std::string ImportProgramPath() { return ExecutableFolder() + "/quillpress-import-sword"; }

int RunImportProgram(const std::vector<std::string>& args) {
    const std::string program = ImportProgramPath();
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers borrow the strings in `words`, so `words` must stay unchanged until the spawn
    // call returns.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // Text still buffered here would otherwise appear after the child's output on the shared
    // streams.
    std::cout.flush();
    std::cerr.flush();
    pid_t child = 0;
    // posix_spawn returns the error number itself, so `error` is tested, not errno.
    if (int error = ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
        error != 0) {
        std::cerr << "quillpress-cli: import-sword needs " << program << ": " << std::strerror(error) << '\n';
        // Installed from the packages, the import program comes with a package of its own.
        if (error == ENOENT)
            std::cerr
                << "quillpress-cli: install the package " << ImportPackageName
                << " to import SWORD modules (it is built beside this program's package: apt-get install ./"
                << ImportPackageName << "_*.deb)\n";
        return ExitStopped;
    }
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so EINTR waits again.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return ExitStopped;
    }
    // A child that exits with 3 gives 3; one killed by a signal has no exit code and gives
    // ExitStopped.
    return WIFEXITED(status) ? WEXITSTATUS(status) : ExitStopped;
}

}  // namespace quillpress
