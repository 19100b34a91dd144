#pragma once

#include <cstdint>
#include <vector>

struct FontTableEntry;
struct SLogFont;

// Renders the characters of the download's fonts. The font section asks it
// for sizes and glyph bitmaps and lays them out; the panel only copies what
// it gets. The one the compile uses draws with Qt (CPanelGlyphRenderer).
class IGlyphRenderer
{
public:
    virtual ~IGlyphRenderer() = default;

    // Line height of the font (the extent of "lg").
    virtual uint16_t GetFontHeight(const SLogFont& font) = 0;
    // Advance width of one single-byte character.
    virtual uint16_t GetCharWidth(uint8_t c, const SLogFont& font) = 0;
    // A plain glyph: a mask record (u32 size, then a one-bit bitmap of
    // width x height in the panel's layout, a set bit an ink pixel), width
    // being GetCharWidth of the character.
    virtual std::vector<uint8_t> RenderGlyph(uint8_t c, const SLogFont& font, uint16_t height) = 0;

    // Size of the sample character GB2312 0xB9FA in the system font; every
    // CJK glyph of the download has this size.
    virtual uint16_t GetCjkCharHeight() = 0;
    virtual uint16_t GetCjkCharWidth() = 0;
    // A plain glyph of a GB2312 double-byte code (first byte high).
    virtual std::vector<uint8_t> RenderCjkGlyph(uint16_t code, uint16_t width, uint16_t height) = 0;

    // Whether an installed font can draw the CJK glyphs at all; without one
    // they would reach the panel blank.
    virtual bool CanRenderCjk() = 0;

    // Height of the box of "lg" drawn with the entry's effects.
    virtual uint16_t GetCustomFontHeight(const FontTableEntry& entry) = 0;

    // One colour glyph: its width and its body (a mask record whose set bits
    // are transparent pixels, u32 pixel byte count, the panel pixels).
    struct ColourGlyph
    {
        uint16_t width = 0;
        std::vector<uint8_t> body;
    };
    virtual ColourGlyph RenderScreenTexts(const FontTableEntry& entry, uint8_t c) = 0;
};
