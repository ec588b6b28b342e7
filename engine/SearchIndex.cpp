#include "engine/SearchIndex.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/uvernum.h>
#include <zlib.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/ModernParts.h"
#include "engine/PageNames.h"
#include "engine/SearchScript.h"
#include "errors/Failure.h"
#include "platform/FileSystem.h"
#include "platform/TextPieces.h"
#include "platform/Version.h"

namespace quillpress {
namespace {

// A piece is closed once it holds this much: a query for a common word loads the texts of its
// first 50 verses, and those are found in about as many text pieces; a word piece is loaded for
// each word of a query.
constexpr std::size_t TextPieceBytes = 8192;  // of text, before it is compressed
constexpr std::size_t WordPieceBytes = 8192;

// Numbers are written as letters of a JavaScript string: 64 letters end a number, 27 more go
// before them, each worth 64, 64*27, ... times its value. The 91 letters are "#" to "~" without
// the backslash, so a string needs no escapes. Below 64 a number takes one letter, below 1728 two.
constexpr int EndingLetters = 64;
constexpr int LeadingLetters = 27;

char Letter(int digit) {
    const int code = '#' + digit;
    return static_cast<char>(code >= '\\' ? code + 1 : code);
}

void AppendNumber(std::string& out, std::uint64_t value) {
    const int ending = static_cast<int>(value % EndingLetters);
    std::uint64_t rest = value / EndingLetters;
    char leading[16];
    int count = 0;
    while (rest > 0) {
        leading[count++] = Letter(static_cast<int>(rest % LeadingLetters) + EndingLetters);
        rest /= LeadingLetters;
    }
    while (count > 0) out += leading[--count];
    out += Letter(ending);
}

// A text as a JavaScript string literal in double quotes.
void AppendString(std::string& out, std::string_view text) {
    out += '"';
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

// UTF-8 in the order of UTF-16 code units, as the script compares words: the characters from
// U+E000 to U+FFFF come after those beyond U+FFFF.
bool Utf16Less(const std::string& a, const std::string& b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        if (a[i] == b[i]) continue;
        auto key = [](unsigned char c) { return c == 0xEE || c == 0xEF ? c + 8 : c; };
        return key(static_cast<unsigned char>(a[i])) < key(static_cast<unsigned char>(b[i]));
    }
    return a.size() < b.size();
}

// The decimal number a verse field is when it is written as one ("16", not "016" or "16a").
long PlainNumber(std::string_view field) {
    if (field.empty() || field.size() > 6 || field[0] == '0') return -1;
    long value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// How many threads work on `count` things at once.
std::size_t WorkersFor(std::size_t count) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::max<std::size_t>(1, std::min<std::size_t>({count, cores, 8}));
}

// Calls `each(i, worker)` for every i below `count`, on `workers` threads at once (this one is
// worker 0).
// The first failure stops the others taking more and is thrown once all are done.
template <typename Each>
void ForEachOnWorkers(std::size_t count, std::size_t workers, Each&& each) {
    std::atomic<std::size_t> next{0};
    std::mutex failing;
    std::exception_ptr failure;
    auto work = [&](std::size_t worker) {
        try {
            for (std::size_t i = next++; i < count; i = next++) each(i, worker);
        } catch (...) {
            next = count;
            const std::lock_guard lock(failing);
            if (!failure) failure = std::current_exception();
        }
    };
    std::vector<std::thread> started;
    for (std::size_t t = 1; t < workers; ++t) started.emplace_back(work, t);
    work(0);
    for (std::thread& thread : started) thread.join();
    if (failure) std::rethrow_exception(failure);
}

// Calls `each(i)` for every i below `count`, on a few threads at once.
template <typename Each>
void ForEachOnThreads(std::size_t count, Each&& each) {
    ForEachOnWorkers(count, WorkersFor(count), [&](std::size_t i, std::size_t) { each(i); });
}

// The text compressed as a raw deflate stream (the browser's DecompressionStream("deflate-raw")
// reads it), written in base64 so that it can stand in a script's string. The fastest level:
// zlib's default makes the pieces a tenth smaller in twice the time, and every compile pays it.
std::string DeflatedBase64(std::string_view text) {
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Failure(FailureNumber::OutOfMemory);
    std::string packed(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    const int result = deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw Failure(FailureNumber::OutOfMemory);
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((packed.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < packed.size(); i += 3) {
        const std::size_t left = packed.size() - i;
        const std::uint32_t n =
            static_cast<std::uint32_t>(static_cast<unsigned char>(packed[i])) << 16 |
            (left > 1 ? static_cast<std::uint32_t>(static_cast<unsigned char>(packed[i + 1])) << 8 : 0) |
            (left > 2 ? static_cast<unsigned char>(packed[i + 2]) : 0);
        out += digits[n >> 18];
        out += digits[(n >> 12) & 63];
        out += left > 1 ? digits[(n >> 6) & 63] : '=';
        out += left > 2 ? digits[n & 63] : '=';
    }
    return out;
}

// A piece as it goes into its file: the script call around its content, a byte order mark before
// it, so the browser reads it as UTF-8 whatever the page around it or the server declares.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string PieceCall(const std::string& content) { return "QS(" + content + ");" + CRLF; }

std::string PieceFile(const std::string& content) { return std::string(ByteOrderMark) + PieceCall(content); }

// --- The record -------------------------------------------------------------------------------
// XXH3: a change to what the index is built from, or to a piece on the disk, gives another digest
// but for a chance far below any the disk itself has of losing a byte unseen.

// What else decides the pieces' bytes. IndexFormat changes whenever what a piece holds or how the
// pieces are cut changes otherwise than through the constants named here.
constexpr std::string_view IndexFormat = "2";

std::string BuildWay() {
    return "index " + std::string(IndexFormat) + ", pieces " + std::to_string(TextPieceBytes) + " " +
           std::to_string(WordPieceBytes) + ", ICU " U_ICU_VERSION ", zlib " ZLIB_VERSION ", Quillpress " +
           std::string(ProgramVersionText);
}

class Digester {
public:
    Digester() : m_state(XXH3_createState(), XXH3_freeState) {
        if (!m_state) throw Failure(FailureNumber::OutOfMemory);
        XXH3_128bits_reset(m_state.get());
    }
    void Add(std::string_view bytes) { XXH3_128bits_update(m_state.get(), bytes.data(), bytes.size()); }
    void AddNumber(std::uint64_t number) {
        unsigned char bytes[8];
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(number >> (8 * i));
        XXH3_128bits_update(m_state.get(), bytes, sizeof bytes);
    }
    // With its length first, so that no two runs of texts give the same bytes.
    void AddText(std::string_view text) {
        AddNumber(text.size());
        Add(text);
    }
    void AddDigest(const SearchDigest& digest) {
        AddNumber(digest.low);
        AddNumber(digest.high);
    }
    SearchDigest Result() const {
        const XXH128_hash_t hash = XXH3_128bits_digest(m_state.get());
        return {hash.low64, hash.high64};
    }

private:
    std::unique_ptr<XXH3_state_t, XXH_errorcode (*)(XXH3_state_t*)> m_state;
};

SearchDigest DigestOf(std::string_view bytes) {
    const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
    return {hash.low64, hash.high64};
}

std::string Hex(std::uint64_t value, int digits) {
    static const char hex[] = "0123456789abcdef";
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = hex[value & 15];
    return out;
}

std::string Hex(const SearchDigest& digest) { return Hex(digest.high, 16) + Hex(digest.low, 16); }

std::string WayHex() {
    const std::string way = BuildWay();
    return Hex(XXH3_64bits(way.data(), way.size()), 16);
}

// What the index was built from (the chapters in order, the character set their texts are read
// in when they are not UTF-8, and the way), as the record has it.
SearchDigest InputsDigest(const std::vector<SearchChapter>& chapters, std::string_view charset) {
    Digester digester;
    digester.AddText(BuildWay());
    digester.AddText(charset);
    digester.AddNumber(chapters.size());
    for (const SearchChapter& chapter : chapters) digester.AddDigest(chapter.digest);
    return digester.Result();
}

// The first line of "index.js", after its byte order mark: "// Quillpress search index", the way
// the index was built, the digest of what it was built from, the digest of the pieces' bytes (the
// rest of index.js included), and how many word and text pieces there are.
constexpr std::string_view RecordOpening = "// Quillpress search index ";

struct IndexRecord {
    std::string way, inputs, pieces;
    std::size_t wordPieces = 0, textPieces = 0;
    std::string_view body;  // what follows the record in the file
};

std::string RecordLine(const IndexRecord& record) {
    return std::string(RecordOpening) + record.way + " " + record.inputs + " " + record.pieces + " " +
           std::to_string(record.wordPieces) + " " + std::to_string(record.textPieces) + CRLF;
}

std::optional<std::size_t> Count(std::string_view text) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return static_cast<std::size_t>(std::stoul(std::string(text)));
}

// The record of "index.js" as read, its body a view of `file`; none when the file has none.
std::optional<IndexRecord> ParseRecord(std::string_view file) {
    if (file.substr(0, ByteOrderMark.size()) != ByteOrderMark) return std::nullopt;
    file.remove_prefix(ByteOrderMark.size());
    if (file.substr(0, RecordOpening.size()) != RecordOpening) return std::nullopt;
    const std::size_t end = file.find(CRLF);
    if (end == std::string_view::npos) return std::nullopt;
    std::vector<std::string_view> fields;
    for (std::string_view line = file.substr(RecordOpening.size(), end - RecordOpening.size());;) {
        const std::size_t blank = line.find(' ');
        fields.push_back(line.substr(0, blank));
        if (blank == std::string_view::npos) break;
        line.remove_prefix(blank + 1);
    }
    if (fields.size() != 5) return std::nullopt;
    const auto wordPieces = Count(fields[3]), textPieces = Count(fields[4]);
    if (!wordPieces || !textPieces) return std::nullopt;
    return IndexRecord{std::string(fields[0]),
                       std::string(fields[1]),
                       std::string(fields[2]),
                       *wordPieces,
                       *textPieces,
                       file.substr(end + CRLF.size())};
}

// The pieces' names in the order their digests are taken: each word piece with its places, then
// the text pieces.
std::vector<std::string> PieceNames(std::size_t wordPieces, std::size_t textPieces) {
    std::vector<std::string> names;
    names.reserve(wordPieces * 2 + textPieces);
    for (std::size_t i = 0; i < wordPieces; ++i) {
        names.push_back("w" + std::to_string(i) + ".js");
        names.push_back("p" + std::to_string(i) + ".js");
    }
    for (std::size_t i = 0; i < textPieces; ++i) names.push_back("t" + std::to_string(i) + ".js");
    return names;
}

struct PieceSeen {
    std::size_t size = 0;
    SearchDigest digest;
};

PieceSeen Seen(std::string_view bytes) { return {bytes.size(), DigestOf(bytes)}; }

SearchDigest PiecesDigest(const std::vector<std::string>& names, const std::vector<PieceSeen>& pieces,
                          std::string_view indexBody) {
    Digester digester;
    for (std::size_t i = 0; i < names.size(); ++i) {
        digester.AddText(names[i]);
        digester.AddNumber(pieces[i].size);
        digester.AddDigest(pieces[i].digest);
    }
    digester.AddText("index.js");
    digester.AddNumber(indexBody.size());
    digester.AddDigest(DigestOf(indexBody));
    return digester.Result();
}

// The bytes of the regular file `name` in the folder open as `folder`, opened as OpenOwnFile does;
// false when it cannot be read so.
bool ReadOwnFile(int folder, const std::string& name, std::string& out) {
    const int fd = OpenOwnFile(folder, name);
    if (fd < 0) return false;
    struct stat status {};
    int errnoValue = 0;
    const bool read = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ReadToEnd(fd, out, errnoValue);
    ::close(fd);
    return read;
}

// The folder "search/" open for reading, never through a link; -1 when it cannot be.
int OpenSearchFolder(const std::string& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// What the pieces of the record are, read from `folder`, when every one of them is a file that
// holds what the record says; none when any is missing, not a file, or holds other bytes.
std::optional<std::vector<PieceSeen>> RecordedPieces(int folder, const IndexRecord& record,
                                                     const std::vector<std::string>& names) {
    std::vector<PieceSeen> seen(names.size());
    std::atomic<bool> missing{false};
    ForEachOnThreads(names.size(), [&](std::size_t i) {
        std::string bytes;
        if (missing.load(std::memory_order_relaxed) || !ReadOwnFile(folder, names[i], bytes)) {
            missing = true;
            return;
        }
        seen[i] = {bytes.size(), DigestOf(bytes)};
    });
    if (missing || Hex(PiecesDigest(names, seen, record.body)) != record.pieces) return std::nullopt;
    return seen;
}

// The name of a piece: "w", "p" or "t", a number, ".js".
bool IsPieceName(std::string_view name) {
    if (name.size() < 5 || name.find_first_of("wpt") != 0 || name.substr(name.size() - 3) != ".js")
        return false;
    const std::string_view number = name.substr(1, name.size() - 4);
    return number.find_first_not_of("0123456789") == std::string_view::npos;
}

// The names in `folder` (never through a link) that `wanted` takes.
template <typename Wanted>
std::vector<std::string> NamesIn(const std::string& folder, Wanted&& wanted) {
    std::vector<std::string> names;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0) ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir))
        if (wanted(std::string_view(entry->d_name))) names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

struct WordEntry {
    std::string word;
    std::string verses;  // each verse as the distance from the one before, less one
    std::string places;  // each verse's word positions as gaps times 2, plus 1 at the last
};

class IndexWriter {
public:
    IndexWriter(const CompileOptions& options, OutputFiles& files)
        : m_files(files), m_folder(options.OutputFolder + std::string(SearchFolderName) + "/") {}

