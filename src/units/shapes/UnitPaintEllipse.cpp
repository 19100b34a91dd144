#include "units/shapes/UnitPaintEllipse.h"

#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/Dc.h"
#include "platform/GdiRect.h"

bool CUnitPaintEllipse::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitPaint::SaveToBuffer(w, ctx))
        return false;
    w.U16(kOwnVersion);
    return ctx.Ok();
}

bool CUnitPaintEllipse::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitPaint::LoadFromBuffer(r, ctx))
        return false;
    // The ellipse's old records carried a fill switch it never used: it stays filled.
    return LoadFilledOwnPart(r, ctx, true, kOwnVersion, nullptr);
}

std::string CUnitPaintEllipse::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitPaintEllipse::ShowPropertyDialog(CWnd* parent)
{
    ShowFilledSheet(parent, kSheetCaptionId, "CUnitPaintEllipse", true, nullptr);
    return true;
}

void CUnitPaintEllipse::TrackCreate(CDC* dc, int x, int y)
{
    TrackCreateOutline(dc, x, y, EOutline::Ellipse, QSize());
}

void CUnitPaintEllipse::TrackResize(CWnd* view, QPoint from, QPoint to, int handle)
{
    CUnit::TrackResize(view, from, to, handle);
    m_bCacheStale = 1;
}

namespace {

// The picture's mask: the ellipse's interior, with its one-pixel outline
// except for the mesh, which draws no outline.
void EllipseMask(const CUnitPaint& unit, CDC& dc, int width, int height)
{
    dc.SelectObject(CBrush(RGB(255, 255, 255)));
    if (unit.m_nFillStyle == FillDot) {
        dc.SelectObject(CPen(PS_SOLID, 1, RGB(0, 0, 0)));
        dc.Ellipse(-1, -1, width - 1, height - 1);
    } else {
        dc.SelectObject(CPen(PS_SOLID, 1, RGB(255, 255, 255)));
        dc.Ellipse(1, 1, width - 1, height - 1);
    }
}

} // namespace

void CUnitPaintEllipse::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    if (IsPictureForm()) {
        // The panel draws the picture's outline one pixel wide.
        m_nLineWidth = 1;
        WriteDownPicture(w, ctx, QSize(m_width, m_height), &EllipseMask);
        return;
    }
    m_dynamic = NativeDynamicFlag();
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    const QRect n = GdiRect::Normalized(QRect(m_x, m_y, m_width, m_height));
    const int32_t left = n.x(), top = n.y(), right = n.x() + n.width(), bottom = n.y() + n.height();
    const SDownGeometry g{{(left + right) / 2, (top + bottom) / 2, (m_width - 1) / 2, (m_height - 1) / 2},
                          {&m_bindX, &m_bindY, &m_bindWidth, &m_bindHeight}};
    if (SendsShade()) {
        // The shaded ellipse has a one-pixel outline in the fill's colour,
        // which follows the fill colour's binding.
        static const CUnitBinding kUnbound;
        WriteDownCommon(w, ctx, g, 1, kUnbound, DownShadeColor(ctx), m_bindFillColor[0]);
    } else {
        WriteDownCommon(w, ctx, g, m_nLineWidth, m_bindLineWidth, m_crLineColor, m_bindLineColor);
    }
    WriteDownFill(w, ctx);
}

void CUnitPaintEllipse::Draw(CDC* dc, bool)
{
    if (!dc || !m_display)
        return;
    SFilledDraw how;
    how.outline = EOutline::Ellipse;
    how.plainPenWidth = CurrentLineWidth();
    how.solidPenWidth = CurrentLineWidth();
    how.hatchAtCorner = true;
    DrawFilled(*dc, how);
}
