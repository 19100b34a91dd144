/*
 * Implements a line unit held as a start point plus a signed width and height, so the end is
 * always the sum of the two and a negative extent means the line runs left or up. Scaling and
 * handle dragging compute the live geometry from the m_saved fields, and the end of tracking
 * commits it. Hit testing, handles, drawing and the download record all read that live geometry,
 * and drawing lets a binding override it. A shade percent travels in m_nFill2 and counts only
 * while the fill style is FillMeek.
 */
#include "units/shapes/UnitPaintLine.h"

#include "model/AppServices.h"
#include "model/PageColorCommonSetup.h"
#include "model/EditorSettings.h"
#include "model/PanelFormat.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitMath.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/Dc.h"
#include "platform/GdiRect.h"
#include "platform/PropertySheetService.h"
#include "units/shapes/PageLineStyleSetup.h"
#include "units/shapes/ShadeColor.h"
#include "units/shapes/ShapeSheet.h"

#include <QObject>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {
// String id for the caption of the colour item in the property sheet; the line colour entry of the
// field table carries the same number as a literal.
constexpr int kLineUnitColor = 130;

using PaintLineUnit = CUnitPaintLine;
// Each entry pairs a value member with the binding that can replace it. The entries are numbered
// on from the geometry, and pen style and line width are exchanged as single bytes.
constexpr auto kPaintLineFields = JoinFields(
    GeometryFields<PaintLineUnit>(
        CUnitPaint::kNameX, CUnitPaint::kNameY, CUnitPaint::kNameHeight, CUnitPaint::kNameWidth, 1, 10),
    std::array<SUnitField<PaintLineUnit>, 3>{{
        {4, 152, 3, &PaintLineUnit::m_nPenStyle, &PaintLineUnit::m_bindPenStyle, EFieldValue::U8, EFieldFold::Int},
        {5, 133, 4, &PaintLineUnit::m_nLineWidth, &PaintLineUnit::m_bindLineWidth, EFieldValue::U8, EFieldFold::Int},
        {6, 130, 0, &PaintLineUnit::m_crLineColor, &PaintLineUnit::m_bindLineColor, EFieldValue::Color,
            EFieldFold::Color},
    }});
} // namespace

CUnitFieldTable<CUnitPaintLine> CUnitPaintLine::Fields() { return kPaintLineFields; }

CUnitPaintLine::CUnitPaintLine()
{
    m_nLineWidth = 1;
    m_nPenStyle = 0;
    m_nFill2 = 0;
}

void CUnitPaintLine::SetShadePercent(int percent)
{
    // A negative percent wraps into the unsigned field and ShadePercent() casts it back: -20 is
    // held as 4294967276. The range is not checked here.
    m_nFill2 = uint32_t(percent);
    // The shade part of the record keeps the percent; the solid part, which
    // lines without one have always had, does not.
    m_nFillStyle = percent != 0 ? FillMeek : FillSolid;
}

void CUnitPaintLine::FinishCopy()
{
    CUnitPaint::FinishCopy();
    // Must match the reset in LoadFromBuffer, so that a copied line and a reloaded one end up with
    // the same percent.
    if (m_nFillStyle != FillMeek)
        m_nFill2 = 0;
}

bool CUnitPaintLine::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitPaint::LoadFromBuffer(r, ctx))
        return false;
    // Hatch, linear and centre fills also read a value into m_nFill2, which ShadePercent() would
    // otherwise take for a percent.
    if (m_nFillStyle != FillMeek)
        m_nFill2 = 0;
    return r.Ok();
}

std::string CUnitPaintLine::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

