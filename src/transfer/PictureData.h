#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "compile/DownloadResult.h"
#include "compile/PanelMemoryLayout.h"

struct PfwRange;
struct SDownloadJob;

// The project itself on a normal panel: the download image ("picture
// data"), the system parameter block and the initial values of the retained
// register words, then the data-complete command.

// The transfer copy of the image: compiled for the panel's memory, checked
// against it, packed on serial links.
struct SPictureTransfer
{
    uint32_t imageLength = 0;
    uint32_t dataAreaValue = 0;
    std::vector<uint8_t> bytes; // the transfer length is its size
};

// Compiles (or takes from the compile cache) and sends the image; shows its
// own failures. `imageLength` receives the image's length L.
DownloadResult SendPictureData(const SDownloadJob& job, const PanelMemoryLayout& layout, uint32_t& imageLength);
DownloadResult BuildPictureTransfer(const SDownloadJob& job, const PanelMemoryLayout& layout,
                                    SPictureTransfer& transfer);
DownloadResult SendPictureDataBlocks(std::span<const uint8_t> data);

// How the image goes over the link in use: 0 as compiled (USB, and the
// download file, which records a USB link), else packed in units of 8 or 16
// bits (hmi.ini [Generate] colorlength 16 gives 16).
uint8_t PicturePacking(const SDownloadJob& job);

// The number of 16-bit words of the data area left for the save objects.
uint32_t DataAreaValue(const PanelMemoryLayout& layout, uint32_t imageLength);
// The read time-out while the panel erases its image area for `imageLength` bytes.
int PictureBeginTimeoutMs(uint32_t imageLength);

// The system block and the register words, then 0x3E; shows its own failures.
DownloadResult SendSystemAndRegisterData(const SDownloadJob& job, uint8_t flags, uint32_t imageLength,
                                         uint32_t flashBlock);
DownloadResult SendSystemBlockAndRegisters(const SDownloadJob& job, uint32_t base, uint32_t flashBlock);
// The SHA-256 digest of what the compile is made from besides the screens
// and macros and of what the panel is sent beside the image: the panel
// model's name, the project's devices, ports and settings (the setup's
// `projectSettings`), the system block and the register words (by
// `flashBlock`'s segments). A compile kept for a download again records it,
// so that its image never goes to a panel with other devices or settings.
std::array<uint8_t, 32> SentWithImageDigest(const SDownloadJob& job, uint32_t flashBlock);

// A run of register words announced with one 0x35: whole flash blocks
// counted from word 256, and the ranges whose words it carries.
struct SRegisterSegment
{
    uint32_t firstWord = 0;
    uint32_t lastWord = 0;
    std::vector<const PfwRange*> ranges;
};
// The ranges ordered by their first word as the panel expects them.
std::vector<const PfwRange*> SortPfwRanges(std::span<const PfwRange* const> ranges);
// The sorted ranges grouped into flash-block segments. Ranges that reach
// into the system block (words below 256), run backwards, or carry another
// number of values than their words are left out: they cannot be written
// without damaging other data.
std::vector<SRegisterSegment> GroupRegisterSegments(std::span<const PfwRange> ranges, uint32_t flashBlock);
DownloadResult SendRegisterSegment(uint32_t base, const SRegisterSegment& segment);
