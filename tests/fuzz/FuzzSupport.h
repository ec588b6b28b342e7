#pragma once

// What the fuzz targets share: cutting one input into several texts, a scratch folder of the
// process for the readers that open files, and the check that turns a broken promise into a
// finding.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "errors/ErrorReport.h"
#include "support/RecordingUserInterface.h"

// A broken promise of the code under test: libFuzzer saves the input, the replay test fails.
#define FUZZ_CHECK(condition)                                                                    \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "%s:%d: broken promise: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                        \
        }                                                                                        \
    } while (0)

namespace quillpress::fuzz {

// Cuts the input into `count` texts at its first count - 1 NUL bytes; the last text keeps the
// rest, NUL bytes included. Texts the input does not reach are empty.
inline std::vector<std::string> SplitInput(const std::uint8_t* data, size_t size, size_t count) {
    std::vector<std::string> parts(count);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (size_t i = 0; i + 1 < count; ++i) {
        size_t nul = rest.find('\0');
        if (nul == std::string_view::npos) {
            parts[i] = std::string(rest);
            return parts;
        }
        parts[i] = std::string(rest.substr(0, nul));
        rest.remove_prefix(nul + 1);
    }
    parts[count - 1] = std::string(rest);
    return parts;
}

// A folder of this process under the temporary folder, made at the first call and removed at
// exit. Targets overwrite their files in it at every input. The path is never destroyed, so the
// removal at exit can still read it after the static objects are gone.
inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path* const folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillpress-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return new std::filesystem::path(pattern);
    }();
    static const bool removedAtExit = std::atexit([] {
                                          std::error_code ignored;
                                          std::filesystem::remove_all(*folder, ignored);
                                      }) == 0;
    (void)removedAtExit;
    return *folder;
}

// Writes `content` to `path`, making its folders; returns the path as text.
inline std::string WriteFile(const std::filesystem::path& path, std::string_view content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) std::abort();
    return path.string();
}

// A user who answers every box with its default and every input box with its proposal.
struct QuietUser {
    testing::RecordingUserInterface ui;
    ErrorReporter reporter{ui, ReportContext{"/opt/quillpress", "https://support.example/"}};
};

}  // namespace quillpress::fuzz
