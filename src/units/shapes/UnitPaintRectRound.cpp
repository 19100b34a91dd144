/*
 * Handles the rectangle whose corners are rounded by m_nRadius. The radius runs through every path
 * here: it is saved after the version, handed by address to the loader and the property sheet,
 * used for the tracking outline and the picture mask, sent at the end of the native record and
 * passed on for drawing.
 */
#include "units/shapes/UnitPaintRectRound.h"

#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/Dc.h"

#include <algorithm>

bool CUnitPaintRectRound::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitPaint::SaveToBuffer(w, ctx))
        return false;
    w.U16(kOwnVersion);
    // The radius must stay behind the version, where LoadFilledOwnPart, given the address of
    // m_nRadius, takes it back.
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
    TrackCreateOutline(dc, x, y, EOutline::RoundRect, QSize(m_nRadius, m_nRadius));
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
    // The unchecked cast holds because WriteDownloadRecord below, which passes this function on,
    // does so for its own unit, a CUnitPaintRectRound.
    const int32_t radius = static_cast<const CUnitPaintRectRound&>(unit).m_nRadius;
    dc.SelectObject(CBrush(RGB(255, 255, 255)));
    dc.SelectObject(CPen(PS_SOLID, 1, RGB(0, 0, 0)));
    dc.RoundRect(0, 0, width, height, radius, radius);
}

} // namespace

void CUnitPaintRectRound::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    if (IsPictureForm()) {
        // The mask draws its outline with a pen 1 pixel wide, and the picture has to match it. The
        // member itself changes, so the unit keeps this width afterwards.
        m_nLineWidth = 1;
        WriteDownPicture(w, ctx, QSize(m_width, m_height), &RoundRectMask);
        return;
    }
    m_dynamic = NativeDynamicFlag();
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    const SDownGeometry g{{m_x, m_y, m_height, m_width}, {&m_bindX, &m_bindY, &m_bindHeight, &m_bindWidth}};
    if (SendsShade()) {
        // A shade sent as the outline colour goes with a fixed width of 1, and an empty binding is
        // passed in place of m_bindLineWidth.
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
    SFilledDraw how;
    how.outline = EOutline::RoundRect;
    // A corner never takes more than the shape's own width or height.
    how.corner = QSize(std::min(m_nRadius, r.width()), std::min(m_nRadius, r.height()));
    // Unlike `corner`, this size is not capped: radius 50 in bounds of 30 x 80 gives a corner of
    // 30 x 50 but a mesh corner of 50 x 50.
    how.meshCorner = QSize(m_nRadius, m_nRadius);
    how.plainPenWidth = m_nLineWidth;
    how.solidPenWidth = m_nLineWidth;
    DrawFilled(*dc, how);
}