void CUnitPaintLine::ScaleAbout(int originX, int originY, double sx, double sy)
{
    if (m_lock)
        return;
    // Works from the saved position, so repeated calls during one drag do not pile up rounding.
    // With origin 10, saved x 30 and factor 1.5 the offset 20 becomes 30 and x becomes 40.
    m_x = UnitMath::AddTrunc(originX, (double(m_savedX) - originX) * sx);
    m_y = UnitMath::AddTrunc(originY, (double(m_savedY) - originY) * sy);
    double w = m_savedWidth * sx, h = m_savedHeight * sy;
    // A line with no extent at all takes the negated factors instead: factors 2 and 3 give -2 and
    // -3.
    if (m_savedWidth == 0 && m_savedHeight == 0) {
        w = -sx;
        h = -sy;
    } else {
        if (m_savedWidth == 0)
            w = 0;
        if (m_savedHeight == 0)
            h = 0;
    }
    m_width = UnitMath::RoundAway(w);
    m_height = UnitMath::RoundAway(h);
    if (m_layoutMode == 0)
        ApplyProportions(FieldRect());
    else
        ForSubsThenVars([&](CUnit& u) { u.ScaleAbout(originX, originY, sx, sy); });
}

int CUnitPaintLine::HitTest(int x, int y)
{
    // The ends are tested first, so a handle wins over the body of the line where both are in
    // reach.
    if (PointNearPoint(x, y, m_x, m_y))
        return kHandleTopLeft;
    if (PointNearPoint(x, y, m_x + m_width, m_y + m_height))
        return kHandleBottomRight;
    const int sel = EditorSettings().g_SelectWidth;
    // Upright and level lines are handled apart because the slope below divides by the width, and
    // then by the slope itself.
    if (m_width == 0) {
        const QRect r = GdiRect::Normalized(GdiRect::FromEdges(m_x - sel, m_y, m_x + sel, m_y + m_height));
        return GdiRect::Contains(r, x, y) ? kHitInside : kHitOutside;
    }
    if (m_height == 0) {
        const QRect r = GdiRect::Normalized(GdiRect::FromEdges(m_x, m_y - sel, m_x + m_width, m_y + sel));
        return GdiRect::Contains(r, x, y) ? kHitInside : kHitOutside;
    }
    // The sums are made in 64 bits so that a start plus its extent cannot overflow an int.
    const int64_t x0 = std::min<int64_t>(m_x, int64_t(m_x) + m_width),
        x1 = std::max<int64_t>(m_x, int64_t(m_x) + m_width);
    const int64_t y0 = std::min<int64_t>(m_y, int64_t(m_y) + m_height),
        y1 = std::max<int64_t>(m_y, int64_t(m_y) + m_height);
    if (x < x0 || x > x1 || y < y0 || y > y1)
        return kHitOutside;
    const double k = double(m_height) / double(m_width);
    const double dx = std::abs(double(x - m_x) - std::trunc(double(y - m_y) / k));
    const double dy = std::abs(double(y - m_y) - std::trunc(double(x - m_x) * k));
    // A hit needs only one of the two gaps within the limit, as a flat line has a long horizontal
    // gap and a steep one a long vertical gap. For a line from (0, 0) to (100, 50), the point (40,
    // 23) gives dx 6 and dy 3, a hit with a select width of 4.
    return dx > sel && dy > sel ? kHitOutside : kHitInside;
}

int CUnitPaintLine::GetCursorAt(int x, int y)
{
    switch (HitTest(x, y)) {
    case kHitInside: return CWnd::kCursorSizeAll;
    case kHandleTopLeft:
    case kHandleBottomRight: return CWnd::kCursorCross;
    default: return CWnd::kCursorNone;
    }
}

void CUnitPaintLine::EndTrack(CWnd*, int, int, int* trackMode)
{
    // Flags 2 and 4 copy nothing (see CUnit::CommitGeometry).
    if (trackMode)
        *trackMode = kTrackIdle;
    // The qualified call bypasses any override of CommitGeometry.
    CUnit::CommitGeometry();
}

void CUnitPaintLine::TrackCreate(CDC* dc, int x, int y)
{
    if (!dc) {
        m_width = x - m_x;
        m_height = y - m_y;
        return;
    }
    const int saved = dc->SaveDC();
    // R2_NOT inverts the pixels, so drawing the old line again erases it. That has to happen
    // before width and height take the new end.
    dc->SetROP2(R2_NOT);
    dc->SelectObject(CPen(m_nPenStyle, m_nLineWidth, m_crLineColor));
    dc->MoveTo(m_x, m_y);
    dc->LineTo(m_x + m_width, m_y + m_height);
    m_width = x - m_x;
    m_height = y - m_y;
    dc->MoveTo(m_x, m_y);
    dc->LineTo(m_x + m_width, m_y + m_height);
    dc->RestoreDC(saved);
}

