#include "library/ChapterIndex.h"

#include <array>
#include <optional>

#include "errors/Failure.h"
#include "library/FieldReader.h"
#include "platform/FileSystem.h"

namespace quillpress {
namespace {

constexpr int kFieldsPerRecord = 7;
constexpr int kLastBookPosition = BookTableSize - 1;

// Views into the reader's content, A to G.
using IndexRecord = std::array<std::string_view, kFieldsPerRecord>;

// Fields are read one by one into `record`, so after a failure it holds what was read last.
void ReadRecord(FieldReader& reader, IndexRecord& record) {
    for (auto& field : record) field = reader.ReadField();
}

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
    return static_cast<std::uint8_t>(FieldAsWholeNumber(field, 0, 255));
}

}  // namespace

void BooksInChapters(const std::string& path, const std::string& bibleDisplayName,
                     BookChapterTable& bookChapters, UserInterface& ui, ErrorReporter& reporter) {
    if (!FileExists(ResolveHostPath(path))) {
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
        FieldReader reader = FieldReader::FromFile(path);
        int book = 0;
        int chapters = 0;
        std::optional<std::string_view> previous;
        IndexRecord record;
        while (!reader.AtEnd()) {
            ReadRecord(reader, record);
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
                    ErrorReporter& reporter) {
    std::optional<FieldReader> reader;  // holds what `record` views, for the report
    IndexRecord record;                 // empty before the first record
    verseCounts.Replace({});
    try {
        reader.emplace(FieldReader::FromFile(path));
        std::vector<VerseCountRecord> records;
        while (!reader->AtEnd()) {
            ReadRecord(*reader, record);
            records.push_back({AsByte(record[2]), AsByte(record[3]), AsByte(record[4])});
        }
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
