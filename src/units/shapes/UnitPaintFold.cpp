/*
 * Implements a shape made of vertices, either an open polyline or a closed polygon: its creation
 * by clicks, record, drawing, download and property sheet. While it is being created, m_points
 * holds pixels; EndCreate turns them into millionths of the unit's rectangle, and from then on
 * PixelPoints converts them back for drawing and download. Moving or resizing therefore changes
 * the rectangle alone and leaves the vertices as they are. SetGeometryFromPoints is valid only
 * during the pixel phase. Loading brings older records to the same millionths and open flag.
 */
#include "units/shapes/UnitPaintFold.h"

#include "model/AppServices.h"
#include "model/PageColorCommonSetup.h"
#include "model/PanelFormat.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/Dc.h"
#include "platform/PropertySheetService.h"
#include "units/shapes/PageLineStyleSetup.h"
#include "units/shapes/PagePolygonSetup.h"
#include "units/shapes/ShadeColor.h"
#include "units/shapes/ShapeColorFields.h"
#include "units/shapes/ShapeSheet.h"

#include <QObject>
#include <QPainterPath>

#include <algorithm>
#include <climits>
#include <memory>

namespace {
constexpr uint8_t kPolygonTypeCode = 3, kPolylineTypeCode = 4;
constexpr int kPolygonCaption = 167, kPolylineCaption = 57840;
constexpr int kFoldColorFillCheck = 137, kFoldColorFill = 138, kFoldColorLine = 139, kFoldColorPolyline = 130;

using PaintFoldUnit = CUnitPaintFold;

bool IsPolyline(const PaintFoldUnit& u) { return !u.IsPolygon(); }
bool IsPolygonRow(const PaintFoldUnit& u) { return u.IsPolygon(); }
// Fill on and the colour items keep their bindings in an outline whose last
// vertex repeats the first (an old record's).
void FoldWhenOpenEnded(PaintFoldUnit& u, const SUnitField<PaintFoldUnit>& row)
{
    // The casts below need a 32-bit field behind each row that uses this function: unsigned for a
    // colour, signed for the rest.
    if (u.FirstEqualsLast())
        return;
    if (row.answer == EFieldValue::Color)
        CUnit::FoldColorBinding(row.binding.Of(u), *static_cast<uint32_t*>(row.value.Address(u)));
    else
        CUnit::FoldIntBinding(row.binding.Of(u), *static_cast<int32_t*>(row.value.Address(u)));
}

// Two rows share index 2 and the same pen style field. Their conditions are opposites, so one
// applies at a time and only the name differs between polyline and polygon.
constexpr auto kPaintFoldFields = JoinFields(
    std::array<SUnitField<PaintFoldUnit>, 6>{{
        {0, 165, 1, &PaintFoldUnit::m_x, &PaintFoldUnit::m_bindX, EFieldValue::Raw, EFieldFold::Int},
        {1, 166, 1, &PaintFoldUnit::m_y, &PaintFoldUnit::m_bindY, EFieldValue::Raw, EFieldFold::Int},
        {2, 152, 3, &PaintFoldUnit::m_nPenStyle, &PaintFoldUnit::m_bindPenStyle, EFieldValue::U8, EFieldFold::Int,
            &IsPolyline},
        {2, 160, 3, &PaintFoldUnit::m_nPenStyle, &PaintFoldUnit::m_bindPenStyle, EFieldValue::U8, EFieldFold::Int,
            &IsPolygonRow},
        {3, 130, 0, &PaintFoldUnit::m_crLineColor, &PaintFoldUnit::m_bindLineColor, EFieldValue::Color,
            EFieldFold::Color},
        {4, 162, 9, &PaintFoldUnit::m_bFillOn, &PaintFoldUnit::m_bindFillOn, EFieldValue::OnOff, EFieldFold::Custom,
            &IsPolygonRow, nullptr,
         nullptr, &FoldWhenOpenEnded},
    }},
    ShapeColorItemFields<PaintFoldUnit>(5, EFieldFold::Custom, &FoldWhenOpenEnded));

// Closes the outline without needing a repeated first vertex. With the odd-even rule, areas
// enclosed twice stay empty, such as the middle of a five-pointed star drawn in one stroke.
QPainterPath PolygonPath(const std::vector<QPoint>& points)
{
    QPainterPath path;
    if (points.empty())
        return path;
    path.moveTo(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    path.closeSubpath();
    path.setFillRule(Qt::OddEvenFill);
    return path;
}
} // namespace

CUnitFieldTable<CUnitPaintFold> CUnitPaintFold::Fields() { return kPaintFoldFields; }

CUnitPaintFold::CUnitPaintFold()
{
    // A solid pen one pixel wide, the only width WriteDownloadRecord can send as a native record.
    m_nPenStyle = 0;
    m_nLineWidth = 1;
}

// ---- vertices --------------------------------------------------------------------

int32_t CUnitPaintFold::ToMillionths(int64_t offset, int64_t extent)
{
    // A vertical line has width 0 and a horizontal one height 0. All offsets along that axis are 0
    // as well, so 0 is exact and the division is avoided.
    if (extent == 0)
        return 0;
    // An offset of 50 in an extent of 200 gives 250000, and FromMillionths turns that back into
    // 50. The product is formed in 64 bits; 5000 in an extent of 1 would give 5000000000, which is
    // clamped to the 32-bit maximum.
    const int64_t v = offset * kScale / extent;
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int32_t CUnitPaintFold::FromMillionths(int64_t extent, int64_t millionths)
{
    const int64_t v = extent * millionths / kScale;
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

std::vector<QPoint> CUnitPaintFold::PixelPoints(bool relative) const
{
    QRect r;
    GetBoundRect(r);
    // Relative points start at the rectangle's corner, as the native download record wants them
    // because it sends the position separately.
    const int left = relative ? 0 : r.x(), top = relative ? 0 : r.y();
    std::vector<QPoint> out;
    out.reserve(m_points.size());
    for (const QPoint& p : m_points)
        out.emplace_back(left + FromMillionths(r.width(), p.x()), top + FromMillionths(r.height(), p.y()));
    return out;
}

void CUnitPaintFold::SetNormalizedFrom(const std::vector<QPoint>& pixels, const QRect& box)
{
    m_points.clear();
    for (const QPoint& p : pixels)
        m_points.emplace_back(ToMillionths(int64_t(p.x()) - box.x(), box.width()),
                              ToMillionths(int64_t(p.y()) - box.y(), box.height()));
}

// Takes the vertices as pixels, so it must run before they are normalized. The size is the plain
// difference: x from 10 to 30 gives a width of 20, which puts the rightmost vertex at exactly one
// million. With no vertices the old geometry stays.
void CUnitPaintFold::SetGeometryFromPoints()
{
    if (m_points.empty())
        return;
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (const QPoint& p : m_points) {
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
        maxX = std::max(maxX, p.x());
        maxY = std::max(maxY, p.y());
    }
    m_x = minX;
    m_y = minY;
    m_width = maxX - minX;
    m_height = maxY - minY;
}

// ---- creation by clicks ---------------------------------------------------------------

void CUnitPaintFold::BeginCreate(int x, int y)
{
    // One more than the limit: the click that closes a polygon repeats the
    // first vertex and is dropped when the entry ends.
    if (m_points.size() <= kMaxVertices)
        m_points.emplace_back(x, y);
    // After an accepted click the last vertex and the track point coincide, so the next
    // TrackCreate erases a line of no length and the finished segment stays on screen.
    m_ptTrack = QPoint(x, y);
}

void CUnitPaintFold::TrackCreate(CDC* dc, int x, int y)
{
    if (m_points.empty()) {
        m_ptTrack = QPoint(x, y);
        return;
    }
    const QPoint last = m_points.back();
    if (!dc) {
        m_ptTrack = QPoint(x, y);
        return;
    }
    const int saved = dc->SaveDC();
    // R2_NOT inverts the pixels, so drawing the same line twice restores them. The first line
    // erases the previous band and the second draws the new one, which works only if m_ptTrack
    // still holds the previous end. The pen's colour has no effect in this mode.
    dc->SetROP2(R2_NOT);
    dc->SelectObject(CPen(m_nPenStyle, m_nLineWidth, m_crLineColor));
    dc->MoveTo(last.x(), last.y());
    dc->LineTo(m_ptTrack.x(), m_ptTrack.y());
    m_ptTrack = QPoint(x, y);
    dc->MoveTo(last.x(), last.y());
    dc->LineTo(m_ptTrack.x(), m_ptTrack.y());
    dc->RestoreDC(saved);
}

void CUnitPaintFold::EndTrack(CWnd*, int, int, int* trackMode)
{
    // Between clicks the mode stays at creation and only the rectangle is refreshed from the
    // pixels. Anything else, including a null trackMode, ends a move or resize and commits it.
    if (trackMode && *trackMode == kTrackCreate) {
        SetGeometryFromPoints();
        return;
    }
    if (trackMode)
        *trackMode = kTrackIdle;
    CUnit::CommitGeometry();
}

void CUnitPaintFold::EndCreate(CWnd*, int, int, int* trackMode)
{
    SetGeometryFromPoints();
    CommitGeometry();
    if (trackMode)
        *trackMode = kTrackIdle;
    // Clicks at A, B, C and A again become a closed outline of three vertices. The size check
    // keeps a lone vertex, which is its own first and last, from counting as closed.
    if (m_points.size() >= 2 && FirstEqualsLast()) {
        m_bOpen = 0;
        m_points.pop_back();
    } else {
        m_bOpen = 1;
    }
    // Only an open outline can still hold the extra vertex BeginCreate admits; a closed one has
    // just dropped it.
    if (m_points.size() > kMaxVertices)
        m_points.resize(kMaxVertices);
    if (m_points.size() < 2) {
        // A double click at once: there is no outline to keep.
        m_points.clear();
        // Replaces the idle mode set above, so the caller can tell an abandoned creation from a
        // finished one.
        if (trackMode)
            *trackMode = -1;
        return;
    }
    // The copy is needed because SetNormalizedFrom clears m_points before it reads its argument.
    SetNormalizedFrom(std::vector<QPoint>(m_points), FieldRect());
    m_bCacheStale = 1;
}

void CUnitPaintFold::TrackResize(CWnd* view, QPoint from, QPoint to, int handle)
{
    CUnit::TrackResize(view, from, to, handle);
    m_bCacheStale = 1;
}

// ---- project record ---------------------------------------------------------------------

bool CUnitPaintFold::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitPaint::SaveToBuffer(w, ctx))
        return false;
    // The order must match the version 4 branch of LoadFromBuffer. Each vertex takes eight bytes,
    // which the count check there relies on.
    w.U16(kOwnVersion);
    w.U8(uint8_t(m_bOpen));
    w.U32(m_crReserved);
    w.U32(uint32_t(m_points.size()));
    for (const QPoint& p : m_points) {
        w.I32(p.x());
        w.I32(p.y());
    }
    return ctx.Ok();
}

bool CUnitPaintFold::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitPaint::LoadFromBuffer(r, ctx))
        return false;
    const uint16_t version = r.U16();
    if (r.Ok() && (version < 1 || version > kOwnVersion)) {
        r.Fail("polyline record version " + std::to_string(version) + " is not known");
        return false;
    }
    uint32_t count = 0;
    if (version == 4) {
        m_bOpen = r.U8();
        m_crReserved = r.U32();
        count = r.U32();
    } else {
        // Versions 1 to 3 carry the fill here: version 2 added the style and its value, version 3
        // the open flag. Version 1 takes the style from the base part. The vertex count is a
        // single byte in all three.
        const uint8_t fillOn = r.U8();
        int32_t style = m_nFillStyle;
        uint8_t styleValue = 1;
        if (version >= 2) {
            style = r.U8();
            styleValue = r.U8();
        }
        const uint32_t firstFill = r.U32();
        if (version == 3)
            m_bOpen = r.U8();
        m_crReserved = r.U32();
        count = r.U8();
        // Checked before the fill fields are assigned, so an unknown style never reaches
        // m_nFillStyle.
        if (r.Ok() && (style < 0 || style >= kFillStyleCount)) {
            r.Fail("polyline fill style " + std::to_string(style) + " is not known");
            return false;
        }
        m_bFillOn = fillOn;
        m_nFillStyle = style;
        m_crFill = firstFill;
        if (style == FillDot)
            m_crFill = styleValue;
        else if (style == FillMeek)
            m_nFill2 = styleValue;
        // As the shape's own part reads the fill value of each style: a
        // colour the panel's, the gradient's a byte.
        if (style == FillSolid || style == FillMeek || style == FillHatch || style == FillCenter)
            ToPanelColor(m_crFill);
        else if (style == FillLinear)
            m_crFill = uint8_t(m_crFill);
    }
    // Stops a damaged count before the loop allocates for it: with 100 bytes left, at most 12
    // vertices are accepted.
    if (r.Ok() && count > r.Remaining() / 8) {
        r.Fail("polyline vertex count " + std::to_string(count) + " exceeds the record");
        return false;
    }
    m_points.clear();
    for (uint32_t i = 0; i < count && r.Ok(); ++i) {
        const int32_t x = r.I32();
        const int32_t y = r.I32();
        m_points.emplace_back(x, y);
    }
    if (version < 4) {
        // Two bindings the older records held and nothing reads now.
        SkipBinding(r);
        SkipBinding(r);
    }
    if (!r.Ok())
        return false;
    // These versions have no open flag, so a repeated first vertex marks a polygon. The repeat
    // stays in m_points.
    if (version <= 2)
        m_bOpen = FirstEqualsLast() ? 0 : 1;
    if (version == 1) {
        // Absolute pixels then: into millionths of the rectangle just read.
        for (QPoint& p : m_points)
            p = QPoint(ToMillionths(int64_t(p.x()) - m_x, m_width), ToMillionths(int64_t(p.y()) - m_y, m_height));
    }
    m_bCacheStale = 1;
    return true;
}

