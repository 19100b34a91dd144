/*
 * Saves a text unit to the project record, reads it back from record versions 1 to 8, and keeps
 * its colours and effects in the panel's form. The writer and the reader walk the same sequence of
 * fields, so a new field needs a place in both and a version test in the reader. Loading,
 * finishing a copy and adapting to the panel run the colours through ToPanelColor and store the
 * effects through SetEffects, which holds a separate part just for effects that differ from the
 * defaults. Property 9 has three table rows, and the kind and format choose the one that applies.
 */
#include "units/data/UnitText.h"

#include "model/AppServices.h"
#include "model/ProjectSettings.h"
#include "model/Text16Record.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// What the panel can show, and what the drawing and the picture texts are
// sized for: a font up to 512 pixels high (either sign of lfHeight; a picture
// text is a picture of the whole text at that size), an outline of up to 64
// pixels (the glyph tables draw no wider) and a shadow up to 255 pixels away
// (an extruded shadow is drawn that many times).
constexpr int32_t kMaxFontHeight = 512;
constexpr uint32_t kMaxOutlineWidth = 64;
constexpr int32_t kMaxShadowDistance = 255;

// Empty when the sizes are in range; else what is out of it.
std::string SizeError(const SLogFont& font, const STextEffects& effects)
{
    if (font.lfHeight < -kMaxFontHeight || font.lfHeight > kMaxFontHeight)
        return "a font " + std::to_string(font.lfHeight) + " pixels high";
    // The comparison is unsigned, so a stored width with its top bit set counts as huge and is
    // refused as well.
    if (effects.words[STextEffects::OutlineWidth] > kMaxOutlineWidth)
        return "an outline " + std::to_string(effects.words[STextEffects::OutlineWidth]) + " pixels wide";
    // The word is stored unsigned but the distance has a sign: 0xFFFFFFFF is read as -1 and
    // passes, while 256 and -256 are refused.
    const int32_t distance = int32_t(effects.words[STextEffects::ShadowDistance]);
    if (distance < -kMaxShadowDistance || distance > kMaxShadowDistance)
        return "a shadow " + std::to_string(distance) + " pixels away";
    return {};
}

using TextUnit = CUnitText;

// Exactly one of these three tests holds for a unit, so one of the rows for property 9 applies. A
// kind other than KindText counts as a number.
constexpr bool IsText(const TextUnit& u) { return u.m_kind == TextUnit::KindText; }
constexpr bool IsFloatNumber(const TextUnit& u) { return u.m_kind != TextUnit::KindText && u.m_format == 2; }
constexpr bool IsIntNumber(const TextUnit& u) { return u.m_kind != TextUnit::KindText && u.m_format != 2; }

using V = EFieldValue;
using F = EFieldFold;
constexpr std::array<SUnitField<TextUnit>, 12> kOwnFields = {{
    {4, 124, 7, &TextUnit::m_hAlign, &TextUnit::m_bindHAlign, V::U8, F::Int},
    {5, 125, 7, &TextUnit::m_vAlign, &TextUnit::m_bindVAlign, V::U8, F::Int},
    {6, 173, 0, &TextUnit::m_textColor, &TextUnit::m_bindTextColor, V::Color, F::Color},
    {7, 135, 9, &TextUnit::m_transparent, &TextUnit::m_bindTransparent, V::OnOff, F::Int},
    {8, 57823, 0, &TextUnit::m_backColor, &TextUnit::m_bindBackColor, V::Color, F::Color},
    {9, 175, 8, &TextUnit::m_text, &TextUnit::m_bindValue, V::Text, F::Text, IsText},
    {9, 175, 8, &TextUnit::m_doubleValue, &TextUnit::m_bindValue, V::Float, F::Double, IsFloatNumber},
    {9, 175, 8, &TextUnit::m_intValue, &TextUnit::m_bindValue, V::Int, F::Int, IsIntNumber},
    {10, 176, 10, &TextUnit::m_textWidth, &TextUnit::m_bindTextWidth, V::U8, F::Int},
    {11, 57817, 10, &TextUnit::m_decimals, &TextUnit::m_bindDecimals, V::U8, F::Int},
    {12, 177, 10, &TextUnit::m_leadingZeros, &TextUnit::m_bindLeadingZeros, V::OnOff, F::Int},
    {13, 58011, 9, &TextUnit::m_auxText, &TextUnit::m_bindAuxText, V::BoundOrRuntime, F::None},
}};
constexpr auto kTextFields = JoinFields(GeometryFields<TextUnit>(171, 172, 132, 133, 1, 1), kOwnFields);

// Fonts of records before version 4 kept only the first 38 bytes.
constexpr size_t kOldFontSize = 38;
// The text length field is 16 bits and counts the terminating zero.
constexpr size_t kMaxTextLength = 0xFFFE;

// The stock system font of the panel editor's platform, made once: every
// text unit starts with it.
const SLogFont& StockSystemFont()
{
    static const SLogFont stock = [] {
        SLogFont f;
        f.lfHeight = 16;
        f.lfWeight = 700;
        f.SetFaceName("System");
        return f;
    }();
    return stock;
}

