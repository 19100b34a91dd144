#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The requests a simulated panel takes out of the bytes of a serial line,
// where nothing marks where a request ends but its own shape: a normal
// panel's frames (start byte, command, a payload of the command's length,
// checksum, end byte) or a Windows CE panel's requests (command, payload,
// checksum). Noise and damaged requests are dropped as the panel drops
// them. A data block carries no length: a full block is complete at once,
// a shorter one (the last) only once the line has gone quiet.
class CPanelRequestStream
{
public:
    explicit CPanelRequestStream(bool windowsCe) : m_windowsCe(windowsCe) {}

    // Bytes as they came from the line.
    void Append(const uint8_t* data, size_t size) { m_bytes.insert(m_bytes.end(), data, data + size); }

    // Hands every whole request to `handle`, in order; `quiet` when the line
    // has been quiet for a while, `block` the data bytes of a full block on
    // this line. True when what is left could be a shorter block, which only
    // a quiet line completes.
    bool Take(bool quiet, size_t block, const std::function<void(const std::vector<uint8_t>&)>& handle);

    // A normal panel's frame: start and end byte and the checksum between.
    static bool ValidNormalFrame(const uint8_t* frame, size_t size);
    // A Windows CE panel's request: its checksum byte at the end.
    static bool ValidCeRequest(const uint8_t* request, size_t size);
    // Whether a well-formed frame of a normal panel has the payload its
    // command's request has (a data block of at most `block` bytes).
    static bool HasRequestLength(const std::vector<uint8_t>& frame, size_t block);

private:
    bool TakeNormal(bool quiet, size_t block, const std::function<void(const std::vector<uint8_t>&)>& handle);
    bool TakeCe(bool quiet, const std::function<void(const std::vector<uint8_t>&)>& handle);

    bool m_windowsCe;
    std::vector<uint8_t> m_bytes; // not yet taken as a request
};
