#include "engine/CompileDriver.h"

#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/BibleText.h"
#include "engine/CleanUp.h"
#include "engine/ModernPageWriter.h"
#include "engine/ModernParts.h"
#include "engine/OutputFiles.h"
#include "engine/PageNames.h"
#include "engine/PageParts.h"
#include "engine/PagePlacer.h"
#include "engine/PageWriter.h"
#include "engine/SiteFiles.h"
#include "engine/Titles.h"
#include "errors/Failure.h"
#include "platform/TextPieces.h"
#include "platform/Version.h"

namespace quillpress {
namespace {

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
    std::unique_ptr<PageWriting> writer;
    ModernPageWriter* modernWriter = nullptr;  // the writer, when it writes modern pages
    std::optional<BibleTextFile> textFile;
    // Held from before the first file is written to the end; released after the placer is done.
    std::optional<FolderLock> folderLock;

    // Pages are put in place behind the compile. What a failure report of a page needs is kept
    // for each page handed over, so that a page failing later is reported as it would have been
    // had it failed the moment it was finished.
    struct HandedOver {
        std::int16_t pageCount;
        std::string description;
    };
    std::optional<PagePlacer> placer;  // started with the first page, on the threads chosen
    std::vector<HandedOver> handedOver;

    PagePlacer& Placer() {
        if (!placer)
            placer.emplace(options.PlacingThreads < 0 ? PagePlacer::DefaultThreads()
                                                      : static_cast<unsigned>(options.PlacingThreads));
        return *placer;
    }
    std::optional<PagePlacer::PageFailure> WaitForPages() {
        return placer ? placer->Wait() : std::optional<PagePlacer::PageFailure>();
    }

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
    void WriteVerses();
    void NextPage(const VerseLine& verse, int bookNumber, int chapter);
    void CountPage();
    void EndPage();
    CompileResult Finish();
    CompileResult WriteLibraryIndex(const std::vector<LibraryEntry>& entries);
    void EndTopPage(PageWriter& top);
    void WriteModernLibraryIndex(const std::vector<LibraryEntry>& entries);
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
    const VerseCounts& counts = frontEnd.verseCounts();
    description = BuildTitles(descriptionTemplate, options.BibleName, bookName, chapter, counts, reporter);
    keywords = BuildTitles(keywordsTemplate, options.BibleName, bookName, chapter, counts, reporter);
}

void Compilation::CountPage() {
    if (PageCount == INT16_MAX) throw Failure(FailureNumber::Overflow);
    ++PageCount;
}

// A later page opens on every change of book (as text) or chapter (as a number), unless the
// previous book is a number equal to 0: the pages of such a book run on into the next one.
bool OpensPage(const std::string& previousBook) {
    try {
        return ToInteger16(previousBook) != 0;
    } catch (const Failure&) {
        return true;
    }
}

// Should the placer throw, the failure is an earlier page's, and the entry added here is past
// every page handed over, so it is never read.
void Compilation::EndPage() {
    handedOver.push_back({PageCount, description});
    writer->EndPage();
}

void Compilation::NextPage(const VerseLine& verse, int bookNumber, int chapter) {
    CountPage();
    const std::string& bookName = BookEntry(options.BookList, static_cast<long>(bookNumber) - 1);
    ui.StatusText("Compiling file " + std::to_string(PageCount) + " " + bookName);
    EndPage();
    Expand(options.DescriptionTemplate, options.KeywordsTemplate, bookName, verse.ChapterField);
    writer->StartPage(bookName, bookNumber, chapter, description, keywords);
}

void Compilation::StartWriter() {
    if (!options.ModernPages) {
        writer =
            std::make_unique<PageWriter>(options, files, ui, frontEnd.verseCounts(), reporter, &Placer());
        return;
    }
    CopyModernCSS(options, files);
    auto modern =
        std::make_unique<ModernPageWriter>(options, files, ui, frontEnd.verseCounts(), reporter, &Placer());
    modernWriter = modern.get();
    writer = std::move(modern);
}

void Compilation::WriteChapterPages() {
    StartWriter();
    Expand(options.DescriptionTemplate, options.KeywordsTemplate, options.StartBookName, "1");
    writer->StartPage(options.StartBookName, options.StartBook, 1, description, keywords);
    PageCount = 2;  // the first chapter page and the index page, counted in advance
    WriteVerses();
    EndPage();
    textFile->Close();
}

void Compilation::WriteVerses() {
    textFile.emplace(options.BibleTextFile);
    std::optional<std::string> previousBook;
    int previousChapter = 0;
    std::string_view line;
    while (textFile->ReadLine(line)) {
        const VerseLine verse = SplitVerseLine(line);
        const int chapter = ToInteger16(verse.ChapterField);
        const int bookNumber = ToInteger16(verse.BookField);
        if (bookNumber < 0 || bookNumber >= BookTableSize) throw Failure(FailureNumber::SubscriptOutOfRange);
        // The first line goes into the page opened before the loop.
        const bool changed = previousBook && (*previousBook != verse.BookField || chapter != previousChapter);
        if (changed && OpensPage(*previousBook)) NextPage(verse, bookNumber, chapter);
        previousChapter = chapter;
        if (changed || !previousBook) previousBook = verse.BookField;
        writer->WriteVerse(options.BookShortNames[static_cast<size_t>(bookNumber)], verse.ChapterField,
                           verse.VerseField, verse.VerseText);
    }
}

CompileResult Compilation::Finish() {
    Expand(options.IndexDescriptionTemplate, options.IndexKeywordsTemplate, options.StartBookName, "1");
    writer->BuildIndex(options.StartBook, options.EndBook, description, keywords);
    EndPage();
    if (std::optional<PagePlacer::PageFailure> failed = WaitForPages()) throw failed->failure;

    const std::int16_t removed = CleanUp(options, files, ui);
    if (modernWriter) WriteSiteMap(options, files, PagesThatRemain(options, modernWriter->PagesWritten()));
    ui.MessageBox("Compilation Complete!" + CRLF + std::to_string(PageCount) + " HTML pages created." + CRLF +
                      std::to_string(removed) + " pages removed" + CRLF + "Remaining pages " +
                      std::to_string(PageCount - removed),
                  "Compilation Complete Quillpress", MessageIcon::Information, MessageButtons::Ok);
    return {CompileOutcome::Completed, PageCount, removed};
}

CompileResult Compilation::WriteLibraryIndex(const std::vector<LibraryEntry>& entries) {
    options.BibleName = std::string(LibraryCaption);
    Expand(options.IndexDescriptionTemplate, options.IndexKeywordsTemplate, "", "");
    PageCount = 1;
    if (options.ModernPages) {
        WriteModernLibraryIndex(entries);
        return {CompileOutcome::Completed, PageCount, 0};
    }
    PageWriter top(options, files, ui, frontEnd.verseCounts(), reporter, &Placer());
    top.BuildLibraryIndex(entries, description, keywords);
    EndTopPage(top);
    if (std::optional<PagePlacer::PageFailure> failed = WaitForPages()) throw failed->failure;
    return {CompileOutcome::Completed, PageCount, 0};
}

void Compilation::WriteModernLibraryIndex(const std::vector<LibraryEntry>& entries) {
    CopyModernCSS(options, files);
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
    for (const LibraryEntry& entry : entries)
        list.push_back({entry.displayName, LibraryLink(entry.folder, options.RootAddress)});
    files.Create(options.OutputFolder, name)->Commit(ModernListPage(options, head, options.BibleName, list));
}

void Compilation::EndTopPage(PageWriter& top) {
    handedOver.push_back({PageCount, description});
    top.EndPage();
}

// Pages handed over came before whatever failed now: should one of them have failed, that is the
// failure to report, with what the compile held when the page was finished, and the page open
// now was never reached. The page open now is unfinished and is dropped: the file of its name, if
// any, stays as it was.
CompileResult Compilation::Fail(const Failure& failure) {
    const std::optional<PagePlacer::PageFailure> earlier = WaitForPages();
    if (earlier) {
        const HandedOver& page = handedOver.at(earlier->page);
        PageCount = page.pageCount;
        description = page.description;
    } else if (writer) {
        writer->DropOpenPage();
    }
    if (textFile) textFile->Close();
    reporter.ReportError(earlier ? earlier->failure : failure, "cmdCompile_Click", FailureExtra());
    return {CompileOutcome::Failed, PageCount, 0};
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
    try {
        if (!c.Prepare()) return {CompileOutcome::StoppedByCheck, 0, 0};
        c.WriteChapterPages();
        return c.Finish();
    } catch (const Failure& failure) {
        return c.Fail(failure);
    } catch (const std::bad_alloc&) {
        // The memory of the failed step is given back by the unwinding, so the report can be made.
        return c.Fail(Failure(FailureNumber::OutOfMemory));
    } catch (const std::length_error&) {
        return c.Fail(Failure(FailureNumber::OutOfMemory));
    }
}

CompileResult RunLibraryIndex(CompileFrontEnd& frontEnd, UserInterface& ui, ErrorReporter& reporter,
                              const std::vector<LibraryEntry>& entries) {
    PosixOutputFiles files;
    Compilation c{frontEnd, ui, reporter, files};
    try {
        if (!c.Prepare()) return {CompileOutcome::StoppedByCheck, 0, 0};
        return c.WriteLibraryIndex(entries);
    } catch (const Failure& failure) {
        return c.Fail(failure);
    }
}

}  // namespace quillpress
