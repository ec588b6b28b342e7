// The text-file reader on any file, in blocks of any size. The first byte of the input chooses
// the block size (below 128: 1 to 16 bytes, so that every line end meets a refill; else the
// program's own block size); the rest is the file. Inputs well beyond one block (the scripts
// allow 256 KiB) give lines longer than the buffer.

#include <string>
#include <string_view>
#include <vector>

#include "engine/BibleText.h"
#include "errors/Failure.h"
#include "fuzz/FuzzSupport.h"

using namespace quillpress;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t blockSize = data[0] < 128 ? 1 + data[0] % 16 : BibleTextFile::DefaultBlockSize;
    const std::string_view content(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string path = fuzz::WriteFile(fuzz::ScratchFolder() / "text.txt", content);

    BibleTextFile file(path, blockSize);
    std::string_view line;
    size_t at = 0;  // where the next line starts in the content
    while (file.ReadLine(line)) {
        // Every line is the content up to the next LF, less a CR just before it, and nothing else.
        FUZZ_CHECK(at < content.size());
        size_t end = content.find('\n', at);
        std::string_view want =
            content.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (!want.empty() && want.back() == '\r') want.remove_suffix(1);
        FUZZ_CHECK(line == want);
        at = end == std::string_view::npos ? content.size() : end + 1;
    }
    FUZZ_CHECK(at == content.size());
    FUZZ_CHECK(!file.ReadLine(line));
    return 0;
}
