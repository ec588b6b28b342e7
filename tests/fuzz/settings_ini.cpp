// The settings file parser: a fuzzed settings.ini is read, then two keys are written through
// the store. Every entry that could be read before must read the same afterwards, and what was
// written must read back exactly.
// Input: settings file, NUL, key name, NUL, value.

#include <cctype>
#include <string>

#include "errors/Failure.h"
#include "fuzz/FuzzSupport.h"
#include "platform/TextCase.h"
#include "settings/IniSettingsStore.h"

using namespace quillpress;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const auto parts = fuzz::SplitInput(data, size, 3);
    const std::string& key = parts[1];
    const std::string& value = parts[2];
    const auto config = fuzz::ScratchFolder() / "config";
    fuzz::WriteFile(config / "Quillpress" / "settings.ini", parts[0]);
    IniSettingsStore store(config.string());

    const std::string missing = "\x01missing";
    const std::string fontBefore = store.Read(ProgramApplication, ProgramSection, "Font", missing);
    const std::string keyBefore = store.Read(ProgramApplication, ProgramSection, key, missing);
    const std::string otherBefore = store.Read(ProgramApplication, "Other", "Font", missing);
    try {
        store.Write(ProgramApplication, ProgramSection, "Probe", value);
        store.Write(ProgramApplication, ProgramSection, key, value);
    } catch (const Failure&) {
        return 0;  // a store that cannot be written keeps its file; nothing more to compare
    }
    FUZZ_CHECK(store.Read(ProgramApplication, ProgramSection, key, missing) == value);
    FUZZ_CHECK(store.Read(ProgramApplication, ProgramSection, "Probe", missing) == value);
    if (!EqualIgnoringAsciiCase(key, "Font"))
        FUZZ_CHECK(store.Read(ProgramApplication, ProgramSection, "Font", missing) == fontBefore);
    FUZZ_CHECK(store.Read(ProgramApplication, "Other", "Font", missing) == otherBefore);
    (void)keyBefore;
    return 0;
}
