/*
 * Writes a text unit's record for the panel in one of four layouts, picked by whether the value is
 * bound, by the kind and by the effects. All four share the head, the geometry and the alignment;
 * the layout then adds a glyph mask, a picture index or display parameters with font indexes. The
 * same code runs for the size pass and for the write, so both have to emit the same number of
 * bytes; only the write adds fonts and pictures to the compile. Results noted in the compile
 * context let equal static texts skip a second rendering.
 */
#include "units/data/UnitText.h"

#include "model/FontTable.h"
#include "model/FontTableEntry.h"
#include "model/PanelPixelData.h"
#include "model/ProjectSettings.h"
#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "platform/ByteWriter.h"
#include "platform/Dc.h"
#include "platform/Font.h"

#include <QImage>

#include <algorithm>
#include <cctype>
#include <cstring>

// The download record of a text unit. A static text goes as a one-bit image
// of its glyphs (or as a picture when it has effects); a display as the
// parameters the panel renders it from, with a font of the compile's font
// table, which the compiler turns into the panel's glyphs.

namespace {

// Ignores case by raising its own copy of the name, so "Chinese" and "CHINESE" both match.
bool IsChinese(std::string language)
{
    // The unsigned char parameter matters: toupper is undefined for a negative char, which a byte
    // above 127 can be.
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return language == "CHINESE";
}

CFont ToFont(const SLogFont& f)
{
    return CFont(QString::fromLatin1(f.FaceName().c_str()), f.lfHeight, f.lfWeight, f.lfItalic != 0,
                 f.lfUnderline != 0, f.lfStrikeOut != 0);
}

// The index of a font in the compile's table; the size pass and a compile
// without a table only reserve the bytes.
uint16_t FontIndex(const FontTableEntry& entry, CUnitDownloadContext& ctx)
{
    IFontTable* table = ctx.Compile().fontTable;
    // The caller still writes the two bytes of kNoFont, so the record keeps its length when no
    // index is given.
    if (ctx.IsSizing() || !table)
        return CUnitText::kNoFont;
    const uint16_t found = CUnitText::FindFont(*table, entry);
    if (found != CUnitText::kNoFont)
        return found;
    return uint16_t(table->AddFont(entry));
}

} // namespace

// A bound value makes a display whatever the effects are; effects decide only between the two
// static forms. An unbound number is static too and goes out as its formatted text.
uint8_t CUnitText::DownloadTypeCode() const
{
    if (m_bindValue.IsBound())
        return m_kind == KindText ? CodeStringDisplay : CodeNumberDisplay;
    return Effects().IsSet() ? CodePictureText : CodeGlyphText;
}

// The colours are filled in even without effects; FindFont then ignores them, so plain texts that
// differ only in colour share one font.
FontTableEntry CUnitText::MakeFontEntry(uint32_t kind, const SLogFont& font) const
{
    FontTableEntry e;
    e.kind = kind;
    e.logFont = font;
    e.effects = Effects().words;
    e.textColor = m_textColor;
    e.backgroundColor = m_backColor;
    e.transparent = uint32_t(m_transparent);
    return e;
}

// Returns the first entry that can stand for the wanted one, or kNoFont. The kind has to match as
// well, so one logical font used for text and for numbers takes two entries.
uint16_t CUnitText::FindFont(const IFontTable& table, const FontTableEntry& entry)
{
    STextEffects wanted;
    wanted.words = entry.effects;
    // The cap keeps a real index from ever equaling kNoFont, which callers read as not found.
    const size_t count = std::min<size_t>(table.GetCount(), kNoFont);
    for (size_t i = 0; i < count; ++i) {
        const FontTableEntry& listed = table.GetAt(i);
        // System font entries match on kind alone, so the table needs just one, whatever its other
        // fields hold.
        if (listed.kind == FontTableEntry::SystemFont && entry.kind == FontTableEntry::SystemFont)
            return uint16_t(i);
        STextEffects have;
        have.words = listed.effects;
        if (!(listed.logFont == entry.logFont) || !have.SameEffects(wanted) || listed.kind != entry.kind)
            continue;
        // Colours count only when effects are set.
        if (wanted.IsSet() && (listed.textColor != entry.textColor || listed.backgroundColor != entry.backgroundColor))
            continue;
        return uint16_t(i);
    }
    return kNoFont;
}

