#include "units/data/UnitText.h"

#include "app/DisplayApp.h"
#include "app/ProjectSettings.h"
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
    if (effects.words[STextEffects::OutlineWidth] > kMaxOutlineWidth)
        return "an outline " + std::to_string(effects.words[STextEffects::OutlineWidth]) + " pixels wide";
    const int32_t distance = int32_t(effects.words[STextEffects::ShadowDistance]);
    if (distance < -kMaxShadowDistance || distance > kMaxShadowDistance)
        return "a shadow " + std::to_string(distance) + " pixels away";
    return {};
}

constexpr int kNameIds[14] = {171, 172, 132, 133, 124, 125, 173, 135, 57823, 175, 176, 57817, 177, 58011};
constexpr int kKinds[14] = {1, 1, 1, 1, 7, 7, 0, 9, 0, 8, 10, 10, 10, 9};
// Fonts of records before version 4 kept only the first 38 bytes.
constexpr size_t kOldFontSize = 38;
// The text length field is 16 bits and counts the terminating zero.
constexpr size_t kMaxTextLength = 0xFFFE;

// The stock system font of the panel editor's platform.
SLogFont StockSystemFont()
{
    SLogFont f;
    f.lfHeight = 16;
    f.lfWeight = 700;
    f.SetFaceName("System");
    return f;
}

void WriteText16(CByteWriter& w, const std::string& text)
{
    w.U16(uint16_t(text.size() + 1));
    w.Bytes(text);
    w.U8(0);
}

// The characters of a stored text up to its zero (the stored length counts it).
std::string TextOf(CByteReader& r, size_t length)
{
    std::string s = r.String(length);
    const size_t zero = s.find('\0');
    if (zero != std::string::npos)
        s.resize(zero);
    return s;
}

} // namespace

CUnitText::CUnitText()
{
    const std::vector<uint32_t> palette = DisplayApp().GetPalette();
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
    if (!CUnit::SaveToBuffer(w, ctx))
        return false;
    // Both texts travel with a 16-bit length that counts their zero.
    if (m_kind == KindText && m_text.size() > kMaxTextLength) {
        ctx.Fail("A text of more than 65534 characters cannot be saved.");
        return false;
    }
    if (m_auxText && m_auxText->size() > kMaxTextLength) {
        ctx.Fail("An auxiliary text of more than 65534 characters cannot be saved.");
        return false;
    }
    w.U16(kRecordVersion);
    w.U8(uint8_t(m_systemFont));
    w.U8(uint8_t(m_kind));
    w.U8(uint8_t(m_format));
    w.U8(uint8_t(m_leadingZeros));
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
    for (const CUnitBinding* b : {&m_bindHAlign, &m_bindVAlign, &m_bindBackColor, &m_bindTextColor, &m_bindDecimals,
                                  &m_bindTextWidth, &m_bindTransparent, &m_bindValue, &m_bindLeadingZeros})
        WriteBinding(w, *b, ctx);
    m_effects.Write(w);
    if (m_auxText)
        WriteText16(w, *m_auxText);
    else
        w.U16(0);
    WriteBinding(w, m_bindAuxText, ctx);
    w.U8(uint8_t(m_displayMode));
    w.U8(uint8_t(m_timeFormat));
    return ctx.Ok();
}

bool CUnitText::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    const uint16_t version = r.U16();
    if (r.Ok() && (version < 1 || version > kRecordVersion)) {
        r.Fail("The text unit record has the unknown version " + std::to_string(version) + ".");
        return false;
    }
    if (version >= 5)
        m_systemFont = r.U8();
    m_kind = r.U8();
    m_format = r.U8();
    if (version >= 3)
        m_leadingZeros = r.U8();
    if (m_kind == KindText) {
        const size_t length = version == 1 ? r.U8() : r.U16();
        if (!r.CanHold(length, 1))
            return false;
        m_text = TextOf(r, length);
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
    if (version >= 6)
        m_effects.Read(r);
    if (version >= 7) {
        const size_t length = r.U16();
        if (!r.CanHold(length, 1))
            return false;
        if (length > 0)
            m_auxText = TextOf(r, length);
        if (!ReadBinding(r, m_bindAuxText, ctx))
            return false;
    }
    if (version >= 8) {
        m_displayMode = r.U8();
        m_timeFormat = r.U8();
    }
    if (!r.Ok())
        return false;
    if (const std::string why = SizeError(m_font, m_effects); !why.empty()) {
        r.Fail("text unit with " + why);
        return false;
    }
    ToPanelColor(m_backColor);
    ToPanelColor(m_textColor);
    if (version >= 6) {
        for (size_t word : {size_t(STextEffects::ShadowColor), size_t(STextEffects::OutlineColor)})
            ToPanelColor(m_effects.words[word]);
        for (size_t i = 0; i < 5; ++i)
            ToPanelColor(m_effects.words[STextEffects::FillColor1 + i]);
    }
    return true;
}

// ---- compile steps --------------------------------------------------------------

