#include "engine/PageBuilders.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/BibleText.h"
#include "engine/ModernParts.h"
#include "engine/Titles.h"

namespace quillpress {
namespace {

// Pages come faster than a sleeping thread wakes, and waking one costs the compile several times
// what reading a page does (more in a virtual machine, where it interrupts another processor):
// pages are handed over a few at a time, in one turn of the lock, and a thread takes them all at
// once; a thread out of work looks for more for a while before it sleeps, and one is woken only
// when none is looking. Waiting for a page wakes them all, so that no page waits for more.
constexpr std::size_t PagesPerClaim = 8;
static_assert(PagesPerClaim <= PageBuilders::MostInFlight, "a thread must wake before the compile waits");

// A file operation that fails with anything but a Failure (no memory for a path, say) is
// reported as the device failing.
Failure AsFailure(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Failure& failure) {
        return failure;
    } catch (...) {
        return Failure(FailureNumber::DeviceIoError);
    }
}

}  // namespace

class PageBuilders::Builder {
public:
    Builder(const CompileOptions& options, const VerseCounts& verseCounts, const ReportContext& context,
            const MakePageWriting& makeWriting, const std::atomic<bool>& failed, WordTable* searchWords,
            bool splitSearchWords)
        : m_options(options),
          m_verseCounts(verseCounts),
          m_reporter(m_ui, context),
          m_files(m_ui, failed),
          m_writing(makeWriting(m_files, m_ui, m_reporter)),
          m_search(searchWords != nullptr) {
        if (searchWords && splitSearchWords) m_words = std::make_unique<WordSplitter>(*searchWords);
    }

    void Build(BuiltPage& page) {
        m_ui.page = &page;
        try {
            Write(page);
        } catch (const Failure& failure) {
            page.failure = failure;
        } catch (const std::bad_alloc&) {
            page.failure = Failure(FailureNumber::OutOfMemory);
        } catch (const std::length_error&) {
            page.failure = Failure(FailureNumber::OutOfMemory);
        }
        if (page.failure || page.job.readingFailure) m_writing->DropOpenPage();
        m_ui.page = nullptr;
    }

private:
    void Write(BuiltPage& page) {
        const PageJob& job = page.job;
        const CompileOptions& o = m_options;
        const PageStart& start = job.start;
        // In the order of BuildMetaTexts, whose reports they give.
        page.description =
            m_descriptions.Build(o.BibleName, start.bookName, start.chapterField, m_verseCounts, m_reporter);
        const std::string keywords =
            m_keywords.Build(o.BibleName, start.bookName, start.chapterField, m_verseCounts, m_reporter);
        m_writing->StartPage(start.bookName, start.bookNumber, start.chapter, *page.description, keywords);
        job.verses.ForEach(
            [&](int book, std::string_view chapter, std::string_view verse, std::string_view text) {
                m_writing->WriteVerse(o.BookShortNames[static_cast<std::size_t>(book)], chapter, verse, text);
            });
        if (!job.readingFailure) m_writing->EndPage();
        // The index is built beside the pages, on the same threads: splitting the words of a page
        // costs about what building it does.
        if (m_search && !job.readingFailure) {
            page.search = MakeSearchChapter(m_charset, start.bookName + " " + std::to_string(start.chapter),
                                            PercentEncodeName(job.name), job.verses, m_words != nullptr);
            if (m_words) SplitSearchWords(*m_words, *page.search);
        }
    }

    // Writes down what a writer asks of the user, for the compile to ask on its own thread.
    // Writers ask no questions; a box with Yes and No would get the default answer, No.
    class WrittenDownUserInterface : public UserInterface {
    public:
        BuiltPage* page = nullptr;

        Answer MessageBox(std::string_view text, std::string_view title, MessageIcon icon,
                          MessageButtons buttons) override {
            BuiltPage::Step& step = Add(BuiltPage::Step::Kind::Message, text, title);
            step.icon = icon;
            step.buttons = buttons;
            return buttons == MessageButtons::Ok ? Answer::Ok : Answer::No;
        }
        std::string InputBox(std::string_view, std::string_view, std::string_view proposed) override {
            return std::string(proposed);
        }
        void StatusText(std::string_view text) override { Add(BuiltPage::Step::Kind::Status, text, ""); }
        void ShowErrorReport(std::string_view report) override {
            Add(BuiltPage::Step::Kind::Report, report, "");
        }

