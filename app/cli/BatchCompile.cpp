#include "app/cli/BatchCompile.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "app/cli/BatchTerminal.h"
#include "app/cli/CompileCommand.h"
#include "engine/CompileDriver.h"
#include "engine/Library.h"
#include "engine/OutputFiles.h"
#include "engine/PageBuilders.h"
#include "engine/PageNames.h"
#include "engine/SearchIndex.h"
#include "engine/SearchText.h"
#include "engine/StagedFolder.h"
#include "host/ChapterIndex.h"
#include "host/TranslationLicence.h"
#include "ui/console/ConsoleToolkit.h"
#include "ui/console/ProgressLine.h"

namespace quillpress {
namespace {

// One translation of the batch and how its compile ended.
struct Translation {
    std::string name;
    std::string file;  // its file base name in the catalogue
    std::string folder;
    std::string refused;  // why it is not compiled; empty when it is
    long pagesCounted = 0;
    int status = ExitDone;
    CompileResult result;   // of the pages put in place: none when the compile did not complete
    long remaining = 0;     // the pages its folder holds after the run
    bool listed = false;    // its folder is whole and in place, for the top page
    std::string copyright;  // its short copyright line for the top page, once listed
};

// The console of a translation's program: what it shows goes to the batch's shared stream; its
// status texts feed the batch's progress line instead of a line of its own.
class TranslationConsole : public ConsoleToolkit {
public:
    TranslationConsole(ConsoleStreams streams, BatchTerminal& terminal)
        : ConsoleToolkit(streams), m_terminal(terminal) {}

    void RepaintStatusBar(const StatusBar& bar) override {
        ConsoleToolkit::RepaintStatusBar(bar);
        if (!m_terminal.drawsProgress() || bar.panels[0].empty() || bar.panels[0] == m_lastStatus) return;
        m_lastStatus = bar.panels[0];
        m_state = ReadProgress(m_lastStatus, m_pagesTotal, m_state);
        if (m_state.pagesDone > m_pagesReported) {
            m_terminal.AddPages(m_state.pagesDone - m_pagesReported);
            m_pagesReported = m_state.pagesDone;
        }
    }

    // The pages counted for the translation before the run; afterwards the progress is made to
    // have counted exactly those.
    void CountAgainst(long pages) { m_pagesTotal = static_cast<int>(pages); }
    void Settle() { m_terminal.AddPages(m_pagesTotal - m_pagesReported); }

private:
    BatchTerminal& m_terminal;
    std::string m_lastStatus;
    ProgressState m_state;
    int m_pagesTotal = 0;
    int m_pagesReported = 0;
};

// Answers every box as a program without a terminal would, and shows nothing: for counting
// the chapters up front, where the translation's own compile reports any failure.
class SilentInterface : public UserInterface {
public:
    Answer MessageBox(std::string_view, std::string_view, MessageIcon, MessageButtons buttons) override {
        return buttons == MessageButtons::Ok ? Answer::Ok : Answer::No;
    }
    std::string InputBox(std::string_view, std::string_view, std::string_view) override { return {}; }
    void StatusText(std::string_view) override {}
    void ShowErrorReport(std::string_view) override {}
};

long ChaptersOf(const HostFolders& folders, const std::string& file, const std::string& name) {
    SilentInterface silent;
    ErrorReporter reporter(silent, {});
    BookChapterTable chapters{};
    try {
        BooksInChapters(ChapterIndexPath(folders, file), name, chapters, silent, reporter);
    } catch (const ProgramEnd&) {
        return 0;
    }
    long total = 0;
    for (int book = 1; book < BookTableSize; ++book)
        total += std::max<int>(0, chapters[static_cast<size_t>(book)]);
    return total;
}

// A name from the catalogue as the terminal can show it: control bytes as \xHH.
std::string Visible(const std::string& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string shown;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            shown += hex[byte >> 4];
            shown += hex[byte & 15];
        } else {
            shown += c;
        }
    }
    return shown;
}

