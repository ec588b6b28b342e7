#include "app/cli/CompileCommand.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <ostream>

#include "errors/Failure.h"
#include "host/TranslationLanguage.h"
#include "platform/TextCase.h"
#include "ui/console/ConsoleToolkit.h"

namespace quillpress {
namespace {

namespace fs = std::filesystem;

// The separator goes before each item except the first, which is known by the list still being
// empty: Genesis and Exodus give "Genesis", "Exodus". No items give an empty string.
std::string QuotedList(const std::vector<std::string>& items) {
    std::string list;
    for (const auto& item : items) list += (list.empty() ? "" : ", ") + Quoted(item);
    return list;
}

// The position of `wanted` in `items`: the exact text first, else the one item that matches
// without regard to ASCII letter case; -1 when there is none.
int FindItem(const std::vector<std::string>& items, const std::string& wanted) {
    // An exact match is taken at once, so two items that differ only in case can still each be
    // chosen by their exact spelling.
    auto exact = std::find(items.begin(), items.end(), wanted);
    if (exact != items.end()) return static_cast<int>(exact - items.begin());
    int found = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!EqualIgnoringAsciiCase(items[i], wanted)) continue;
        // A second match makes the name ambiguous, which gives -1 as if nothing matched: with
        // items "Kjv" and "KJV", the text "kjv" picks neither, while "KJV" was already found
        // above.
        if (found >= 0) return -1;
        found = static_cast<int>(i);
    }
    return found;
}