// The colours of the effects (shadow, outline, the five fill colours) in
// the panel's colours.
void EffectsToPanelColors(STextEffects& effects)
{
    // The five fill colours are taken as consecutive words from FillColor1 on; moving one of them
    // in STextEffects would break the second loop.
    for (size_t word : {size_t(STextEffects::ShadowColor), size_t(STextEffects::OutlineColor)})
        CUnit::ToPanelColor(effects.words[word]);
    for (size_t i = 0; i < 5; ++i)
        CUnit::ToPanelColor(effects.words[STextEffects::FillColor1 + i]);
}

} // namespace

CUnitFieldTable<CUnitText> CUnitText::Fields() { return kTextFields; }

CUnitText::CUnitText()
{
    // Entry 1 colours the text and entry 0 the background. With a single entry the text falls back
    // to white, and with an empty palette the result is white on black.
    const std::vector<uint32_t> palette = AppServices().GetPalette();
    m_textColor = palette.size() > 1 ? palette[1] : 0xFFFFFF;
    m_backColor = palette.empty() ? 0 : palette[0];
    m_font = StockSystemFont();
    m_text = UnitServices().LoadString(kTypeNameId);
}

CUnitText::~CUnitText() = default;

std::string CUnitText::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

// ---- project record ------------------------------------------------------------

bool CUnitText::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    // The base part comes first in the record, as the reader expects it.
    if (!CUnit::SaveToBuffer(w, ctx))
        return false;
    // Both texts travel with a 16-bit length that counts their zero.
    if (m_kind == KindText && m_text.size() > kMaxTextLength) {
        ctx.Fail("A text of more than 65534 characters cannot be saved.");
        return false;
    }
    // Checked for every kind, since an auxiliary text is written whatever the unit shows. 65534
    // characters plus the zero make 65535, the largest 16-bit length.
    if (m_auxText && m_auxText->size() > kMaxTextLength) {
        ctx.Fail("An auxiliary text of more than 65534 characters cannot be saved.");
        return false;
    }
    w.U16(kRecordVersion);
    w.U8(uint8_t(m_systemFont));
    w.U8(uint8_t(m_kind));
    // Kind and format must come before the value, because the reader picks the value's type by
    // them.
    w.U8(uint8_t(m_format));
    w.U8(uint8_t(m_leadingZeros));
    // Just the value that kind and format select is written; the other two are not stored.
    if (m_kind == KindText)
        WriteText16(w, m_text);
    else if (m_format == 2)
        w.Double(m_doubleValue);
    else
        w.I32(m_intValue);
    w.U8(uint8_t(m_hAlign));
    w.U8(uint8_t(m_vAlign));
    w.U32(m_backColor);
    w.U32(m_textColor);
    m_font.Write(w);
    w.U8(uint8_t(m_decimals));
    w.U8(uint8_t(m_textWidth));
    w.U8(uint8_t(m_transparent));
    // The order is the record's, not the property numbers'. The leading zeros binding stands last
    // because records before version 3 end the list without it.
    for (const CUnitBinding* b : {&m_bindHAlign, &m_bindVAlign, &m_bindBackColor, &m_bindTextColor, &m_bindDecimals,
                                  &m_bindTextWidth, &m_bindTransparent, &m_bindValue, &m_bindLeadingZeros})
        WriteBinding(w, *b, ctx);
    Effects().Write(w);
    // Length 0 stands for no auxiliary text, and the reader then leaves m_auxText alone.
    if (m_auxText)
        WriteText16(w, *m_auxText);
    else
        w.U16(0);
    WriteBinding(w, m_bindAuxText, ctx);
    w.U8(uint8_t(m_displayMode));
    w.U8(uint8_t(m_timeFormat));
    return ctx.Ok();
}

void CUnitText::FinishCopy()
{
    ToPanelColor(m_backColor);
    ToPanelColor(m_textColor);
    // Without an effects part the unit reads the shared defaults, and there is nothing of its own
    // to convert.
    if (!m_effects.Made())
        return;
    // The reader keeps effects only where they differ from the defaults once
    // their colours are the panel's.
    STextEffects effects = Effects();
    EffectsToPanelColors(effects);
    SetEffects(effects);
}

