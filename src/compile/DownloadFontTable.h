#pragma once

#include "model/FontTable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDownNode;
class IGlyphRenderer;

// The font table of one compile. The text units add the fonts their records
// refer to while their screens compile (a record names a font by its
// position here); the compiler then turns the table into the font section of
// the download image, in table order: per font a 6-byte entry (u16 glyph
// height, u16 glyph count, u16 mode: 1 plain one-bit glyphs, 0 colour glyphs
// with a mask) whose body is the glyph table (per glyph a u16 width and the
// glyph bitmap as body).
//
// The panel has no fonts of its own: every character a text may show must be
// in the image. Which characters a font carries depends only on its kind and
// the interface language, never on the texts.
class CDownloadFontTable : public IFontTable
{
public:
    // The first CJK code and the count of the level-1 hanzi of GB2312 (rows
    // 0xB0 to 0xD7, columns 0xA1 to 0xFE, the last five codes of row 0xD7
    // are not hanzi).
    static constexpr uint16_t kFirstCjkCode = 0xB0A1;
    static constexpr uint16_t kCjkGlyphCount = 3755;
    static constexpr uint16_t kNumberGlyphCount = 20;
    // Glyph modes of the font entry.
    static constexpr uint16_t kPlainGlyphs = 1;
    static constexpr uint16_t kColourGlyphs = 0;

    CDownloadFontTable() = default;
    virtual ~CDownloadFontTable() = default;

    // The position of an equal font already in the table, else of the font
    // appended. Equal fonts share one entry, so the glyphs are sent once.
    int AddFont(const FontTableEntry& entry) override;
    size_t GetCount() const override { return m_Entries.size(); }
    const FontTableEntry& GetAt(size_t index) const override { return m_Entries[index]; }
    void RemoveAll() { m_Entries.clear(); }

    // What decides the characters of the fonts.
    struct SectionSettings
    {
        // The interface language; "ENGLISH" (any case) gives text fonts the
        // codes 0 to 255, any other language 32 to 127.
        std::string languageName;
        // A text unit showed the system font in a Chinese user interface:
        // the system font entries carry the 3755 CJK glyphs, else none.
        bool needCjkFont = false;
    };

    // The single-byte characters of a number or text font, in glyph order.
    static std::vector<uint8_t> Characters(uint32_t kind, bool english);
    // The GB2312 codes of the system font's glyphs, in glyph order.
    static std::vector<uint16_t> CjkCodes();
    static uint16_t GlyphMode(const FontTableEntry& entry);

    // The font section (a table node with one entry per font, in table
    // order); the table is emptied afterwards. `progress` hears after each
    // font how many of how many are done.
    std::unique_ptr<CDownNode> BuildFontSection(IGlyphRenderer& renderer, const SectionSettings& settings,
                                                const std::function<void(size_t, size_t)>& progress = {});

private:
    std::vector<FontTableEntry> m_Entries;
};
