#include "platform/BackgroundFileWriter.h"

#include <utility>

CBackgroundFileWriter::CBackgroundFileWriter(std::string path)
    : m_file(std::move(path))
{
}

CBackgroundFileWriter::~CBackgroundFileWriter()
{
    Discard();
}

bool CBackgroundFileWriter::Open(std::string* error)
{
    Discard();
    if (!m_file.Open(error))
        return false;
    m_full.clear();
    m_end = false;
    m_failed = false;
    m_finished = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CBackgroundFileWriter::Take(std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> part = std::move(bytes);
    bytes.clear();
    std::unique_lock lock(m_mutex);
    // Nothing more reaches a file that failed (or was never opened).
    if (!m_thread.joinable() || m_failed)
        return;
    m_changed.wait(lock, [&] { return m_full.size() < kWaiting || m_failed; });
    if (m_failed)
        return;
    m_full.push_back(std::move(part));
    m_changed.notify_all();
}

void CBackgroundFileWriter::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return !m_full.empty() || m_end; });
        if (m_full.empty())
            return;
        std::vector<uint8_t> part = std::move(m_full.front());
        m_full.pop_front();
        m_changed.notify_all();
        lock.unlock();
        const bool ok = part.empty() || m_file.Write(part.data(), part.size());
        // The part's memory goes back before the next one is taken.
        std::vector<uint8_t>().swap(part);
        lock.lock();
        if (!ok) {
            // What waits is dropped.
            m_failed = true;
            m_full.clear();
            m_changed.notify_all();
        }
    }
}

void CBackgroundFileWriter::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_end = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}

bool CBackgroundFileWriter::Finish(std::string* error)
{
    if (m_finished)
        return true;
    if (!m_thread.joinable()) {
        if (error)
            *error = m_file.Error().empty() ? "cannot write " + m_file.Path() + ": the file is not open" : m_file.Error();
        return false;
    }
    // The thread writes what waits before it sees the end.
    Stop();
    if (m_failed) {
        if (error)
            *error = m_file.Error();
        m_file.Discard();
        return false;
    }
    m_finished = true;
    return true;
}

bool CBackgroundFileWriter::Commit(std::string* error)
{
    return Finish(error) && m_file.Commit(error);
}

void CBackgroundFileWriter::Discard()
{
    {
        // What waits is not written.
        std::lock_guard lock(m_mutex);
        m_full.clear();
    }
    Stop();
    m_file.Discard();
    m_finished = false;
}
