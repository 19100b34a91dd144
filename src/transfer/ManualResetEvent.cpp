/*
 * Implements the event as a flag under a mutex, with a condition variable to wake waiters.
 */
#include "transfer/ManualResetEvent.h"

void CManualResetEvent::Set()
{
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
    }
    m_cv.notify_all();
}

void CManualResetEvent::Reset()
{
    std::lock_guard lock(m_mutex);
    m_set = false;
}

bool CManualResetEvent::IsSet() const
{
    std::lock_guard lock(m_mutex);
    return m_set;
}

void CManualResetEvent::Wait() const
{
    std::unique_lock lock(m_mutex);
    // The flag is tested again after each wake-up, so a Reset that comes first keeps the waiter
    // waiting.
    m_cv.wait(lock, [this] { return m_set; });
}

bool CManualResetEvent::WaitFor(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, timeout, [this] { return m_set; });
}
