#pragma once

#include <array>

#include "transfer/ByteLink.h"

class IUsbTransferLibrary;

// The USB link of the panels that have one. Each request and each reply is
// one packet: a u16 little-endian total length T (these two bytes included)
// and one protocol frame. A reply is received whole and handed out in slices;
// a read never reaches into the next packet.
class CUsbLink final : public CByteLink
{
public:
    static constexpr int MaxPacket = 3072;
    static constexpr int MaxPayload = MaxPacket - 2;
    // The first read of a reply takes one full-speed bulk packet.
    static constexpr int FirstRead = 64;

    CUsbLink() = default;

    // The library the packets go through; not owned. Null fails every transfer.
    void SetLibrary(IUsbTransferLibrary* library) { m_library = library; }
    IUsbTransferLibrary* Library() const { return m_library; }

    // Nothing to open: the library finds its device itself.
    bool Open(const std::string& path, uint32_t baud, int readTimeoutMs) override;
    void Close() override {}
    void SetTimeout(int ms) override { m_timeoutMs = ms; }
    // Nothing waits in the pipes between packets; a cancel signalled while
    // no read was waiting is forgotten, as on the serial port (the protocol
    // checks its link-alive flag after draining).
    void Drain() override;
    size_t Write(std::span<const uint8_t> data) override;
    size_t Read(std::span<uint8_t> buffer) override;

    // Empties the receive buffer and resets both pipes (before USB is tried).
    void ResetPipes();
    // Back to the state at program start: no packet held, both pipes to be
    // reset before the next send, the given transfer time-out.
    void Restart(int timeoutMs);
    int Timeout() const { return m_timeoutMs; }

private:
    bool ReceivePacket();
    void Fail() { m_receiveReady = false; }

    IUsbTransferLibrary* m_library = nullptr;
    int m_timeoutMs = 10000;
    std::array<uint8_t, MaxPacket> m_receive{};
    uint32_t m_length = 0;
    uint32_t m_position = 0;
    bool m_sendReady = false;
    bool m_receiveReady = false;
};