// The translations of the catalogue with their folders; a folder name that cannot be a folder
// and an address of its own beside the top page `topPage`, or that an earlier translation
// already has, keeps the translation from being compiled.
std::vector<Translation> TranslationsOf(const TranslationCatalogue& catalogue, const std::string& output,
                                        const std::string& topPage) {
    std::vector<Translation> translations;
    std::map<std::string, std::string> owners;
    for (size_t i = 0; i < catalogue.TranslationNames.size(); ++i) {
        Translation t;
        t.name = catalogue.TranslationNames[i];
        const std::string& file = catalogue.TranslationFiles.at(i);
        t.file = file;
        t.folder = TranslationFolderName(file);
        if (const std::string problem = FolderNameProblem(t.folder, topPage); !problem.empty()) {
            t.refused = "the file base name " + Quoted(Visible(file)) +
                        " cannot name a folder of its own in " + output + ": its folder name " +
                        Quoted(Visible(t.folder)) + " " + problem + "; the translation is not compiled";
        } else if (auto [owner, added] = owners.emplace(t.folder, t.name); !added) {
            t.refused = "its folder " + output + t.folder + "/ is the folder of " + Quoted(owner->second) +
                        "; the translation is not compiled";
        }
        translations.push_back(std::move(t));
    }
    return translations;
}

// The descriptors a process may still open: its limit less those open now.
long FreeDescriptors() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1L << 20;
    long open = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++open;
    return static_cast<long>(std::min<rlim_t>(limit.rlim_cur, 1L << 20)) - open;
}

// How many translations are compiled at once, with how many page threads each, and how many
// hidden folders are made ahead (each held open), so that the run stays within its descriptors: a
// translation that runs out fails, and its start-up's readers could only say that a file is
// missing. Measured: a translation without page threads holds at most 8 at once (its text file
// and index, its folders and their locks, the page being written, the start-up's reads); with
// page threads up to PageBuilders::MostInFlight pages are open beside those.
struct DescriptorShare {
    unsigned translations;
    int pageThreads;
    std::size_t stagedBatch;
};

DescriptorShare ShareDescriptors(unsigned requested, int pageThreads) {
    constexpr long kPerTranslation = 12;  // the measured 8, and room
    constexpr long kPagesInFlight = static_cast<long>(PageBuilders::MostInFlight);
    const long free = std::max(1L, FreeDescriptors() - 8);  // room for the run's own files
    DescriptorShare share{requested, pageThreads, 128};
    share.stagedBatch = static_cast<std::size_t>(std::clamp(free / 4, 1L, 128L));
    const long left = std::max(1L, free - static_cast<long>(share.stagedBatch));
    share.translations = static_cast<unsigned>(std::clamp<long>(left / kPerTranslation, 1, requested));
    if (pageThreads > 0 && share.translations * (kPerTranslation + kPagesInFlight) > left)
        share.pageThreads = 0;
    return share;
}

// Lines of stdout in catalogue order, each as soon as it and every line before it are ready.
class ResultLines {
public:
    ResultLines(std::ostream& out, const std::vector<Translation>& translations)
        : m_out(out), m_translations(translations), m_done(translations.size(), false) {}

    void Done(size_t position) {
        std::lock_guard lock(m_mutex);
        m_done.at(position) = true;
        while (m_next < m_done.size() && m_done[m_next]) m_out << LineOf(m_translations[m_next++]);
        m_out << std::flush;
    }

    static std::string LineOf(const Translation& t) {
        const int created = t.result.pagesCreated;
        const int removed = t.result.pagesRemoved;
        std::string line = t.name + ": " + std::to_string(created) + " pages created, " +
                           std::to_string(removed) + " removed, " + std::to_string(t.remaining) +
                           " remaining";
        if (t.status != ExitDone) line += "; ended with status " + std::to_string(t.status);
        return line + "\n";
    }

private:
    std::mutex m_mutex;
    std::ostream& m_out;
    const std::vector<Translation>& m_translations;
    std::vector<bool> m_done;
    size_t m_next = 0;
};

