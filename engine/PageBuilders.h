#pragma once

// Builds a compile's chapter pages, writes them and puts them in place on threads of their own
// while the compile reads the text on: building a page costs about what reading its verses does,
// and writing it several times more, so one thread doing all of it is the compile's slowest part.
//
// The compile makes each page's file (OutputFiles::Create) itself, in page order, and hands the
// page over. A thread builds it with a page writer of its own, but what the writer asks of the
// user (status texts, error reports) is only written down: the compile does it when it takes
// the page back, page by page in the order the pages were handed over. Pages are written side by
// side but put in place strictly in that order, and none after the first that failed in any way,
// so the user, the output folder and the failure reported see what one thread writing the pages
// one after the other would have shown.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/BibleText.h"
#include "engine/CompileOptions.h"
#include "engine/OutputFiles.h"
#include "engine/PageReader.h"
#include "engine/PageWriting.h"
#include "engine/SearchIndex.h"
#include "errors/ErrorReport.h"
#include "errors/Failure.h"
#include "errors/UserInterface.h"
#include "host/ChapterIndex.h"

namespace quillpress {

// One chapter page as the compile's reading of the text file found it.
struct PageJob {
    // Its status text is shown before the previous page is handed over; the first page has none.
    PageStart start;
    PageVerses verses;  // each verse's book is in the book tables
    // Reading stopped inside the page with this failure, the page count then being
    // pageCountAtFailure: the page is started and its verses so far written, then dropped.
    std::optional<Failure> readingFailure;
    std::int16_t pageCountAtFailure = 0;
    // The page's name and file, or why it could not be made; no file when its name was refused.
    std::string name;
    std::unique_ptr<OutputFile> file;
    std::optional<Failure> createFailure;
};

// A page handed back: what building it asked of the user and of the output folder, in order, and
// what came of it.
struct BuiltPage {
    struct Step {
        enum class Kind { Status, Report, Message };
        Kind kind = Kind::Status;
        std::string text;  // the status or message text, or the report
        std::string title;
        MessageIcon icon = MessageIcon::Information;
        MessageButtons buttons = MessageButtons::Ok;
    };
    PageJob job;
    std::vector<Step> steps;
    std::optional<std::size_t> fileMadeAfter;  // how many steps came before the writer made its file
    std::optional<std::string> description;    // the page's description, once its titles were built
    std::optional<Failure> failure;            // building failed after the steps
    std::optional<Failure> placingFailure;     // writing the page or putting it in place failed
    bool placed = false;
    // What the search index keeps of the page, when the compile makes one.
    std::optional<SearchChapter> search;

    // Built whole and its file made: a page to write and put in place.
    bool Whole() const { return !failure && !job.readingFailure && !job.createFailure && job.file; }
};

// A writer of one page format, made for one thread: it fills pages through `files` and asks the
// user through `ui` and `reporter`, which write down what it asks.
using MakePageWriting = std::function<std::unique_ptr<PageWriting>(OutputFiles& files, UserInterface& ui,
                                                                   ErrorReporter& reporter)>;

class PageBuilders {
public:
    // With 0 threads each page is built, written and put in place by Submit itself. A page
    // writer may keep what it built for one page to use on later ones, but not what it asked of
    // the user: each thread has its own writer, so a writer that asks something once only must
    // be given one thread at most.
    // With `searchWords`, each page also gets its SearchChapter, its words numbered there when
    // `splitSearchWords`.
    PageBuilders(unsigned threads, const CompileOptions& options, const VerseCounts& verseCounts,
                 const ReportContext& context, const MakePageWriting& makeWriting,
                 WordTable* searchWords = nullptr, bool splitSearchWords = true);
    ~PageBuilders();  // the pages not yet taken are dropped: nothing of them shows
    PageBuilders(const PageBuilders&) = delete;
    PageBuilders& operator=(const PageBuilders&) = delete;

    // Enough threads to keep up with the compile reading the text, and a few more for writing:
    // putting pages in place goes one page at a time.
    static unsigned DefaultThreads();
    // Pages handed over and not yet taken back: enough to keep the threads busy, few enough that
    // memory stays small.
    static constexpr std::size_t MostInFlight = 64;

    unsigned threads() const { return static_cast<unsigned>(m_threads.size()); }

    void Submit(PageJob job);
    std::size_t InFlight() const { return m_submitted + m_unpublished.size() - m_taken; }
    // Moves the pages done with (put in place, or not) to the end of `into`, oldest first, up to
    // the first that is not; when `wait`, waits until the oldest is done with.
    void TakeDone(std::vector<BuiltPage>& into, bool wait);

private:
    class Builder;
    enum class State { Waiting, Building, Built, Done };
    struct Slot {
        BuiltPage page;
        State state = State::Waiting;
    };

    void Publish();
    void Work(Builder& builder);
    bool LookForWork(std::unique_lock<std::mutex>& lock);
    Slot& SlotOf(std::size_t page) { return m_slots[page - m_taken]; }
    void PlaceBuiltPages(std::unique_lock<std::mutex>& lock);

    std::vector<std::unique_ptr<Builder>> m_builders;  // one for each thread, or one for Submit

    std::mutex m_mutex;
    std::condition_variable m_work;  // a page to build, or the end
    std::condition_variable m_done;  // a page done with
    std::deque<Slot> m_slots;        // the pages not yet taken back; the first is page m_taken
    std::size_t m_submitted = 0;
    std::size_t m_taken = 0;
    std::size_t m_nextToBuild = 0;
    std::size_t m_nextToPlace = 0;
    bool m_placing = false;             // one thread at a time puts pages in place, in order
    std::vector<Slot*> m_run;           // the pages it puts in place now
    std::atomic<bool> m_failed{false};  // a page failed: none after it is written or placed
    bool m_stopping = false;
    unsigned m_sleeping = 0;  // threads waiting to be woken

    // Read by threads looking for work without the lock.
    std::atomic<std::size_t> m_published{0};  // m_submitted
    std::atomic<std::size_t> m_placed{0};     // m_nextToPlace
    std::atomic<unsigned> m_looking{0};
    std::atomic<bool> m_flushing{false};  // the compile waits for every page: claim fewer
    std::atomic<bool> m_stopSignal{false};

    std::vector<PageJob> m_unpublished;  // submitted, held back to be handed over together
    std::vector<std::thread> m_threads;  // none: Submit builds, writes and places each page itself
};

}  // namespace quillpress
