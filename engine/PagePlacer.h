#pragma once

// Puts the finished pages of a compile in place on a few threads of its own while the compile
// builds the next ones: the file system's work on one page (writing it, linking it into the
// folder) takes several times longer than building it. Pages are written side by side but put
// in place strictly in the order they were handed over, and none after the first that failed,
// so the folder ends as if the pages had been put in place one by one, and the failure reported
// is the one that order meets first.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/OutputFiles.h"
#include "errors/Failure.h"

namespace quillpress {

class PagePlacer {
public:
    // With 0 threads every page is written and put in place by Place itself.
    explicit PagePlacer(unsigned threads = DefaultThreads());
    ~PagePlacer();  // waits for the pages handed over
    PagePlacer(const PagePlacer&) = delete;
    PagePlacer& operator=(const PagePlacer&) = delete;

    // A few threads: linking pages into one folder does not go faster with more.
    static unsigned DefaultThreads();

    // Hands over the next page; returns once a thread can take it, with an empty string to build
    // the next page in (a written page's, so that its room is used again). Throws the failure of
    // an earlier page, if one failed, and then the page is dropped (nothing of it shows).
    std::string Place(std::unique_ptr<OutputFile> file, std::string content);

    struct PageFailure {
        std::size_t page;  // how many pages were handed over before it
        Failure failure;
    };
    // Waits until every page handed over is in place or dropped; the first failure, if any.
    std::optional<PageFailure> Wait();

private:
    enum class State { Waiting, Writing, Written, Dropped };
    struct Job {
        std::unique_ptr<OutputFile> file;
        std::string content;
        State state = State::Waiting;
    };

    void Work();
    void WriteJob(std::unique_lock<std::mutex>& lock, std::size_t page);
    void PlaceWrittenPages(std::unique_lock<std::mutex>& lock);
    bool FailedBefore(std::size_t page) const { return m_failure && m_failure->page < page; }
    void Fail(std::size_t page, const Failure& failure);

    std::mutex m_mutex;
    std::condition_variable m_work;    // a page to write, or the end
    std::condition_variable m_room;    // a page put in place or dropped
    std::deque<Job> m_jobs;            // the pages not yet in place; the first is page m_firstJob
    std::vector<std::string> m_spare;  // the emptied contents of written pages
    std::size_t m_firstJob = 0;
    std::size_t m_nextToWrite = 0;
    std::size_t m_handedOver = 0;
    bool m_placing = false;  // one thread at a time puts pages in place, in order
    bool m_stopping = false;
    std::optional<PageFailure> m_failure;
    std::vector<std::thread> m_threads;
};

}  // namespace quillpress
