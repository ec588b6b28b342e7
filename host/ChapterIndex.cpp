/*
 * Reads a chapter index of seven-field records in two ways: counting the records in each run of
 * one book, and taking book, chapter and verse numbers from fields C, D and E. Both readers first
 * ask the optional cache, which answers only while path and file identity match what it holds, and
 * hand it their result after a complete read. The cache has one path and one identity for both
 * results, so a change of file drops the two together. ChaptersByBookNumber works from the loaded
 * verse records instead of the file.
 */
#include "host/ChapterIndex.h"

#include <algorithm>
#include <array>
#include <optional>

#include "errors/Failure.h"
#include "host/FieldReader.h"
#include "platform/FileSystem.h"

namespace quillpress {
namespace {

constexpr int FieldsPerRecord = 7;
constexpr int LastBookPosition = BookTableSize - 1;

// Views into the reader's content, A to G.
using IndexRecord = std::array<std::string_view, FieldsPerRecord>;

// Fields are read one by one into `record`, so after a failure it holds what was read last.
void ReadRecord(FieldReader& reader, IndexRecord& record) {
    for (auto& field : record) field = reader.ReadField();
}

// A field that is no number and one too large for a double both come back empty, which sends
// SameBook to its text comparison.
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

std::uint8_t AsByte(std::string_view field) {
    // The range is tested before the cast, so 256 fails with Overflow instead of wrapping to 0.
    return static_cast<std::uint8_t>(FieldAsWholeNumber(field, 0, 255));
}

}  // namespace

// Counts records and does not look at their chapter numbers. Records for books 40, 40 and 41 give
// position 40 the value 2 and position 41 the value 1, where BooksInChapters would fill positions
// 1 and 2. Book 0 is passed over, and a count stops at INT16_MAX.
BookChapterTable ChaptersByBookNumber(const std::vector<VerseCountRecord>& records) {
    BookChapterTable chapters{};
    for (const auto& record : records)
        if (record.Book > 0 && chapters[record.Book] < INT16_MAX) ++chapters[record.Book];
    return chapters;
}

// A mismatch clears both results at once, so verses of one file can never stand beside chapters of
// another.
bool ChapterIndexCache::Holds(const std::string& path, const FileIdentity& identity) {
    if (path == m_path && identity == m_identity) return true;
    m_verses.reset();
    m_chapters.reset();
    return false;
}

bool ChapterIndexCache::HoldsNow(const std::string& path) {
    FileIdentity now;
    // When no identity can be had, Holds is not reached: the answer is no, but what was kept is
    // not forgotten.
    return IdentityOf(ResolveHostPath(path), now) && Holds(path, now);
}

void ChapterIndexCache::Take(const std::string& path, const FileIdentity& read) {
    // If this returns false, Holds has already cleared the old results, so the new path and
    // identity start with nothing kept.
    if (Holds(path, read)) return;
    m_path = path;
    m_identity = read;
}

const std::vector<VerseCountRecord>* ChapterIndexCache::KeptVerses(const std::string& path) {
    // HoldsNow must run before m_verses is tested, because it may reset it. The pointer leads into
    // the cache and is good only until the cache next forgets or replaces its verses.
    return HoldsNow(path) && m_verses ? &*m_verses : nullptr;
}

const std::vector<std::int16_t>* ChapterIndexCache::KeptChapters(const std::string& path) {
    return HoldsNow(path) && m_chapters ? &*m_chapters : nullptr;
}

void ChapterIndexCache::KeepVerses(const std::string& path, const FileIdentity& read,
                                   std::vector<VerseCountRecord> verses) {
    Take(path, read);
    m_verses = std::move(verses);
}

void ChapterIndexCache::KeepChapters(const std::string& path, const FileIdentity& read,
                                     std::vector<std::int16_t> chapters) {
    Take(path, read);
    m_chapters = std::move(chapters);
}

void BooksInChapters(const std::string& path, const std::string& translationName,
                     BookChapterTable& bookChapters, UserInterface& ui, ErrorReporter& reporter,
                     ChapterIndexCache* cache) {
    if (const std::vector<std::int16_t>* kept = cache ? cache->KeptChapters(path) : nullptr) {
        // Kept entry 0 belongs to book run 1, hence the shift by one. Just the positions that a
        // fresh read would write are written.
        std::copy(kept->begin(), kept->end(), bookChapters.begin() + 1);
        return;
    }
    // Tested ahead of the try block, so that a missing file gets its own message and ends the
    // program, while failures inside the block are only reported.
    if (!FileExists(ResolveHostPath(path))) {
        ui.MessageBox("Cannot find: " + path +
                          ".\r\n"
                          "Without this file Quillpress cannot continue.\r\n"
                          "To create this file run Lumenstack on '" +
                          translationName +
                          "' first.\r\n"
                          "Quillpress will now close.",
                      "INDEX File Not Found", MessageIcon::Critical, MessageButtons::Ok);
        throw ProgramEnd{};
    }
    try {
        FileIdentity read;
        FieldReader reader = FieldReader::FromFile(path, &read);
        int book = 0;
        int chapters = 0;
        // Views the reader's content and not `record`, so it stays good when the next record is
        // read over the last.
        std::optional<std::string_view> previous;
        IndexRecord record;
        while (!reader.AtEnd()) {
            ReadRecord(reader, record);
            const std::string_view c = record[2];
            if (!previous || !SameBook(*previous, c)) {
                previous = c;
                ++book;
                chapters = 0;
                // Positions run to 255, the highest book number; one run more writes nothing and fails.
                if (book > LastBookPosition) throw Failure(FailureNumber::SubscriptOutOfRange);
            }
            if (chapters == INT16_MAX) throw Failure(FailureNumber::Overflow);
            ++chapters;
            // Written after every record, so a failure further on leaves the counts reached so
            // far. C fields 1, 1, 1, 2 leave 3 at position 1 and 1 at position 2, and {3, 1} goes
            // to the cache.
            bookChapters[book] = static_cast<std::int16_t>(chapters);
        }
        if (cache)
            cache->KeepChapters(path, read, {bookChapters.begin() + 1, bookChapters.begin() + 1 + book});
    } catch (const Failure& failure) {
        reporter.ReportError(failure, "BooksInChapters", path);
    }
}

void LoadVerseCount(const std::string& path, VerseCounts& verseCounts, UserInterface& ui,
                    ErrorReporter& reporter, ChapterIndexCache* cache) {
    if (const std::vector<VerseCountRecord>* kept = cache ? cache->KeptVerses(path) : nullptr) {
        verseCounts.Replace(*kept);
        return;
    }
    std::optional<FieldReader> reader;  // holds what `record` views, for the report
    IndexRecord record;                 // empty before the first record
    // Emptied before the read, so a failure cannot leave the records of the translation loaded
    // before.
    verseCounts.Replace({});
    try {
        FileIdentity read;
        reader.emplace(FieldReader::FromFile(path, &read));
        std::vector<VerseCountRecord> records;
        while (!reader->AtEnd()) {
            ReadRecord(*reader, record);
            records.push_back({AsByte(record[2]), AsByte(record[3]), AsByte(record[4])});
        }
        // The cache gets a copy, and has to get it before the next line moves the records away.
        if (cache) cache->KeepVerses(path, read, records);
        verseCounts.Replace(std::move(records));
    } catch (const Failure& failure) {
        // After a record cut short, the letters mix two records: if it ends after C, then A to C
        // are new and D to G come from the record before.
        std::string extra = path + "\r\nLast Input \r\n";
        for (int i = 0; i < FieldsPerRecord; ++i)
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