    const std::string& folder() const { return m_folder; }

    // The file `name` with `content`, written by Flush.
    void Put(std::string name, std::string content) {
        m_written.insert(name);
        m_pending.push_back({std::move(name), std::move(content)});
    }
    std::vector<std::pair<std::string, std::string>>& pending() { return m_pending; }

    // Writes every file put: made here, written on threads of their own (making a file's inode
    // is most of what a small file costs), then put in place here one after the other, as
    // OutputFiles allows. The first failure is thrown once all threads are done.
    void Flush() {
        for (std::size_t from = 0; from < m_pending.size(); from += FilesOpenAtOnce)
            Flush(from, std::min(m_pending.size(), from + FilesOpenAtOnce));
        m_pending.clear();
    }

    // The pieces of an earlier compile that this one did not write again.
    void RemoveLeftovers() {
        for (const auto& name : NamesIn(m_folder, IsPieceName))
            if (!m_written.count(name)) m_files.Remove(m_folder, name);
    }

    // Where "index.js" records that the index was built from `inputs` the way this compile builds
    // it, and every piece is read and found to hold what the record says: the pieces count as
    // written, and nothing needs to be. False when anything differs.
    bool KeepRecorded(const SearchDigest& inputs) {
        const int fd = OpenSearchFolder(m_folder);
        if (fd < 0) return false;
        std::string index;
        std::optional<IndexRecord> record;
        std::optional<std::vector<PieceSeen>> pieces;
        std::vector<std::string> names;
        try {
            if (ReadOwnFile(fd, "index.js", index)) record = ParseRecord(index);
            if (record && record->way == WayHex() && record->inputs == Hex(inputs)) {
                names = PieceNames(record->wordPieces, record->textPieces);
                pieces = RecordedPieces(fd, *record, names);
            }
        } catch (...) {
            ::close(fd);
            throw;
        }
        ::close(fd);
        if (!pieces) return false;
        m_sizes = {names.size() + 1, index.size()};
        for (std::size_t i = 0; i < names.size(); ++i) {
            m_written.insert(names[i]);
            m_sizes.bytes += (*pieces)[i].size;
        }
        return true;
    }

