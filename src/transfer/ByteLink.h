#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// One byte link to a panel: a serial port or the USB link. The panel
// protocols write a request and read its reply through this and never know
// which link they run on. Reads and writes report counts, never errors: a
// short count is for the protocol to judge.
class CByteLink
{
public:
    virtual ~CByteLink() = default;

    virtual bool Open(const std::string& path, uint32_t baud, int readTimeoutMs) = 0;
    virtual void Close() = 0;
    // The read time-out constant from now on (a panel that erases flash
    // before it answers needs a longer one).
    virtual void SetTimeout(int ms) = 0;
    // Discards whatever input is waiting (a stale reply of an earlier try).
    virtual void Drain() = 0;
    virtual size_t Write(std::span<const uint8_t> data) = 0;
    // Reads up to buffer.size() bytes, bounded by the read time-out.
    virtual size_t Read(std::span<uint8_t> buffer) = 0;
    // From another thread: ends a read that is waiting, at once. Links whose
    // reads cannot be ended early ignore it.
    virtual void CancelRead() {}
};