// ---- properties ---------------------------------------------------------------------------

std::string CUnitPaintFold::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

// ---- drawing ------------------------------------------------------------------------------

void CUnitPaintFold::Draw(CDC* dc, bool)
{
    if (!dc || !m_display)
        return;
    const std::vector<QPoint> points = PixelPoints(false);
    if (points.empty())
        return;
    const int width = CurrentLineWidth();
    if (m_bOpen) {
        const int saved = dc->SaveDC();
        // Flat caps end a wide line at its end vertices instead of half a pen width beyond them.
        dc->SelectObject(CPen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_SOLID, width, CurrentLineColor()));
        dc->Polyline(points);
        dc->RestoreDC(saved);
        return;
    }
    const QPainterPath path = PolygonPath(points);
    SFilledDraw how;
    how.outline = EOutline::Path;
    how.plainPenWidth = how.solidPenWidth = width;
    how.hatchAtCorner = true;
    // The path pointer and the lambda refer to locals, which stay alive through the DrawFilled
    // call below.
    how.path = &path;
    how.shape = [&points](CDC& on) { on.Polygon(points); };
    DrawFilled(*dc, how);
}

// ---- download -------------------------------------------------------------------------------

namespace {

// The picture's mask: the polygon's interior, its one-pixel border left
// transparent; the picture area starts one pixel above and left of the unit.
void FoldPictureMask(const CUnitPaint& unit, CDC& dc, int, int)
{
    // The cast holds only for this class, so the function must not be passed for another shape.
    const auto& fold = static_cast<const CUnitPaintFold&>(unit);
    QRect r;
    fold.GetBoundRect(r);
    const int saved = dc.SaveDC();
    // With the unit at x 40 the origin moves by -39, so its left edge lands in column 1 of the
    // picture.
    dc.SetViewportOrg(-(r.x() - 1), -(r.y() - 1));
    dc.SelectObject(CBrush(RGB(255, 255, 255)));
    dc.SelectObject(CPen(PS_SOLID, 1, RGB(0, 0, 0)));
    dc.Polygon(fold.PixelPoints(false));
    dc.RestoreDC(saved);
}

} // namespace