bool CUnitText::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    const uint16_t version = r.U16();
    // A read that has already failed does not get this message, so the reader's own error is the
    // one that remains.
    if (r.Ok() && (version < 1 || version > kRecordVersion)) {
        r.Fail("The text unit record has the unknown version " + std::to_string(version) + ".");
        return false;
    }
    // Where an older record lacks a field, the unit keeps the value it had, which for a new unit
    // is the member's default.
    if (version >= 5)
        m_systemFont = r.U8();
    m_kind = r.U8();
    m_format = r.U8();
    if (version >= 3)
        m_leadingZeros = r.U8();
    if (m_kind == KindText) {
        // Version 1 stored the length in one byte, later versions in two.
        const size_t length = version == 1 ? r.U8() : r.U16();
        if (!r.CanHold(length, 1))
            return false;
        m_text = r.TextField(length);
    } else if (m_format == 2) {
        m_doubleValue = r.Double();
    } else {
        m_intValue = r.I32();
    }
    m_hAlign = r.U8();
    m_vAlign = r.U8();
    m_backColor = r.U32();
    m_textColor = r.U32();
    if (version >= 4) {
        m_font.Read(r);
    } else {
        // The older, shorter font: its bytes over the front of the current one.
        CByteWriter current;
        // A 38-byte font cannot be read by itself, so the current font is written out, its first
        // 38 bytes are replaced and the whole is read back. What lies after them keeps its current
        // value.
        m_font.Write(current);
        std::vector<uint8_t> bytes = current.Take();
        if (!r.Bytes(bytes.data(), kOldFontSize))
            return false;
        CByteReader font(bytes);
        m_font.Read(font);
    }
    m_decimals = r.U8();
    m_textWidth = r.U8();
    m_transparent = r.U8();
    for (CUnitBinding* b : {&m_bindHAlign, &m_bindVAlign, &m_bindBackColor, &m_bindTextColor, &m_bindDecimals,
                            &m_bindTextWidth, &m_bindTransparent, &m_bindValue}) {
        if (!ReadBinding(r, *b, ctx))
            return false;
    }
    if (version >= 3 && !ReadBinding(r, m_bindLeadingZeros, ctx))
        return false;
    // Starting from the defaults means that a record before version 6 ends in SetEffects without
    // an effects part.
    STextEffects effects = STextEffects::Default();
    if (version >= 6)
        effects.Read(r);
    if (version >= 7) {
        const size_t length = r.U16();
        if (!r.CanHold(length, 1))
            return false;
        if (length > 0)
            m_auxText = r.TextField(length);
        if (!ReadBinding(r, m_bindAuxText, ctx))
            return false;
    }
    if (version >= 8) {
        m_displayMode = r.U8();
        m_timeFormat = r.U8();
    }
    // The plain field reads above are not tested one by one; a failure in them is caught here,
    // before the sizes are judged.
    if (!r.Ok())
        return false;
    // An outline of 64 pixels passes and one of 65 fails the load.
    if (const std::string why = SizeError(m_font, effects); !why.empty()) {
        r.Fail("text unit with " + why);
        return false;
    }
    ToPanelColor(m_backColor);
    ToPanelColor(m_textColor);
    // Defaults of older records are not converted: a changed colour would make them differ from
    // the defaults and give the text an effects part.
    if (version >= 6)
        EffectsToPanelColors(effects);
    SetEffects(effects);
    return true;
}

// ---- compile steps --------------------------------------------------------------

// ---- properties -------------------------------------------------------------------

bool CUnitText::AdaptToPanelColors()
{
    CUnit::AdaptToPanelColors();
    ToPanelColor(m_textColor);
    ToPanelColor(m_backColor);
    STextEffects effects = Effects();
    EffectsToPanelColors(effects);
    // Equal effects are not stored again, which spares the call to EditEffects.
    if (effects != Effects())
        SetEffects(effects);
    return true;
}

void CUnitText::CopyTextAttributes(const CUnitText* other)
{
    if (!other || other == this)
        return;
    CopyBaseAttributes(other);
    m_hAlign = other->m_hAlign;
    m_vAlign = other->m_vAlign;
    m_textColor = other->m_textColor;
    m_backColor = other->m_backColor;
    m_transparent = other->m_transparent;
    m_kind = other->m_kind;
    m_format = other->m_format;
    m_textWidth = other->m_textWidth;
    m_decimals = other->m_decimals;
    m_leadingZeros = other->m_leadingZeros;
    m_systemFont = other->m_systemFont;
    m_font = other->m_font;
    m_effects = other->m_effects;
    m_displayMode = other->m_displayMode;
    m_timeFormat = other->m_timeFormat;
    // All three values are copied whatever the kind, so a later change of kind or format finds the
    // other text's value too.
    m_text = other->m_text;
    m_intValue = other->m_intValue;
    m_doubleValue = other->m_doubleValue;
}

void CUnitText::InitDefaultFont()
{
    // A reference, so the assignment changes the project's settings. A font with even one field
    // set differs from SLogFont() and stays.
    SLogFont& font = ProjectSettings().SystemFont;
    if (font == SLogFont())
        font = StockSystemFont();
}

void CUnitText::SetEffects(const STextEffects& effects)
{
    // Dropping the part loses nothing, as Effects() then gives the same default values.
    if (effects == STextEffects::Default())
        m_effects.Reset();
    else
        EditEffects() = effects;
}

const SLogFont& CUnitText::DrawFont() const
{
    // The unit's own font stays stored while the project's is used, so clearing the flag brings it
    // back.
    return m_systemFont != 0 ? ProjectSettings().SystemFont : m_font;
}
