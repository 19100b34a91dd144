#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CHelperCrew;

// A piece of work handed to a thread of a CHelperCrew (CHelperCrew::Start),
// as a std::thread is to its own thread: it runs at once, on a thread of its
// own, beside whatever else the crew's threads do. Waiting for it gives what
// it threw to the waiter. An object that still has work waits for it as it
// goes (where a std::thread would end the program).
class CCrewJob
{
public:
    CCrewJob() = default;
    CCrewJob(CCrewJob&& other) noexcept = default;
    // Waits for the work it had first.
    CCrewJob& operator=(CCrewJob&& other) noexcept;
    ~CCrewJob();

    // It has work that was not waited for yet.
    bool Joinable() const { return m_state != nullptr; }
    // Returns once the work has ended; throws what the work threw. The
    // object has no work afterwards, whatever it threw.
    void Wait();

private:
    friend class CHelperCrew;
    struct SState
    {
        std::function<void()> work;
        std::exception_ptr error;
        bool done = false;
        std::mutex mutex;
        std::condition_variable ended;
    };
    explicit CCrewJob(std::shared_ptr<SState> state) : m_state(std::move(state)) {}
    // Waits, leaving what the work threw aside.
    void WaitQuietly() noexcept;

    std::shared_ptr<SState> m_state;
};

// Threads kept between pieces of work, for the helpers of an open, a save
// and the freeing of a closed project: starting a thread and its stack, and
// the first blocks of the heap the allocator gives it, cost more than the
// work itself in a small project, and a kept thread's heap holds what its
// last work freed for the next one to reuse. A thread is started when a
// piece of work finds none idle; once done, it waits for the next (the one
// that ended last is given work first: its heap and caches are warm), unless
// as many wait already as the crew keeps, and then it ends. Every piece of
// work runs at once, however many run already: work that waits for other
// work (an open's helpers wait for each other) cannot wait for a thread.
class CHelperCrew
{
public:
    // Keeps up to `keep` idle threads.
    explicit CHelperCrew(size_t keep);
    // Waits for the work running, then ends every thread.
    ~CHelperCrew();
    CHelperCrew(const CHelperCrew&) = delete;
    CHelperCrew& operator=(const CHelperCrew&) = delete;

    // The program's crew, made on first use and ended at the program's exit.
    static CHelperCrew& Shared();
    // Runs `work` on each thread of the program's crew that is idle, and
    // returns once all are done (a heap's free memory given back by the
    // threads whose heap holds it). Nothing when the crew was never made.
    static void EachIdleShared(void (*work)());

    // Runs `work` on a kept thread, or on a new one when none is idle.
    // Throws std::system_error, as std::thread does, when no thread can be
    // started (nor while the crew ends).
    CCrewJob Start(std::function<void()> work);
    // Runs `work` on each idle thread at once and waits for them all.
    void EachIdle(const std::function<void()>& work);

    // The threads alive, and of them those idle (tests).
    size_t Threads() const;
    size_t Idle() const;
    // The threads started in all (tests).
    size_t Started() const;

private:
    struct SWorker
    {
        std::thread thread;
        std::shared_ptr<CCrewJob::SState> job;
        bool stop = false;
        bool ended = false;
        std::condition_variable wake;
    };
    void Run(SWorker& worker);
    static void BeforeFork();
    static void AfterForkInParent();
    static void AfterForkInChild();
    // Takes the threads that ended out of the crew (under m_mutex); they are
    // joined by the caller.
    std::vector<std::thread> TakeEnded();

    const size_t m_keep;
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<SWorker>> m_workers;
    std::vector<SWorker*> m_idle; // the one idle longest first
    size_t m_started = 0;
    bool m_ending = false;
};