// Chooses one of three forms. A line one pixel wide with no fill or a plain one goes as a native
// record if its vertices fit; wider or longer outlines and plain fills go as masks; the remaining
// patterned fills go as a picture.
void CUnitPaintFold::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    const int lineWidth = CurrentLineWidth();
    const int32_t fillOn = CurrentFillOn();
    const bool polygon = IsPolygon();
    const bool plainFill = m_nFillStyle == FillSolid || m_nFillStyle == FillMeek;
    const bool meekFilled = m_bFillOn && m_nFillStyle == FillMeek;
    QRect r;
    GetBoundRect(r);
    const std::vector<QPoint> points = PixelPoints(false);

    // The panel counts the vertices of its own records in one byte: a longer
    // outline goes as a mask of the same line.
    const bool fitsNative = m_points.size() <= kMaxVertices;
    const bool lineOnly = !polygon || fillOn == 0;
    if (lineWidth == 1 && (lineOnly || plainFill) && fitsNative) {
        if (polygon)
            m_dynamic = CUnitDownloadContext::DynamicFlag(
                {&m_bindX, &m_bindY, &m_bindPenStyle, &m_bindLineColor, &m_bindFillOn, &m_bindFillColor[0]});
        else
            m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindX, &m_bindY, &m_bindPenStyle, &m_bindLineColor});
        // The bindings written directly below follow their values only when the flag is 255, so
        // each of them must stay under this condition.
        const bool dynamic = m_dynamic == 255;
        WriteDownloadHead(w, ctx, polygon ? kPolygonTypeCode : kPolylineTypeCode);
        ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
        ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
        ctx.Value(w, m_height);
        ctx.Value(w, m_width);
        w.U8(uint8_t(m_points.size()));
        for (const QPoint& p : PixelPoints(true)) {
            ctx.Value(w, p.x());
            ctx.Value(w, p.y());
        }
        w.U8(GetDownLineStyle());
        if (dynamic)
            ctx.Binding(w, m_bindPenStyle);
        const uint32_t shadedFill = ShadeColor(m_crFill, int32_t(m_nFill2), ctx.Panel().g_PanelPalette);
        // A polygon filled with FillMeek gets its outline in the same shade as its fill, so no
        // border stands out.
        const uint32_t outline = polygon && meekFilled ? shadedFill
                                                       : ShadeColor(m_crLineColor, int32_t(m_nFill2),
                                                                    ctx.Panel().g_PanelPalette);
        ctx.Color(w, outline);
        if (dynamic)
            ctx.Binding(w, m_bindLineColor);
        if (polygon) {
            w.U8(uint8_t(m_bFillOn));
            if (dynamic)
                ctx.Binding(w, m_bindFillOn);
            ctx.Color(w, meekFilled ? shadedFill : m_crFill);
            if (dynamic)
                ctx.Binding(w, m_bindFillColor[0]);
        }
        return;
    }

    const bool outlineMask = (lineWidth >= 2 || !fitsNative) && lineOnly;
    // The two kinds of mask exclude each other. A polygon with a three-pixel line goes as an
    // outline while its fill is off and as filled masks with a solid fill. A bound fill switch
    // brings patterned fills here too.
    const bool filledMask = !outlineMask && ((polygon && fillOn != 0 && plainFill) || m_bindFillOn.IsBound());
    if (outlineMask || filledMask) {
        // Half the pen, rounded up, lies outside the rectangle on each side. A width of 3 gives 2,
        // so an area 100 wide becomes 104.
        const int h = (std::max(lineWidth, 1) + 1) / 2;
        SDownMasks masks;
        masks.area = QRect(r.x() - h, r.y() - h, r.width() + 2 * h, r.height() + 2 * h);
        masks.lineColor = m_crLineColor;
        masks.filled = filledMask;
        masks.fillOn = fillOn;
        masks.fillColor =
            m_nFillStyle == FillMeek ? ShadeColor(m_crFill, int32_t(m_nFill2), ctx.Panel().g_PanelPalette) : m_crFill;
        const CPen white(PS_SOLID, lineWidth, RGB(255, 255, 255));
        if (outlineMask) {
            masks.outline = [&](CDC& dc) {
                dc.SelectObject(white);
                if (polygon) {
                    // Polygon also paints its interior, and black keeps that out of the mask so
                    // that only the line is white.
                    dc.SelectObject(CBrush(RGB(0, 0, 0)));
                    dc.Polygon(points);
                } else {
                    dc.Polyline(points);
                }
            };
        } else {
            masks.outline = [&](CDC& dc) {
                dc.SelectObject(white);
                dc.SelectObject(CBrush(RGB(255, 255, 255)));
                dc.Polygon(points);
            };
            masks.fill = [&](CDC& dc) {
                dc.SelectObject(white);
                dc.SelectObject(CBrush(RGB(255, 255, 255)));
                dc.Polygon(points);
                // The second pass blackens the border, leaving white only where the fill shows
                // inside the line.
                dc.SelectObject(CPen(PS_SOLID, lineWidth, RGB(0, 0, 0)));
                dc.Polygon(points);
            };
        }
        WriteDownMasks(w, ctx, masks);
        return;
    }
    // The offset and the two extra pixels must agree with the origin shift in FoldPictureMask, or
    // mask and picture no longer line up.
    const QPoint origin(r.x() - 1, r.y() - 1);
    WriteDownPicture(w, ctx, QSize(r.width() + 2, r.height() + 2), &FoldPictureMask, &origin);
}

