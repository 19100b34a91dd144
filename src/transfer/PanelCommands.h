#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "compile/DownloadResult.h"
#include "compile/PanelMemoryLayout.h"

// One builder per command of the normal panels. Each sends one frame with
// TransactFrame and returns its result unchanged; outputs are set only on
// Done. The loops over many blocks, with their progress, belong to the
// transfer steps that use these.

constexpr int PanelInfoSize = 44;
constexpr int PanelDeviceInfoSize = 124;
constexpr int SourceInfoSize = 9;
using PanelInfo = std::array<uint8_t, PanelInfoSize>;
using PanelDeviceInfo = std::array<uint8_t, PanelDeviceInfoSize>;
using SourceInfo = std::array<uint8_t, SourceInfoSize>;

// The bytes of the panel information (the reply to 0x19).
namespace PanelInfoByte {
constexpr size_t ModelCode = 0;
constexpr size_t HardwareLow = 1; // the driver number from version 22 on
constexpr size_t HardwareText = 2;
constexpr size_t Flags = 9;
constexpr size_t BoundDevice = 10;
constexpr size_t MainDeviceCode = 12;
constexpr size_t HmiSystemVer = 13;
constexpr size_t MainDeviceVer = 14;
constexpr size_t HmiPanelVer = 15;
constexpr size_t PanelVersion = 16;
constexpr size_t BootText = 29;
constexpr size_t SecondDeviceCode = 36;
constexpr size_t SecondDeviceVer = 37;
constexpr size_t HardwareHigh = 39;
constexpr size_t BootHigh = 40;
constexpr size_t DriverCommonVer = 42;
constexpr size_t DriverVer = 43;
constexpr size_t TextLength = 6; // each text has 7 bytes with its terminating zero
} // namespace PanelInfoByte

// 0x01: the probe of link discovery.
DownloadResult SendConnect();
// 0x02
DownloadResult SendEnd();
// 0x12
DownloadResult QueryMemoryLayout(PanelMemoryLayout& layout);
// 0x15 (panels of version 24 and up)
DownloadResult QueryPanelDeviceInfo(PanelDeviceInfo& info);
// 0x19
DownloadResult QueryPanelInfo(PanelInfo& info);
// 0x21 / 0x25: announce a firmware image of the given length.
DownloadResult BeginHmiImage(uint32_t length);
DownloadResult BeginDriverImage(uint32_t length);
// 0x22
DownloadResult SendDownloadStart();
// 0x31: the panel erases its image area before it answers.
DownloadResult BeginPictureData(uint32_t imageLength, uint32_t transferLength, uint32_t dataAreaValue);
// 0x32
DownloadResult EndPictureData();
// 0x35: announces the register words that the following 0x34 requests carry.
DownloadResult BeginRegisterSegment(uint32_t firstWord, uint32_t wordCount);
// 0x36
DownloadResult QuerySourceInfo(SourceInfo& info);
// 0x37
DownloadResult SendUploadEnd();
// 0x38: `answer` bit 0 set means the password was accepted.
DownloadResult CheckUploadPassword(uint32_t password, uint8_t& answer);
// 0x3A: in download-file mode the layout is all zeros.
DownloadResult QueryMacroLayout(PanelMacroLayout& layout);
// 0x3B, 0x3C, 0x3E, 0x48, 0x49
DownloadResult BeginMacroBinary();
DownloadResult EndMacroBinary();
DownloadResult SendDataComplete();
DownloadResult BeginProjectFiles();
DownloadResult EndProjectFiles();

// A block command (0x23, 0x27, 0x33, 0x34, 0x3D): u32 offset (a byte address
// for 0x34) and up to one block of data, answered by eight bytes whose u32
// is returned through `echo` when given. A block longer than the largest
// block is refused without sending.
DownloadResult SendBlockCommand(uint8_t command, uint32_t offset, std::span<const uint8_t> block,
                                uint32_t* echo = nullptr);
// A block command whose reply must echo the offset (picture and macro
// blocks): a wrong echo gives EchoMismatch, except in download-file mode
// where no reply is read.
DownloadResult SendEchoedBlock(uint8_t command, uint32_t offset, std::span<const uint8_t> block);
// 0x4A: u32 offset, u16 block length, the block.
DownloadResult SendProjectFileBlock(uint32_t offset, std::span<const uint8_t> block);
// 0x39: reads one block of the stored project source at `offset` into
// `block` (its size is the block length of the link). The reply's own offset
// comes back through `replyOffset` when given.
DownloadResult ReadSourceBlock(uint32_t offset, std::span<uint8_t> block, uint32_t* replyOffset = nullptr);

// The memory layout used in download-file mode, by the panel's name.
PanelMemoryLayout GetOfflineMemoryLayout(const std::string& panelName);
