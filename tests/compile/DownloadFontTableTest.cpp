/*
 * Checks how fonts become the font section of a download. AddFont gives a font its position in the
 * table, equal fonts sharing one, and BuildFontSection renders the glyphs through a renderer into
 * a tree of nodes, which Written then sizes and writes. A fake renderer with fixed heights and
 * recognisable bitmaps lets the tests foresee the bytes. Building the section empties the table,
 * so fonts have to be added anew before another section is built.
 */
#include "compile/DownNode.h"
#include "compile/DownloadFontTable.h"
#include "compile/FakeGlyphRenderer.h"
#include "platform/ByteWriter.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// effectWord picks the one effect word set to 1; -1 leaves the effects as FontTableEntry makes
// them, which gives a plain font.
FontTableEntry Font(uint32_t kind, int effectWord = -1)
{
    FontTableEntry f;
    f.kind = kind;
    f.logFont.lfHeight = -12;
    if (effectWord >= 0)
        f.effects[size_t(effectWord)] = 1;
    return f;
}

// The font section of one font written on its own at address `base`.
Bytes Written(CDownloadFontTable& table, CDownloadFontTable::SectionSettings settings, uint32_t base = 0x100)
{
    FakeRenderer renderer;
    auto section = table.BuildFontSection(renderer, settings);
    section->CalcSize();
    CByteWriter w;
    section->Write(w, 0, base);
    return w.Take();
}

void Put16(Bytes& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void Put32(Bytes& b, uint32_t v)
{
    Put16(b, uint16_t(v));
    Put16(b, uint16_t(v >> 16));
}

} // namespace

// One number font: the 6-byte font entry and the glyph table, by hand.
TEST(DownloadFontTable, NumberFontSectionByHand)
{
    CDownloadFontTable table;
    EXPECT_EQ(table.AddFont(Font(FontTableEntry::NumberFont)), 0);
    const Bytes bytes = Written(table, {"English", false});

    const std::string chars = "0123456789ABCDEF -+.";
    const uint32_t base = 0x100;
    Bytes expect;
    Put16(expect, FakeRenderer::kPlainHeight);
    Put16(expect, 20);
    Put16(expect, 1); // plain glyphs
    // The font entry is its 6 own bytes plus this 4-byte address, so the glyph table starts 10
    // bytes in, at 0x10A.
    Put32(expect, base + 10);
    // The glyph table: per glyph its width and the address of its bitmap.
    const uint32_t bitmaps = base + 10 + 20 * 6;
    // The glyph entries come before the bitmaps, hence two loops. The 20 entries take 120 bytes,
    // so the bitmaps start at 0x100 + 130 = 0x182, and with 2 bytes a bitmap the one for '1' lies
    // at 0x184.
    for (size_t i = 0; i < chars.size(); ++i) {
        Put16(expect, FakeRenderer::Width(uint8_t(chars[i])));
        Put32(expect, bitmaps + uint32_t(2 * i));
    }
    for (char c : chars) {
        expect.push_back(uint8_t(c));
        expect.push_back(FakeRenderer::kPlainHeight);
    }
    EXPECT_EQ(bytes, expect);
    EXPECT_EQ(table.GetCount(), 0u) << "the table is emptied once its section is built";
}

