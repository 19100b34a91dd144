#pragma once

#include <cstdint>
#include <string>

class CByteReader;
class CByteWriter;

// Where a normal panel keeps the download image (reply of command 0x12, 17 bytes).
struct PanelMemoryLayout
{
    // The image's internal addresses are built on this base.
    uint32_t imageBase = 0;
    // Bit 0: the data area lies behind the image inside the image area.
    uint8_t flags = 0;
    uint32_t imageArea = 0;
    uint32_t dataArea = 0;
    uint32_t flashBlock = 0;

    static constexpr int WireSize = 17;
    bool operator==(const PanelMemoryLayout&) const = default;

    // What a panel can have. The reply sizes what the download builds in
    // memory (the image is padded to whole flash blocks) and the addresses
    // the panel is sent, so a reply outside these bounds is refused before
    // anything is built:
    // - the flash block is a power of two from 256 bytes to 1 MiB: flash is
    //   erased in such blocks, the image's checksum covers whole 32-bit
    //   words, and a block pads the image by less than itself;
    // - the image area holds at least the smallest image (256 bytes) and at
    //   most 256 MiB (the largest panel has about 100 MiB);
    // - the image base is not 0 and lies on a flash block boundary, and the
    //   image area ends within the 32-bit address space;
    // - of the flags only bit 0 has a meaning;
    // - the data area is counted in 16-bit words (an even number of bytes)
    //   of at most 256 MiB; a data area apart from the image area (flags bit
    //   0 clear) holds at least the 512-byte system block.
    static constexpr uint32_t kMinFlashBlock = 256;
    static constexpr uint32_t kMaxFlashBlock = 1u << 20;
    static constexpr uint32_t kMinImageArea = 256;
    static constexpr uint32_t kMaxArea = 256u << 20;
    static constexpr uint32_t kSystemBlockSize = 512;
    static constexpr uint8_t kKnownFlags = 1;

    static bool IsFlashBlockSize(uint32_t size)
    {
        return size >= kMinFlashBlock && size <= kMaxFlashBlock && (size & (size - 1)) == 0;
    }
    // True when every field is one a panel can have; otherwise false with a
    // reason that names the first field that is not.
    bool Check(std::string* why = nullptr) const;

    // The fields in the reply's order (the download cache keeps them so too).
    static PanelMemoryLayout Read(CByteReader& r);
    void Write(CByteWriter& w) const;
};

// The panel's macro memory (reply of command 0x3A, 20 bytes), passed
// unchanged to the macro build tool.
struct PanelMacroLayout
{
    uint32_t flashBase = 0;
    uint32_t flashSize = 0;
    uint32_t ramBase = 0;
    uint32_t ramSize = 0;
    uint32_t macroTable = 0;

    static constexpr int WireSize = 20;
    bool operator==(const PanelMacroLayout&) const = default;

    // The fields in the reply's order (the download cache keeps them so too).
    static PanelMacroLayout Read(CByteReader& r);
    void Write(CByteWriter& w) const;
};
