/*
 * Stands in for a real renderer with results computed from the arguments alone, so the bytes
 * expected in compiled font data can be worked out without drawing anything. The font passed in is
 * ignored, and the fixed heights differ from one another, which shows up a mixed-up source.
 */
#pragma once

#include "compile/IGlyphRenderer.h"
#include "model/FontTableEntry.h"

#include <cstdint>
#include <vector>

// Glyphs whose sizes and bytes tell where they came from.
class FakeRenderer : public IGlyphRenderer
{
public:
    static constexpr uint16_t kPlainHeight = 9;
    static constexpr uint16_t kCjkHeight = 16;
    static constexpr uint16_t kCjkWidth = 15;
    static constexpr uint16_t kCustomHeight = 21;

    // Widths run from 1 to 4 and differ between neighbouring characters: 'A' (65) gives 2, 'B'
    // gives 3.
    static uint16_t Width(uint8_t c) { return uint16_t(1 + c % 4); }

    bool cjk = true;

    uint16_t GetFontHeight(const SLogFont&) override { return kPlainHeight; }
    uint16_t GetCharWidth(uint8_t c, const SLogFont&) override { return Width(c); }
    std::vector<uint8_t> RenderGlyph(uint8_t c, const SLogFont&, uint16_t height) override { return {c, uint8_t(height)}; }
    uint16_t GetCjkCharHeight() override { return kCjkHeight; }
    uint16_t GetCjkCharWidth() override { return kCjkWidth; }
    std::vector<uint8_t> RenderCjkGlyph(uint16_t code, uint16_t, uint16_t) override { return {uint8_t(code >> 8), uint8_t(code)}; }
    bool CanRenderCjk() override { return cjk; }
    uint16_t GetCustomFontHeight(const FontTableEntry&) override { return kCustomHeight; }
    ColourGlyph RenderScreenTexts(const FontTableEntry&, uint8_t c) override { return {7, {0xC0, c, 0xC1}}; }
};