    SearchIndexSizes sizes() const { return m_sizes; }

    // Counts what `other`, a writer of the same folder, wrote as written by this one.
    void Adopt(const IndexWriter& other) {
        m_written.insert(other.m_written.begin(), other.m_written.end());
        m_sizes.files += other.m_sizes.files;
        m_sizes.bytes += other.m_sizes.bytes;
    }

private:
    // A few files at a time: a file is open from its making to its putting in place, and a process
    // whose threads hold more descriptors than its table has room for waits for the table to grow,
    // which waits for every processor (RCU): 10 to 30 ms at each of 256 and 512 files, measured.
    static constexpr std::size_t FilesOpenAtOnce = 32;

    void Flush(std::size_t from, std::size_t to) {
        std::vector<std::unique_ptr<OutputFile>> made;
        made.reserve(to - from);
        for (std::size_t i = from; i < to; ++i) made.push_back(m_files.Create(m_folder, m_pending[i].first));
        std::vector<std::exception_ptr> failures(made.size());
        ForEachOnThreads(made.size(), [&](std::size_t i) {
            try {
                made[i]->Write(m_pending[from + i].second);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        });
        for (std::size_t i = 0; i < made.size(); ++i) {
            if (failures[i]) std::rethrow_exception(failures[i]);
            made[i]->PutInPlace();
            ++m_sizes.files;
            m_sizes.bytes += m_pending[from + i].second.size();
        }
    }

    OutputFiles& m_files;
    std::string m_folder;
    std::unordered_set<std::string> m_written;
    std::vector<std::pair<std::string, std::string>> m_pending;
    SearchIndexSizes m_sizes;
};

// The folder "search/" beside the pages: made when missing, refused when the name holds anything
// else (a link that could lead the pieces out of the output folder, say).
void MakeSearchFolder(const std::string& folder) {
    const std::string path = folder.substr(0, folder.size() - 1);
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) {
        if (!S_ISDIR(status.st_mode)) throw Failure(FailureNumber::PathFileAccessError);
        return;
    }
    if (errno != ENOENT) throw FailureFromErrno(errno);
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) throw FailureFromErrno(errno);
}

// Every word's places in the compile (verse times 65536 plus position), gathered word by word in
// the chapters' order (a counting sort), then written as the pieces write them.
std::vector<WordEntry> MergeWords(const std::vector<SearchChapter>& chapters, const WordTable& table) {
    const std::vector<std::string>& words = table.Words();
    std::vector<std::size_t> starts(words.size() + 1, 0);
    for (const SearchChapter& chapter : chapters)
        for (const SearchChapter::Word& word : chapter.words)
            ++starts[table.Number(chapter.vocabulary, word.word) + 1];
    for (std::size_t w = 1; w < starts.size(); ++w) starts[w] += starts[w - 1];
    std::vector<std::uint64_t> places(starts.back());
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    std::uint64_t firstVerse = 0;
    for (const SearchChapter& chapter : chapters) {
        for (const SearchChapter::Word& word : chapter.words)
            places[next[table.Number(chapter.vocabulary, word.word)]++] = (firstVerse << 16) + word.place;
        firstVerse += chapter.verses.size();
    }
    // Each word's strings are its own: the words are written on threads, in runs of 256.
    std::vector<WordEntry> entries(words.size());
    constexpr std::size_t wordsPerRun = 256;
    auto encode = [&](std::size_t w) {
        WordEntry& entry = entries[w];
        entry.word = words[w];
        std::int64_t lastVerse = -1;
        std::uint64_t lastPosition = 0;
        for (std::size_t p = starts[w]; p < starts[w + 1]; ++p) {
            const std::uint64_t verse = places[p] >> 16, position = places[p] & 0xFFFF;
            if (static_cast<std::int64_t>(verse) != lastVerse) {
                AppendNumber(entry.verses, verse - static_cast<std::uint64_t>(lastVerse) - 1);
                lastVerse = static_cast<std::int64_t>(verse);
                lastPosition = 0;
            }
            const bool last = p + 1 == starts[w + 1] || (places[p + 1] >> 16) != verse;
            AppendNumber(entry.places, (position - lastPosition) * 2 + (last ? 1 : 0));
            lastPosition = position;
        }
    };
    ForEachOnThreads((words.size() + wordsPerRun - 1) / wordsPerRun, [&](std::size_t run) {
        for (std::size_t w = run * wordsPerRun; w < std::min(words.size(), (run + 1) * wordsPerRun); ++w)
            encode(w);
    });
    std::sort(entries.begin(), entries.end(),
              [](const WordEntry& a, const WordEntry& b) { return Utf16Less(a.word, b.word); });
    return entries;
}

// The word pieces and their places; the first word of each piece, in order, into `firsts`.
void WriteWordPieces(IndexWriter& writer, const std::vector<WordEntry>& entries, std::string& firsts) {
    std::string words, places;
    int piece = 0;
    auto close = [&] {
        if (words.empty()) return;
        writer.Put("w" + std::to_string(piece) + ".js", PieceFile("{" + words + "}"));
        writer.Put("p" + std::to_string(piece) + ".js", PieceFile("{" + places + "}"));
        words.clear();
        places.clear();
        ++piece;
    };
    for (const WordEntry& entry : entries) {
        if (words.empty()) {
            if (!firsts.empty()) firsts += ',';
            AppendString(firsts, entry.word);
        } else {
            words += ',';
            places += ',';
        }
        AppendString(words, entry.word);
        words += ':';
        AppendString(words, entry.verses);
        AppendString(places, entry.word);
        places += ':';
        AppendString(places, entry.places);
        if (words.size() >= WordPieceBytes) close();
    }
    close();
}

// One chapter's run of verses in a text piece: [reference, address, first verse number, count]
// when its fields are the numbers from that one on, else [reference, address, [[field, anchor]...]].
void AppendChapterRun(std::string& out, const SearchChapter& chapter, std::size_t from, std::size_t to) {
    out += '[';
    AppendString(out, chapter.reference);
    out += ',';
    AppendString(out, chapter.address);
    out += ',';
    const long start = PlainNumber(chapter.verses[from]);
    bool numbered = start >= 0;
    for (std::size_t v = from; numbered && v < to; ++v)
        numbered = PlainNumber(chapter.verses[v]) == start + static_cast<long>(v - from);
    if (numbered) {
        out += std::to_string(start) + "," + std::to_string(to - from);
    } else {
        out += '[';
        for (std::size_t v = from; v < to; ++v) {
            if (v > from) out += ',';
            out += '[';
            AppendString(out, chapter.verses[v]);
            out += ',';
            AppendString(out, VerseAnchorId(chapter.verses[v]));
            out += ']';
        }
        out += ']';
    }
    out += ']';
}

// A text piece: its first verse and the runs of chapters' verses it holds.
struct TextPiece {
    std::size_t firstVerse = 0;
    struct Run {
        const SearchChapter* chapter;
        std::size_t from, to;
    };
    std::vector<Run> runs;
};

// Where the text pieces begin and end: a piece is closed once it holds TextPieceBytes of text.
std::vector<TextPiece> CutTextPieces(const std::vector<SearchChapter>& chapters) {
    std::vector<TextPiece> pieces;
    std::optional<TextPiece> piece;
    std::size_t verse = 0, textBytes = 0;
    for (const SearchChapter& chapter : chapters) {
        std::size_t from = 0;
        for (std::size_t v = 0; v < chapter.texts.size(); ++v) {
            if (!piece) piece = TextPiece{verse, {}};
            textBytes += chapter.texts[v].size();
            ++verse;
            if (textBytes < TextPieceBytes && v + 1 < chapter.texts.size()) continue;
            piece->runs.push_back({&chapter, from, v + 1});
            from = v + 1;
            if (textBytes >= TextPieceBytes) {
                pieces.push_back(std::move(*piece));
                piece.reset();
                textBytes = 0;
            }
        }
    }
    if (piece) pieces.push_back(std::move(*piece));
    return pieces;
}

// A text piece's file: its first verse, its runs and their texts (a JSON array, deflated).
std::string TextPieceFile(const TextPiece& piece) {
    std::string runs, texts = "[";
    for (const TextPiece::Run& run : piece.runs) {
        if (!runs.empty()) runs += ',';
        AppendChapterRun(runs, *run.chapter, run.from, run.to);
        for (std::size_t v = run.from; v < run.to; ++v) {
            if (texts.size() > 1) texts += ',';
            AppendString(texts, run.chapter->texts[v]);
        }
    }
    texts += ']';
    return PieceFile("{s:" + std::to_string(piece.firstVerse) + ",c:[" + runs + "],z:\"" +
                     DeflatedBase64(texts) + "\"}");
}

// The text pieces, made on threads of their own, as TextPieceFile writes them; the first verse of
// each, in order, into `firsts`.
std::vector<std::string> MakeTextPieces(const std::vector<SearchChapter>& chapters, std::string& firsts) {
    const std::vector<TextPiece> pieces = CutTextPieces(chapters);
    std::vector<std::string> files(pieces.size());
    ForEachOnThreads(pieces.size(), [&](std::size_t i) { files[i] = TextPieceFile(pieces[i]); });
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) firsts += ',';
        firsts += std::to_string(pieces[i].firstVerse);
    }
    return files;
}