std::string TotalsLine(const std::vector<Translation>& translations) {
    long created = 0, removed = 0, remaining = 0;
    int incomplete = 0;
    for (const Translation& t : translations) {
        created += t.result.pagesCreated;
        removed += t.result.pagesRemoved;
        remaining += t.remaining;
        if (t.status != ExitDone) ++incomplete;
    }
    std::string line = "All " + std::to_string(translations.size()) +
                       " translations: " + std::to_string(created) + " pages created, " +
                       std::to_string(removed) + " removed, " + std::to_string(remaining) + " remaining";
    if (incomplete > 0) line += "; " + std::to_string(incomplete) + " did not complete";
    return line + "\n";
}

// The run of the whole batch: the program that read the catalogue (and writes the top page),
// the choices each translation is compiled with, and the shared streams.
class Batch {
public:
    Batch(const CompileChoices& choices, const CliEnvironment& environment)
        : m_choices(choices),
          m_environment(environment),
          m_terminal(environment.err, environment.errIsTerminal, environment.terminalWidth),
          m_startBuffer(m_terminal, ""),
          m_startErr(&m_startBuffer),
          m_discardOut(&m_discard),
          m_startConsole({environment.in, m_discardOut, m_startErr, environment.inIsTerminal, false,
                          environment.terminalWidth}),
          m_start(choices, environment, m_startConsole) {}

    int Run() {
        const int started = StartUp();
        if (started != ExitDone) return started;
        const std::string output = m_start.app().state.OutputFolder;
        m_translations = TranslationsOf(m_start.app().state.Catalogue, output, IndexFileName(TopRoot()));
        if (m_translations.empty()) {
            m_startErr << "quillpress-cli: the host's catalogue lists no translation to compile\n"
                       << std::flush;
            return ExitStopped;
        }
        RemoveDeadStagedFolders(output);
        CountPages();
        CompileAll();
        m_terminal.EndProgress();
        m_environment.out << TotalsLine(m_translations) << std::flush;
        int status = WriteTopPage();
        for (const Translation& t : m_translations) status = std::max(status, t.status);
        return status;
    }

private:
    // The window's start-up and the choices, once, on the caller's streams: the host's folders
    // found there (typed in, perhaps) are the ones every translation's program uses. What the
    // choices show (the stylesheet's message, say) is shown by each translation instead.
    int StartUp() {
        Application& app = m_start.app();
        app.state.sharedCatalogue = &m_catalogue;
        CompileChoices choices = m_choices;
        choices.bible.reset();
        const int status = StatusOfSteps(m_startConsole, m_startErr, [&] {
            app.Start();
            // As for a single compile: every translation's start-up would end the same way.
            if (app.intents().startUpStopped()) {
                m_startErr
                    << "quillpress-cli: start-up ended through the error report; nothing was compiled\n";
                return ExitReported;
            }
            m_startBuffer.Mute(true);
            try {
                ApplyChoices(choices, app);
            } catch (...) {
                m_startBuffer.Mute(false);
                throw;
            }
            m_startBuffer.Mute(false);
            return ExitDone;
        });
        m_startErr << std::flush;
        return status;
    }

    void CountPages() {
        if (!m_terminal.drawsProgress()) return;
        long total = 0;
        for (size_t i = 0; i < m_translations.size(); ++i) {
            Translation& t = m_translations[i];
            if (!t.refused.empty()) continue;
            t.pagesCounted = ChaptersOf(m_start.app().state.HostFolders,
                                        m_start.app().state.Catalogue.TranslationFiles[i], t.name);
            total += t.pagesCounted;
        }
        m_terminal.SetTotals(total, static_cast<int>(m_translations.size()));
    }

    unsigned RequestedThreads() const {
        unsigned threads =
            m_choices.jobs ? static_cast<unsigned>(*m_choices.jobs) : std::thread::hardware_concurrency();
        return std::clamp<unsigned>(threads, 1, static_cast<unsigned>(m_translations.size()));
    }

    // Translations compiled side by side fill the cores themselves: each builds and puts its pages
    // in place on the cores the others leave, if any, and else as it reads them, which spares the
    // hand-over between threads and their queueing for their folder (measured: a library of 100
    // on 15 cores ran 0.85 of the floor's speed without page threads, 0.78 with two each).
    static int PageThreadsBeside(unsigned translationsAtOnce) {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const unsigned left =
            cores > translationsAtOnce ? (cores - translationsAtOnce) / translationsAtOnce : 0;
        return static_cast<int>(std::min(left, PageBuilders::DefaultThreads()));
    }

