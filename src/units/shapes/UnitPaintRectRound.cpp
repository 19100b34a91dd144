#include "units/shapes/UnitPaintRectRound.h"

#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/Dc.h"
#include "platform/GdiRect.h"
#include "units/shapes/ShadeColor.h"

#include <algorithm>

bool CUnitPaintRectRound::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitPaint::SaveToBuffer(w, ctx))
        return false;
    w.U16(kOwnVersion);
    w.I32(m_nRadius);
    return ctx.Ok();
}

bool CUnitPaintRectRound::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitPaint::LoadFromBuffer(r, ctx))
        return false;
    return LoadFilledOwnPart(r, ctx, false, kOwnVersion, &m_nRadius);
}

std::string CUnitPaintRectRound::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitPaintRectRound::ShowPropertyDialog(CWnd* parent)
{
    ShowFilledSheet(parent, kSheetCaptionId, "CUnitPaintRectRound", false, &m_nRadius);
    return true;
}

void CUnitPaintRectRound::TrackCreate(CDC* dc, int x, int y)
{
    if (!dc) {
        m_width = x - m_x;
        m_height = y - m_y;
        return;
    }
    const int saved = dc->SaveDC();
    dc->SetROP2(R2_NOT);
    dc->SetBkMode(TRANSPARENT);
    dc->SelectObject(CBrush::Null());
    dc->SelectObject(CPen(m_nPenStyle, m_nLineWidth, m_crLineColor));
    auto outline = [&] {
        const QRect r = GdiRect::Normalized(QRect(m_x, m_y, m_width, m_height));
        dc->RoundRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height(), m_nRadius, m_nRadius);
    };
    outline();
    m_width = x - m_x;
    m_height = y - m_y;
    outline();
    dc->RestoreDC(saved);
}

void CUnitPaintRectRound::TrackResize(CWnd* view, QPoint from, QPoint to, int handle)
{
    CUnit::TrackResize(view, from, to, handle);
    m_bCacheStale = 1;
}

namespace {

// The picture's mask: the rounded interior; the outline stays transparent.
void RoundRectMask(const CUnitPaint& unit, CDC& dc, int width, int height)
{
    const int32_t radius = static_cast<const CUnitPaintRectRound&>(unit).m_nRadius;
    dc.SelectObject(CBrush(RGB(255, 255, 255)));
    dc.SelectObject(CPen(PS_SOLID, 1, RGB(0, 0, 0)));
    dc.RoundRect(0, 0, width, height, radius, radius);
}

} // namespace

void CUnitPaintRectRound::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    if (IsPictureForm()) {
        m_nLineWidth = 1;
        WriteDownPicture(w, ctx, QSize(m_width, m_height), &RoundRectMask);
        return;
    }
    m_dynamic = NativeDynamicFlag();
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    const SDownGeometry g{{m_x, m_y, m_height, m_width}, {&m_bindX, &m_bindY, &m_bindHeight, &m_bindWidth}};
    if (SendsShade()) {
        static const CUnitBinding kUnbound;
        WriteDownCommon(w, ctx, g, 1, kUnbound, DownShadeColor(ctx), m_bindLineColor);
    } else {
        WriteDownCommon(w, ctx, g, m_nLineWidth, m_bindLineWidth, m_crLineColor, m_bindLineColor);
    }
    WriteDownFill(w, ctx);
    w.U16(uint16_t(m_nRadius));
}

void CUnitPaintRectRound::Draw(CDC* dc, bool)
{
    if (!dc || !m_display)
        return;
    QRect r;
    GetBoundRect(r);
    const int left = r.x(), top = r.y(), right = left + r.width(), bottom = top + r.height();
    // A corner never takes more than the shape's own width or height.
    const QSize corner(std::min(m_nRadius, r.width()), std::min(m_nRadius, r.height()));
    const int saved = dc->SaveDC();
    if (!CurrentFillOn()) {
        dc->SelectObject(CBrush::Null());
        dc->SelectObject(CPen(PS_SOLID, m_nLineWidth, CurrentLineColor()));
        dc->RoundRect(left, top, right, bottom, corner.width(), corner.height());
    } else {
        switch (m_nFillStyle) {
        case FillSolid:
            dc->SelectObject(CBrush(CurrentColorItem(0)));
            dc->SelectObject(CPen(PS_SOLID, m_nLineWidth, CurrentLineColor()));
            dc->RoundRect(left, top, right, bottom, corner.width(), corner.height());
            break;
        case FillDot: PaintMesh(*dc, r, EOutline::RoundRect, QSize(m_nRadius, m_nRadius)); break;
        case FillMeek:
            dc->SelectObject(CBrush(ShadeColor(CurrentColorItem(0), int32_t(m_nFill2))));
            dc->SelectObject(CPen::Null());
            dc->RoundRect(left, top, right, bottom, corner.width(), corner.height());
            break;
        case FillHatch: PaintHatch(*dc, r, EOutline::RoundRect, corner, nullptr); break;
        case FillLinear:
        case FillCenter: PaintGradient(*dc, r, EOutline::RoundRect, corner); break;
        default: break;
        }
    }
    dc->RestoreDC(saved);
}