// Calls `work` on a thread of its own and `beside` on this one, then waits for `work`; a failure of
// either is thrown once both are done. Where no thread can be started, `work` runs after `beside`.
template <typename Work, typename Beside>
void BesideEachOther(Work&& work, Beside&& beside) {
    std::exception_ptr failure;
    std::optional<std::thread> thread;
    try {
        thread.emplace([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
    }
    try {
        beside();
    } catch (...) {
        if (thread) thread->join();
        throw;
    }
    if (!thread) return work();
    thread->join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace

std::string VerseAnchorId(std::string_view verseField) {
    std::string id = "v" + std::string(verseField);
    for (char& c : id)
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') c = '_';
    return id;
}

SearchChapter MakeSearchChapter(PageCharset& charset, std::string reference, std::string address,
                                const PageVerses& verses, bool texts) {
    SearchChapter chapter;
    chapter.reference = std::move(reference);
    charset.Match(chapter.reference);
    chapter.address = std::move(address);
    chapter.verses.reserve(verses.verses.size());
    (texts ? chapter.texts : chapter.htmls).reserve(verses.verses.size());
    Digester digester;
    digester.AddText(chapter.reference);
    digester.AddText(chapter.address);
    verses.ForEach([&](int, std::string_view, std::string_view field, std::string_view html) {
        chapter.verses.emplace_back(field);
        digester.AddText(field);
        digester.AddText(html);
        if (!texts) {
            chapter.htmls.emplace_back(html);
            return;
        }
        std::string text(html);
        charset.Match(text);
        chapter.texts.push_back(VisibleVerseText(text));
    });
    chapter.digest = digester.Result();
    return chapter;
}

void MakeSearchTexts(PageCharset& charset, SearchChapter& chapter) {
    chapter.texts.clear();
    chapter.texts.reserve(chapter.htmls.size());
    for (std::string& html : chapter.htmls) {
        charset.Match(html);
        chapter.texts.push_back(VisibleVerseText(html));
    }
    chapter.htmls.clear();
}

void SplitSearchWords(WordSplitter& splitter, SearchChapter& chapter) {
    std::vector<std::uint32_t> words;
    chapter.words.clear();
    std::size_t textBytes = 0;
    for (const std::string& text : chapter.texts) textBytes += text.size();
    chapter.words.reserve(textBytes / 4);  // English has a word in about every six bytes
    for (std::uint32_t number = 0; number < chapter.texts.size(); ++number) {
        splitter.Split(chapter.texts[number], words);
        for (std::size_t position = 0; position < words.size() && position < 0x10000; ++position)
            chapter.words.push_back({words[position], (number << 16) + static_cast<std::uint32_t>(position)});
    }
    chapter.vocabulary = splitter.vocabulary();
    chapter.split = true;
}

void SearchIndex::ReadRecord(const CompileOptions& options) {
    m_recordFound = false;
    const int fd = OpenSearchFolder(options.OutputFolder + std::string(SearchFolderName));
    if (fd < 0) return;
    std::string index;
    const bool read = ReadOwnFile(fd, "index.js", index);
    ::close(fd);
    if (!read) return;
    const std::optional<IndexRecord> record = ParseRecord(index);
    m_recordFound = record && record->way == WayHex();
}

void SearchIndex::Add(SearchChapter chapter) { m_chapters.push_back(std::move(chapter)); }

// The texts and words of the chapters the page threads left without, on threads of their own.
void SearchIndex::SplitWordsLeft(const CompileOptions& options) {
    std::vector<SearchChapter*> left;
    for (SearchChapter& chapter : m_chapters)
        if (!chapter.split) left.push_back(&chapter);
    if (left.empty()) return;
    // Made here, before the threads: ICU makes what splitting needs at first use.
    const std::size_t workers = WorkersFor(left.size());
    std::vector<std::unique_ptr<WordSplitter>> splitters;
    std::vector<PageCharset> charsets;
    for (std::size_t w = 0; w < workers; ++w) {
        splitters.push_back(std::make_unique<WordSplitter>(m_words));
        charsets.emplace_back(options.PageCharset, true);
    }
    ForEachOnWorkers(left.size(), workers, [&](std::size_t i, std::size_t worker) {
        if (left[i]->texts.size() < left[i]->verses.size()) MakeSearchTexts(charsets[worker], *left[i]);
        SplitSearchWords(*splitters[worker], *left[i]);
    });
}

SearchIndexSizes SearchIndex::Write(const CompileOptions& options, OutputFiles& files) {
    IndexWriter writer(options, files);
    MakeSearchFolder(writer.folder());
    const SearchDigest inputs = InputsDigest(m_chapters, options.PageCharset);
    if (writer.KeepRecorded(inputs)) {
        writer.RemoveLeftovers();
        return writer.sizes();
    }
    SplitWordsLeft(options);
    std::size_t verses = 0;
    for (const SearchChapter& chapter : m_chapters) verses += chapter.verses.size();
    std::string wordFirsts, textFirsts;
    // The texts do not wait for the words: they are made and written on a thread of their own
    // while this one gathers the words. Only that thread uses `files` meanwhile.
    IndexWriter textWriter(options, files);
    std::vector<PieceSeen> textsSeen;
    BesideEachOther(
        [&] {
            std::vector<std::string> texts = MakeTextPieces(m_chapters, textFirsts);
            textsSeen.resize(texts.size());
            ForEachOnThreads(texts.size(), [&](std::size_t i) { textsSeen[i] = Seen(texts[i]); });
            for (std::size_t i = 0; i < texts.size(); ++i)
                textWriter.Put("t" + std::to_string(i) + ".js", std::move(texts[i]));
            textWriter.Flush();
        },
        [&] {
            m_words.Merge();
            WriteWordPieces(writer, MergeWords(m_chapters, m_words), wordFirsts);
        });
    auto& pending = writer.pending();
    const std::size_t wordFiles = pending.size();
    std::vector<PieceSeen> seen(wordFiles);
    ForEachOnThreads(wordFiles, [&](std::size_t i) { seen[i] = Seen(pending[i].second); });
    seen.insert(seen.end(), textsSeen.begin(), textsSeen.end());
    writer.Adopt(textWriter);
    const std::vector<std::string> names = PieceNames(wordFiles / 2, textsSeen.size());
    const std::string body =
        PieceCall("{n:" + std::to_string(verses) + ",w:[" + wordFirsts + "],t:[" + textFirsts + "]}");
    IndexRecord record{WayHex(),      Hex(inputs),      Hex(PiecesDigest(names, seen, body)),
                       wordFiles / 2, textsSeen.size(), {}};
    writer.Put("index.js", std::string(ByteOrderMark) + RecordLine(record) + body);
    writer.Flush();
    writer.RemoveLeftovers();
    return writer.sizes();
}

std::string_view SearchScript() { return SearchScriptText; }

namespace {

// The words the script shows, in the page's language.
std::string SearchWordsJson(const PageWords& words) {
    std::string json = "{";
    const std::pair<const char*, const char*> keys[] = {{"one", "search-one"},
                                                        {"many", "search-many"},
                                                        {"more", "search-more"},
                                                        {"searching", "search-busy"},
                                                        {"failed", "search-failed"}};
    for (const auto& [name, key] : keys) {
        if (json.size() > 1) json += ',';
        json += std::string("\"") + name + "\":";
        AppendString(json, words.Word(key));
    }
    return json + "}";
}

// JSON inside a script element: "</" is written "<\/" so it cannot end the element.
std::string InScriptElement(std::string json) {
    for (size_t at = json.find("</"); at != std::string::npos; at = json.find("</", at + 3))
        json.insert(at + 1, "\\");
    return json;
}

std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace

void RemoveSearch(const CompileOptions& o, OutputFiles& files) {
    const int fd = ::open(o.OutputFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    std::string page;
    const bool pageIsOurs =
        ReadOwnFile(fd, std::string(SearchPageName), page) &&
        page.find("<script type=\"application/json\" id=\"search-sources\">") != std::string::npos;
    ::close(fd);
    if (pageIsOurs) files.Remove(o.OutputFolder, std::string(SearchPageName));
    const std::string folder = o.OutputFolder + std::string(SearchFolderName);
    // Only a search this program wrote, an index whose "index.js" opens with its record or a
    // library's top folder holding this program's script: a search/ folder of the user's own may
    // hold files of the same names.
    const int searchFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (searchFd < 0) return;
    std::string index;
    std::string script;
    const bool folderIsOurs =
        (ReadOwnFile(searchFd, "index.js", index) && ParseRecord(index)) ||
        (ReadOwnFile(searchFd, "search.js", script) && script == WithCrLf(SearchScript()));
    ::close(searchFd);
    if (!folderIsOurs) return;
    const auto names = NamesIn(folder, [](std::string_view name) {
        return name == "index.js" || name == "search.js" || IsPieceName(name) || IsTemporaryFileName(name);
    });
    if (names.empty()) return;
    for (const auto& name : names) files.Remove(folder + "/", name);
    files.RemoveEmptyFolder(o.OutputFolder, std::string(SearchFolderName));
}

std::string SearchBox(const CompileOptions& o) {
    const std::string search = EscapeHtml(o.Words.Word("search"));
    return "<form class=\"goto\" role=\"search\" action=\"" + std::string(SearchPageName) +
           "\" accept-charset=\"utf-8\">" + CRLF + "<label for=\"q\">" + search + "</label>" + CRLF +
           "<input id=\"q\" type=\"search\" name=\"q\" autocomplete=\"off\">" + CRLF +
           "<button type=\"submit\">" + search + "</button>" + CRLF + "</form>" + CRLF;
}

void WriteSearchPage(const CompileOptions& o, OutputFiles& files, const std::vector<SearchSource>& sources) {
    const std::string folder = o.OutputFolder + std::string(SearchFolderName) + "/";
    MakeSearchFolder(folder);
    files.Create(folder, "search.js")->Commit(WithCrLf(SearchScript()));

    ModernHead head;
    head.title = o.Words.Word("search") + " - " + o.BibleName;
    head.generator = "5.0";
    if (IsAbsoluteWebAddress(o.RootAddress))
        head.canonical = AddressInSite(o.RootAddress, std::string(SearchPageName));
    std::string list = "[";
    for (const SearchSource& source : sources) {
        if (list.size() > 1) list += ',';
        list += "{\"name\":";
        AppendString(list, source.name);
        list += ",\"folder\":";
        AppendString(list, source.folder);
        list += "}";
    }
    list += "]";
    std::string page = ModernPageOpening(o, head) + "<nav class=\"pager\"><a href=\"" +
                       EscapeHtml(o.RootAddress) + "\">" + EscapeHtml(o.BibleName) + "</a></nav>" + CRLF +
                       "<main id=\"" + std::string(ModernTextId) + "\">" + CRLF + "<h1>" +
                       EscapeHtml(o.Words.Word("search")) + "</h1>" + CRLF + SearchBox(o) +
                       "<p id=\"search-status\" role=\"status\"></p>" + CRLF +
                       "<div id=\"search-results\"></div>" + CRLF + "</main>" + CRLF +
                       "<script type=\"application/json\" id=\"search-sources\">" + InScriptElement(list) +
                       "</script>" + CRLF + "<script type=\"application/json\" id=\"search-words\">" +
                       InScriptElement(SearchWordsJson(o.Words)) + "</script>" + CRLF + "<script src=\"" +
                       std::string(SearchFolderName) + "/search.js\"></script>" + CRLF + ModernPageClosing(o);
    PageCharset(o.PageCharset, true).Match(page);
    files.Create(o.OutputFolder, std::string(SearchPageName))->Commit(page);
}

}  // namespace quillpress
