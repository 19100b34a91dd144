/*
 * Compares output with an existing file as it arrives and begins a replacement only at the first
 * difference. Open must come first, then Take for the parts, then Finish or Commit. While
 * m_differs is false, m_same counts the matched bytes and nothing is written; Differs copies that
 * many bytes from the target into m_file, and from then on Take passes parts straight to it. A
 * failure lasts until the next Open: later parts are dropped and Finish reports the kept reason.
 */
#include "platform/ComparingFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads up to `size` bytes at `offset`, fewer only at the end of the file;
// -1 on an error.
ssize_t ReadAt(int fd, uint8_t* data, size_t size, uint64_t offset)
{
    // Short reads are added up: asked for 10 bytes and given 6, the loop reads the other 4 at
    // offset + 6.
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, data + done, size - done, off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += size_t(got);
    }
    return ssize_t(done);
}

int64_t TimeOf(const struct stat& info)
{
    return int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

} // namespace

CComparingFileWriter::CComparingFileWriter(std::string path)
    : m_path(path)
    , m_file(std::move(path))
{
}

CComparingFileWriter::~CComparingFileWriter() { Discard(); }

void CComparingFileWriter::Open()
{
    Discard();
    m_same = 0;
    m_differs = false;
    m_failed = false;
    m_finished = false;
    m_targetLost = false;
    m_error.clear();
    // Not waiting on a FIFO: only a regular file is compared with.
    m_target = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (m_target >= 0 && (::fstat(m_target, &info) != 0 || !S_ISREG(info.st_mode)))
        CloseTarget();
    if (m_target < 0) {
        // m_same is 0 here, so Differs has nothing to copy and does not read the missing target.
        Differs();
        return;
    }
    m_targetSize = int64_t(info.st_size);
    m_targetTime = TimeOf(info);
    m_block.resize(CBackgroundFileWriter::kPart);
}

void CComparingFileWriter::Take(std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> part = std::move(bytes);
    bytes.clear();
    if (m_failed || m_finished)
        return;
    if (!m_differs) {
        // Compared a block at a time: a difference ends the reading where
        // it is found.
        size_t at = 0;
        while (at < part.size()) {
            const size_t want = std::min(m_block.size(), part.size() - at);
            const ssize_t got = ReadAt(m_target, m_block.data(), want, m_same + at);
            // A target that ends early gives fewer bytes than wanted and an error gives -1; both
            // count as a difference, just as unequal bytes do.
            if (got != ssize_t(want) || std::memcmp(m_block.data(), part.data() + at, want) != 0)
                break;
            at += want;
        }
        if (at == part.size()) {
            m_same += part.size();
            return;
        }
        // m_same leaves out the blocks of this part that matched: with 100 bytes matched before
        // and a difference inside a part of 50, Differs copies 100 and the whole 50 are queued
        // below.
        Differs();
        if (m_failed)
            return;
    }
    m_file.Take(part);
}

void CComparingFileWriter::Differs()
{
    m_differs = true;
    std::vector<uint8_t>().swap(m_block);
    std::string why;
    if (!m_file.Open(&why)) {
        Fail(why);
        return;
    }
    if (m_same > 0) {
        // The bytes that matched are the target's: they are taken from it,
        // as long as it is still the file they were compared with.
        struct stat info {};
        if (::fstat(m_target, &info) != 0 || int64_t(info.st_size) != m_targetSize || TimeOf(info) != m_targetTime) {
            m_targetLost = true;
            Fail(m_path + " was changed by something else while it was compared");
            return;
        }
        for (uint64_t at = 0; at < m_same;) {
            std::vector<uint8_t> part(size_t(std::min<uint64_t>(CBackgroundFileWriter::kPart, m_same - at)));
            const ssize_t got = ReadAt(m_target, part.data(), part.size(), at);
            if (got != ssize_t(part.size())) {
                m_targetLost = true;
                Fail("cannot read " + m_path + " again: " + (got < 0 ? std::strerror(errno) : "it got shorter"));
                return;
            }
            // Counted before Take, which gets the vector by non-const reference and may empty it.
            at += part.size();
            m_file.Take(part);
        }
    }
    CloseTarget();
}

bool CComparingFileWriter::Finish(std::string* error)
{
    if (!m_failed && !m_finished && !m_differs) {
        // Everything matched: unchanged unless the target goes on.
        uint8_t extra = 0;
        // Asks for one byte past the match: 1 means the target is longer, -1 that it cannot be
        // read, and both begin the new file.
        if (ReadAt(m_target, &extra, 1, m_same) != 0)
            Differs();
    }
    if (!m_failed && m_differs && !m_file.Finish(&m_error))
        m_failed = true;
    m_finished = true;
    CloseTarget();
    if (m_failed) {
        m_file.Discard();
        if (error)
            *error = m_error;
        return false;
    }
    return true;
}

bool CComparingFileWriter::Commit(std::string* error)
{
    if (!Finish(error))
        return false;
    // Without a difference m_file was not opened, so there is nothing to commit.
    return !m_differs || m_file.Commit(error);
}

void CComparingFileWriter::Discard()
{
    m_file.Discard();
    CloseTarget();
}

void CComparingFileWriter::Fail(const std::string& why)
{
    m_failed = true;
    m_error = why;
    m_file.Discard();
    CloseTarget();
}

void CComparingFileWriter::CloseTarget()
{
    if (m_target >= 0)
        ::close(m_target);
    m_target = -1;
}