// A book given by number (1-66, and further books the lists name) or by its full name as the book lists show
// it.
int FindBook(const std::vector<std::string>& books, const std::string& wanted, const char* option) {
    int number = 0;
    auto [end, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
    if (error == std::errc() && end == wanted.data() + wanted.size()) {
        if (number < 1 || number >= BookTableSize || static_cast<size_t>(number) > books.size())
            throw UsageError(std::string(option) + ": there is no book number " + wanted +
                             "; give a number from 1 to " + std::to_string(books.size()));
        return number - 1;
    }
    int position = FindItem(books, wanted);
    if (position < 0) {
        if (books.empty())
            throw UsageError(std::string(option) + ": no book names were read, so there is no book " +
                             Quoted(wanted));
        throw UsageError(std::string(option) + ": unknown book " + Quoted(wanted) +
                         "; give a number from 1 to 66 or one of: " + QuotedList(books));
    }
    return position;
}

// A choice whose check box the window has disabled is a usage error.
void Require(const std::optional<std::string>& refusedCaption, bool on, const char* onOption,
             const char* offOption) {
    if (refusedCaption)
        throw UsageError(std::string(on ? onOption : offOption) + ": " + Quoted(*refusedCaption) +
                         " cannot be changed now (the stylesheet is in use; add --no-css)");
}

void SelectTranslation(CompileIntents& main, const std::string& name) {
    const auto& names = main.TranslationNames();
    int position = FindItem(names, name);
    if (position < 0) {
        if (names.empty())
            throw UsageError("--bible: unknown translation " + Quoted(name) +
                             "; no translation is installed");
        throw UsageError("--bible: unknown translation " + Quoted(name) +
                         "; installed translations: " + QuotedList(names));
    }
    main.ChooseTranslation(position);
}

void SelectLanguage(CompileIntents& main, const std::string& file) {
    const auto& lists = main.BookListNames();
    int position = FindItem(lists, file);
    if (position < 0) {
        if (lists.empty())
            throw UsageError("--language: unknown book-name list " + Quoted(file) +
                             "; no BOOKS_*.txt list was found");
        throw UsageError("--language: unknown book-name list " + Quoted(file) +
                         "; available lists: " + QuotedList(lists));
    }
    main.ChooseBookList(position);
}

// The book-name list of the selected translation's recorded language, when the host has one and
// it is not the list in use already: the user picks it as they would in the window.
void SelectRecordedLanguage(Application& app) {
    CompileIntents& main = app.intents();
    const auto& files = app.state.Catalogue.TranslationFiles;
    const int selected = main.SelectedBibleIndex();
    if (selected < 0 || static_cast<size_t>(selected) >= files.size()) return;
    const TranslationLanguage language =
        ReadTranslationLanguage(app.state.HostFolders.ModulePath, files[static_cast<size_t>(selected)]);
    const std::string list = BookNameListOf(language.code);
    if (list.empty() || EqualIgnoringAsciiCase(main.ChosenBookList(), list)) return;
    const int position = FindItem(main.BookListNames(), list);
    if (position >= 0) main.ChooseBookList(position);
}

// The output folder as the folder list holds it: a full path, "/" only at a root. A missing
// folder is created, as users of a command line expect.
std::string OutputFolderPath(const std::string& given) {
    std::error_code error;
    // Normalizing is done on the text alone: from /home/u, "out/../pages" becomes /home/u/pages.
    // Symbolic links are not resolved.
    fs::path folder = fs::absolute(given, error).lexically_normal();
    if (error) throw UsageError("--output: " + Quoted(given) + " is not a usable folder name");
    if (fs::exists(folder, error) && !fs::is_directory(folder, error))
        throw UsageError("--output: " + Quoted(given) + " is not a folder");
    // Creates missing parents too. A folder that already exists is no error here, so only a real
    // failure sets `error`.
    fs::create_directories(folder, error);
    if (error)
        throw UsageError("--output: cannot create " + Quoted(folder.string()) + ": " + error.message());
    // A trailing slash survives normalizing, so it is cut here: "/tmp/out/" becomes "/tmp/out".
    // The length test keeps "/" itself from becoming empty.
    std::string path = folder.string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Entry 0 is skipped because books are numbered from 1, and a negative entry counts as no
// chapters: 50, 40 and -1 add up to 90.
int SumOfChapters(const BookChapterTable& chapters) {
    int total = 0;
    for (int book = 1; book < BookTableSize; ++book)
        total += std::max<int>(0, chapters[static_cast<size_t>(book)]);
    return total;
}

}  // namespace

std::string FolderWithSlash(const std::string& folder) {
    std::error_code error;
    // From /srv, "mods/../host" gives "/srv/host/". If no absolute path can be made, the text is
    // kept as given and only the slash is added.
    std::string path = fs::absolute(folder, error).lexically_normal().string();
    if (error) path = folder;
    if (path.empty() || path.back() != '/') path += "/";
    return path;
}

void ApplyChoices(const CompileChoices& choices, Application& app) {
    CompileIntents& main = app.intents();
    // The stylesheet disables other controls: turned off first, turned on last.
    if (choices.css && !*choices.css) Require(main.UseStylesheet(false), false, "--css", "--no-css");

    if (choices.bible) SelectTranslation(main, *choices.bible);
    if (choices.biblePosition) main.ChooseTranslation(*choices.biblePosition);
    if (choices.language)
        SelectLanguage(main, *choices.language);
    else
        SelectRecordedLanguage(app);
    if (choices.startBook) main.ChooseFirstBook(FindBook(main.BookNames(), *choices.startBook, "--start"));
    if (choices.endBook) main.ChooseLastBook(FindBook(main.BookNames(), *choices.endBook, "--end"));
    if (choices.output) main.SetOutputFolder(OutputFolderPath(*choices.output));
    if (choices.root) main.SetRootAddress(*choices.root);
    if (choices.use83)
        Require(main.UseShortFileNames(*choices.use83), *choices.use83, "--83", "--long-names");
    if (choices.bookNames)
        Require(main.UseBookNames(*choices.bookNames), *choices.bookNames, "--book-names", "--no-book-names");
    if (choices.doubleSpace)
        Require(main.UseDoubleSpacing(*choices.doubleSpace), *choices.doubleSpace, "--double-space",
                "--no-double-space");
    if (choices.modern)
        Require(main.UseModernPages(*choices.modern), *choices.modern, "--modern", "--no-modern");
    if (choices.search) Require(main.UseSearch(*choices.search), *choices.search, "--search", "--no-search");
    if (choices.background)
        Require(main.UseBackgroundImage(*choices.background, choices.backgroundImage), *choices.background,
                "--background", "--no-background");
    if (choices.watermark)
        Require(main.UseWatermark(*choices.watermark), *choices.watermark, "--watermark", "--no-watermark");

    if (choices.css && *choices.css) Require(main.UseStylesheet(true), true, "--css", "--no-css");
}

namespace {

// Keeps "not given" apart from a folder: an absent choice stays absent, so the override leaves
// that key to the host's store.
std::optional<std::string> FolderChoice(const std::optional<std::string>& folder) {
    if (!folder) return std::nullopt;
    return FolderWithSlash(*folder);
}

}  // namespace

// Discovery reads the host's keys; the folders of the command line stand in for them, so the
// lists are read from there in the window's own start-up.
CliProgram::CliProgram(const CompileChoices& choices, const CliEnvironment& environment, Toolkit& toolkit)
    : m_saved(environment.configFolder),
      m_store(m_saved),
      m_hostStore(m_saved, FolderChoice(choices.hostPath), FolderChoice(choices.modulePath)),
      m_app(toolkit, m_store, m_hostStore, environment.programFolder()) {}

// Only the three exception types below become a status; any other passes on to the caller. The
// progress line is ended before anything is written to `err`, so that a message does not run on
// from it.
int StatusOfSteps(ConsoleToolkit& console, std::ostream& err, const std::function<int()>& steps) {
    try {
        const int status = steps();
        console.EndProgress();
        return status;
    } catch (const ProgramEnd&) {
        console.EndProgress();
        return ExitEnded;
    } catch (const UsageError& error) {
        console.EndProgress();
        err << "quillpress-cli: " << error.what() << '\n';
        return ExitUsage;
    } catch (const Failure& failure) {
        // A failure that no handler of the windows takes ends the run with its number.
        console.EndProgress();
        err << "quillpress-cli: " << failure.description() << " (error " << failure.number() << ")\n";
        return ExitReported;
    }
}

int CompileInProgram(const CompileChoices& choices, Application& app, ConsoleToolkit& console,
                     std::ostream& err) {
    return StatusOfSteps(console, err, [&] {
        app.Start();
        // Start-up skips its remaining steps after its report, so the windows do not hold what
        // was saved: a compile now would write pages of a half-restored state.
        if (app.intents().startUpStopped()) {
            err << "quillpress-cli: start-up ended through the error report; nothing was compiled\n";
            return ExitReported;
        }
        ApplyChoices(choices, app);
        app.intents().Compile();
        return ExitStatusOf(app.intents().lastCompile().outcome);
    });
}

int RunCompileCommand(const CompileChoices& choices, const CliEnvironment& environment) {
    ConsoleToolkit console({environment.in, environment.out, environment.err, environment.inIsTerminal,
                            environment.errIsTerminal, environment.terminalWidth});
    console.SendToOutput("Compilation Complete " + std::string(ProgramTitle));
    CliProgram program(choices, environment, console);
    Application& app = program.app();
    console.SetProgressTotal([&app] { return SumOfChapters(app.state.BookChapters); });
    const int status = CompileInProgram(choices, app, console, environment.err);
    if (status == ExitDone) PrintRobotsAdvice(environment.out, app.intents().lastCompile());
    return status;
}

void PrintRobotsAdvice(std::ostream& out, const CompileResult& result) {
    const std::string advice = RobotsAdvice(result.siteMap);
    if (advice.empty()) return;
    std::string lines;
    for (size_t at = 0; at < advice.size(); ++at) {
        if (advice.compare(at, 2, "\r\n") == 0) {
            lines += '\n';
            ++at;
        } else {
            lines += advice[at];
        }
    }
    out << lines << '\n' << std::flush;
}

// Failed leaves the switch and shares the final return, which also answers for a value outside the
// enumeration.
int ExitStatusOf(CompileOutcome outcome) {
    switch (outcome) {
        case CompileOutcome::Completed:
            return ExitDone;
        case CompileOutcome::StoppedByCheck:
            return ExitStopped;
        case CompileOutcome::Failed:
            break;
    }
    return ExitReported;
}

}  // namespace quillpress
