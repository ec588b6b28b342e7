#pragma once

// The tiny translation that the engine's tests compile: three books ("Genesis" with two
// chapters, "Song of Songs" whose one verse holds a tab, "Exodus"), a front end that hands the
// driver fixed choices, and an output folder kept in memory that can fail on demand.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/CompileDriver.h"
#include "engine/LinkBack.h"
#include "engine/OutputFiles.h"
#include "errors/ErrorReport.h"
#include "errors/Failure.h"
#include "host/ChapterIndex.h"
#include "support/CompileChoices.h"
#include "support/RecordingUserInterface.h"
#include "support/TempFolder.h"

namespace quillpress::testing {

inline std::string EngineData(const std::string& relative = "") {
    return std::string(QUILLPRESS_TEST_DATA) + "/engine/" + relative;
}

// What the main window would show for a compile of the tiny translation into `outputFolder`.
inline CompileOptions TinyChoices(const std::string& outputFolder) {
    CompileOptions o =
        FixtureChoices("Tiny", {"Genesis", "Song of Songs", "Exodus"}, outputFolder,
                       EngineData().substr(0, EngineData().size() - 1), EngineData("tiny.txt"));
    o.BookShortNames[1] = "Gen";
    o.BookShortNames[2] = "Song";
    o.BookShortNames[3] = "Exo";
    o.BookChapters[1] = 2;
    o.BookChapters[2] = 1;
    o.BookChapters[3] = 1;
    o.FontName = "Verdana";
    o.FontSize = 12;
    o.LinkAlignment = "Left";
    o.LinkBackText = "Back to %bible%";
    o.LinkBackSize = "2";
    o.PageLanguage = "en-us";
    o.PageCharset = "windows-1252";
    return o;
}

inline VerseCounts TinyVerseCounts(const std::vector<std::string>& bookList) {
    VerseCounts counts;
    counts.Replace({{1, 1, 2}, {1, 2, 1}, {2, 1, 1}, {3, 1, 1}});
    counts.SetBookList(bookList);
    return counts;
}

// Hands the driver `choices` in its two filling steps and records what the driver asks of it.
class FakeFrontEnd : public FixedChoicesFrontEnd {
public:
    FakeFrontEnd(CompileOptions choicesIn, ErrorReporter& reporter)
        : FixedChoicesFrontEnd(std::move(choicesIn)),
          counts(TinyVerseCounts(choices.BookList)),
          m_reporter(reporter) {}

    void SetFocus(std::string_view control) override { focus.emplace_back(control); }
    std::string RebuildLinkBack() override { return LinkBackOf(counts, m_reporter); }
    std::int64_t SampleBackColour() const override { return backColour; }
    std::int64_t SampleForeColour() const override { return foreColour; }
    int SelectedBibleIndex() const override { return bibleIndex; }
    void BooksInChapters() override {
        ++booksInChaptersCalls;
        if (endProgram) throw ProgramEnd{};
    }
    const VerseCounts& verseCounts() const override { return counts; }

    VerseCounts counts;
    std::int64_t backColour = 16777215;  // white
    std::int64_t foreColour = 8389122;   // red 2, green 2, blue 128
    int bibleIndex = 0;
    bool endProgram = false;
    int booksInChaptersCalls = 0;
    std::vector<std::string> focus;

private:
    ErrorReporter& m_reporter;
};

// An output folder in memory: committed files by name, and a failure on the Nth creation.
class MemoryOutputFiles : public OutputFiles {
public:
    std::unique_ptr<OutputFile> Create(const std::string&, const std::string& name) override {
        if (!IsPlainFileName(name)) throw Failure(FailureNumber::BadFileName);
        if (++created == failOnCreation) throw Failure(failureNumber);
        return std::make_unique<File>(*this, name);
    }
    bool Remove(const std::string&, const std::string& name) override {
        removed.push_back(name);
        return files.erase(name) > 0;
    }

    std::map<std::string, std::string> files;
    std::vector<std::string> removed;
    int created = 0;
    int failOnCreation = 0;  // 0: never
    int failureNumber = FailureNumber::DiskFull;

private:
    struct File : OutputFile {
        File(MemoryOutputFiles& owner, std::string name) : m_owner(owner), m_name(std::move(name)) {}
        void Write(std::string_view content) override { m_content = std::string(content); }
        void PutInPlace() override { m_owner.files[m_name] = std::move(m_content); }
        MemoryOutputFiles& m_owner;
        std::string m_name;
        std::string m_content;
    };
};

// The file system's output folder, failing on the Nth creation.
class FailingOutputFiles : public PosixOutputFiles {
public:
    explicit FailingOutputFiles(int failOn, int number) : m_failOn(failOn), m_number(number) {}
    std::unique_ptr<OutputFile> Create(const std::string& folder, const std::string& name) override {
        if (++m_created == m_failOn) throw Failure(m_number);
        return PosixOutputFiles::Create(folder, name);
    }

private:
    int m_failOn;
    int m_number;
    int m_created = 0;
};

// One row of a whole-page table: the choices of a compile of the tiny translation, the pages
// that must equal the ones written by hand, and the whole listing of the output folder.
struct PageCase {
    const char* why;
    const char* expectedFolder;  // under tests/data/engine/pages/
    std::function<void(FakeFrontEnd&)> choose;
    std::vector<std::string> compared;  // files compared with the expected ones
    std::vector<std::string> listing;   // everything the output folder holds afterwards
};

// Compiles the row's choices into an empty folder and compares the pages byte for byte.
inline void ExpectPagesAsWrittenByHand(const PageCase& c, bool modernPages) {
    SCOPED_TRACE(c.why);
    TempFolder out;
    RecordingUserInterface ui;
    ErrorReporter reporter(ui, {"/opt/quillpress", "https://support.example/"});
    FakeFrontEnd frontEnd(TinyChoices(out.folder()), reporter);
    frontEnd.choices.ModernPages = modernPages;
    c.choose(frontEnd);

    EXPECT_EQ(RunCompile(frontEnd, ui, reporter).outcome, CompileOutcome::Completed);
    EXPECT_TRUE(ui.reports.empty());
    for (const auto& page : c.compared) {
        SCOPED_TRACE(page);
        EXPECT_EQ(ReadFile(out.path() / page),
                  ReadFile(EngineData("pages/") + c.expectedFolder + "/" + page));
    }
    EXPECT_EQ(FolderListing(out.path()), c.listing);
}

// One compile's surroundings: an output folder "out/" inside a folder that must stay untouched.
struct DriverSetup {
    TempFolder root;
    std::string out = root.folder() + "out/";
    RecordingUserInterface ui;
    ReportContext context{"/opt/quillpress", "https://support.example/"};
    ErrorReporter reporter{ui, context};
    FakeFrontEnd frontEnd{TinyChoices(out), reporter};

    DriverSetup() { std::filesystem::create_directory(root.path() / "out"); }

    std::string TextFile(const std::string& content) { return root.Write("text.txt", content); }
    std::vector<std::string> Listing() { return FolderListing(root.path() / "out"); }
    std::string Page(const std::string& name) { return ReadFile(root.path() / "out" / name); }
};

}  // namespace quillpress::testing
