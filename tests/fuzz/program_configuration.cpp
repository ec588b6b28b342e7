// The program folder's quillpress.conf, which puts the maker's addresses into every page's
// credit line and META line and into the error report.

#include <string>

#include "fuzz/FuzzSupport.h"
#include "ui/ProgramConfiguration.h"

using namespace quillpress;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ProgramConfiguration configuration = ParseProgramConfiguration(text);
    for (const std::string* address :
         {&configuration.HomePageAddress, &configuration.ProductPageAddress, &configuration.SupportAddress}) {
        // An address is one line's value, without the blanks around it.
        FUZZ_CHECK(address->find('\n') == std::string::npos);
        FUZZ_CHECK(text.find(*address) != std::string::npos);
        if (!address->empty()) {
            FUZZ_CHECK(address->front() != ' ' && address->front() != '\t' && address->front() != '\r');
            FUZZ_CHECK(address->back() != ' ' && address->back() != '\t' && address->back() != '\r');
        }
    }
    return 0;
}
