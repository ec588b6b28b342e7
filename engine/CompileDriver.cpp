#include "engine/CompileDriver.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/BibleText.h"
#include "engine/CleanUp.h"
#include "engine/GoToTable.h"
#include "engine/ModernPageWriter.h"
#include "engine/ModernParts.h"
#include "engine/OutputFiles.h"
#include "engine/PageBuilders.h"
#include "engine/PageCharset.h"
#include "engine/PageNames.h"
#include "engine/PageParts.h"
#include "engine/PageReader.h"
#include "engine/PageWriter.h"
#include "engine/SearchIndex.h"
#include "engine/SiteFiles.h"
#include "engine/Titles.h"
#include "errors/Failure.h"
#include "errors/FailureOf.h"
#include "platform/TextPieces.h"
#include "platform/Version.h"

namespace quillpress {
namespace {

// QUILLPRESS_READERS (0, or 1 for a reading thread) and QUILLPRESS_PAGE_THREADS in the environment
// pick the reading and page threads of a compile that leaves them to the engine, so that a
// benchmark can weigh them; none, or anything but a number up to 64, leaves the engine's choice.
std::optional<unsigned> ThreadsChosen(const char* variable) {
    const char* chosen = std::getenv(variable);
    if (!chosen || *chosen == '\0') return std::nullopt;
    char* end = nullptr;
    const unsigned long threads = std::strtoul(chosen, &end, 10);
    if (*end != '\0' || threads > 64) return std::nullopt;
    return static_cast<unsigned>(threads);
}

// The state of one compile, kept where the failure path can read it.
struct Compilation {
    Compilation(CompileFrontEnd& f, UserInterface& u, ErrorReporter& r, OutputFiles& o)
        : frontEnd(f), ui(u), reporter(r), files(o) {}

    CompileFrontEnd& frontEnd;
    UserInterface& ui;
    ErrorReporter& reporter;
    OutputFiles& files;

    CompileOptions options;
    std::string RootBase;
    std::string RootExtension;
    std::int16_t PageCount = 0;
    std::string description;  // the last description computed, for the failure report
    std::string keywords;
    std::unique_ptr<PageWriting> writer;  // writes the index page; the chapter pages are built apart
    // Held from before the first file is written to the end; released after the page threads are done.
    std::optional<FolderLock> folderLock;

    // The chapter pages are read here (PageReader), and built, written and put in place on
    // threads of their own (PageBuilders), while this thread makes each page's file in page order. Each
    // page comes back here in the order it was read: what its building asked of the user is
    // done, and it counts as handed over when the next page starts, just as a page written here
    // would.
    std::optional<PageReader> reader;
    std::optional<PageBuilders> builders;
    PageJob reading;                   // the page being read
    std::int16_t pagesRead = 0;        // PageCount as far as the reading has gone
    std::vector<BuiltPage> takenBack;  // the pages last taken back, their room used again
    // The last chapter page taken back, to count as handed over when the next page starts.
    struct Finished {
        std::string name;
        std::string description;
        bool placed = false;
        std::optional<Failure> placingFailure;
    };
    std::optional<Finished> finished;
    PageFileNamer pageNames;
    std::vector<std::string> pagesWritten;  // each page's name once, in the order first handed over
    std::unordered_set<std::string> writtenNames;
    SearchIndex search;  // the chapters taken back, when the compile makes a search index

    bool Stop(std::string_view text, std::string_view title, MessageIcon icon, std::string_view focus) {
        ui.MessageBox(text, title, icon, MessageButtons::Ok);
        if (!focus.empty()) frontEnd.SetFocus(focus);
        return false;
    }

