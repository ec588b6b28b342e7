/*
 * Checks that the index files of a SWORD verse module point inside its data files, so that a
 * truncated module is refused with a message before its text is read. The driver name selects a
 * Layout, and one TestamentFiles object is then made for each testament to run the raw or the
 * compressed check. The checks compare only numbers from the index files with file sizes and block
 * sizes; no text is unpacked. Damage is thrown as a Failure that names the file.
 */
#include "import/ModuleData.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "errors/Failure.h"
#include "platform/TextCase.h"

namespace quillpress {
namespace {

struct Layout {
    // Decides which files are expected: a plain text file with a .vss index, or .bzz blocks with a
    // .bzs block index and a .bzv verse index.
    bool compressed;
    int sizeBytes;  // of a verse entry's size field: 2, or 4 for the "4" drivers
};

// Any other driver gives nothing, which callers take as "not checked" rather than as an error.
std::optional<Layout> LayoutOf(std::string_view driver) {
    if (EqualIgnoringAsciiCase(driver, "RawText")) return Layout{false, 2};
    if (EqualIgnoringAsciiCase(driver, "RawText4")) return Layout{false, 4};
    if (EqualIgnoringAsciiCase(driver, "zText")) return Layout{true, 2};
    if (EqualIgnoringAsciiCase(driver, "zText4")) return Layout{true, 4};
    return std::nullopt;
}

// A whole file, or nothing when there is none; index files are small (240 KB for the KJV's Old
// Testament).
std::optional<std::string> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Opens at the end, so the position is the size. A missing file counts as 0 bytes, which makes
// each index entry with a size point beyond its end.
std::uint64_t FileSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<std::uint64_t>(in.tellg()) : 0;
}

// SWORD's data files are little-endian.
std::uint64_t Field(const std::string& bytes, size_t at, int width) {
    std::uint64_t value = 0;
    // Starts at the highest byte: the bytes 02 01 give 1, then 1 * 256 + 2 = 258. The cast keeps
    // bytes from 0x80 up from turning negative. There is no bounds check, so callers must pass a
    // field that lies within the bytes.
    for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Both are 64 bits wide although the files store at most 32, so offset + size cannot wrap round in
// the comparisons.
struct Entry {
    std::uint64_t offset, size;
};

// Works on one testament, "ot" or "nt". File names are appended directly to both folder strings,
// so these must be empty or end in "/". Files are opened through m_folder, while messages show
// m_shown.
class TestamentFiles {
public:
    TestamentFiles(const std::string& folder, const std::string& shown, const std::string& testament)
        : m_folder(folder), m_shown(shown), m_testament(testament) {}

    Failure Damaged(const std::string& file, const std::string& what) const {
        return Failure(FailureNumber::InputPastEndOfFile, "its data file " + m_shown + file + " " + what);
    }

    // The entries of an index file of `width`-byte records, whose offset and size fields start
    // at `offsetAt` and `sizeAt`; none when the file is missing or empty.
    std::vector<Entry> Index(const std::string& suffix, size_t width, size_t offsetAt, size_t sizeAt,
                             int sizeBytes, long needed) const {
        const std::string file = m_testament + suffix;
        std::optional<std::string> bytes = FileBytes(m_folder + file);
        // Not an error: a module with only one testament has no index for the other.
        if (!bytes || bytes->empty()) return {};
        // Bytes left over after the last whole record are ignored: 100 bytes in records of 6 make
        // 16 entries. Reading by this count also keeps each Field call inside the bytes.
        const long count = static_cast<long>(bytes->size() / width);
        if (count < needed)
            throw Damaged(file, "holds " + std::to_string(count) + " entries, fewer than the " +
                                    std::to_string(needed) +
                                    " of the module's versification: it is cut short");
        std::vector<Entry> entries;
        entries.reserve(static_cast<size_t>(count));
        for (long i = 0; i < count; ++i) {
            const size_t at = static_cast<size_t>(i) * width;
            entries.push_back({Field(*bytes, at + offsetAt, 4), Field(*bytes, at + sizeAt, sizeBytes)});
        }
        return entries;
    }

    void CheckWithin(const std::vector<Entry>& entries, const std::string& indexFile, std::uint64_t end,
                     const std::string& dataFile) const {
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            // Size 0 marks a verse or block without text, whose offset does not matter. Ending
            // exactly at the end is allowed: offset 90 and size 10 fit into 100 bytes, size 11
            // does not.
            if (e.size == 0 || e.offset + e.size <= end) continue;
            throw Damaged(indexFile, "points beyond the end of " + m_shown + dataFile + " (entry " +
                                         std::to_string(i) + ": bytes " + std::to_string(e.offset) + " to " +
                                         std::to_string(e.offset + e.size) + " of " + std::to_string(end) +
                                         ")");
        }
    }

    void CheckRaw(const Layout& layout, long needed) const {
        // A raw record is a 4-byte offset followed by the size, 6 or 8 bytes in all.
        const auto entries = Index(".vss", 4 + layout.sizeBytes, 0, 4, layout.sizeBytes, needed);
        CheckWithin(entries, m_testament + ".vss", FileSize(m_folder + m_testament), m_testament);
    }

    void CheckCompressed(const Layout& layout, long needed) const {
        // A compressed verse record is a 4-byte block number, a 4-byte offset inside the unpacked
        // block and the size, 10 or 12 bytes in all.
        const auto verses = Index(".bzv", 8 + layout.sizeBytes, 4, 8, layout.sizeBytes, needed);
        if (verses.empty()) return;
        // A block entry: offset, size in the .bzz file, size unpacked.
        std::optional<std::string> blockBytes = FileBytes(m_folder + m_testament + ".bzs");
        std::vector<Entry> blocks;
        std::vector<std::uint64_t> unpacked;
        // Without a .bzs file the list stays empty, and the first verse with a size is then
        // reported below as pointing beyond the blocks.
        for (size_t at = 0; blockBytes && at + 12 <= blockBytes->size(); at += 12) {
            blocks.push_back({Field(*blockBytes, at, 4), Field(*blockBytes, at + 4, 4)});
            unpacked.push_back(Field(*blockBytes, at + 8, 4));
        }
        CheckWithin(blocks, m_testament + ".bzs", FileSize(m_folder + m_testament + ".bzz"),
                    m_testament + ".bzz");
        // The verse entries again, with their block numbers.
        const auto bytes = FileBytes(m_folder + m_testament + ".bzv");
        const size_t width = 8 + static_cast<size_t>(layout.sizeBytes);
        for (size_t i = 0; i < verses.size(); ++i) {
            if (verses[i].size == 0) continue;
            const std::uint64_t block = Field(*bytes, i * width, 4);
            // The block number is tested first, because it is the index into unpacked. The verse
            // must end within the unpacked size of its block, not within the .bzz file.
            if (block < blocks.size() && verses[i].offset + verses[i].size <= unpacked[block]) continue;
            throw Damaged(m_testament + ".bzv", "points beyond the blocks of " + m_shown + m_testament +
                                                    ".bzs (entry " + std::to_string(i) + ", block " +
                                                    std::to_string(block) + " of " +
                                                    std::to_string(blocks.size()) + ")");
        }
    }

private:
    std::string m_folder, m_shown, m_testament;
};

}  // namespace

void CheckVerseModuleData(const std::string& folder, const std::string& shownFolder, std::string_view driver,
                          const std::array<long, 2>& entriesNeeded) {
    const std::optional<Layout> layout = LayoutOf(driver);
    if (!layout) return;
    const std::string root = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    const std::string shown =
        shownFolder.empty() || shownFolder.back() == '/' ? shownFolder : shownFolder + "/";
    // Index 0 of entriesNeeded is for the Old Testament and index 1 for the New.
    for (int t = 0; t < 2; ++t) {
        TestamentFiles files(root, shown, t == 0 ? "ot" : "nt");
        if (layout->compressed)
            files.CheckCompressed(*layout, entriesNeeded[t]);
        else
            files.CheckRaw(*layout, entriesNeeded[t]);
    }
}

// Here the Old Testament is number 1, and any other number gives the New. An unknown driver gives
// an empty name.
std::string TextFileOf(std::string_view driver, int testament) {
    const std::optional<Layout> layout = LayoutOf(driver);
    if (!layout) return "";
    return std::string(testament == 1 ? "ot" : "nt") + (layout->compressed ? ".bzz" : "");
}

}  // namespace quillpress
