#pragma once

#include "platform/ByteSink.h"
#include "platform/FileWriter.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A file written whole or not at all, as CFileWriter writes it, from the
// parts a CByteWriter hands over (CByteHandOver) while it goes on writing: a
// thread of its own writes each part to the new file and starts it on its
// way to the disk, so that making the bytes, writing them and the disk's
// work go on side by side. A few parts may wait for the thread (the maker
// waits only once that many do: a thread that gets a processor late, beside
// a busy machine, holds up no maker), so the whole output is never held at
// once. Commit then syncs and renames as CFileWriter does; a writer
// dropped without a Commit removes its new file and leaves the target alone.
// Where no thread can be started, each part is written as it is handed over.
class CBackgroundFileWriter final : public IByteSink
{
public:
    // The size of the parts a CByteWriter should hand over.
    static constexpr size_t kPart = size_t(1) << 20;

    explicit CBackgroundFileWriter(std::string path);
    ~CBackgroundFileWriter() override;
    CBackgroundFileWriter(const CBackgroundFileWriter&) = delete;
    CBackgroundFileWriter& operator=(const CBackgroundFileWriter&) = delete;

    // Creates the new file and starts the writing thread.
    bool Open(std::string* error = nullptr);
    // Queues a part for the thread (dropped once a write has failed). A part
    // handed over after Finish fails the file: it would be missing from it.
    void Take(std::vector<uint8_t>& bytes) override;
    // Waits until every part handed over is written; false with the reason
    // when a write failed (the new file is then removed).
    bool Finish(std::string* error = nullptr);
    // Finish (when not done yet), then CFileWriter::Commit.
    bool Commit(std::string* error = nullptr);
    // Stops the thread and removes the new file; the target stays as it was.
    void Discard();

private:
    void Run();
    void Stop();
    // Writes a part to the new file; false when that failed. Nothing leaves
    // it: a write that throws (out of memory, say) is a failed write.
    bool WritePart(const std::vector<uint8_t>& part) noexcept;
    // Why the file failed, for Finish.
    std::string Reason() const;

    // The parts handed over and not written yet, at most (about 1 MB each).
    static constexpr size_t kWaiting = 6;

    CFileWriter m_file;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<uint8_t>> m_full;
    bool m_open = false;  // the new file was made and not discarded
    bool m_end = false;
    bool m_failed = false;
    bool m_finished = false; // every part written, the file not committed yet
    bool m_late = false;     // a part came after Finish
    int m_thrown = 0;        // the errno a write that threw stands for
    std::thread m_thread;
};