TEST(DownloadFontTable, GlyphCountModeAndHeightByKind)
{
    struct Case
    {
        const char* what;
        FontTableEntry font;
        const char* language;
        bool cjk;
        uint16_t height, count, mode;
    };
    // Effect words 0, 1 and 2 each switch a text font to custom glyphs, mode 0; word 6 does not.
    // The upper-case row shows that the language is matched without regard to case, and the system
    // font gets no glyphs unless CJK is on.
    const Case cases[] = {
        {"text, English", Font(1), "English", false, FakeRenderer::kPlainHeight, 256, 1},
        {"text, upper-case English", Font(1), "ENGLISH", false, FakeRenderer::kPlainHeight, 256, 1},
        {"text, Chinese", Font(1), "Chinese", false, FakeRenderer::kPlainHeight, 96, 1},
        {"text with outline, English", Font(1, 1), "English", false, FakeRenderer::kCustomHeight, 256, 0},
        {"text with fill effect, German", Font(1, 2), "German", false, FakeRenderer::kCustomHeight, 96, 0},
        {"text with the effect switch only", Font(1, 0), "English", false, FakeRenderer::kCustomHeight, 256, 0},
        {"text with an unused effect word", Font(1, 6), "English", false, FakeRenderer::kPlainHeight, 256, 1},
        {"number", Font(0), "Chinese", true, FakeRenderer::kPlainHeight, 20, 1},
        {"number with outline", Font(0, 1), "English", false, FakeRenderer::kCustomHeight, 20, 0},
        {"system font with CJK", Font(2), "Chinese", true, FakeRenderer::kCjkHeight, 3755, 1},
        {"system font without CJK", Font(2), "Chinese", false, FakeRenderer::kCjkHeight, 0, 1},
        {"system font never has effects", Font(2, 1), "Chinese", true, FakeRenderer::kCjkHeight, 3755, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDownloadFontTable table;
        table.AddFont(c.font);
        const Bytes bytes = Written(table, {c.language, c.cjk});
        // 10 bytes are a font entry without glyphs, as the system font without CJK has; the check
        // also keeps the reads below inside the vector.
        ASSERT_GE(bytes.size(), 10u);
        EXPECT_EQ(bytes[0] | bytes[1] << 8, c.height);
        EXPECT_EQ(bytes[2] | bytes[3] << 8, c.count);
        EXPECT_EQ(bytes[4] | bytes[5] << 8, c.mode);
        // count glyph entries of 6 bytes behind the font entry
        const size_t glyphEntries = 6u * c.count;
        ASSERT_GE(bytes.size(), 10 + glyphEntries);
    }
}

TEST(DownloadFontTable, CharactersInGlyphOrder)
{
    const Bytes number = CDownloadFontTable::Characters(FontTableEntry::NumberFont, true);
    EXPECT_EQ(std::string(number.begin(), number.end()), "0123456789ABCDEF -+.");
    // The flag stands for English: with it a text font has the codes 0 to 255, without it 32 to
    // 127.
    const Bytes english = CDownloadFontTable::Characters(FontTableEntry::TextFont, true);
    ASSERT_EQ(english.size(), 256u);
    EXPECT_EQ(english.front(), 0);
    EXPECT_EQ(english.back(), 255);
    const Bytes other = CDownloadFontTable::Characters(FontTableEntry::TextFont, false);
    ASSERT_EQ(other.size(), 96u);
    EXPECT_EQ(other.front(), 32);
    EXPECT_EQ(other.back(), 127);

    const std::vector<uint16_t> cjk = CDownloadFontTable::CjkCodes();
    // Rows 0xB0 to 0xD7 are 40 rows of 94 codes, 3760, less the five left out.
    ASSERT_EQ(cjk.size(), 3755u);
    EXPECT_EQ(cjk.front(), 0xB0A1);
    EXPECT_EQ(cjk[93], 0xB0FE) << "a row has 94 codes";
    EXPECT_EQ(cjk[94], 0xB1A1);
    EXPECT_EQ(cjk.back(), 0xD7F9) << "the last five codes of row 0xD7 are left out";
}

// Every CJK glyph has the sample character's width; the bitmaps follow the
// codes in order.
TEST(DownloadFontTable, CjkGlyphsShareOneWidth)
{
    CDownloadFontTable table;
    table.AddFont(Font(FontTableEntry::SystemFont));
    const Bytes bytes = Written(table, {"Chinese", true}, 0);
    const size_t glyphs = 10;
    for (size_t i = 0; i < 3755; ++i) {
        const size_t at = glyphs + 6 * i;
        ASSERT_EQ(bytes[at] | bytes[at + 1] << 8, FakeRenderer::kCjkWidth) << i;
    }
    const size_t bitmaps = glyphs + 6 * 3755;
    // The fake bitmap holds the code itself, high byte first, so both ends of the output show
    // which code was drawn there.
    EXPECT_EQ(bytes[bitmaps], 0xB0);
    EXPECT_EQ(bytes[bitmaps + 1], 0xA1);
    EXPECT_EQ(bytes[bytes.size() - 2], 0xD7);
    EXPECT_EQ(bytes[bytes.size() - 1], 0xF9);
}

TEST(DownloadFontTable, ColourGlyphEntriesTakeTheRenderedWidth)
{
    CDownloadFontTable table;
    table.AddFont(Font(FontTableEntry::NumberFont, 2));
    const Bytes bytes = Written(table, {"English", false}, 0);
    for (size_t i = 0; i < 20; ++i)
        EXPECT_EQ(bytes[10 + 6 * i], 7) << i;
    const size_t bodies = 10 + 6 * 20;
    EXPECT_EQ(Bytes(bytes.begin() + long(bodies), bytes.begin() + long(bodies) + 3), (Bytes{0xC0, '0', 0xC1}));
}

TEST(DownloadFontTable, EqualFontsShareAnEntry)
{
    CDownloadFontTable table;
    FontTableEntry a = Font(1);
    FontTableEntry b = Font(1);
    // One differing field, here the colour, is enough for an entry of its own.
    b.textColor = 0xFF;
    EXPECT_EQ(table.AddFont(a), 0);
    EXPECT_EQ(table.AddFont(b), 1);
    EXPECT_EQ(table.AddFont(a), 0);
    EXPECT_EQ(table.AddFont(Font(0)), 2);
    EXPECT_EQ(table.GetCount(), 3u);

    // The section lists them in table order.
    const Bytes bytes = Written(table, {"Chinese", false}, 0);
    // Font entries are 10 bytes apart with the glyph count at offset 2, so the counts lie at 2, 12
    // and 22; they are below 256, and the low byte is enough to read.
    EXPECT_EQ(bytes[2], 96);
    EXPECT_EQ(bytes[10 + 2], 96);
    EXPECT_EQ(bytes[20 + 2], 20);
}
