// quillpress-import-sword: the import-sword command of quillpress-cli, in a program of its own
// so that only it loads SWORD (app/cli/ImportProgram.h).

#include <iostream>
#include <string>
#include <vector>

#include "import/ImportSwordCommand.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = quillpress::RunImportSwordCommand(args, std::cout, std::cerr);
    std::cout.flush();
    return status;
}
