#include "platform/HelperCrew.h"

#include "platform/HeapReserve.h"

#include <algorithm>
#include <atomic>
#include <system_error>

#include <pthread.h>

namespace {

// The program's crew keeps as many idle threads as a save and the freeing of
// the project closed before it start at once at most (eight each); an idle
// thread costs only what its heap holds, which is what its next work reuses.
constexpr size_t kKept = 16;

std::atomic<CHelperCrew*> g_shared{nullptr};

} // namespace

// ---- the job ----------------------------------------------------------------

CCrewJob& CCrewJob::operator=(CCrewJob&& other) noexcept
{
    if (this != &other) {
        WaitQuietly();
        m_state = std::move(other.m_state);
    }
    return *this;
}

CCrewJob::~CCrewJob() { WaitQuietly(); }

void CCrewJob::Wait()
{
    if (!m_state)
        return;
    const std::shared_ptr<SState> state = std::move(m_state);
    std::exception_ptr error;
    {
        std::unique_lock lock(state->mutex);
        state->ended.wait(lock, [&] { return state->done; });
        // Taken out: what was thrown goes with the waiter, whichever thread
        // lets the state go last.
        error = std::move(state->error);
    }
    if (error)
        std::rethrow_exception(error);
}

void CCrewJob::WaitQuietly() noexcept
{
    try {
        Wait();
    } catch (...) {
        // Whoever cared would have waited.
    }
}

// ---- the crew ---------------------------------------------------------------

CHelperCrew::CHelperCrew(size_t keep) : m_keep(keep) {}

CHelperCrew::~CHelperCrew()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
        for (const auto& worker : m_workers) {
            worker->stop = true;
            worker->wake.notify_one();
        }
    }
    // A thread with work ends once it is done; none is given any more. The
    // workers' records stay until every thread has ended.
    for (const auto& worker : m_workers)
        if (worker->thread.joinable())
            worker->thread.join();
    if (g_shared.load() == this)
        g_shared.store(nullptr);
}

CHelperCrew& CHelperCrew::Shared()
{
    // Ended at the exit, after what was made before its first use (and so
    // before the program's own waits at exit that were registered earlier,
    // which then find their work done).
    static CHelperCrew crew(kKept);
    static const bool told = [] {
        g_shared.store(&crew);
        // A child process made by fork has none of the threads (tests save
        // in children): it starts its own.
        pthread_atfork(&BeforeFork, &AfterForkInParent, &AfterForkInChild);
        // The free memory of the threads' heaps goes back through them.
        CHeapReserve::SetKeptThreads(&EachIdleShared);
        return true;
    }();
    (void)told;
    return crew;
}

void CHelperCrew::BeforeFork()
{
    if (CHelperCrew* crew = g_shared.load())
        crew->m_mutex.lock();
}

void CHelperCrew::AfterForkInParent()
{
    if (CHelperCrew* crew = g_shared.load())
        crew->m_mutex.unlock();
}

void CHelperCrew::AfterForkInChild()
{
    CHelperCrew* crew = g_shared.load();
    if (!crew)
        return;
    // The records of threads that are not in this process are left alone
    // for good: nothing may join them.
    static auto* forgotten = new std::vector<std::unique_ptr<SWorker>>;
    for (auto& worker : crew->m_workers)
        forgotten->push_back(std::move(worker));
    crew->m_workers.clear();
    crew->m_idle.clear();
    crew->m_mutex.unlock();
}

void CHelperCrew::EachIdleShared(void (*work)())
{
    if (CHelperCrew* crew = g_shared.load())
        crew->EachIdle(work);
}

std::vector<std::thread> CHelperCrew::TakeEnded()
{
    std::vector<std::thread> ended;
    auto gone = std::stable_partition(m_workers.begin(), m_workers.end(),
                                      [](const auto& worker) { return !worker->ended; });
    for (auto it = gone; it != m_workers.end(); ++it)
        ended.push_back(std::move((*it)->thread));
    m_workers.erase(gone, m_workers.end());
    return ended;
}

CCrewJob CHelperCrew::Start(std::function<void()> work)
{
    auto state = std::make_shared<CCrewJob::SState>();
    state->work = std::move(work);
    std::vector<std::thread> ended;
    {
        std::unique_lock lock(m_mutex);
        if (m_ending)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                    "the helper threads are ending");
        ended = TakeEnded();
        if (!m_idle.empty()) {
            SWorker* worker = m_idle.back();
            m_idle.pop_back();
            worker->job = state;
            worker->wake.notify_one();
        } else {
            auto worker = std::make_unique<SWorker>();
            worker->job = state;
            SWorker* running = worker.get();
            m_workers.push_back(std::move(worker));
            try {
                running->thread = std::thread([this, running] { Run(*running); });
            } catch (...) {
                m_workers.pop_back();
                lock.unlock();
                for (std::thread& thread : ended)
                    thread.join();
                throw;
            }
            ++m_started;
        }
    }
    // Threads that found enough others idle have left their loop; they end
    // at once.
    for (std::thread& thread : ended)
        thread.join();
    return CCrewJob(std::move(state));
}

void CHelperCrew::EachIdle(const std::function<void()>& work)
{
    std::vector<CCrewJob> jobs;
    {
        const std::lock_guard lock(m_mutex);
        if (m_ending)
            return;
        jobs.reserve(m_idle.size());
        for (SWorker* worker : m_idle) {
            auto state = std::make_shared<CCrewJob::SState>();
            state->work = work;
            worker->job = state;
            worker->wake.notify_one();
            jobs.push_back(CCrewJob(std::move(state)));
        }
        m_idle.clear();
    }
    for (CCrewJob& job : jobs)
        job.Wait();
}

void CHelperCrew::Run(SWorker& worker)
{
    for (;;) {
        std::shared_ptr<CCrewJob::SState> job;
        {
            std::unique_lock lock(m_mutex);
            worker.wake.wait(lock, [&] { return worker.job || worker.stop; });
            if (!worker.job)
                return;
            job = std::move(worker.job);
        }
        try {
            job->work();
        } catch (...) {
            job->error = std::current_exception();
        }
        // What the work holds goes here, before its waiter goes on.
        job->work = nullptr;
        // Idle again before the waiter hears of it: work it starts next
        // finds this thread.
        bool leave = false;
        {
            const std::lock_guard lock(m_mutex);
            leave = worker.stop || m_ending || m_idle.size() >= m_keep;
            if (leave)
                worker.ended = true; // joined by the next Start, or as the crew ends
            else
                m_idle.push_back(&worker);
        }
        {
            const std::lock_guard lock(job->mutex);
            job->done = true;
        }
        job->ended.notify_all();
        if (leave)
            return;
    }
}

size_t CHelperCrew::Threads() const
{
    const std::lock_guard lock(m_mutex);
    return size_t(std::count_if(m_workers.begin(), m_workers.end(), [](const auto& w) { return !w->ended; }));
}

size_t CHelperCrew::Idle() const
{
    const std::lock_guard lock(m_mutex);
    return m_idle.size();
}

size_t CHelperCrew::Started() const
{
    const std::lock_guard lock(m_mutex);
    return m_started;
}
