#pragma once

// The host's translation catalogue, Sysdefs/Translations.txt: a stream of fields (the field
// reader's rules), four to a record: a number (below 1000 for a usable translation), a 16-bit
// whole number the host's readers do not use, the display name and the file base name.

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/FieldReader.h"
#include "host/HostFolders.h"

namespace quillpress {

// One record as its four field texts, as they stand in the file.
struct CatalogueRecord {
    std::string number;  // below 1000 for a usable translation
    std::string field2;  // a signed 16-bit whole number, unused by the host's readers
    std::string displayName;
    std::string fileBaseName;
};

// What reading a record makes of its first two fields.
enum class CatalogueNumbers {
    Checked,  // as the host reads them: a number, then a 16-bit whole number (13, 6), each as it is read
    AsText,   // carried as they stand, so that a rewritten catalogue keeps records it cannot use
};

// The next record of `reader`. Throws Failure 62 when the record has fewer than four fields.
CatalogueRecord ReadCatalogueRecord(FieldReader& reader, CatalogueNumbers numbers);

// Every record of a catalogue's content, numbers as text. Throws Failure 62 when the last record
// has fewer than four fields.
std::vector<CatalogueRecord> ParseCatalogue(std::string_view content);

// The usable translations of a catalogue.
struct TranslationCatalogue {
    std::vector<std::string> TranslationNames;  // display names, catalogue order
    std::vector<std::string> TranslationFiles;  // file base names, same positions
};

// The catalogue at `path`, with the translations whose text file is in `folders`. Records
// numbered 1000 or more, records whose text file is missing and records whose file base name
// holds a path separator or is "." or ".." are skipped without a word. Throws the Failure of a
// file that cannot be read or a field that does not convert.
TranslationCatalogue ReadCatalogue(const std::string& path, const HostFolders& folders);

// The catalogue as first read, for programs that start side by side over one host (a library
// compiled in one run): reading it checks every translation's text file, so each program reading
// it again would make a library's start-ups grow with the square of its translations. Safe to
// share between threads.
class SharedCatalogue {
public:
    // The catalogue at `path` with the text files of `folders`, read only the first time.
    TranslationCatalogue Read(const std::string& path, const HostFolders& folders);

private:
    std::mutex m_mutex;
    std::map<std::pair<std::string, std::string>, TranslationCatalogue> m_read;
};

}  // namespace quillpress