void CUnitPaintLine::TrackResize(CWnd* view, QPoint from, QPoint to, int handle)
{
    if (m_lock)
        return;
    // Taken before the geometry changes, so that the repaint covers both the old and the new line.
    const QRect old = GdiRect::Normalized(FieldRect());
    const QPoint start(m_savedX, m_savedY);
    const QPoint end(m_savedX + m_savedWidth, m_savedY + m_savedHeight);
    const QPoint delta = to - from;
    if (handle == kHandleTopLeft) {
        m_x = start.x() + delta.x();
        m_y = start.y() + delta.y();
        // The end stays put while the start moves. From start (10, 10) and end (30, 10), a drag by
        // (5, 5) gives start (15, 15), width 15 and height -5.
        m_width = end.x() - m_x;
        m_height = end.y() - m_y;
    } else if (handle == kHandleBottomRight) {
        m_width = end.x() + delta.x() - start.x();
        m_height = end.y() + delta.y() - start.y();
    } else {
        return;
    }
    if (view) {
        view->SetCursor(CWnd::kCursorCross);
        QRect dirty = GdiRect::Bounding(old, GdiRect::Normalized(FieldRect()));
        InflateByHandle(dirty);
        view->InvalidateRect(view->LogicalRectToClient(dirty), true);
    }
}

void CUnitPaintLine::DrawHandles(CDC* dc, bool primary)
{
    DrawHandle(dc, m_x, m_y, primary);
    DrawHandle(dc, m_x + m_width, m_y + m_height, primary);
}

void CUnitPaintLine::Draw(CDC* dc, bool)
{
    if (!dc || !m_display)
        return;
    QPoint start;
    GetBoundPosition(start);
    // Reset before each lookup, so that a VT_INT left by the width cannot pass for a bound height.
    int code = VT_NONE;
    int32_t w = GetBindingInt(m_bindWidth, &code);
    if (code != VT_INT)
        w = m_width;
    code = VT_NONE;
    int32_t h = GetBindingInt(m_bindHeight, &code);
    if (code != VT_INT)
        h = m_height;
    const int saved = dc->SaveDC();
    // Flat caps stop a thick line exactly at its ends.
    dc->SelectObject(CPen(m_nPenStyle | PS_GEOMETRIC | PS_ENDCAP_FLAT, CurrentLineWidth(), CurrentLineColor()));
    dc->MoveTo(start.x(), start.y());
    dc->LineTo(start.x() + w, start.y() + h);
    dc->RestoreDC(saved);
}

void CUnitPaintLine::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag(
        {&m_bindX, &m_bindY, &m_bindHeight, &m_bindWidth, &m_bindPenStyle, &m_bindLineWidth, &m_bindLineColor});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    // Height comes before width in both lists; values and bindings must keep the same order.
    const SDownGeometry g{{m_x, m_y, m_height, m_width}, {&m_bindX, &m_bindY, &m_bindHeight, &m_bindWidth}};
    WriteDownCommon(w, ctx, g, m_nLineWidth, m_bindLineWidth,
                    ShadeColor(m_crLineColor, ShadePercent(), ctx.Panel().g_PanelPalette), m_bindLineColor);
}

bool CUnitPaintLine::ShowPropertyDialog(CWnd* parent)
{
    const SUnitServices& services = UnitServices();
    SPropertySheetRequest request = LineSheetRequest(parent, "CUnitPaintLine", kSheetCaptionId, ShadePercent());
    auto colours = std::make_shared<SPageColorCommonSetup>();
    colours->AddItem(CCodePage::ToQString(services.LoadString(kLineUnitColor)), &m_crLineColor, 1);
    colours->SetColorTable(AppServices().GetPanelIniPath());
    request.AddPage("CPageColorCommon", colours);
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    // True is returned whatever happened in the sheet, so it does not tell the caller that
    // something changed.
    return true;
}