    bool Prepare();  // steps up to the first page; false when a check stopped the compile
    bool ClaimFolder();
    bool ChecksPass();
    void SplitRootAddress();
    bool RootAddressFitsNaming();
    void FillOptions();
    void Expand(const std::string& descriptionTemplate, const std::string& keywordsTemplate,
                std::string_view bookName, std::string_view chapter);
    void StartWriter();
    void WriteChapterPages();
    void ReadPages();
    bool MakeFile(PageJob& job);
    void TakeBuiltPages(bool all);
    void TakeBuiltPage(BuiltPage& built);
    void HandOverFinished();
    CompileResult Finish();
    CompileResult WriteLibraryIndex(const std::vector<LibraryEntry>& entries);
    SiteMapWritten WriteModernLibraryIndex(const std::vector<LibraryEntry>& entries);
    std::string FailureExtra() const;
    CompileResult Fail(const Failure& failure);
};

// Taken just before the first file is written, so that the checks' messages stay as they are. A
// folder another compile holds is a check that fails: nothing is written.
bool Compilation::ClaimFolder() {
    if (folderLock) return true;
    folderLock = files.Claim(options.OutputFolder);
    if (!folderLock->busy()) return true;
    return Stop("Another compile is writing into the output folder" + CRLF + options.OutputFolder + CRLF +
                    "Please wait until it has finished, then compile again.",
                "Output Folder in Use", MessageIcon::Exclamation, "");
}

bool Compilation::ChecksPass() {
    if (options.OutputPathText == NoOutputPathChosen)
        return Stop("No Output path Selected.", "No Path", MessageIcon::Exclamation, "Dir1");
    if (options.BibleSelText == NoBibleChosen)
        return Stop("No Bible Selected.", "No Bible", MessageIcon::Exclamation, "cboBibleName");
    if (options.RootAddress == NoRootChosen)
        return Stop("No HTTP root has been entered.", "No HTTP Root", MessageIcon::Exclamation,
                    "txthttpRoot");
    if (options.BookNameLanguage == NoLanguageChosen)
        return Stop("Please select a language for the Book Titles first", "Language not selected",
                    MessageIcon::Exclamation, "cboLang");
    return true;
}

void Compilation::SplitRootAddress() {
    size_t dot = options.RootAddress.rfind('.');
    // A root address without a dot cannot be split: an invalid call, as taking -1 characters is.
    if (dot == std::string::npos) throw Failure(FailureNumber::InvalidCall);
    RootBase = options.RootAddress.substr(0, dot);
    RootExtension = options.RootAddress.substr(dot + 1);
}

bool Compilation::RootAddressFitsNaming() {
    if (!options.Use83) {
        if (RootExtension == "html") return true;
        return Stop(Q + RootExtension + Q + " is not a valid long filename extension. It must be " + Q +
                        "html" + Q + CRLF + "Please correct and try again.",
                    "Not a valid long file extension", MessageIcon::Exclamation, "");
    }
    size_t slash = RootBase.rfind('/');
    if (slash != std::string::npos) RootBase = RootBase.substr(slash + 1);
    if (RootExtension == "htm" && RootBase.size() <= 8) return true;
    return Stop("Either " + Q + RootBase + Q + " is an illegal 8.3 filename or " + CRLF + Q + RootExtension +
                    Q + " is. Please correct.",
                "8.3 filename error", MessageIcon::Exclamation, "");
}

void Compilation::FillOptions() {
    std::string linkBackHtml = frontEnd.RebuildLinkBack();
    options.LinkBackHtml = linkBackHtml;
    std::string backColour = ColourText(frontEnd.SampleBackColour());
    std::string foreColour = ColourText(frontEnd.SampleForeColour());
    options.BackColourHex = backColour;
    options.ForeColourHex = foreColour;
    options.BibleIndex = frontEnd.SelectedBibleIndex();
}

void Compilation::Expand(const std::string& descriptionTemplate, const std::string& keywordsTemplate,
                         std::string_view bookName, std::string_view chapter) {
    MetaTexts texts = BuildMetaTexts(descriptionTemplate, keywordsTemplate, options.BibleName, bookName,
                                     chapter, frontEnd.verseCounts(), reporter);
    description = std::move(texts.description);
    keywords = std::move(texts.keywords);
}

void Compilation::StartWriter() {
    const VerseCounts& counts = frontEnd.verseCounts();
    MakePageWriting makeWriting;
    if (!options.ModernPages) {
        writer = std::make_unique<PageWriter>(options, files, ui, counts, reporter);
        makeWriting = [this, &counts](OutputFiles& f, UserInterface& u, ErrorReporter& r) {
            return std::make_unique<PageWriter>(options, f, u, counts, r);
        };
    } else {
        CopyModernCSS(options, files);
        CopyModernScript(options, files);
        if (CopyModernIcon(options, files)) options.ModernIcon = std::string(ModernIconName);
        writer = std::make_unique<ModernPageWriter>(options, files, ui, counts, reporter);
        makeWriting = [this, &counts](OutputFiles& f, UserInterface& u, ErrorReporter& r) {
            return std::make_unique<ModernPageWriter>(options, f, u, counts, r);
        };
    }
    // The search's words are split on the page threads too; more of them cost a loaded machine
    // more than they gave (the benchmark's unchanged re-compile: 215 ms with 8, 166 ms with 4).
    const unsigned threads =
        options.PageThreads >= 0
            ? static_cast<unsigned>(options.PageThreads)
            : ThreadsChosen("QUILLPRESS_PAGE_THREADS").value_or(PageBuilders::DefaultThreads());
    const bool searched = options.ModernPages && options.SiteSearch;
    if (searched) search.ReadRecord(options);
    builders.emplace(threads, options, counts, reporter.context(), makeWriting,
                     searched ? &search.words() : nullptr, search.SplitsOnPages());
}

// The first page is opened before the text is read, for chapter 1 of the first book. A
// translation that does not hold that book (a New Testament, with Genesis the first book) begins
// with the first book after it that it holds, or that page would carry the chapter read first
// under another book's name.
std::pair<int, std::string> FirstPageBook(const CompileOptions& o) {
    auto held = [&](int book) { return book >= 1 && book < BookTableSize && o.BookChapters[book] > 0; };
    if (held(o.StartBook)) return {o.StartBook, o.StartBookName};
    for (int book = o.StartBook + 1; book < BookTableSize; ++book)
        if (held(book) && static_cast<size_t>(book - 1) < o.BookList.size())
            return {book, o.BookList[static_cast<size_t>(book - 1)]};
    return {o.StartBook, o.StartBookName};
}

void Compilation::WriteChapterPages() {
    StartWriter();
    std::tie(reading.start.bookNumber, reading.start.bookName) = FirstPageBook(options);
    reading.start.chapter = 1;
    reading.start.chapterField = "1";
    pagesRead = PageReader::PagesCountedFirst;
    if (MakeFile(reading)) ReadPages();
    reader.reset();
    builders->Submit(std::move(reading));
    TakeBuiltPages(true);
    PageCount = pagesRead;
    HandOverFinished();
}

// Makes the page's file, as its writer would have when starting it; false when it was not made:
// then the page fails as it starts, and nothing after it is read.
bool Compilation::MakeFile(PageJob& job) {
    const std::string name =
        pageNames.Name(job.start.bookName, job.start.bookNumber, job.start.chapter, options.Use83);
    if (!IsSafePageName(name)) return false;  // refused by the writer before the file is made
    job.name = name;
    try {
        job.file = files.Create(options.OutputFolder, name);
    } catch (const Failure& failure) {
        job.createFailure = failure;
    }
    return job.file != nullptr;
}

// A failure of the reading is the page's being read: the pages before it are all built and
// handed over, it is started, and then it fails. The text is read on a thread of its own where the
// pages are built on threads of their own: this thread, which makes every page's file and takes
// every page back, is the compile's slowest.
void Compilation::ReadPages() {
    const bool pageThreads = builders->threads() > 0;
    const bool readingThread = options.PageThreads >= 0
                                   ? pageThreads
                                   : ThreadsChosen("QUILLPRESS_READERS").value_or(pageThreads) > 0;
    reader.emplace(options, readingThread);
    for (;;) {
        ReadPage page = reader->Next();
        if (page.unexpected) std::rethrow_exception(page.unexpected);
        reading.verses = std::move(page.verses);
        pagesRead = page.pagesRead;
        if (page.failure) {
            reading.readingFailure = page.failure;
            reading.pageCountAtFailure = page.pageCountAtFailure;
        }
        if (!page.next) return;
        PageJob next;
        next.start = std::move(*page.next);
        builders->Submit(std::move(reading));
        reading = std::move(next);
        if (!MakeFile(reading)) return;
        TakeBuiltPages(false);
    }
}

void Compilation::TakeBuiltPages(bool all) {
    do {
        const bool wait = all || builders->InFlight() >= PageBuilders::MostInFlight;
        takenBack.clear();
        builders->TakeDone(takenBack, wait);
        for (BuiltPage& page : takenBack) {
            TakeBuiltPage(page);
            if (reader) reader->GiveBack(std::move(page.job.verses));
        }
    } while (all && builders->InFlight() > 0);
}

// Does what building the page asked, where a page written here would have done it: its status
// text before the previous page is handed over, then its titles' reports, the making of its
// file and the reports of its page title, in the order asked; then the page's own failure.
void Compilation::TakeBuiltPage(BuiltPage& built) {
    const PageJob& job = built.job;
    PageCount = job.start.pageCount;
    if (!job.start.statusText.empty()) ui.StatusText(job.start.statusText);
    HandOverFinished();
    if (built.description) description = std::move(*built.description);
    // The file was made already; only a failure to make it is left to show where it was made.
    auto fileMade = [&](std::size_t stepsDone) {
        if (built.fileMadeAfter == stepsDone && job.createFailure) throw *job.createFailure;
    };
    for (std::size_t done = 0; done < built.steps.size(); ++done) {
        fileMade(done);
        const BuiltPage::Step& step = built.steps[done];
        switch (step.kind) {
            case BuiltPage::Step::Kind::Status:
                ui.StatusText(step.text);
                break;
            case BuiltPage::Step::Kind::Report:
                ui.ShowErrorReport(step.text);
                break;
            case BuiltPage::Step::Kind::Message:
                ui.MessageBox(step.text, step.title, step.icon, step.buttons);
                break;
        }
    }
    fileMade(built.steps.size());
    if (built.failure) throw *built.failure;
    if (job.readingFailure) {
        PageCount = job.pageCountAtFailure;
        throw *job.readingFailure;
    }
    if (built.search) search.Add(std::move(*built.search));
    // Its description is only needed to report its failure.
    finished = Finished{std::move(built.job.name), built.placed ? std::string() : description, built.placed,
                        built.placingFailure};
}

// A page that could not be written or put in place fails as it is handed over, with the page
// count of that moment and its own description.
void Compilation::HandOverFinished() {
    if (!finished) return;
    Finished page = std::move(*finished);
    finished.reset();
    if (!page.placed) {
        description = page.description;
        throw page.placingFailure.value_or(Failure(FailureNumber::DeviceIoError));
    }
    if (options.ModernPages && writtenNames.insert(page.name).second)
        pagesWritten.push_back(std::move(page.name));
}

CompileResult Compilation::Finish() {
    Expand(options.IndexDescriptionTemplate, options.IndexKeywordsTemplate, options.StartBookName, "1");
    writer->BuildIndex(options.StartBook, options.EndBook, description, keywords);
    writer->EndPage();
    const std::string indexName = IndexFileName(options.RootAddress);
    if (options.ModernPages && writtenNames.insert(indexName).second) pagesWritten.push_back(indexName);
    if (options.ModernPages) WriteGoToTable(options, frontEnd.verseCounts(), files);

    const std::int16_t removed = CleanUp(options, files, ui);
    SiteMapWritten siteMap;
    if (options.ModernPages) siteMap = WriteSiteMap(options, files, PagesThatRemain(options, pagesWritten));
    if (options.ModernPages && options.SiteSearch) {
        search.Write(options, files);
        WriteSearchPage(options, files, {{options.BibleName, ""}});
    } else {
        RemoveSearch(options, files);
    }
    // The pages are in place: the folder is let go before the message waits for its OK, so that
    // a compile scheduled meanwhile is not turned away while nobody is at the screen.
    builders.reset();
    folderLock.reset();
    ui.MessageBox("Compilation Complete!" + CRLF + std::to_string(PageCount) + " HTML pages created." + CRLF +
                      std::to_string(removed) + " pages removed" + CRLF + "Remaining pages " +
                      std::to_string(PageCount - removed),
                  "Compilation Complete Quillpress", MessageIcon::Information, MessageButtons::Ok);
    return {CompileOutcome::Completed, PageCount, removed, siteMap};
}

CompileResult Compilation::WriteLibraryIndex(const std::vector<LibraryEntry>& entries) {
    options.BibleName = std::string(LibraryCaption);
    // The top page lists translations of many languages: it speaks the page language chosen.
    options.TranslationLanguage.clear();
    options.TranslationRightToLeft = false;
    if (options.ModernPages)
        options.Words = ReadPageWords(options.ProgramFolder, ModernPageLanguage(options));
    Expand(options.IndexDescriptionTemplate, options.IndexKeywordsTemplate, "", "");
    PageCount = 1;
    if (!options.ModernPages || !options.SiteSearch) RemoveSearch(options, files);
    if (options.ModernPages) {
        return {CompileOutcome::Completed, PageCount, 0, WriteModernLibraryIndex(entries)};
    }
    PageWriter top(options, files, ui, frontEnd.verseCounts(), reporter);
    top.BuildLibraryIndex(entries, description, keywords);
    top.EndPage();
    return {CompileOutcome::Completed, PageCount, 0, {}};
}

SiteMapWritten Compilation::WriteModernLibraryIndex(const std::vector<LibraryEntry>& entries) {
    CopyModernCSS(options, files);
    CopyModernScript(options, files);
    // Each translation's copyright stands under its own link; the footer names none of them.
    options.CopyrightNotice.clear();
    if (CopyModernIcon(options, files)) options.ModernIcon = std::string(ModernIconName);
    const std::string name = IndexFileName(options.RootAddress);
    if (!IsSafeIndexName(name)) throw Failure(FailureNumber::BadFileName);
    ModernHead head;
    head.title =
        BuildTitles(options.IndexTitleTemplate, options.BibleName, "", "", frontEnd.verseCounts(), reporter);
    head.description = description;
    head.keywords = keywords;
    head.generator = std::string(ProgramVersionText);
    if (IsAbsoluteWebAddress(options.RootAddress)) head.canonical = AddressInSite(options.RootAddress, name);
    std::vector<ModernListEntry> list;
    std::vector<SearchSource> sources;
    for (const LibraryEntry& entry : entries) {
        list.push_back({entry.displayName, LibraryLink(entry.folder, options.RootAddress), entry.copyright});
        sources.push_back(
            {entry.displayName, list.back().address.substr(0, list.back().address.rfind('/') + 1)});
    }
    const bool searched = options.SiteSearch;
    std::string page =
        ModernListPage(options, head, options.BibleName, list, searched ? SearchBox(options) : std::string());
    PageCharset(options.PageCharset, true).Match(page);
    files.Create(options.OutputFolder, name)->Commit(page);
    if (searched) WriteSearchPage(options, files, sources);
    return WriteLibrarySiteMap(options, files, entries);
}

// Every page before the one that failed is in place; that page and every page after it are
// dropped unfinished: the files of their names, if any, stay as they were.
CompileResult Compilation::Fail(const Failure& failure) {
    builders.reset();
    finished.reset();
    if (writer) writer->DropOpenPage();
    reader.reset();
    std::string extra = FailureExtra();
    if (!failure.detail().empty()) extra += CRLF + failure.detail();
    reporter.ReportError(failure, "cmdCompile_Click", extra);
    return {CompileOutcome::Failed, PageCount, 0, {}};
}

std::string Compilation::FailureExtra() const {
    return "INDEX: " + options.RootAddress + CRLF + "SL: " + RootBase + CRLF + "SR: " + RootExtension + CRLF +
           description;
}

bool Compilation::Prepare() {
    frontEnd.FillChoices(options);
    if (options.OutputFolderUnpublished) files.TreatAsUnpublished(options.OutputFolder);
    if (options.UseStyleSheet) {
        if (!ClaimFolder()) return false;
        CopyCSS(options, files);
    }
    if (!ChecksPass()) return false;
    SplitRootAddress();
    if (!RootAddressFitsNaming()) return false;
    FillOptions();
    if (options.BibleIndex == -1)
        return Stop("Please Select a Bible to compile first", "No Bible Selected", MessageIcon::Information,
                    "");
    frontEnd.BooksInChapters();

    // What the driver computed stays; the front end fills everything else.
    const CompileOptions computed = options;
    frontEnd.FillRest(options);
    options.LinkBackHtml = computed.LinkBackHtml;
    options.BackColourHex = computed.BackColourHex;
    options.ForeColourHex = computed.ForeColourHex;
    options.BibleIndex = computed.BibleIndex;
    options.HtmlSize = HtmlSizeOf(options.FontSize);
    if (options.StyleSheetLink.empty()) options.StyleSheetLink = MakeStyleSheetLink();
    if (options.ModernPages)
        options.Words = ReadPageWords(options.ProgramFolder, ModernPageLanguage(options));
    return ClaimFolder();
}

}  // namespace

CompileResult RunCompile(CompileFrontEnd& frontEnd, UserInterface& ui, ErrorReporter& reporter) {
    PosixOutputFiles files;
    return RunCompile(frontEnd, ui, reporter, files);
}

CompileResult RunCompile(CompileFrontEnd& frontEnd, UserInterface& ui, ErrorReporter& reporter,
                         OutputFiles& files) {
    Compilation c{frontEnd, ui, reporter, files};
    CompileResult result;
    const auto failure = FailureOf([&] {
        if (!c.Prepare()) {
            result = {CompileOutcome::StoppedByCheck, 0, 0, {}};
            return;
        }
        c.WriteChapterPages();
        result = c.Finish();
    });
    return failure ? c.Fail(*failure) : result;
}

CompileResult RunLibraryIndex(CompileFrontEnd& frontEnd, UserInterface& ui, ErrorReporter& reporter,
                              const std::vector<LibraryEntry>& entries) {
    PosixOutputFiles files;
    Compilation c{frontEnd, ui, reporter, files};
    CompileResult result;
    const auto failure = FailureOf([&] {
        result = c.Prepare() ? c.WriteLibraryIndex(entries)
                             : CompileResult{CompileOutcome::StoppedByCheck, 0, 0, {}};
    });
    return failure ? c.Fail(*failure) : result;
}

}  // namespace quillpress
