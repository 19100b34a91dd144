/*
 * Collects the fonts of a compile without duplicates and renders their characters into a tree of
 * download nodes. AddFont hands out positions, and BuildFontSection writes one entry per font in
 * the same order, so a position stays valid as an index into the section. Building empties the
 * table, so the fonts have to be added before it and a second build gives an empty section.
 */
#include "compile/DownloadFontTable.h"

#include "compile/DownNode.h"
#include "compile/IGlyphRenderer.h"
#include "platform/ByteWriter.h"

#include <QString>

#include <algorithm>

namespace {

std::vector<uint8_t> U16Bytes(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }

std::vector<uint8_t> FontEntryBytes(uint16_t height, uint16_t count, uint16_t mode)
{
    CByteWriter w;
    w.U16(height);
    w.U16(count);
    w.U16(mode);
    return w.Take();
}

// A glyph table entry: its u16 width, the bitmap as its body.
void AddGlyph(CDownNode& table, uint16_t width, std::vector<uint8_t> body)
{
    // The table node writes the width and the address of the first child; the bitmap is a record
    // without children, so its bytes go out with nothing added.
    auto entry = std::make_unique<CDownNode>(DownNodeRecord, U16Bytes(width));
    entry->AddChild(std::make_unique<CDownNode>(DownNodeRecord, std::move(body)));
    table.AddChild(std::move(entry));
}

} // namespace

int CDownloadFontTable::AddFont(const FontTableEntry& entry)
{
    const auto at = std::find(m_Entries.begin(), m_Entries.end(), entry);
    if (at != m_Entries.end())
        return int(at - m_Entries.begin());
    m_Entries.push_back(entry);
    return int(m_Entries.size() - 1);
}

std::vector<uint8_t> CDownloadFontTable::Characters(uint32_t kind, bool english)
{
    std::vector<uint8_t> chars;
    if (kind == FontTableEntry::NumberFont) {
        // Sixteen hexadecimal digits, the space and three signs make the 20 glyphs of
        // kNumberGlyphCount. The order here is the glyph order.
        for (char c : std::string_view("0123456789ABCDEF -+."))
            chars.push_back(uint8_t(c));
        return chars;
    }
    const int first = english ? 0 : 32;
    const int last = english ? 255 : 127;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int c = first; c <= last; ++c)
        chars.push_back(uint8_t(c));
    return chars;
}

std::vector<uint16_t> CDownloadFontTable::CjkCodes()
{
    std::vector<uint16_t> codes;
    codes.reserve(kCjkGlyphCount);
    // 40 rows of 94 columns give 3760 codes; the limit drops the last five, so the list ends at
    // 0xD7F9.
    for (int row = 0xB0; row <= 0xD7; ++row)
        for (int col = 0xA1; col <= 0xFE && codes.size() < kCjkGlyphCount; ++col)
            codes.push_back(uint16_t(row << 8 | col));
    return codes;
}

uint16_t CDownloadFontTable::GlyphMode(const FontTableEntry& entry)
{
    // Tested before the effects, so a system font entry with effects set still gets plain glyphs,
    // matching the branch that renders it.
    if (entry.kind == FontTableEntry::SystemFont)
        return kPlainGlyphs;
    return entry.HasEffects() ? kColourGlyphs : kPlainGlyphs;
}

std::unique_ptr<CDownNode> CDownloadFontTable::BuildFontSection(IGlyphRenderer& renderer,
                                                                const SectionSettings& settings,
                                                                const std::function<void(size_t, size_t)>& progress)
{
    const bool english = QString::fromStdString(settings.languageName).toUpper() == QLatin1String("ENGLISH");
    auto section = std::make_unique<CDownNode>(DownNodeTable);
    const size_t total = m_Entries.size();
    for (size_t i = 0; i < total; ++i) {
        const FontTableEntry& font = m_Entries[i];
        auto table = std::make_unique<CDownNode>(DownNodeTable);
        uint16_t height = 0;
        uint16_t count = 0;
        const uint16_t mode = GlyphMode(font);
        if (font.kind == FontTableEntry::SystemFont) {
            // The system font never has effects: the panel draws its CJK
            // glyphs in the text's colour.
            height = renderer.GetCjkCharHeight();
            // Without CJK glyphs the font still gets its entry, with a count of 0, so the fonts
            // behind it keep their positions.
            if (settings.needCjkFont) {
                const uint16_t width = renderer.GetCjkCharWidth();
                for (uint16_t code : CjkCodes())
                    AddGlyph(*table, width, renderer.RenderCjkGlyph(code, width, height));
            }
        } else if (font.HasEffects()) {
            height = renderer.GetCustomFontHeight(font);
            for (uint8_t c : Characters(font.kind, english)) {
                IGlyphRenderer::ColourGlyph glyph = renderer.RenderScreenTexts(font, c);
                AddGlyph(*table, glyph.width, std::move(glyph.body));
            }
        } else {
            height = renderer.GetFontHeight(font.logFont);
            for (uint8_t c : Characters(font.kind, english))
                AddGlyph(*table, renderer.GetCharWidth(c, font.logFont), renderer.RenderGlyph(c, font.logFont, height));
        }
        // Taken from the glyphs really added, so the count agrees with the table whichever branch
        // filled it.
        count = uint16_t(table->m_Children.size());
        // Each entry has 6 own bytes, as the section's table node needs entries of equal length;
        // with the address that makes a stride of 10.
        auto entry = std::make_unique<CDownNode>(DownNodeRecord, FontEntryBytes(height, count, mode));
        entry->AddChild(std::move(table));
        section->AddChild(std::move(entry));
        if (progress)
            progress(i + 1, total);
    }
    m_Entries.clear();
    return section;
}
