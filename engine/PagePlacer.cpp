#include "engine/PagePlacer.h"

#include <algorithm>
#include <exception>

namespace quillpress {
namespace {

// Enough pages in flight to keep the threads busy; few enough that a failure stops the compile
// soon after it happened and memory stays small.
constexpr std::size_t kMostWaiting = 64;

// Pages come faster than a sleeping thread wakes, and waking one costs the compile about what
// building a page does: a thread is woken once four pages wait for it (measured best against
// one, two and eight). Waiting for the pages wakes them all.
constexpr std::size_t kPagesPerWakeUp = 4;
// The compile waits for room once kMostWaiting pages wait, and no thread wakes before
// kPagesPerWakeUp do: the other way round, both would wait for ever.
static_assert(kPagesPerWakeUp <= kMostWaiting, "a thread must wake before the compile waits for room");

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

unsigned PagePlacer::DefaultThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : std::min(cores - 1, 2u);
}

PagePlacer::PagePlacer(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i) m_threads.emplace_back([this] { Work(); });
}

PagePlacer::~PagePlacer() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_work.notify_all();
    for (std::thread& thread : m_threads) thread.join();
}

void PagePlacer::Fail(std::size_t page, const Failure& failure) {
    if (!m_failure || page < m_failure->page) m_failure = PageFailure{page, failure};
}

std::string PagePlacer::Place(std::unique_ptr<OutputFile> file, std::string content) {
    if (m_threads.empty()) {
        if (m_failure) throw m_failure->failure;
        const std::size_t page = m_handedOver++;
        try {
            file->Commit(content);
        } catch (...) {
            Fail(page, AsFailure(std::current_exception()));
            throw m_failure->failure;
        }
        content.clear();
        return content;
    }
    std::unique_lock lock(m_mutex);
    m_room.wait(lock, [&] { return m_failure || m_jobs.size() < kMostWaiting; });
    if (m_failure) throw m_failure->failure;
    m_jobs.push_back(Job{std::move(file), std::move(content)});
    ++m_handedOver;
    std::string spare;
    if (!m_spare.empty()) {
        spare = std::move(m_spare.back());
        m_spare.pop_back();
    }
    const bool wake = m_firstJob + m_jobs.size() - m_nextToWrite >= kPagesPerWakeUp;
    lock.unlock();
    if (wake) m_work.notify_one();
    return spare;
}

std::optional<PagePlacer::PageFailure> PagePlacer::Wait() {
    m_work.notify_all();
    std::unique_lock lock(m_mutex);
    // A page is taken off the list before it is put in place: the list alone is not enough.
    m_room.wait(lock, [&] { return m_jobs.empty() && !m_placing; });
    return m_failure;
}

void PagePlacer::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [&] { return m_stopping || m_nextToWrite < m_firstJob + m_jobs.size(); });
        if (m_nextToWrite == m_firstJob + m_jobs.size()) return;  // stopping, and nothing left
        WriteJob(lock, m_nextToWrite++);
        PlaceWrittenPages(lock);
    }
}

// The job stays where it is while unlocked: later pages are only added behind it, and pages are
// taken off the front only once written.
void PagePlacer::WriteJob(std::unique_lock<std::mutex>& lock, std::size_t page) {
    Job& job = m_jobs[page - m_firstJob];
    if (FailedBefore(page)) {
        job.state = State::Dropped;
        return;
    }
    job.state = State::Writing;
    lock.unlock();
    std::exception_ptr error;
    try {
        job.file->Write(job.content);
    } catch (...) {
        error = std::current_exception();
    }
    job.content.clear();
    lock.lock();
    if (m_spare.size() < kMostWaiting) m_spare.push_back(std::move(job.content));
    job.state = error ? State::Dropped : State::Written;
    if (error) Fail(page, AsFailure(error));
}

void PagePlacer::PlaceWrittenPages(std::unique_lock<std::mutex>& lock) {
    if (m_placing) return;  // the thread placing now will come to this page
    m_placing = true;
    while (!m_jobs.empty() &&
           (m_jobs.front().state == State::Written || m_jobs.front().state == State::Dropped)) {
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        const std::size_t page = m_firstJob++;
        const bool place = job.state == State::Written && !FailedBefore(page);
        lock.unlock();
        std::exception_ptr error;
        if (place) {
            try {
                job.file->PutInPlace();
            } catch (...) {
                error = std::current_exception();
            }
        }
        job.file.reset();  // a dropped page's temporary file goes with it
        lock.lock();
        if (error) Fail(page, AsFailure(error));
        m_room.notify_all();
    }
    m_placing = false;
    m_room.notify_all();
}

}  // namespace quillpress
