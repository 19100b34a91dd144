#include "platform/BackgroundFileWriter.h"

#include <cerrno>
#include <cstring>
#include <new>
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
    // A project's file is left whole or not at all: what a save killed on
    // its way left beside it goes first.
    if (!m_file.Open(error, true))
        return false;
    m_full.clear();
    m_open = true;
    m_end = false;
    m_failed = false;
    m_finished = false;
    m_late = false;
    m_thrown = 0;
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (...) {
        // No thread to be had (nor the memory to start one): Take writes
        // each part itself, and the file is written all the same.
    }
    return true;
}

bool CBackgroundFileWriter::WritePart(const std::vector<uint8_t>& part) noexcept
{
    try {
        if (part.empty())
            return true;
        if (!m_file.Write(part.data(), part.size()))
            return false;
        // On its way to the disk while the next parts are made: the sync
        // at the end then waits for little more than the last part.
        m_file.StartWriteBack();
        return true;
    } catch (const std::bad_alloc&) {
        m_thrown = ENOMEM;
    } catch (...) {
        m_thrown = EIO;
    }
    return false;
}

void CBackgroundFileWriter::Take(std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> part = std::move(bytes);
    bytes.clear();
    if (!m_thread.joinable()) {
        if (m_finished) {
            // Finish said every part was written; this one would be missing.
            m_late = true;
            m_failed = true;
            m_finished = false;
            m_file.Discard();
        } else if (m_open && !m_failed && !WritePart(part)) {
            m_failed = true;
        }
        return;
    }
    std::unique_lock lock(m_mutex);
    // Nothing more reaches a file that failed.
    if (m_failed)
        return;
    m_changed.wait(lock, [&] { return m_full.size() < kWaiting || m_failed; });
    if (m_failed)
        return;
    m_full.push_back(std::move(part));
    m_changed.notify_all();
}

void CBackgroundFileWriter::Run()
{
    for (;;) {
        std::vector<uint8_t> part;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return !m_full.empty() || m_end; });
            if (m_full.empty())
                return;
            part = std::move(m_full.front());
            m_full.pop_front();
            m_changed.notify_all();
        }
        const bool ok = WritePart(part);
        // The part's memory goes back before the next one is taken.
        std::vector<uint8_t>().swap(part);
        if (!ok) {
            // What waits is dropped.
            std::lock_guard lock(m_mutex);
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

std::string CBackgroundFileWriter::Reason() const
{
    if (!m_file.Error().empty())
        return m_file.Error();
    if (m_late)
        return "cannot write " + m_file.Path() + ": bytes were handed over after its end";
    if (m_thrown)
        return "cannot write " + m_file.Path() + ": " + std::strerror(m_thrown);
    return "cannot write " + m_file.Path() + ": the file is not open";
}

bool CBackgroundFileWriter::Finish(std::string* error)
{
    if (m_finished)
        return true;
    // The thread writes what waits before it sees the end.
    Stop();
    if (!m_open || m_failed) {
        if (error)
            *error = Reason();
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
    m_open = false;
    m_finished = false;
}
