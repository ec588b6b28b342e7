// quillpress-import-sword: the import-sword command of quillpress-cli, in a program of its own
// so that only it loads SWORD (app/cli/ImportProgram.h).

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "import/ImportSwordCommand.h"
#include "ui/Application.h"

namespace {

constexpr std::string_view ProgramName = "quillpress-import-sword";
constexpr std::string_view CommandName = "quillpress-cli import-sword";

const char* Description =
    "\n"
    "Imports SWORD Bible modules into a host installation in DIR, which Quillpress then\n"
    "compiles into a static web site. quillpress-cli import-sword runs this program with the\n"
    "same arguments.\n"
    "\n"
    "  MODULE        a SWORD module name (engKJV2006eb) or abbreviation (KJV)\n"
    "  --host DIR    the installation folder, both host folder and module folder\n"
    "  --register    record DIR as the host's folders in the host's settings\n"
    "  --force       import into a folder that already holds files\n"
    "  --help        this text\n"
    "  --version     the program's version\n"
    "\n"
    "Exit status: 0 success; 1 the import failed; 2 a usage error.\n";

// --help and --version are options only before "--", as every option of the command is.
bool AsksFor(const std::vector<std::string>& args, std::string_view option, std::string_view shortOption) {
    for (const auto& arg : args) {
        if (arg == "--") return false;
        if (arg == option || arg == shortOption) return true;
    }
    return false;
}

// The command's usage line, once under each name the import answers to.
void PrintHelp(std::ostream& out) {
    std::string usage = quillpress::ImportSwordUsage();
    const std::string original = usage;
    if (size_t at = usage.find(CommandName); at != std::string::npos)
        usage.replace(at, CommandName.size(), ProgramName);
    out << usage << "\n";
    if (usage != original) out << "   or: " << original.substr(original.find(CommandName)) << "\n";
    out << Description;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (AsksFor(args, "--help", "-h")) {
        PrintHelp(std::cout);
        return quillpress::ImportSucceeded;
    }
    if (AsksFor(args, "--version", "--version")) {
        std::cout << ProgramName << " " << quillpress::ProgramVersionText << "\n";
        return quillpress::ImportSucceeded;
    }
    const int status = quillpress::RunImportSwordCommand(args, std::cout, std::cerr);
    std::cout.flush();
    return status;
}
