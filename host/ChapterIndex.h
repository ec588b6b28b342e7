#pragma once

// A translation's chapter index file: its readers into chapters per book (BookChapters) and
// verses per chapter (VerseCounts), and what they kept of the file read last.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "errors/ErrorReport.h"
#include "errors/UserInterface.h"
#include "host/BookTables.h"
#include "host/VerseCounts.h"
#include "platform/FileSystem.h"

namespace quillpress {

// What LoadVerseCount and BooksInChapters made of the chapter index file read last, kept while
// the file under its name stays the same (FileIdentity): the window's steps read the chosen
// translation's index as it is chosen and again at each compile, and splitting it into its fields
// was a large part of a start-up. Only what was made without a failure is kept; a file that fails
// is read again, and its failure reported, every time.
class ChapterIndexCache {
public:
    // What was kept for the file at `path` (found without regard to letter case), if that is
    // still the file under its name, unchanged; null otherwise.
    const std::vector<VerseCountRecord>* KeptVerses(const std::string& path);
    const std::vector<std::int16_t>* KeptChapters(const std::string& path);  // positions 1, 2, ...

    // Keeps what was made of the file at `path` as it was when read (`read`).
    void KeepVerses(const std::string& path, const FileIdentity& read, std::vector<VerseCountRecord> verses);
    void KeepChapters(const std::string& path, const FileIdentity& read, std::vector<std::int16_t> chapters);

private:
    // True when what was kept is for `path` and the file of that `identity`; else forgets it.
    // Kept under the path as asked: the identity is of the file it is found as, so a file that
    // comes to be found under another letter case is another identity.
    bool Holds(const std::string& path, const FileIdentity& identity);
    bool HoldsNow(const std::string& path);  // with the identity of the file there now
    void Take(const std::string& path, const FileIdentity& read);

    std::string m_path;
    FileIdentity m_identity;
    std::optional<std::vector<VerseCountRecord>> m_verses;
    std::optional<std::vector<std::int16_t>> m_chapters;
};

// The chapters of each book by the book number its records carry (field C). For a translation
// whose books are 1, 2, 3, ... in order this is the table BooksInChapters makes; for one that
// holds only some books (a New Testament, books after Revelation) it is the one that pages can
// look up by book number.
BookChapterTable ChaptersByBookNumber(const std::vector<VerseCountRecord>& records);

// Fills BookChapters from the index file at `path`, keyed by the order of the book runs (a run
// is a stretch of records whose field C holds one book; C values compare as numbers when both
// are numbers, else as text). A missing file shows "INDEX File Not Found" and throws
// ProgramEnd; any other failure (a record cut short, a 67th run) is reported
// ("BooksInChapters", the path) and the positions written so far keep their values.
// `translationName` is the selected translation's display name, for the message.
// With a `cache`, a file read whole before and unchanged since is not read again.
void BooksInChapters(const std::string& path, const std::string& translationName,
                     BookChapterTable& bookChapters, UserInterface& ui, ErrorReporter& reporter,
                     ChapterIndexCache* cache = nullptr);

// Replaces the records of `verseCounts` from the index file at `path`. Any failure is reported
// ("Load Verse Count", the last fields read), followed by the "File not found" box, and throws
// ProgramEnd. With a `cache`, as BooksInChapters.
void LoadVerseCount(const std::string& path, VerseCounts& verseCounts, UserInterface& ui,
                    ErrorReporter& reporter, ChapterIndexCache* cache = nullptr);

}  // namespace quillpress
