#include "library/ChapterIndex.h"

#include <array>
#include <optional>

#include "errors/Failure.h"
#include "library/FieldReader.h"
#include "platform/FileSystem.h"

namespace quillpress {
namespace {

constexpr int kFieldsPerRecord = static_cast<int>(std::tuple_size_v<ChapterIndexRecord>);
constexpr int kLastBookPosition = BookTableSize - 1;

using IndexRecord = ChapterIndexRecord;

// Fields are read one by one into `record`, so after a failure it holds what was read last.
void ReadRecord(FieldReader& reader, IndexRecord& record) {
    // A record cut short leaves its first fields new and the rest from the record before.
    for (auto& field : record) field = reader.ReadField();
}

// The records of an index file one after the other: the ones a cache kept, or else read from the
// file as they come, failing as reading it fails.
class RecordSource {
public:
    RecordSource(const std::string& path, ChapterIndexCache* cache)
        : m_path(path), m_kept(cache ? cache->Records(path) : nullptr) {}

    // Fills `record` with the next record; false after the last. The file is opened at the first.
    bool Next(IndexRecord& record) {
        if (m_kept) {
            if (m_next == m_kept->size()) return false;
            record = (*m_kept)[m_next++];
            return true;
        }
        if (!m_reader) m_reader.emplace(FieldReader::FromFile(m_path));
        if (m_reader->AtEnd()) return false;
        ReadRecord(*m_reader, record);
        return true;
    }
    bool kept() const { return m_kept != nullptr; }

private:
    const std::string& m_path;
    const std::vector<IndexRecord>* m_kept;
    std::size_t m_next = 0;
    std::optional<FieldReader> m_reader;  // holds what the records it gave view
};

// Overflow counts as "not a number" here just as a type mismatch does, so SameBook falls back to
// comparing the text.
std::optional<double> AsNumber(std::string_view field) {
    try {
        return FieldAsNumber(field);
    } catch (const Failure&) {
        return std::nullopt;
    }
}

// Book numbers compare as numbers when both are numbers ("01" is book 1), otherwise as text.
bool SameBook(std::string_view a, std::string_view b) {
    auto x = AsNumber(a), y = AsNumber(b);
    if (x && y) return *x == *y;
    return a == b;
}

// The range check makes the cast lossless: "255" passes, "256" fails with Overflow.
std::uint8_t AsByte(std::string_view field) {
    return static_cast<std::uint8_t>(FieldAsWholeNumber(field, 0, 255));
}

}  // namespace

const std::vector<ChapterIndexRecord>* ChapterIndexCache::Records(const std::string& path) {
    const std::string resolved = ResolveHostPath(path);
    FileIdentity now;
    if (!IdentityOf(resolved, now)) return nullptr;
    if (m_reader && resolved == m_path && now == m_identity) return &m_records;
    m_reader.reset();
    m_records.clear();
    std::string content;
    int error = 0;
    if (!ReadWholeFile(resolved, content, error, &m_identity)) return nullptr;
    m_path = resolved;
    m_reader.emplace(std::move(content));
    try {
        IndexRecord record;
        while (!m_reader->AtEnd()) {
            ReadRecord(*m_reader, record);
            m_records.push_back(record);
        }
    } catch (const Failure&) {
        m_reader.reset();  // a record cut short: read again, and reported, by whoever asks
        m_records.clear();
        return nullptr;
    }
    return &m_records;
}

void BooksInChapters(const std::string& path, const std::string& bibleDisplayName,
                     BookChapterTable& bookChapters, UserInterface& ui, ErrorReporter& reporter,
                     ChapterIndexCache* cache) {
    RecordSource records(path, cache);
    if (!records.kept() && !FileExists(ResolveHostPath(path))) {
        ui.MessageBox("Cannot find: " + path +
                          ".\r\n"
                          "Without this file Quillpress cannot continue.\r\n"
                          "To create this file run Lumenstack on '" +
                          bibleDisplayName +
                          "' first.\r\n"
                          "Quillpress will now close.",
                      "INDEX File Not Found", MessageIcon::Critical, MessageButtons::Ok);
        throw ProgramEnd{};
    }
    try {
        int book = 0;
        int chapters = 0;
        std::optional<std::string_view> previous;
        IndexRecord record;
        while (records.Next(record)) {
            const std::string_view c = record[2];
            if (!previous || !SameBook(*previous, c)) {
                previous = c;
                ++book;
                chapters = 0;
                // Positions run to 66; a 67th book run writes nothing and fails.
                if (book > kLastBookPosition) throw Failure(FailureNumber::SubscriptOutOfRange);
            }
            if (chapters == INT16_MAX) throw Failure(FailureNumber::Overflow);
            ++chapters;
            bookChapters[book] = static_cast<std::int16_t>(chapters);
        }
    } catch (const Failure& failure) {
        reporter.ReportError(failure, "BooksInChapters", path);
    }
}

void LoadVerseCount(const std::string& path, VerseCounts& verseCounts, UserInterface& ui,
                    ErrorReporter& reporter, ChapterIndexCache* cache) {
    RecordSource source(path, cache);  // holds what `record` views, for the report
    IndexRecord record;                // empty before the first record
    verseCounts.Replace({});
    try {
        std::vector<VerseCountRecord> records;
        while (source.Next(record))
            records.push_back({AsByte(record[2]), AsByte(record[3]), AsByte(record[4])});
        verseCounts.Replace(std::move(records));
    } catch (const Failure& failure) {
        std::string extra = path + "\r\nLast Input \r\n";
        for (int i = 0; i < kFieldsPerRecord; ++i)
            extra += std::string(1, static_cast<char>('A' + i)) + " = " + std::string(record[i]) + "\r\n";
        reporter.ReportError(failure, "Load Verse Count", extra);
        ui.MessageBox("Quillpress could not find the file\r\n" + path +
                          "\r\n"
                          "This file is created automatically by Lumenstack.\r\n"
                          "Please do a search on this Bible in Lumenstack to create it and try again.",
                      "File not found", MessageIcon::Critical, MessageButtons::Ok);
        throw ProgramEnd{};
    }
}

}  // namespace quillpress
