// quillpress-import-sword: the import-sword command of quillpress-cli, in a program of its own
// so that only it loads SWORD (app/cli/ImportProgram.h).

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "import/ImportSwordCommand.h"
#include "ui/Application.h"

namespace {

// Answers --help and --version itself and hands any other argument list unchanged to
// RunImportSwordCommand, whose result becomes the exit status. Help is the command's own usage
// text with its name replaced by this program's, followed by the option descriptions kept here.
// Help is tested before version, so a call that gives both prints the help.
constexpr std::string_view ProgramName = "quillpress-import-sword";
constexpr std::string_view CommandName = "quillpress-cli import-sword";

const char* Description =
    "\n"
    "Imports SWORD Bible modules into a host installation in DIR, which Quillpress then\n"
    "compiles into a static web site. quillpress-cli import-sword runs this program with the\n"
    "same arguments.\n"
    "\n"
    "  MODULE             a SWORD module name (engKJV2006eb) or abbreviation (KJV)\n"
    "  --host DIR         the installation folder, both host folder and module folder\n"
    "  --from PATH        read the modules from a module package (.zip) or a SWORD library\n"
    "                     folder; without MODULE, every Bible module in it\n"
    "  --register         record DIR in the host's settings\n"
    "  --force            import into a folder that already holds files\n"
    "  --have-permission  import a module whose licence does not allow publishing\n"
    "  --red-letters      keep the words of Jesus that the module marks\n"
    "  --notes            keep the module's footnotes\n"
    "  --help             this text\n"
    "  --version          the program's version\n"
    "\n"
    "Exit status: 0 success; 1 the import failed; 2 a usage error.\n";

// --help and --version are options only before "--", as every option of the command is.
bool AsksFor(const std::vector<std::string>& args, std::string_view option, std::string_view shortOption) {
    // The scan does not know which options take a value: in "--from --help" the second word still
    // counts as a request for help. With "-- --help" it stops at the first word and returns false.
    for (const auto& arg : args) {
        if (arg == "--") return false;
        if (arg == option || arg == shortOption) return true;
    }
    return false;
}

// The command's usage under this program's own name.
void PrintHelp(std::ostream& out) {
    std::string usage = quillpress::ImportSwordUsage();
    // After a replacement the search resumes just past the new name. That name has 23 characters
    // where the old one had 27, so the step must use ProgramName's length; CommandName's would
    // skip 4 characters of unsearched text.
    for (size_t at = usage.find(CommandName); at != std::string::npos;
         at = usage.find(CommandName, at + ProgramName.size()))
        usage.replace(at, CommandName.size(), ProgramName);
    out << usage << "\n" << Description;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (AsksFor(args, "--help", "-h")) {
        PrintHelp(std::cout);
        return quillpress::ImportSucceeded;
    }
    // AsksFor compares two spellings; --version has no short form, so the same text is passed
    // twice.
    if (AsksFor(args, "--version", "--version")) {
        std::cout << ProgramName << " " << quillpress::ProgramVersionText << "\n";
        return quillpress::ImportSucceeded;
    }
    const int status = quillpress::RunImportSwordCommand(args, std::cout, std::cerr);
    std::cout.flush();
    return status;
}
