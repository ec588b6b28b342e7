// Replays a fuzz target's corpus in the ordinary test run: every file under the corpus folder
// goes through the target once, so every finding that was fixed stays fixed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size);

TEST(CorpusReplay, EveryEntryRunsClean) {
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QUILLPRESS_FUZZ_CORPUS))
        if (entry.is_regular_file()) entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    ASSERT_FALSE(entries.empty()) << "no corpus under " << QUILLPRESS_FUZZ_CORPUS;
    for (const auto& path : entries) {
        SCOPED_TRACE(path.string());
        std::ifstream in(path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        const std::string input = content.str();
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()),
                  0);
    }
}
