#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a compile and the colour reduction need to know of the panel's
// formats: colour depth, value width, palette or 16-bit channel levels,
// model family and pixel layout. The main frame fills it from the panel's
// hmi.ini when it loads the panel; a compile takes its own copy, so a
// compile on a worker thread never reads settings the user interface may
// change meanwhile. Colours are COLORREF values, 0x00BBGGRR.
struct PanelFormat
{
    // Colour depth ([Generate] "colorlength"): up to 8 a palette, 16 direct
    // colour with per-channel levels, 24 or 32 true colour. (g_ColorBits)
    int colorBits = 24;
    // Width in bits of the numbers the panel keeps ([Generate] "coordlength"):
    // 8, 16 or 32. (g_CoordBits)
    int coordBits = 16;
    // Palette colours and the panel's code byte of each. (g_PanelPalette,
    // g_PaletteValues)
    std::vector<uint32_t> palette;
    std::vector<uint8_t> paletteValues;
    // 16-bit mode: bits per channel (g_RedLength, g_GreenLength,
    // g_BlueLength), the level tables of 2^bits ascending values, and for
    // every 8-bit channel value the index of its nearest level, 255 when the
    // table is empty (g_RedLevel, g_GreenLevel, g_BlueLevel).
    int redLength = 0;
    int greenLength = 0;
    int blueLength = 0;
    std::vector<uint8_t> redLevels;
    std::vector<uint8_t> greenLevels;
    std::vector<uint8_t> blueLevels;
    std::array<uint8_t, 256> redLevel{};
    std::array<uint8_t, 256> greenLevel{};
    std::array<uint8_t, 256> blueLevel{};
    // The panel model's name (the last part of the panel's folder).
    std::string modelName;
    // Pixel layout of pictures ([Generate] "Image_Picture_DataType"):
    // 0 rows, 1 columns.
    int pixelLayout = 0;

    // Fills the three 256-entry lookups from the level tables.
    void BuildLevelLookups();

    // The level search of one channel: the nearest level of an ascending
    // table; midway between two levels the higher one wins. Returns the
    // level's index, 255 for an empty table.
    static uint8_t NearestLevelIndex(const std::vector<uint8_t>& levels, uint8_t value);

    // The palette entry standing for a colour: the first one equal to it,
    // else the nearest by squared RGB distance, the first one on ties.
    // palette.size() when the palette is empty.
    size_t NearestPaletteEntry(uint32_t colour) const;

    // The 16-bit pixel word of three level numbers, summed in 16 bits: red
    // in the low bits when `redLow`, else blue, each next channel shifted by
    // the widths below it.
    uint16_t LevelWord(unsigned lr, unsigned lg, unsigned lb, bool redLow) const;

    // Models whose pictures carry red in the low bits of a 16-bit pixel.
    bool IsPixelFamily() const;
    // Models whose single colours carry red in the low bits; one model fewer
    // than the pixel family, so on an "RE85" panel pictures and single
    // colours disagree, as the panel's firmware expects.
    bool IsColorFamily() const;
};

// Channel helpers for COLORREF values (0x00BBGGRR).
constexpr uint8_t ColorRed(uint32_t c) { return uint8_t(c); }
constexpr uint8_t ColorGreen(uint32_t c) { return uint8_t(c >> 8); }
constexpr uint8_t ColorBlue(uint32_t c) { return uint8_t(c >> 16); }
constexpr uint32_t MakeColorRef(uint8_t r, uint8_t g, uint8_t b) { return r | uint32_t(g) << 8 | uint32_t(b) << 16; }