void CUnitText::FoldConstantBindings()
{
    CUnit::FoldConstantBindings();
    FoldIntBinding(m_bindHAlign, m_hAlign);
    FoldIntBinding(m_bindVAlign, m_vAlign);
    FoldIntBinding(m_bindTextWidth, m_textWidth);
    FoldIntBinding(m_bindDecimals, m_decimals);
    FoldIntBinding(m_bindLeadingZeros, m_leadingZeros);
    FoldIntBinding(m_bindTransparent, m_transparent);
    FoldColorBinding(m_bindTextColor, m_textColor);
    FoldColorBinding(m_bindBackColor, m_backColor);
    int code = VT_NONE;
    if (m_kind == KindText) {
        std::string text = GetBindingString(m_bindValue, &code);
        if (code == VT_TEXT)
            m_text = std::move(text);
    } else if (m_format == 2) {
        const double value = GetBindingDouble(m_bindValue, &code);
        if (code == VT_FLOAT)
            m_doubleValue = value;
    } else {
        const int32_t value = GetBindingInt(m_bindValue, &code);
        if (code == VT_INT)
            m_intValue = value;
    }
    const int constantCode = m_kind == KindText ? VT_TEXT : m_format == 2 ? VT_FLOAT : VT_INT;
    if (code == constantCode || code == VT_NONE || code == VT_MISSING)
        m_bindValue.Clear();
}

// ---- properties -------------------------------------------------------------------

bool CUnitText::GetProperty(int index, void** valueField, CUnitBinding** binding)
{
    if (index >= 0 && index <= 3)
        return CUnit::GetProperty(index, valueField, binding);
    void* field = nullptr;
    CUnitBinding* b = nullptr;
    switch (index) {
    case 4: field = &m_hAlign; b = &m_bindHAlign; break;
    case 5: field = &m_vAlign; b = &m_bindVAlign; break;
    case 6: field = &m_textColor; b = &m_bindTextColor; break;
    case 7: field = &m_transparent; b = &m_bindTransparent; break;
    case 8: field = &m_backColor; b = &m_bindBackColor; break;
    case 9:
        field = m_kind == KindText ? static_cast<void*>(&m_text)
                : m_format == 2    ? static_cast<void*>(&m_doubleValue)
                                   : static_cast<void*>(&m_intValue);
        b = &m_bindValue;
        break;
    case 10: field = &m_textWidth; b = &m_bindTextWidth; break;
    case 11: field = &m_decimals; b = &m_bindDecimals; break;
    case 12: field = &m_leadingZeros; b = &m_bindLeadingZeros; break;
    case 13: field = &m_auxText; b = &m_bindAuxText; break;
    default: return false;
    }
    if (valueField)
        *valueField = field;
    if (binding)
        *binding = b;
    return true;
}

int CUnitText::GetPropertyIndex(const void* valueField) const
{
    const void* fields[14] = {nullptr, nullptr, nullptr, nullptr, &m_hAlign, &m_vAlign, &m_textColor,
                              &m_transparent, &m_backColor, nullptr, &m_textWidth, &m_decimals, &m_leadingZeros,
                              &m_auxText};
    for (int i = 4; i < 14; ++i)
        if (fields[i] && fields[i] == valueField)
            return i;
    if (valueField == &m_text || valueField == &m_doubleValue || valueField == &m_intValue)
        return 9;
    return CUnit::GetPropertyIndex(valueField);
}

CUnitValue CUnitText::GetPropertyValue(int index)
{
    if (index < 4 || index > 13)
        return CUnit::GetPropertyValue(index);
    CUnitBinding* binding = nullptr;
    GetProperty(index, nullptr, &binding);
    CUnitValue v = ResolveBinding(*binding);
    if (v.Code() != VT_NONE)
        return v;
    switch (index) {
    case 4: return CUnitValue::U8(uint8_t(m_hAlign));
    case 5: return CUnitValue::U8(uint8_t(m_vAlign));
    case 6: return CUnitValue::Color(m_textColor);
    case 7: return CUnitValue::OnOff(m_transparent);
    case 8: return CUnitValue::Color(m_backColor);
    case 9:
        if (m_kind == KindText)
            return CUnitValue::Text(m_text);
        if (m_format == 2)
            return CUnitValue::Float(float(m_doubleValue));
        return CUnitValue::Int(m_intValue);
    case 10: return CUnitValue::U8(uint8_t(m_textWidth));
    case 11: return CUnitValue::U8(uint8_t(m_decimals));
    case 12: return CUnitValue::OnOff(m_leadingZeros);
    default: return CUnitValue::None(VT_RUNTIME);
    }
}

void CUnitText::ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const
{
    for (int i = 0; i < 14; ++i) {
        names.push_back(UnitServices().LoadString(kNameIds[i]));
        kinds.push_back(kKinds[i]);
    }
}

bool CUnitText::AdaptToPanelColors()
{
    CUnit::AdaptToPanelColors();
    ToPanelColor(m_textColor);
    ToPanelColor(m_backColor);
    ToPanelColor(m_effects.words[STextEffects::ShadowColor]);
    ToPanelColor(m_effects.words[STextEffects::OutlineColor]);
    for (size_t i = 0; i < 5; ++i)
        ToPanelColor(m_effects.words[STextEffects::FillColor1 + i]);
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
    m_text = other->m_text;
    m_intValue = other->m_intValue;
    m_doubleValue = other->m_doubleValue;
}

void CUnitText::InitDefaultFont()
{
    SLogFont& font = ProjectSettings().SystemFont;
    if (font == SLogFont())
        font = StockSystemFont();
}

const SLogFont& CUnitText::DrawFont() const
{
    return m_systemFont != 0 ? ProjectSettings().SystemFont : m_font;
}
