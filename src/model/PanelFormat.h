#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a compile and the colour reduction need to know of the panel's
// formats: colour depth, value width, palette or 16-bit channel levels,
// model family and picture layout. The program-wide panel settings
// (SPanelSettings) carry one, filled by the main frame from the panel's
// hmi.ini; a compile takes its own copy, so a compile on a worker thread
// never reads settings the user interface may change meanwhile. Fields with
// a program-wide name keep it. Colours are COLORREF values, 0x00BBGGRR.
struct PanelFormat
{
    // Colour depth ([Generate] "colorlength"): up to 8 a palette, 16 direct
    // colour with per-channel levels, 24 or 32 true colour.
    int32_t g_ColorBits = 24;
    // Width in bits of the numbers the panel keeps ([Generate]
    // "coordlength"): 8, 16 or 32.
    int32_t g_CoordBits = 16;
    // Palette colours ([colorN] "red", "green", "blue") and the panel's code
    // byte of each ([colorN] "value").
    std::vector<uint32_t> g_PanelPalette;
    std::vector<uint8_t> g_PaletteValues;
    // 16-bit mode: bits per channel, the level tables of 2^bits ascending
    // values ([Red] "Red%d" and so on), and for every 8-bit channel value the
    // index of its nearest level, 255 when the table is empty.
    int32_t g_RedLength = 0;
    int32_t g_GreenLength = 0;
    int32_t g_BlueLength = 0;
    std::vector<uint8_t> redLevelTable;
    std::vector<uint8_t> greenLevelTable;
    std::vector<uint8_t> blueLevelTable;
    std::array<uint8_t, 256> g_RedLevel{};
    std::array<uint8_t, 256> g_GreenLevel{};
    std::array<uint8_t, 256> g_BlueLevel{};
    // The panel model's name (the last part of the panel's folder name).
    std::string panelModelName;
    // Picture layout ([Generate] "Image_Picture_DataType"): 0 rows, 1 columns.
    int32_t imageDataLayout = 0;

    // Fills the three 256-entry lookups from the level tables.
    void BuildLevelLookups();

    // The level search of one channel: the nearest level of an ascending
    // table; midway between two levels the higher one wins. Returns the
    // level's index, 255 for an empty table.
    static uint8_t NearestLevelIndex(const std::vector<uint8_t>& levels, uint8_t value);

    // The palette entry standing for a colour: the first one equal to it,
    // else the nearest by squared RGB distance, the first one on ties.
    // The palette's size when the palette is empty.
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
