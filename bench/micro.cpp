// Micro-benchmarks of the page writers and the placeholder expansion, on a translation of the
// King James Version's shape and the default page texts. Pages are built in memory and dropped,
// so these figures leave the disk out. Also the settings store's reading of every key at
// start-up from a file that holds one huge line.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/CompileOptions.h"
#include "engine/OutputFiles.h"
#include "engine/PageWriter.h"
#include "engine/Titles.h"
#include "errors/ErrorReport.h"
#include "host/ChapterIndex.h"
#include "settings/IniSettingsStore.h"
#include "settings/Keys.h"
#include "support/CompileChoices.h"

namespace quillpress {
namespace {

const char* const PageTitle = "FREE Online %bible%. %bk% Chapter %ch%:%vs%.";
const char* const Description =
    "Read the %bible% %bk% %ch%:%vs% Online or make your own for your Website or PC. Click on link at bottom "
    "of "
    "page to find out how...";
const char* const Keywords =
    "%bible% %bk% %ch%:%vs%, Online Bible, Lumenstack, Quillpress, Free %bible% Online Bible, Free %bible% "
    "Bible, "
    "Christian literature, how to know Jesus, Christian Bible, Holy Scripture, God's Word";

class SilentUserInterface : public UserInterface {
public:
    Answer MessageBox(std::string_view, std::string_view, MessageIcon, MessageButtons) override {
        return Answer::Ok;
    }
    std::string InputBox(std::string_view, std::string_view, std::string_view) override { return {}; }
    void StatusText(std::string_view) override {}
    void ShowErrorReport(std::string_view) override {}
};

// Keeps nothing: a committed page only adds its size to a total.
class DroppedFiles : public OutputFiles {
public:
    class File : public OutputFile {
    public:
        explicit File(size_t& total) : m_total(total) {}
        void Write(std::string_view content) override { m_total += content.size(); }
        void PutInPlace() override {}

    private:
        size_t& m_total;
    };
    std::unique_ptr<OutputFile> Create(const std::string&, const std::string&) override {
        return std::make_unique<File>(total);
    }
    bool Remove(const std::string&, const std::string&) override { return false; }
    size_t total = 0;
};

// 66 books named "Book 1" to "Book 66", 50 chapters in book 1 and 18 in every other, 30 verses a chapter.
struct Translation {
    Translation() {
        std::vector<VerseCountRecord> records;
        std::vector<std::string> books;
        for (int book = 1; book <= 66; ++book)
            books.push_back(std::string("Book ").append(std::to_string(book)));
        options = testing::FixtureChoices("KJV", books, "/nowhere/", "/nowhere", "/nowhere/KJV.TXT");
        for (int book = 1; book <= 66; ++book) {
            const std::string number = std::to_string(book);
            options.BookShortNames[static_cast<size_t>(book)] = std::string("B").append(number);
            options.BookChapters[static_cast<size_t>(book)] = book == 1 ? 50 : 18;
            for (int chapter = 1; chapter <= options.BookChapters[static_cast<size_t>(book)]; ++chapter)
                records.push_back({static_cast<std::uint8_t>(book), static_cast<std::uint8_t>(chapter), 30});
        }
        counts.Replace(std::move(records));
        counts.SetBookList(options.BookList);
        options.PageTitleTemplate = PageTitle;
        options.LinkBackHtml = "Main Index: KJV";
    }
    CompileOptions options;
    VerseCounts counts;
    SilentUserInterface ui;
    ErrorReporter reporter{ui, {}};
    DroppedFiles files;
};

const std::string VerseText =
    "And God said, Let there be light: and there was light, and God saw the light, that it was good; and God "
    "divided the light from the darkness.";

void BM_BuildTitles_PageTitle(benchmark::State& state) {
    Translation t;
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildTitles(PageTitle, "KJV", "Book 1", "17", t.counts, t.reporter));
}
BENCHMARK(BM_BuildTitles_PageTitle);

void BM_BuildTitles_Keywords(benchmark::State& state) {
    Translation t;
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildTitles(Keywords, "KJV", "Book 1", "17", t.counts, t.reporter));
}
BENCHMARK(BM_BuildTitles_Keywords);

// The keywords of page after page of one book, as a compile builds them.
void BM_TitleTemplate_KeywordsPageAfterPage(benchmark::State& state) {
    Translation t;
    TitleTemplate keywords(Keywords);
    for (auto _ : state)
        benchmark::DoNotOptimize(keywords.Build("KJV", "Book 1", "17", t.counts, t.reporter));
}
BENCHMARK(BM_TitleTemplate_KeywordsPageAfterPage);

// One chapter page of 30 verses: head, links row of a 50-chapter book, verses, closing.
void BM_ChapterPage(benchmark::State& state) {
    Translation t;
    PageWriter writer(t.options, t.files, t.ui, t.counts, t.reporter);
    const std::string description = BuildTitles(Description, "KJV", "Book 1", "17", t.counts, t.reporter);
    const std::string keywords = BuildTitles(Keywords, "KJV", "Book 1", "17", t.counts, t.reporter);
    for (auto _ : state) {
        writer.StartPage("Book 1", 1, 17, description, keywords);
        for (int verse = 1; verse <= 30; ++verse)
            writer.WriteVerse("B1", "17", std::to_string(verse), VerseText);
        writer.EndPage();
    }
    state.SetBytesProcessed(static_cast<int64_t>(t.files.total));
}
BENCHMARK(BM_ChapterPage);

void BM_WriteVerse(benchmark::State& state) {
    Translation t;
    PageWriter writer(t.options, t.files, t.ui, t.counts, t.reporter);
    writer.StartPage("Book 1", 1, 17, "", "");
    int verses = 0;
    for (auto _ : state) {
        writer.WriteVerse("B1", "17", "23", VerseText);
        // Keep the page from growing without end.
        if (++verses == 1000) {
            state.PauseTiming();
            writer.EndPage();
            writer.StartPage("Book 1", 1, 17, "", "");
            verses = 0;
            state.ResumeTiming();
        }
    }
    writer.EndPage();
}
BENCHMARK(BM_WriteVerse);

// The index page of 66 books and 1238 chapter links.
void BM_IndexPage(benchmark::State& state) {
    Translation t;
    PageWriter writer(t.options, t.files, t.ui, t.counts, t.reporter);
    for (auto _ : state) {
        writer.BuildIndex(1, 66, "description", "keywords");
        writer.EndPage();
    }
    state.SetBytesProcessed(static_cast<int64_t>(t.files.total));
}
BENCHMARK(BM_IndexPage);

// What start-up reads (every key of section "Keys") from a settings file that also holds one
// 50 MB line the program does not know; a fresh store per round, as in a program run. The file
// used to be parsed again for every key: 40 parses of 50 MB per start.
void BM_SettingsEveryKeyBesideA50MegabyteLine(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "quillpress-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::filesystem::create_directories(folder + "/Quillpress");
    std::ofstream(folder + "/Quillpress/settings.ini", std::ios::binary)
        << "[Keys]\r\nFont=Arial\r\n; " << std::string(50 << 20, 'n') << "\r\nFontSize=14\r\n";
    size_t count = 0;
    const KeyDefinition* keys = AllKeys(count);
    for (auto _ : state) {
        IniSettingsStore store(folder);
        for (size_t i = 0; i < count; ++i) benchmark::DoNotOptimize(ReadText(store, keys[i]));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SettingsEveryKeyBesideA50MegabyteLine)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillpress

BENCHMARK_MAIN();