    void CompileAll() {
        const DescriptorShare share =
            ShareDescriptors(RequestedThreads(), PageThreadsBeside(RequestedThreads()));
        m_pageThreads = share.pageThreads;
        std::vector<std::string> stagedNames;
        for (const Translation& t : m_translations) stagedNames.push_back(t.refused.empty() ? t.folder : "");
        m_staged.emplace(m_start.app().state.OutputFolder, std::move(stagedNames), share.stagedBatch);
        ResultLines lines(m_environment.out, m_translations);
        std::atomic<size_t> next{0};
        auto work = [&] {
            for (size_t i = next++; i < m_translations.size(); i = next++) {
                Compile(i);
                m_terminal.TranslationFinished();
                lines.Done(i);
            }
        };
        std::vector<std::thread> pool;
        const unsigned threads = share.translations;
        if (threads > 1) PrepareWordSplitting();
        for (unsigned n = 1; n < threads; ++n) pool.emplace_back(work);
        work();
        for (std::thread& thread : pool) thread.join();
    }

    // The choices of a translation compiled into `folder`, the hidden one it is built in.
    CompileChoices ChoicesFor(size_t position, const std::string& folder) {
        const HostFolders& folders = m_start.app().state.HostFolders;
        const Translation& t = m_translations[position];
        CompileChoices choices = m_choices;
        choices.bible.reset();
        choices.biblePosition = static_cast<int>(position);
        if (!folders.HostPath.empty()) choices.hostPath = folders.HostPath;
        if (!folders.ModulePath.empty()) choices.modulePath = folders.ModulePath;
        choices.output = folder;
        if (choices.root) choices.root = TranslationRootAddress(*choices.root, t.folder);
        return choices;
    }

    // One translation in a program of its own: nothing of it outlives the call but its counts. It
    // is built in a hidden folder beside its own, which starts from the files of the folder that is
    // there, if any, and takes the folder's place only when the compile completed.
    void Compile(size_t position) {
        Translation& t = m_translations[position];
        PrefixedBuffer buffer(m_terminal, t.name + ": ");
        std::ostream err(&buffer);
        if (!t.refused.empty()) {
            err << "quillpress-cli: " << t.refused << '\n' << std::flush;
            t.status = ExitStopped;
            return;
        }
        const std::string output = m_start.app().state.OutputFolder;
        const std::string folder = output + t.folder + "/";
        int cause = 0;
        StagedFolder staged = m_staged->Take(position, cause);
        // The search page is read by the compile itself, to see whether it is its own.
        if (cause == 0) cause = staged.TakeOverDeferred({std::string(SearchPageName)});
        if (cause != 0) {
            err << "quillpress-cli: " << NotStagedMessage(cause, output, folder) << '\n' << std::flush;
            t.status = ExitStopped;
            Settle(t, folder, {});
            return;
        }
        std::istringstream in;
        DiscardBuffer discard;
        std::ostream out(&discard);
        const int width = m_environment.terminalWidth;
        TranslationConsole console({in, out, err, false, false, width}, m_terminal);
        // The line of stdout says what the completion message says.
        console.SendToOutput("Compilation Complete " + std::string(ProgramTitle));
        console.CountAgainst(t.pagesCounted);
        // The program folder was found (and an installed program's copy seeded) by the start-up.
        const CliEnvironment environment{
            in, out, err, false, false, width, m_environment.configFolder, [this] {
                return m_start.app().programFolder();
            }};
        const CompileChoices choices = ChoicesFor(position, staged.path());
        CliProgram program(choices, environment, console);
        PosixOutputFiles disk;
        StagedFiles files(staged, disk);
        program.app().state.outputFiles = &files;
        program.app().state.OutputFolderUnpublished = true;
        program.app().state.PageThreads = m_pageThreads;
        program.app().state.sharedCatalogue = &m_catalogue;
        t.status = CompileInProgram(choices, program.app(), console, err);
        CompileResult result = program.app().intents().lastCompile();
        if (t.status == ExitDone) {
            PutInPlace(staged, folder, t, err);
        } else {
            err << "quillpress-cli: the translation did not compile completely; "
                << (staged.replacing() ? "its folder " + folder + " stays as it was\n"
                                       : "nothing was put in " + folder + "\n");
        }
        if (t.status != ExitDone) result = {};
        console.Settle();
        Settle(t, folder, result);
        err << std::flush;
    }