// ---- property sheet --------------------------------------------------------------------------

bool CUnitPaintFold::ShowPropertyDialog(CWnd* parent)
{
    const SUnitServices& services = UnitServices();
    SPropertySheetRequest request =
        LineSheetRequest(parent, "CUnitPaintFold", IsPolygon() ? kPolygonCaption : kPolylineCaption);
    auto colours = std::make_shared<SPageColorCommonSetup>();
    // An open line has no interior, so it is offered its line colour alone and gets no fill page
    // below.
    if (IsPolygon()) {
        colours->SetCheckBox(CCodePage::ToQString(services.LoadString(kFoldColorFillCheck)), 0, 1);
        colours->AppendCheck(&m_bFillOn, 1);
        colours->AddItem(CCodePage::ToQString(services.LoadString(kFoldColorFill)), &m_crFill, 1);
        colours->AddItem(CCodePage::ToQString(services.LoadString(kFoldColorLine)), &m_crLineColor, 1);
    } else {
        colours->AddItem(CCodePage::ToQString(services.LoadString(kFoldColorPolyline)), &m_crLineColor, 1);
    }
    colours->SetColorTable(AppServices().GetPanelIniPath());
    request.AddPage("CPageColorCommon", colours);
    auto polygon = std::make_shared<SPagePolygonSetup>();
    polygon->open = m_bOpen;
    request.AddPage("CPagePolygon", polygon);
    if (IsPolygon())
        request.AddPage("CPageFill");
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    return true;
}
