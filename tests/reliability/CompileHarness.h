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
#include "library/ChapterIndex.h"

namespace quillpress::reliability {

// The choices of a compile of `textFile` into `outputFolder` (ending in "/"), with long names,
// 66 books named "Book 1" to "Book 66" and the stylesheet template in `programFolder`.
inline CompileOptions HarnessChoices(const std::string& outputFolder, const std::string& programFolder,
                                     const std::string& textFile) {
    CompileOptions o;
    o.OutputPathText = o.OutputFolder = outputFolder;
    o.ProgramFolder = programFolder;
    o.BibleSelText = o.BibleName = "Harness";
    o.BibleIndex = 0;
    o.RootAddress = "index.html";
    o.BookNameLanguage = "BOOKS.TXT";
    o.BibleTextFile = textFile;
    for (int book = 1; book <= 66; ++book) {
        o.BookList.push_back("Book " + std::to_string(book));
        o.BookShortNames[static_cast<size_t>(book)] = "B" + std::to_string(book);
    }
    o.StartBook = 1;
    o.StartBookName = o.BookList[0];
    o.EndBook = 66;
    o.UseBookNames = true;
    o.PageTitleTemplate = "%bible% %bk% %ch%:%vs%";
    o.IndexTitleTemplate = "Read the %bible% Online.";
    o.DescriptionTemplate = "%bk% %ch%";
    o.KeywordsTemplate = "%bible%, %bk%";
    o.IndexDescriptionTemplate = "All of %bible%";
    o.IndexKeywordsTemplate = "%bible%, index";
    o.LinkBackText = "Main Index: %bible%";
    o.AlignWord = "center";
    o.LinkBackSize = "3";
    o.StyleSheetLink = MakeStyleSheetLink();
    o.HomePageAddress = "https://home.example/";
    o.ProductPageAddress = "https://home.example/quillpress/";
    return o;
}

// Hands the driver `choices`; BooksInChapters and the verse counts come from the index file at
// `indexPath`, read with the library's readers as the main window reads them. The constructor
// loads the verse counts, which throws ProgramEnd for an index file that cannot be read.
class HarnessFrontEnd : public CompileFrontEnd {
public:
    HarnessFrontEnd(CompileOptions choicesIn, std::string indexPath, UserInterface& ui,
                    ErrorReporter& reporter)
        : choices(std::move(choicesIn)), m_indexPath(std::move(indexPath)), m_ui(ui), m_reporter(reporter) {
        m_counts.SetBookList(choices.BookList);
        LoadVerseCount(m_indexPath, m_counts, m_ui, m_reporter);
    }

    void FillChoices(CompileOptions& o) override {
        o.UseStyleSheet = choices.UseStyleSheet;
        o.UseBackground = choices.UseBackground;
        o.UseBookNames = choices.UseBookNames;
        o.DoubleSpace = choices.DoubleSpace;
        o.Use83 = choices.Use83;
        o.OutputPathText = choices.OutputPathText;
        o.BibleSelText = choices.BibleSelText;
        o.RootAddress = choices.RootAddress;
        o.BookNameLanguage = choices.BookNameLanguage;
        o.OutputFolder = choices.OutputFolder;
        o.ProgramFolder = choices.ProgramFolder;
    }
    void SetFocus(std::string_view) override {}
    std::string RebuildLinkBack() override {
        LinkBackInputs inputs{choices.UseStyleSheet ? 1 : 0, choices.AlignWord, choices.RootAddress,
                              choices.LinkBackText,          choices.BibleName, choices.FontName,
                              choices.LinkBackSize};
        return SetString(inputs, m_counts, m_reporter);
    }
    std::int64_t SampleBackColour() const override { return 16777215; }
    std::int64_t SampleForeColour() const override { return 8389122; }
    int SelectedBibleIndex() const override { return choices.BibleIndex; }
    void BooksInChapters() override {
        quillpress::BooksInChapters(m_indexPath, choices.BibleName, choices.BookChapters, m_ui, m_reporter);
    }
    void FillRest(CompileOptions& o) override { o = choices; }
    const VerseCounts& verseCounts() const override { return m_counts; }

    CompileOptions choices;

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