    static std::string NotStagedMessage(int cause, const std::string& output, const std::string& folder) {
        const std::string notCompiled = "; the translation is not compiled";
        if (cause == ENOTDIR)
            return folder +
                   " is not a folder of its own (a symbolic link or a file stands there); nothing is "
                   "written there or through it" +
                   notCompiled;
        if (cause == EWOULDBLOCK) return "another compile is writing into " + folder + notCompiled;
        return "cannot make the folder to build the translation's pages in, beside " + folder + " in " +
               output + ": " + std::generic_category().message(cause) + notCompiled;
    }

    // The pages put in place, or else those the folder still holds from before, and whether the
    // top page may list it. The copyright line of a listed translation is read here, on its own
    // thread, so that the top page, written once every translation is over, waits for no reading.
    void Settle(Translation& t, const std::string& folder, const CompileResult& result) {
        t.result = result;
        if (t.status == ExitDone) {
            t.remaining = result.pagesCreated - result.pagesRemoved;
            t.listed = true;
        } else {
            t.remaining = PagesIn(folder);
            struct stat st;
            t.listed = ::lstat((folder + IndexFileName(TopRoot())).c_str(), &st) == 0 && S_ISREG(st.st_mode);
        }
        if (t.listed)
            t.copyright =
                FooterCopyright(ReadTranslationLicence(m_start.app().state.HostFolders.ModulePath, t.file));
    }

    // The pages of an earlier compile in a folder that is really one (no link followed).
    static long PagesIn(const std::string& folder) {
        struct stat st;
        if (::lstat(folder.substr(0, folder.size() - 1).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
        long pages = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string extension = entry.path().extension().string();
            if ((extension == ".html" || extension == ".htm") && entry.is_regular_file(error) &&
                !entry.is_symlink(error))
                ++pages;
        }
        return pages;
    }

    std::string TopRoot() { return m_choices.root ? *m_choices.root : m_start.app().intents().RootAddress(); }

    // The complete compile takes the folder's place.
    static void PutInPlace(StagedFolder& staged, const std::string& folder, Translation& t,
                           std::ostream& err) {
        const int cause = staged.PutInPlace();
        if (cause == 0) return;
        err << "quillpress-cli: cannot put the translation's pages into " << folder << ": "
            << std::generic_category().message(cause) << "; nothing was written there\n";
        t.status = std::max(t.status, ExitStopped);
    }

    int WriteTopPage() {
        std::vector<LibraryEntry> entries;
        for (const Translation& t : m_translations)
            if (t.listed) entries.push_back({t.name, t.folder, t.copyright});
        // A top page that would link to no written page is not written.
        if (entries.empty()) return ExitDone;
        Application& app = m_start.app();
        CompileResult top;
        const int status = StatusOfSteps(m_startConsole, m_startErr, [&] {
            top = RunLibraryIndex(app.intents().compileFrontEnd(), app.ui(), app.reporter(), entries);
            return ExitStatusOf(top.outcome);
        });
        m_startErr << std::flush;
        if (status == ExitDone) PrintRobotsAdvice(m_environment.out, top);
        return status;
    }

    const CompileChoices& m_choices;
    const CliEnvironment& m_environment;
    BatchTerminal m_terminal;
    PrefixedBuffer m_startBuffer;
    std::ostream m_startErr;
    DiscardBuffer m_discard;
    std::ostream m_discardOut;
    ConsoleToolkit m_startConsole;
    SharedCatalogue m_catalogue;  // read by the start-up, and taken from there by every translation
    CliProgram m_start;
    std::vector<Translation> m_translations;
    std::optional<StagedFolders> m_staged;  // the hidden folders the translations are built in
    int m_pageThreads = -1;
};

}  // namespace

int RunBatchCompile(const CompileChoices& choices, const CliEnvironment& environment) {
    Batch batch(choices, environment);
    return batch.Run();
}

}  // namespace quillpress
