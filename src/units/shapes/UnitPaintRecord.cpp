#include "units/shapes/UnitPaint.h"

#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/shapes/HatchPatterns.h"

// The shape part of the project record, after the base record:
//   u16 version (5), u32 line colour, i32 pen style, u8 line width, u8 fill
//   style, the style's part, u8 fill on, then the bindings of fill on, line
//   colour, pen style and line width.
// Older versions: 1 had no fill at all (version, line colour, pen style,
// width, then the line colour, pen style and line width bindings); 2 had four
// unused bytes after the width; 3 kept no bindings in the style part except
// the solid colour's and ended the linear part after the angle; 4 ended the
// linear part after its five bindings.

bool CUnitPaint::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnit::SaveToBuffer(w, ctx))
        return false;
    w.U16(kShapeVersion);
    w.U32(m_crLineColor);
    w.I32(m_nPenStyle);
    w.U8(uint8_t(m_nLineWidth));
    w.U8(uint8_t(m_nFillStyle));
    switch (m_nFillStyle) {
    case FillSolid:
        w.U32(m_crFill);
        WriteBinding(w, m_bindFillColor[0], ctx);
        break;
    case FillDot:
        w.U8(uint8_t(m_crFill));
        WriteBinding(w, m_bindFillColor[0], ctx);
        break;
    case FillMeek:
        w.U32(m_crFill);
        w.U32(m_nFill2);
        WriteBinding(w, m_bindFillColor[0], ctx);
        break;
    case FillHatch:
        w.U32(m_crFill);
        w.U32(m_nFill2);
        w.U32(m_FillSlot[1]);
        w.U32(m_FillSlot[2]);
        w.U8(uint8_t(m_FillSlot[0]));
        WriteBinding(w, m_bindFillColor[0], ctx);
        WriteBinding(w, m_bindFillColor[1], ctx);
        break;
    case FillLinear:
        for (uint32_t c : m_FillSlot)
            w.U32(c);
        for (float f : m_fStopPos)
            w.Float(f);
        w.U8(m_nStopCount);
        w.U8(m_nGradientMode);
        w.U16(m_nGradientAngle);
        for (const CUnitBinding& b : m_bindFillColor)
            WriteBinding(w, b, ctx);
        w.U8(uint8_t(m_crFill));
        w.U32(m_nFill2);
        break;
    case FillCenter:
        w.U32(m_crFill);
        w.U32(m_nFill2);
        for (int slot = 0; slot < 4; ++slot)
            w.U32(m_FillSlot[size_t(slot)]);
        WriteBinding(w, m_bindFillColor[0], ctx);
        WriteBinding(w, m_bindFillColor[1], ctx);
        break;
    default: break; // an unknown style has no part
    }
    w.U8(uint8_t(m_bFillOn));
    WriteBinding(w, m_bindFillOn, ctx);
    WriteBinding(w, m_bindLineColor, ctx);
    WriteBinding(w, m_bindPenStyle, ctx);
    WriteBinding(w, m_bindLineWidth, ctx);
    return ctx.Ok();
}

namespace {

uint32_t PanelColor(uint32_t colour)
{
    CUnit::ToPanelColor(colour);
    return colour;
}

} // namespace

void CUnitPaint::FinishCopy()
{
    // The colours the reader reduces to the panel's, the widths it reads in.
    m_crLineColor = PanelColor(m_crLineColor);
    if (m_nPenStyle == -1)
        m_nPenStyle = 0;
    m_nLineWidth = uint8_t(m_nLineWidth);
    switch (m_nFillStyle) {
    case FillSolid:
    case FillMeek: m_crFill = PanelColor(m_crFill); break;
    case FillDot: m_crFill = uint8_t(m_crFill); break;
    case FillHatch:
        m_crFill = PanelColor(m_crFill);
        m_nFill2 = PanelColor(m_nFill2);
        m_FillSlot[0] = uint8_t(m_FillSlot[0]);
        break;
    case FillLinear:
        for (uint32_t& c : m_FillSlot)
            c = PanelColor(c);
        m_crFill = uint8_t(m_crFill);
        break;
    case FillCenter:
        m_crFill = PanelColor(m_crFill);
        m_nFill2 = PanelColor(m_nFill2);
        break;
    default: break;
    }
    m_bFillOn = uint8_t(m_bFillOn);
    // A read shape has none of the compile's state nor an old record's binding.
    m_rarelySet.Reset();
    m_bCacheStale = 1;
}