        BuiltPage::Step& Add(BuiltPage::Step::Kind kind, std::string_view text, std::string_view title) {
            BuiltPage::Step step;
            step.kind = kind;
            step.text = std::string(text);
            step.title = std::string(title);
            page->steps.push_back(std::move(step));
            return page->steps.back();
        }
    };

    // Writes down where the writer makes its page's file, which the compile made already, and
    // writes the finished page into that file (where nobody sees it yet); the page is put in
    // place later, in page order.
    class WrittenDownOutputFiles : public OutputFiles {
    public:
        WrittenDownOutputFiles(WrittenDownUserInterface& ui, const std::atomic<bool>& failed)
            : m_ui(ui), m_failed(failed) {}

        std::unique_ptr<OutputFile> Create(const std::string&, const std::string&) override {
            m_ui.page->fileMadeAfter = m_ui.page->steps.size();
            return std::make_unique<Through>(*m_ui.page, m_failed);
        }
        bool Remove(const std::string&, const std::string&) override { return false; }

    private:
        struct Through : OutputFile {
            Through(BuiltPage& page, const std::atomic<bool>& failed) : m_page(page), m_failed(failed) {}
            void Write(std::string_view content) override {
                // Without a file its making failed; a page after one that failed is never put in
                // place, so it need not be written.
                if (!m_page.job.file || m_failed.load()) return;
                try {
                    m_page.job.file->Write(content);
                } catch (...) {
                    m_page.placingFailure = AsFailure(std::current_exception());
                }
            }
            void PutInPlace() override {}
            BuiltPage& m_page;
            const std::atomic<bool>& m_failed;
        };

        WrittenDownUserInterface& m_ui;
        const std::atomic<bool>& m_failed;
    };

    const CompileOptions& m_options;
    const VerseCounts& m_verseCounts;
    TitleTemplate m_descriptions{m_options.DescriptionTemplate};
    TitleTemplate m_keywords{m_options.KeywordsTemplate};
    WrittenDownUserInterface m_ui;
    ErrorReporter m_reporter;
    WrittenDownOutputFiles m_files;
    std::unique_ptr<PageWriting> m_writing;
    const bool m_search;                    // the compile makes a search index
    std::unique_ptr<WordSplitter> m_words;  // only when its words are split here
    PageCharset m_charset{m_options.PageCharset, true};
};

unsigned PageBuilders::DefaultThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : std::min(cores - 1, 4u);
}

PageBuilders::PageBuilders(unsigned threads, const CompileOptions& options, const VerseCounts& verseCounts,
                           const ReportContext& context, const MakePageWriting& makeWriting,
                           WordTable* searchWords, bool splitSearchWords) {
    // Made here, so that a writer that cannot be made fails the compile rather than a thread.
    for (unsigned i = 0; i < std::max(threads, 1u); ++i)
        m_builders.push_back(std::make_unique<Builder>(options, verseCounts, context, makeWriting, m_failed,
                                                       searchWords, splitSearchWords));
    for (unsigned i = 0; i < threads; ++i) m_threads.emplace_back([this, i] { Work(*m_builders[i]); });
}

PageBuilders::~PageBuilders() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopSignal.store(true);
    m_work.notify_all();
    for (std::thread& thread : m_threads) thread.join();
}

void PageBuilders::Submit(PageJob job) {
    if (m_threads.empty()) {
        std::unique_lock lock(m_mutex);
        m_slots.emplace_back();
        m_slots.back().page.job = std::move(job);
        ++m_submitted;
        BuiltPage& built = m_slots.back().page;
        m_builders.front()->Build(built);
        m_slots.back().state = State::Built;
        m_nextToBuild = m_submitted;
        return PlaceBuiltPages(lock);
    }
    m_unpublished.push_back(std::move(job));
    if (m_unpublished.size() == PagesPerClaim) Publish();
}

// Hands the pages held back to the threads in one turn of the lock. A thread is woken only when
// none is looking for work already.
void PageBuilders::Publish() {
    if (m_unpublished.empty()) return;
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        for (PageJob& job : m_unpublished) {
            m_slots.emplace_back();
            m_slots.back().page.job = std::move(job);
        }
        m_submitted += m_unpublished.size();
        m_published.store(m_submitted, std::memory_order_release);
        wake = m_sleeping > 0 && m_looking.load(std::memory_order_relaxed) == 0;
    }
    m_unpublished.clear();
    if (wake) m_work.notify_one();
}

