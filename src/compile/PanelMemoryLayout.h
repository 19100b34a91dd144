#pragma once

#include <cstdint>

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
};
