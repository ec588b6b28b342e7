#pragma once

// quillpress-cli as a function: the command line, the streams and where the settings and the
// program folder are, in; the exit status, out. main() only gathers the environment.
//
// Exit statuses: 0 done ("Compilation Complete!" for compile); 1 a check of the compile
// stopped it, reset was answered No, or the settings could not be read or written; 2 a usage
// error (the bad argument named in one line on err); 3 the compile ended through the error
// report; 4 the program ended at once.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace quillpress {

// A name as the command line's messages show it: in double quotes.
inline std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

inline constexpr int ExitDone = 0;
inline constexpr int ExitStopped = 1;
inline constexpr int ExitUsage = 2;
inline constexpr int ExitReported = 3;
inline constexpr int ExitEnded = 4;

struct CliEnvironment {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool inIsTerminal = false;
    bool errIsTerminal = false;
    int terminalWidth = 80;
    std::string configFolder;  // holds Quillpress/settings.ini and Lumenstack/settings.ini
    // Gives the program folder (default.css, lang.txt, enc.txt, ...; no final "/"). Finding an
    // installed program's folder seeds the user's copy, so only the commands that read the
    // folder call it: --help, --version and the settings commands seed nothing.
    std::function<std::string()> programFolder;
    // Runs import-sword with the arguments after it and gives its exit status; empty where the
    // build has no import.
    std::function<int(const std::vector<std::string>&)> runImport{};
};

// `args` are the arguments after the program name.
int RunCli(const std::vector<std::string>& args, const CliEnvironment& environment);

}  // namespace quillpress
