/*
 * Carries protocol frames over USB as length-prefixed packets, sending a request in one transfer
 * and buffering its reply whole. Write drops what is left of the last reply and resets a pipe
 * whose ready flag is down. Read calls ReceivePacket when the buffer is empty, then hands out
 * slices by position. A failed read lowers the receive flag, so the next Write resets that pipe
 * before it sends.
 */
#include "transfer/UsbLink.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "transfer/UsbTransferLibrary.h"

namespace {
constexpr int ReceivePipe = 0;
constexpr int SendPipe = 1;
} // namespace

bool CUsbLink::Open(const std::string& /*path*/, uint32_t /*baud*/, int /*readTimeoutMs*/)
{
    // A cancel signalled earlier would otherwise make the reads on this link fail at once.
    if (m_library)
        m_library->ClearCancel();
    return true;
}

void CUsbLink::Drain()
{
    if (m_library)
        m_library->ClearCancel();
}

void CUsbLink::Restart(int timeoutMs)
{
    m_length = 0;
    m_position = 0;
    m_sendReady = false;
    m_receiveReady = false;
    m_timeoutMs = timeoutMs;
}

void CUsbLink::ResetPipes()
{
    m_length = 0;
    m_position = 0;
    if (!m_library)
        return;
    m_sendReady = m_library->LPC2400_ResetPipe(SendPipe) != -1;
    m_receiveReady = m_library->LPC2400_ResetPipe(ReceivePipe) != -1;
}

bool CUsbLink::ReceivePacket()
{
    m_length = 0;
    m_position = 0;
    if (!m_library)
        return false;
    uint8_t first[FirstRead];
    const int n = m_library->LPC2400_ReadData(ReceivePipe, first, FirstRead, m_timeoutMs);
    if (n < 2)
        return false;
    CByteReader header(first, static_cast<size_t>(n));
    const uint16_t total = header.U16();
    if (total > MaxPacket || total < 2)
        return false;
    if (total <= FirstRead) {
        if (n != total)
            return false;
        std::memcpy(m_receive.data(), first + 2, static_cast<size_t>(total - 2));
        m_length = total - 2u;
        return true;
    }
    if (n != FirstRead)
        return false;
    // With T = 200, these 62 payload bytes come first and the other 136 follow at offset 62, so
    // m_length ends as 198.
    std::memcpy(m_receive.data(), first + 2, FirstRead - 2);
    // The rest of a long packet comes in a second transfer, straight behind
    // the first part; it must be exactly as long as the header announced.
    const int rest = total - FirstRead;
    const int m = m_library->LPC2400_ReadData(ReceivePipe, m_receive.data() + (FirstRead - 2), rest, m_timeoutMs);
    if (m != rest)
        return false;
    m_length = total - 2u;
    return true;
}

size_t CUsbLink::Read(std::span<uint8_t> buffer)
{
    if (buffer.data() == nullptr)
        return 0;
    if (m_length == 0) {
        if (!ReceivePacket()) {
            m_length = 0;
            Fail();
            return 0;
        }
    }
    // A packet with T = 2 holds no frame and fails here. So does a read after the last byte:
    // m_length stays set, so no further packet is fetched before the next request.
    if (m_position >= m_length) {
        Fail();
        return 0;
    }
    const size_t n = std::min<size_t>(buffer.size(), m_length - m_position);
    std::memcpy(buffer.data(), m_receive.data() + m_position, n);
    m_position += static_cast<uint32_t>(n);
    return n;
}

size_t CUsbLink::Write(std::span<const uint8_t> data)
{
    if (data.data() == nullptr || data.size() > static_cast<size_t>(MaxPayload) || !m_library)
        return 0;
    // What is left of the last reply belongs to the last request.
    m_length = 0;
    m_position = 0;
    // The receive pipe is made ready before anything is sent, so a reset that fails stops the
    // request from going out.
    if (!m_receiveReady) {
        if (m_library->LPC2400_ResetPipe(ReceivePipe) == -1)
            return 0;
        m_receiveReady = true;
    }
    if (!m_sendReady) {
        if (m_library->LPC2400_ResetPipe(SendPipe) == -1)
            return 0;
        m_sendReady = true;
    }
    CByteWriter packet;
    packet.U16(static_cast<uint16_t>(data.size() + 2));
    packet.Bytes(data.data(), data.size());
    const auto& bytes = packet.Buffer();
    const int total = static_cast<int>(bytes.size());
    const int sent = m_library->LPC2400_WriteData(SendPipe, bytes.data(), total, m_timeoutMs);
    // A short transfer counts as a failure too; lowering the flag makes the next Write reset the
    // pipe first.
    if (sent != total) {
        m_sendReady = false;
        return 0;
    }
    return data.size();
}
