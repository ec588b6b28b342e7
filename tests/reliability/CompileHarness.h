#pragma once

// A compile on the real file system, driven the way the main window drives it: a front end that
// hands RunCompile fixed choices and reads the chapter index with the library's own readers, a
// host installation and a program folder in a scratch folder, and snapshots of a folder tree to
// prove that nothing outside the output folder changed.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CompileDriver.h"
#include "engine/LinkBack.h"
#include "errors/ErrorReport.h"
#include "host/ChapterIndex.h"
#include "support/CompileChoices.h"

namespace quillpress::reliability {

// The choices of a compile of `textFile` into `outputFolder` (ending in "/"), with long names,
// 66 books named "Book 1" to "Book 66" and the stylesheet template in `programFolder`.
inline CompileOptions HarnessChoices(const std::string& outputFolder, const std::string& programFolder,
                                     const std::string& textFile) {
    std::vector<std::string> books;
    for (int book = 1; book <= 66; ++book) books.push_back("Book " + std::to_string(book));
    CompileOptions o = testing::FixtureChoices("Harness", books, outputFolder, programFolder, textFile);
    for (int book = 1; book <= 66; ++book)
        o.BookShortNames[static_cast<size_t>(book)] = "B" + std::to_string(book);
    o.UseBookNames = true;
    o.LinkBackText = "Main Index: %bible%";
    o.LinkBackSize = "3";
    return o;
}

// Hands the driver `choices`; BooksInChapters and the verse counts come from the index file at
// `indexPath`, read with the library's readers as the main window reads them. The constructor
// loads the verse counts, which throws ProgramEnd for an index file that cannot be read.
class HarnessFrontEnd : public testing::FixedChoicesFrontEnd {
public:
    HarnessFrontEnd(CompileOptions choicesIn, std::string indexPath, UserInterface& ui,
                    ErrorReporter& reporter)
        : FixedChoicesFrontEnd(std::move(choicesIn)),
          m_indexPath(std::move(indexPath)),
          m_ui(ui),
          m_reporter(reporter) {
        m_counts.SetBookList(choices.BookList);
        LoadVerseCount(m_indexPath, m_counts, m_ui, m_reporter);
    }

    void SetFocus(std::string_view) override {}
    std::string RebuildLinkBack() override { return LinkBackOf(m_counts, m_reporter); }
    std::int64_t SampleBackColour() const override { return 16777215; }
    std::int64_t SampleForeColour() const override { return 8389122; }
    int SelectedBibleIndex() const override { return choices.BibleIndex; }
    void BooksInChapters() override {
        quillpress::BooksInChapters(m_indexPath, choices.BibleName, choices.BookChapters, m_ui, m_reporter);
    }
    const VerseCounts& verseCounts() const override { return m_counts; }

private:
    std::string m_indexPath;
    UserInterface& m_ui;
    ErrorReporter& m_reporter;
    VerseCounts m_counts;
};

// What a folder tree holds: for every entry below the root, its kind and its content (the
// target for a symbolic link, which is never followed) and its permission bits.
using TreeSnapshot = std::map<std::string, std::string>;

inline TreeSnapshot Snapshot(const std::filesystem::path& root) {
    TreeSnapshot tree;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const auto& path = it->path();
        // Plain text, not relative(): that would resolve the symbolic links under test.
        const std::string name = path.string().substr(root.string().size() + 1);
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) continue;
        std::string what = "mode " + std::to_string(info.st_mode) + ": ";
        if (S_ISLNK(info.st_mode)) {
            what += "link to " + std::filesystem::read_symlink(path).string();
        } else if (S_ISREG(info.st_mode)) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            what += "file " + content.str();
        } else {
            what += "other";
        }
        tree[name] = what;
    }
    return tree;
}

// The line end of the last line of every page.
inline constexpr std::string_view PageEnd = "</body>\r\n</html>\r\n";

// True for the engine's temporary files (".quillpress-" and 16 hexadecimal digits, ".tmp"); a
// page of a book named ".quillpress-..." is not one.
inline bool IsTemporaryName(const std::string& name) {
    return name.size() == 32 && name.starts_with(".quillpress-") && name.ends_with(".tmp");
}

// True for the names a compile gives its pages.
inline bool IsPageName(const std::string& name) {
    return name.size() > 4 && (name.ends_with(".html") || name.ends_with(".htm"));
}

}  // namespace quillpress::reliability
