#include "units/shapes/UnitPaintRect.h"

#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/Dc.h"
#include "units/shapes/ShadeColor.h"

bool CUnitPaintRect::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitPaint::SaveToBuffer(w, ctx))
        return false;
    w.U16(kOwnVersion);
    return ctx.Ok();
}

bool CUnitPaintRect::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitPaint::LoadFromBuffer(r, ctx))
        return false;
    return LoadFilledOwnPart(r, ctx, false, kOwnVersion, nullptr);
}

std::string CUnitPaintRect::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitPaintRect::ShowPropertyDialog(CWnd* parent)
{
    ShowFilledSheet(parent, kSheetCaptionId, "CUnitPaintRect", false, nullptr);
    return true;
}

void CUnitPaintRect::TrackResize(CWnd* view, QPoint from, QPoint to, int handle)
{
    CUnit::TrackResize(view, from, to, handle);
    m_bCacheStale = 1;
}

void CUnitPaintRect::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    if (IsPictureForm()) {
        // The right and bottom edges are x + width - 1 and y + height - 1.
        WriteDownPicture(w, ctx, QSize(m_width - 1, m_height - 1), nullptr);
        return;
    }
    m_dynamic = NativeDynamicFlag();
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    const SDownGeometry g{{m_x, m_y, m_height, m_width}, {&m_bindX, &m_bindY, &m_bindHeight, &m_bindWidth}};
    const uint32_t outline = SendsShade() ? DownShadeColor(ctx) : m_crLineColor;
    WriteDownCommon(w, ctx, g, m_nLineWidth, m_bindLineWidth, outline, m_bindLineColor);
    WriteDownFill(w, ctx);
}

void CUnitPaintRect::Draw(CDC* dc, bool)
{
    if (!dc || !m_display)
        return;
    QRect r;
    GetBoundRect(r);
    const int left = r.x(), top = r.y(), right = left + r.width(), bottom = top + r.height();
    const int saved = dc->SaveDC();
    if (!CurrentFillOn()) {
        dc->SelectObject(CBrush::Null());
        dc->SelectObject(CPen(PS_SOLID, CurrentLineWidth(), CurrentLineColor()));
        dc->Rectangle(left, top, right, bottom);
    } else {
        switch (m_nFillStyle) {
        case FillSolid:
            dc->SelectObject(CBrush(CurrentColorItem(0)));
            dc->SelectObject(CPen(PS_SOLID, m_nLineWidth, CurrentLineColor()));
            dc->Rectangle(left, top, right, bottom);
            break;
        case FillDot: PaintMesh(*dc, r, EOutline::Rectangle, QSize()); break;
        case FillMeek:
            dc->SelectObject(CBrush(ShadeColor(CurrentColorItem(0), int32_t(m_nFill2))));
            dc->SelectObject(CPen::Null());
            dc->Rectangle(left, top, right, bottom);
            break;
        case FillHatch: {
            const QPoint origin(left + int32_t(m_FillSlot[1]), top + int32_t(m_FillSlot[2]));
            PaintHatch(*dc, r, EOutline::Rectangle, QSize(), &origin);
            break;
        }
        case FillLinear:
        case FillCenter: PaintGradient(*dc, r, EOutline::Rectangle, QSize()); break;
        default: break;
        }
    }
    dc->RestoreDC(saved);
}