bool CUnitPaint::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    const uint16_t version = r.U16();
    if (r.Ok() && (version < 1 || version > kShapeVersion)) {
        r.Fail("shape record version " + std::to_string(version) + " is not known");
        return false;
    }
    m_crLineColor = PanelColor(r.U32());
    m_nPenStyle = r.I32();
    if (m_nPenStyle == -1)
        m_nPenStyle = 0;
    m_nLineWidth = r.U8();
    if (version <= 2) {
        if (version == 2)
            r.Skip(4);
        ReadBinding(r, m_bindLineColor, ctx);
        ReadBinding(r, m_bindPenStyle, ctx);
        ReadBinding(r, m_bindLineWidth, ctx);
        return r.Ok();
    }

    // Version 3 kept the style part's bindings for the solid colour only.
    const bool styleBindings = version >= 4;
    m_nFillStyle = r.U8();
    if (r.Ok() && (m_nFillStyle < 0 || m_nFillStyle >= kFillStyleCount)) {
        r.Fail("shape fill style " + std::to_string(m_nFillStyle) + " is not known");
        return false;
    }
    switch (m_nFillStyle) {
    case FillSolid:
        m_crFill = PanelColor(r.U32());
        ReadBinding(r, m_bindFillColor[0], ctx);
        break;
    case FillDot:
        m_crFill = r.U8();
        if (styleBindings)
            ReadBinding(r, m_bindFillColor[0], ctx);
        break;
    case FillMeek:
        m_crFill = PanelColor(r.U32());
        m_nFill2 = r.U32();
        if (styleBindings)
            ReadBinding(r, m_bindFillColor[0], ctx);
        break;
    case FillHatch:
        m_crFill = PanelColor(r.U32());
        m_nFill2 = PanelColor(r.U32());
        m_FillSlot[1] = r.U32();
        m_FillSlot[2] = r.U32();
        m_FillSlot[0] = r.U8();
        if (r.Ok() && m_FillSlot[0] >= uint32_t(kHatchStyleCount)) {
            r.Fail("shape hatch style " + std::to_string(m_FillSlot[0]) + " is not known");
            return false;
        }
        if (styleBindings) {
            ReadBinding(r, m_bindFillColor[0], ctx);
            ReadBinding(r, m_bindFillColor[1], ctx);
        }
        break;
    case FillLinear:
        for (uint32_t& c : m_FillSlot)
            c = PanelColor(r.U32());
        for (float& f : m_fStopPos)
            f = r.Float();
        m_nStopCount = r.U8();
        if (r.Ok() && (m_nStopCount < 2 || m_nStopCount > 5)) {
            r.Fail("gradient stop count " + std::to_string(m_nStopCount) + " is not 2 to 5");
            return false;
        }
        m_nGradientMode = r.U8();
        m_nGradientAngle = r.U16();
        if (styleBindings)
            for (CUnitBinding& b : m_bindFillColor)
                ReadBinding(r, b, ctx);
        if (version >= 5) {
            m_crFill = r.U8();
            m_nFill2 = r.U32();
        } else {
            m_crFill = 0;
            m_nFill2 = 0;
        }
        break;
    case FillCenter:
        m_crFill = PanelColor(r.U32());
        m_nFill2 = PanelColor(r.U32());
        for (int slot = 0; slot < 4; ++slot)
            m_FillSlot[size_t(slot)] = r.U32();
        if (styleBindings) {
            ReadBinding(r, m_bindFillColor[0], ctx);
            ReadBinding(r, m_bindFillColor[1], ctx);
        }
        break;
    default: break;
    }
    m_bFillOn = r.U8();
    ReadBinding(r, m_bindFillOn, ctx);
    ReadBinding(r, m_bindLineColor, ctx);
    ReadBinding(r, m_bindPenStyle, ctx);
    ReadBinding(r, m_bindLineWidth, ctx);
    m_bCacheStale = 1;
    return r.Ok();
}
