#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// An event that stays set until it is reset: every waiter passes while it is
// set. The transfer worker waits on it before each request; the dialog resets
// it while it asks whether to cancel, so nothing is sent meanwhile.
class CManualResetEvent
{
public:
    explicit CManualResetEvent(bool initiallySet = true) : m_set(initiallySet) {}

    void Set();
    void Reset();
    bool IsSet() const;
    void Wait() const;
    // False when the time ran out before the event was set.
    bool WaitFor(std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    bool m_set;
};
