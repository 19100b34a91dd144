#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The frame of the normal panels, the same for requests and replies:
// start byte, command, payload, checksum of command and payload, end byte.
// There is no length field: each command fixes its request length and the
// requester states the exact reply length it expects.
namespace PanelFrame {
constexpr uint8_t Start = 0xA5;
constexpr uint8_t End = 0x5A;
// Command byte of a refusal frame: A5 FF error checksum 5A.
constexpr uint8_t Refusal = 0xFF;
// Start, command, checksum, end.
constexpr size_t Overhead = 4;
// Data bytes of the largest block (a USB block).
constexpr size_t MaxBlock = 2048;
// A block command: overhead, u32 offset, block; also the longest reply
// (2048 data bytes and the reply's own offset and frame bytes).
constexpr size_t MaxRequest = MaxBlock + 10;
constexpr size_t MaxReply = 2058;
} // namespace PanelFrame

// The commands of the normal panels.
namespace PanelCommand {
constexpr uint8_t Connect = 0x01;
constexpr uint8_t End = 0x02;
constexpr uint8_t MemoryLayout = 0x12;
constexpr uint8_t DeviceInfo = 0x15;
constexpr uint8_t PanelInfo = 0x19;
constexpr uint8_t BeginHmiImage = 0x21;
constexpr uint8_t DownloadStart = 0x22;
constexpr uint8_t HmiImageData = 0x23;
constexpr uint8_t BeginDriverImage = 0x25;
constexpr uint8_t DriverImageData = 0x27;
constexpr uint8_t BeginPictureData = 0x31;
constexpr uint8_t EndPictureData = 0x32;
constexpr uint8_t PictureData = 0x33;
constexpr uint8_t RegisterData = 0x34;
constexpr uint8_t RegisterSegment = 0x35;
constexpr uint8_t SourceInfo = 0x36;
constexpr uint8_t UploadEnd = 0x37;
constexpr uint8_t UploadPassword = 0x38;
constexpr uint8_t SourceData = 0x39;
constexpr uint8_t MacroLayout = 0x3A;
constexpr uint8_t BeginMacroBinary = 0x3B;
constexpr uint8_t EndMacroBinary = 0x3C;
constexpr uint8_t MacroBinaryData = 0x3D;
constexpr uint8_t DataComplete = 0x3E;
constexpr uint8_t BeginProjectFiles = 0x48;
constexpr uint8_t EndProjectFiles = 0x49;
constexpr uint8_t ProjectFileData = 0x4A;
} // namespace PanelCommand

// The ones' complement of the 8-bit sum of the bytes. The Windows CE panels
// use the same rule.
uint8_t FrameChecksum(const uint8_t* data, size_t count);
inline uint8_t FrameChecksum(std::span<const uint8_t> bytes)
{
    return FrameChecksum(bytes.data(), bytes.size());
}

// A complete frame: A5, command, payload, checksum, 5A.
std::vector<uint8_t> BuildPanelFrame(uint8_t command, std::span<const uint8_t> payload = {});