void PageBuilders::TakeDone(std::vector<BuiltPage>& into, bool wait) {
    if (wait) {
        Publish();
        m_flushing.store(true, std::memory_order_relaxed);
    } else if (m_placed.load(std::memory_order_acquire) == m_taken) {
        return;  // nothing done since the last time: no need to turn the lock
    }
    std::unique_lock lock(m_mutex);
    if (wait && !m_slots.empty() && m_slots.front().state != State::Done) {
        m_work.notify_all();  // fewer pages than a claim may be waiting
        m_done.wait(lock, [&] { return m_slots.front().state == State::Done; });
    }
    m_flushing.store(false, std::memory_order_relaxed);
    while (!m_slots.empty() && m_slots.front().state == State::Done) {
        into.push_back(std::move(m_slots.front().page));
        m_slots.pop_front();
        ++m_taken;
    }
}

// True once pages wait for a thread (or the threads stop); false after looking for a while. A
// thread looks by napping: unlike one woken, it costs the compile nothing, and unlike one spinning
// it leaves the processor (and the compile's half of it, where two threads share a core) alone.
bool PageBuilders::LookForWork(std::unique_lock<std::mutex>& lock) {
    constexpr auto kLookFor = std::chrono::milliseconds(3);
    constexpr auto kNap = std::chrono::microseconds(20);
    m_looking.fetch_add(1, std::memory_order_relaxed);
    const std::size_t claimed = m_nextToBuild;
    lock.unlock();
    const auto until = std::chrono::steady_clock::now() + kLookFor;
    bool found = false;
    while (!found && std::chrono::steady_clock::now() < until) {
        const std::size_t published = m_published.load(std::memory_order_acquire);
        found = published - claimed >= PagesPerClaim || (published > claimed && m_flushing.load()) ||
                m_stopSignal.load(std::memory_order_relaxed);
        if (!found) std::this_thread::sleep_for(kNap);
    }
    lock.lock();
    m_looking.fetch_sub(1, std::memory_order_relaxed);
    return found;
}

void PageBuilders::Work(Builder& builder) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!m_stopping && m_nextToBuild == m_submitted && !LookForWork(lock)) {
            ++m_sleeping;
            m_work.wait(lock, [&] { return m_stopping || m_nextToBuild < m_submitted; });
            --m_sleeping;
        }
        if (m_stopping) return;
        if (m_nextToBuild == m_submitted) continue;  // another thread claimed them
        // The claimed slots stay where they are: the compile takes slots off the front only once
        // they are done with, and adds them only behind.
        Slot* claimed[PagesPerClaim];
        std::size_t count = 0;
        while (count < PagesPerClaim && m_nextToBuild < m_submitted) {
            claimed[count] = &SlotOf(m_nextToBuild++);
            claimed[count++]->state = State::Building;
        }
        lock.unlock();
        for (std::size_t i = 0; i < count; ++i) {
            BuiltPage& built = claimed[i]->page;
            builder.Build(built);
        }
        lock.lock();
        for (std::size_t i = 0; i < count; ++i) claimed[i]->state = State::Built;
        PlaceBuiltPages(lock);
    }
}

// The pages built after the last one placed are put in place in one run, unlocked: most need
// nothing done (they were the same as the files of their names), and a run costs two turns of the
// lock instead of two a page.
void PageBuilders::PlaceBuiltPages(std::unique_lock<std::mutex>& lock) {
    if (m_placing) return;  // the thread placing now will come to these pages
    m_placing = true;
    while (m_nextToPlace < m_submitted && SlotOf(m_nextToPlace).state == State::Built) {
        m_run.clear();
        for (std::size_t page = m_nextToPlace; page < m_submitted && SlotOf(page).state == State::Built;
             ++page)
            m_run.push_back(&SlotOf(page));
        lock.unlock();
        for (Slot* slot : m_run) {
            BuiltPage& page = slot->page;
            if (!m_failed.load() && page.Whole() && !page.placingFailure) {
                try {
                    page.job.file->PutInPlace();
                    page.placed = true;
                } catch (...) {
                    page.placingFailure = AsFailure(std::current_exception());
                }
            }
            if (!page.placed) m_failed.store(true);
            page.job.file.reset();  // a page not put in place leaves nothing behind
        }
        lock.lock();
        for (Slot* slot : m_run) slot->state = State::Done;
        m_nextToPlace += m_run.size();
        m_placed.store(m_nextToPlace, std::memory_order_release);
        m_done.notify_one();
    }
    m_placing = false;
}

}  // namespace quillpress