void CUnitText::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    const uint8_t code = DownloadTypeCode();
    // Only bindings this layout writes may make the record dynamic. A picture text with nothing
    // but its text colour bound therefore stays static.
    std::vector<const CUnitBinding*> counted = {&m_bindX, &m_bindY, &m_bindHeight, &m_bindWidth, &m_bindHAlign,
                                                &m_bindVAlign};
    if (code != CodePictureText)
        counted.insert(counted.end(), {&m_bindTextColor, &m_bindTransparent, &m_bindBackColor});
    if (code == CodeStringDisplay)
        counted.push_back(&m_bindValue);
    if (code == CodeNumberDisplay)
        counted.insert(counted.end(), {&m_bindValue, &m_bindTextWidth, &m_bindDecimals, &m_bindLeadingZeros});
    // Worked out anew on each call and before the first field, because the fields below depend on
    // it. It is 0 or 255, and one bound value is enough: with only m_bindY bound, the bindings of
    // the alignments and colours are written too.
    m_dynamic = 0;
    for (const CUnitBinding* b : counted)
        if (b->IsBound())
            m_dynamic = 255;
    const bool dynamic = m_dynamic == 255;

    WriteDownloadHead(w, ctx, code);
    ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
    ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
    ctx.BoundValue(w, m_height, m_bindHeight, m_dynamic);
    ctx.BoundValue(w, m_width, m_bindWidth, m_dynamic);
    w.U8(uint8_t(m_hAlign));
    if (dynamic)
        ctx.Binding(w, m_bindHAlign);
    w.U8(uint8_t(m_vAlign));
    if (dynamic)
        ctx.Binding(w, m_bindVAlign);
    if (code != CodePictureText) {
        ctx.Color(w, m_textColor);
        if (dynamic)
            ctx.Binding(w, m_bindTextColor);
        w.U8(uint8_t(m_transparent));
        if (dynamic)
            ctx.Binding(w, m_bindTransparent);
        ctx.Color(w, m_backColor);
        if (dynamic)
            ctx.Binding(w, m_bindBackColor);
    }
    const PanelFormat& panel = ctx.Panel();
    switch (code) {
    case CodeGlyphText: {
        const std::string text = FormatDisplayText();
        // The glyph mask follows from the text, the font and the alignment
        // alone: made once per compile (the size pass makes it for the
        // write), and shared by equal texts.
        CByteWriter keyWriter;
        keyWriter.U8(uint8_t(m_hAlign));
        m_font.Write(keyWriter);
        std::string key = "glyph";
        key.append(reinterpret_cast<const char*>(keyWriter.Buffer().data()), keyWriter.Buffer().size());
        key.append(text);
        // This path has to write what the fresh rendering below writes, in the same order: height,
        // width, mask.
        if (const std::vector<uint8_t>* known = ctx.Compile().FindRenderedBytes(key)) {
            // Height and width as two ints, then the mask record.
            int32_t height = 0, width = 0;
            std::memcpy(&height, known->data(), 4);
            std::memcpy(&width, known->data() + 4, 4);
            ctx.Value(w, height);
            ctx.Value(w, width);
            w.Bytes(known->data() + 8, known->size() - 8);
            break;
        }
        // The image's size depends on the text's extent, so a one-pixel image serves to measure it
        // first.
        QImage probe(1, 1, QImage::Format_RGB32);
        QSize size;
        {
            CDC dc(&probe);
            dc.SelectObject(ToFont(m_font));
            size = MeasureTextLines(&dc, text);
        }
        ctx.Value(w, size.height());
        ctx.Value(w, size.width());
        // An empty extent would give a null image, so each side is at least 1 here; the record and
        // the mask keep the measured size.
        QImage image(std::max(1, size.width()), std::max(1, size.height()), QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            CDC dc(&image);
            dc.SelectObject(ToFont(m_font));
            // White on black lets the mask be made by looking for 0xFFFFFF.
            dc.SetTextColor(0xFFFFFF);
            dc.SetBkMode(TRANSPARENT);
            // One fixed height for every line, so an empty line still moves y down.
            const int lineHeight = dc.GetTextExtent(std::string("dd")).height();
            int y = 0;
            size_t start = 0;
            for (;;) {
                const size_t cr = text.find('\r', start);
                // Lines end at '\r'. For "AB\rC" the first turn finds 2, draws "AB" and sets start
                // to 3; the second finds none, draws "C" one line lower and stops.
                const std::string line = text.substr(start, cr == std::string::npos ? cr : cr - start);
                const int lineWidth = dc.GetTextExtent(line).width();
                // In a 50 wide image a 20 wide line starts at 15 when centred (1), at 30 when
                // right aligned (2), else at 0.
                const int x = m_hAlign == 1 ? (size.width() - lineWidth) / 2
                              : m_hAlign == 2 ? size.width() - lineWidth
                                              : 0;
                dc.TextOut(x, y, line);
                y += lineHeight;
                if (cr == std::string::npos)
                    break;
                start = cr + 1;
            }
        }
        std::vector<uint8_t> known(8);
        const int32_t height = size.height(), width = size.width();
        std::memcpy(known.data(), &height, 4);
        std::memcpy(known.data() + 4, &width, 4);
        const std::vector<uint8_t> mask = MakeColorMask(0xFFFFFF, image, size.width(), size.height(), panel);
        known.insert(known.end(), mask.begin(), mask.end());
        w.Bytes(mask.data(), mask.size());
        ctx.Compile().NoteRenderedBytes(std::move(key), std::move(known));
        break;
    }
    case CodePictureText: {
        // 0xFFFF stands for no picture: it is written in the size pass and when the pool refuses
        // the image.
        uint16_t index = 0xFFFF;
        std::string key;
        // Without a key the text is still rendered, but its result is neither looked up nor noted.
        const bool keyed = !ctx.IsSizing() && ctx.Compile().PictureKey(*this, "text", key);
        const int* known = keyed ? ctx.Compile().FindRenderedPicture(key) : nullptr;
        if (known) {
            // The same text was rendered before in this compile.
            if (*known >= 0)
                index = uint16_t(*known);
        } else if (!ctx.IsSizing()) {
            QSize size;
            MeasureText(&size);
            const int width = std::max(1, size.width());
            const int height = std::max(1, size.height());
            const QRect layout(0, 0, m_width, m_height);
            QImage image(width, height, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                CDC dc(&image);
                // The layout is shifted so that the text's corner lands on the image's origin.
                // Text measured at (12, 5) is painted with the layout moved by (-12, -5), which
                // fits an image only as large as the text.
                const QRect t = MeasureTextRect(&dc, FormatDisplayText(), layout, Effects());
                PaintText(&dc, FormatDisplayText(), Effects(), m_textColor, m_backColor,
                          layout.translated(-t.topLeft()), true);
            }
            const std::vector<uint8_t> pixels = ConvertImageToPanel(image, width, height, panel);
            std::vector<uint8_t> mask;
            // An opaque text passes an empty mask to the pool. A transparent one is painted again
            // over black with the same shift, so mask and picture line up.
            if (m_transparent != 0) {
                QImage back(width, height, QImage::Format_RGB32);
                back.fill(Qt::black);
                {
                    CDC dc(&back);
                    const QRect t = MeasureTextRect(&dc, FormatDisplayText(), layout, Effects());
                    PaintText(&dc, FormatDisplayText(), Effects(), m_textColor, m_backColor,
                              layout.translated(-t.topLeft()), false);
                }
                mask = MakeColorMask(0, back, width, height, panel);
            }
            const int added = ctx.Compile().g_PicturePool.AddImage(width, height, pixels, mask);
            if (added >= 0)
                index = uint16_t(added);
            // A refusal is noted as well, as a negative number, so an equal text does not render
            // again just to fail.
            if (keyed)
                ctx.Compile().NoteRenderedPicture(std::move(key), added);
        }
        w.U16(index);
        break;
    }
    case CodeStringDisplay: {
        w.U8(0);
        if (dynamic)
            ctx.Binding(w, m_bindValue);
        w.U8(uint8_t(m_textWidth));
        const SLogFont& font = m_systemFont != 0 ? ProjectSettings().SystemFont : m_font;
        w.U16(FontIndex(MakeFontEntry(FontTableEntry::TextFont, font), ctx));
        uint16_t systemIndex = kNoFont;
        // The second index is used only for a system font text in a Chinese compile; otherwise
        // kNoFont fills its place.
        if (m_systemFont != 0 && IsChinese(ctx.Compile().languageName)) {
            // The size pass leaves the compile's flag alone.
            if (!ctx.IsSizing())
                ctx.Compile().g_ChineseFontNeeded = true;
            FontTableEntry placeholder{};
            placeholder.kind = FontTableEntry::SystemFont;
            placeholder.transparent = 0;
            systemIndex = FontIndex(placeholder, ctx);
        }
        w.U16(systemIndex);
        w.U8(uint8_t(m_displayMode));
        // These two bytes exist only in date and time mode, so a reader has to look at the mode
        // byte before them.
        if (m_displayMode == ModeDateTime) {
            w.U8(uint8_t(m_timeFormat));
            w.U8(uint8_t(m_leadingZeros));
        }
        break;
    }
    case CodeNumberDisplay: {
        w.U8(0);
        if (dynamic)
            ctx.Binding(w, m_bindValue);
        w.U8(uint8_t(m_format));
        w.U8(uint8_t(m_textWidth));
        if (dynamic)
            ctx.Binding(w, m_bindTextWidth);
        w.U8(uint8_t(m_decimals));
        if (dynamic)
            ctx.Binding(w, m_bindDecimals);
        w.U8(uint8_t(m_leadingZeros));
        if (dynamic)
            ctx.Binding(w, m_bindLeadingZeros);
        // Only the normal mode uses the number font; the other modes take a text font entry, which
        // a string display with an equal font can share.
        const uint32_t kind = m_displayMode != ModeNormal ? FontTableEntry::TextFont : FontTableEntry::NumberFont;
        w.U16(FontIndex(MakeFontEntry(kind, m_font), ctx));
        w.U8(uint8_t(m_displayMode));
        break;
    }
    default: break;
    }
}
