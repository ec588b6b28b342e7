#pragma once

// The command line of quillpress-cli, read into what each command needs. Nothing here looks at
// the settings, the host or the file system: a command line that cannot be read throws
// UsageError, whose text names the bad argument in one line.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillpress {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The choices of "compile": each one given replaces what the main window would show.
struct CompileChoices {
    std::optional<std::string> hostPath;
    std::optional<std::string> modulePath;
    std::optional<std::string> bible;
    std::optional<std::string> language;
    std::optional<std::string> startBook;
    std::optional<std::string> endBook;
    std::optional<std::string> output;
    std::optional<std::string> root;
    std::optional<bool> css;
    std::optional<bool> use83;
    std::optional<bool> bookNames;
    std::optional<bool> doubleSpace;
    std::optional<bool> modern;
    std::optional<bool> search;
    std::optional<bool> background;  // with backgroundImage when true
    std::string backgroundImage;
    std::optional<bool> watermark;
    // Every translation of the catalogue, each into a folder of its own, on `jobs` threads
    // (as many as the machine has cores when not given).
    bool allBibles = false;
    std::optional<int> jobs;
    // The translation by its position in the list; set by the batch, never by the command line.
    std::optional<int> biblePosition;
};

enum class CommandKind { Help, Version, Compile, SettingsList, SettingsGet, SettingsSet, Reset, ImportSword };

struct CommandLine {
    CommandKind kind = CommandKind::Help;
    CompileChoices choices;                    // compile
    std::string key;                           // settings get / set
    std::string value;                         // settings set
    bool yes = false;                          // reset --yes
    std::vector<std::string> importArguments;  // import-sword, passed on unread
};

// `args` are the arguments after the program name. Options take their value as the next
// argument or after "=" ("--output DIR", "--output=DIR"); a later option wins over an earlier
// one. "--help" anywhere before an import-sword's own arguments asks for the help.
CommandLine ReadCommandLine(const std::vector<std::string>& args);

// The text of --help: every command and choice, with examples.
std::string HelpText();

}  // namespace quillpress
