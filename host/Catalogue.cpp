/*
 * Turns the catalogue's stream of four-field records into parallel lists of usable translations,
 * or into plain records with nothing dropped. Both ways go through ReadCatalogueRecord, which
 * tests the two number fields only when asked. ReadCatalogue then sifts the records by number,
 * base name and text file, and SharedCatalogue keeps each outcome under the catalogue path and
 * module folder it was made from.
 */
#include "host/Catalogue.h"

#include "errors/Failure.h"
#include "platform/FileSystem.h"

namespace quillpress {
namespace {

// The catalogue's file base name becomes part of two paths; one that could lead out of the
// host's Bible and Index folders is not a usable translation.
bool IsPlainFileBaseName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

CatalogueRecord ReadCatalogueRecord(FieldReader& reader, CatalogueNumbers numbers) {
    const bool checked = numbers == CatalogueNumbers::Checked;
    CatalogueRecord record;
    record.number = reader.ReadText();
    // Called for its throw alone: the value is dropped and the text stays as it stood, so "007"
    // remains "007".
    if (checked) FieldAsNumber(record.number);
    record.field2 = reader.ReadText();
    if (checked) FieldAsWholeNumber(record.field2, -32768, 32767);
    record.displayName = reader.ReadText();
    record.fileBaseName = reader.ReadText();
    return record;
}

std::vector<CatalogueRecord> ParseCatalogue(std::string_view content) {
    std::vector<CatalogueRecord> records;
    FieldReader reader{std::string(content)};
    while (!reader.AtEnd()) records.push_back(ReadCatalogueRecord(reader, CatalogueNumbers::AsText));
    return records;
}

TranslationCatalogue ReadCatalogue(const std::string& path, const HostFolders& folders) {
    TranslationCatalogue catalogue;
    FieldReader reader = FieldReader::FromFile(path);
    while (!reader.AtEnd()) {
        CatalogueRecord record = ReadCatalogueRecord(reader, CatalogueNumbers::Checked);
        if (FieldAsNumber(record.number) >= 1000) continue;
        // The name has to pass before it is put into a path; the file test comes last, as the one
        // that goes to disk.
        if (!IsPlainFileBaseName(record.fileBaseName)) continue;
        if (!FileExists(ResolveHostPath(TextFilePath(folders, record.fileBaseName)))) continue;
        catalogue.TranslationNames.push_back(std::move(record.displayName));
        catalogue.TranslationFiles.push_back(std::move(record.fileBaseName));
    }
    return catalogue;
}

TranslationCatalogue SharedCatalogue::Read(const std::string& path, const HostFolders& folders) {
    // Held through the read, so threads that ask together wait for one reading. A read that throws
    // adds no entry, and the next call tries again.
    std::lock_guard lock(m_mutex);
    const auto key = std::make_pair(path, TextFilePath(folders, ""));
    auto found = m_read.find(key);
    if (found == m_read.end()) found = m_read.emplace(key, ReadCatalogue(path, folders)).first;
    return found->second;
}

}  // namespace quillpress
