/*
 * Builds complete frames in a growing byte buffer, so the checksum can be taken over what is
 * already written.
 */
#include "transfer/PanelFrame.h"

#include "platform/ByteWriter.h"

uint8_t FrameChecksum(const uint8_t* data, size_t count)
{
    uint8_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum = static_cast<uint8_t>(sum + data[i]);
    return static_cast<uint8_t>(~sum);
}

std::vector<uint8_t> BuildPanelFrame(uint8_t command, std::span<const uint8_t> payload)
{
    CByteWriter w;
    w.U8(PanelFrame::Start);
    w.U8(command);
    w.Bytes(payload.data(), payload.size());
    const auto& soFar = w.Buffer();
    // Skips the start byte: command 01 without payload gives A5 01 FE 5A.
    w.U8(FrameChecksum(soFar.data() + 1, soFar.size() - 1));
    w.U8(PanelFrame::End);
    return w.Take();
}
