/*
 * Derives, saves, loads, draws and downloads a piece of an ellipse, either an open arc or a pie.
 * The ellipse rectangle and the two points are the source data; centre, radii and angles are
 * worked out from them by DerivedAngles and cached by UpdateAngles, which has to run again after
 * that data changes. Loading and copying end with that refresh followed by CommitGeometry.
 * GetArcBounds supplies the unit's rectangle, the fill bounds and the mask sizes. Saving and
 * open-arc downloads derive the angles afresh instead of reading the cached ones.
 */
#include "units/shapes/UnitPaintArc.h"

#include "model/AppServices.h"
#include "model/PageColorCommonSetup.h"
#include "model/PanelFormat.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitLoadContext.h"
#include "model/UnitMath.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/Dc.h"
#include "platform/GdiRect.h"
#include "platform/PropertySheetService.h"
#include "units/shapes/PageArcSetup.h"
#include "units/shapes/PageLineStyleSetup.h"
#include "units/shapes/ShadeColor.h"
#include "units/shapes/ShapeColorFields.h"
#include "units/shapes/ShapeSheet.h"

#include <QObject>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <memory>

namespace {

constexpr double kPi = 3.141592653589793;

// The arc's points and the edges of its ellipse are screen positions: they
// keep to the range of a unit's geometry, so that the rectangle, its centre
// and the drawing cannot overflow.
bool EdgesInRange(std::initializer_list<int32_t> values)
{
    // Both limits are allowed values. SaveToBuffer and LoadFromBuffer share this test, so a record
    // that passes on writing is not refused for its coordinates on reading.
    return std::all_of(values.begin(), values.end(), [](int32_t v) {
        return v >= CUnitLoadContext::kMinCoordinate && v <= CUnitLoadContext::kMaxCoordinate;
    });
}

std::string EdgesRangeError()
{
    return "arc point or ellipse edge outside " + std::to_string(CUnitLoadContext::kMinCoordinate) + " to "
           + std::to_string(CUnitLoadContext::kMaxCoordinate);
}
constexpr int kArcColorLine = 139;

int Left(const QRect& r) { return r.x(); }
int Top(const QRect& r) { return r.y(); }
// The right edge is x() + width(), one more than QRect::right(). Mixing the two would shift the
// shape by a pixel.
int Right(const QRect& r) { return GdiRect::Right(r); }
int Bottom(const QRect& r) { return GdiRect::Bottom(r); }

enum EQuadrant { UL, LL, UR, LR };

// Points on an axis belong to two quarters and the order of the tests settles which one. The
// centre itself and points straight above or left of it give UL, straight below gives LL, straight
// right gives UR. LR is left with points strictly right of and below the centre.
EQuadrant QuadrantOf(QPoint p, QPoint c)
{
    if (p.x() <= c.x() && p.y() <= c.y())
        return UL;
    if (p.x() <= c.x() && p.y() >= c.y())
        return LL;
    if (p.x() >= c.x() && p.y() <= c.y())
        return UR;
    return LR;
}

using PaintArcUnit = CUnitPaintArc;

// The centre and the radii take their bindings' constants into the unit's
// rectangle, as every shape folds its geometry.
template <int32_t CUnit::* Field> void FoldIntoRect(PaintArcUnit& u, const SUnitField<PaintArcUnit>& row)
{
    // The constant lands in the unit's rectangle member named by Field, not in the row's own
    // centre or radius member.
    CUnit::FoldIntBinding(row.binding.Of(u), u.*Field);
}

// Rows are numbered 0 to 8 without a gap and the colour items go on from 9. A new row means
// changing the array size and the start number given to ShapeColorItemFields together.
constexpr auto kPaintArcFields = JoinFields(
    std::array<SUnitField<PaintArcUnit>, 9>{{
        {0, 150, 1, &PaintArcUnit::m_nCenterX, &PaintArcUnit::m_bindX, EFieldValue::Raw, EFieldFold::Custom, nullptr,
            nullptr, nullptr,
         &FoldIntoRect<&CUnit::m_x>},
        {1, 151, 1, &PaintArcUnit::m_nCenterY, &PaintArcUnit::m_bindY, EFieldValue::Raw, EFieldFold::Custom, nullptr,
            nullptr, nullptr,
         &FoldIntoRect<&CUnit::m_y>},
        {2, 152, 3, &PaintArcUnit::m_nPenStyle, &PaintArcUnit::m_bindPenStyle, EFieldValue::U8, EFieldFold::Int},
        {3, 130, 0, &PaintArcUnit::m_crLineColor, &PaintArcUnit::m_bindLineColor, EFieldValue::Color,
            EFieldFold::Color},
        {4, 153, 10, &PaintArcUnit::m_nRadiusX, &PaintArcUnit::m_bindWidth, EFieldValue::Raw, EFieldFold::Custom,
            nullptr, nullptr, nullptr,
         &FoldIntoRect<&CUnit::m_width>},
        {5, 154, 10, &PaintArcUnit::m_nRadiusY, &PaintArcUnit::m_bindHeight, EFieldValue::Raw, EFieldFold::Custom,
            nullptr, nullptr, nullptr,
         &FoldIntoRect<&CUnit::m_height>},
        {6, 133, 10, &PaintArcUnit::m_nLineWidth, &PaintArcUnit::m_bindLineWidth, EFieldValue::U8, EFieldFold::Int},
        {7, 155, 10, &PaintArcUnit::m_nStartAngle, &PaintArcUnit::m_bindStartAngle, EFieldValue::Int, EFieldFold::None},
        {8, 156, 10, &PaintArcUnit::m_nEndAngle, &PaintArcUnit::m_bindEndAngle, EFieldValue::Int, EFieldFold::None},
    }},
    ShapeColorItemFields<PaintArcUnit>(9, EFieldFold::None));

} // namespace

CUnitFieldTable<CUnitPaintArc> CUnitPaintArc::Fields() { return kPaintArcFields; }

CUnitPaintArc::CUnitPaintArc() = default;

// ---- geometry ------------------------------------------------------------------------------------

int CUnitPaintArc::AngleOfPoint(int cx, int cy, int px, int py)
{
    // The centre has no direction, and dx and dy would both be zero. DerivedAngles turns this -1
    // into 65535 by masking it to 16 bits.
    if (px == cx && py == cy)
        return -1;
    // dy is flipped because screen y grows downwards while angles grow counter-clockwise.
    // Converting to double before subtracting keeps large coordinates from overflowing an int.
    const double dx = double(px) - cx, dy = double(cy) - py;
    int a;
    // A vertical ray is handled apart to avoid dividing by zero. Otherwise atan gives -90 to 90,
    // int() cuts towards zero and the offset picks the side. From centre (0, 0), the point (10, 5)
    // gives -26 + 360 = 334, and (-10, -5) gives -26 + 180 = 154.
    if (dx == 0)
        a = dy > 0 ? 90 : 270;
    else if (dx > 0)
        a = int(std::atan(dy / dx) * 180 / kPi) + 360;
    else
        a = int(std::atan(dy / dx) * 180 / kPi) + 180;
    // Points right of the centre and level with it or above come out as 360 or more, for example
    // 26 + 360 = 386, and are brought back to 26 here.
    while (a >= 360)
        a -= 360;
    while (a < 0)
        a += 360;
    return a;
}

// Leaves the unit unchanged, so const code such as SaveToBuffer can have current values while the
// cached members are stale. Radii are whole halves: a width of 101 gives 50.
CUnitPaintArc::SAngles CUnitPaintArc::DerivedAngles() const
{
    const QPoint c = GdiRect::Center(m_rcEllipse);
    // A point on the centre has no angle: 0xFFFF.
    return {c.x(),
            c.y(),
            m_rcEllipse.width() / 2,
            m_rcEllipse.height() / 2,
            AngleOfPoint(c.x(), c.y(), m_ptStart.x(), m_ptStart.y()) & 0xFFFF,
            AngleOfPoint(c.x(), c.y(), m_ptEnd.x(), m_ptEnd.y()) & 0xFFFF};
}

// Refreshes the cached copies that the property table and the property sheet read. Nothing here
// touches the ellipse, the points or the unit's rectangle.
void CUnitPaintArc::UpdateAngles()
{
    const SAngles a = DerivedAngles();
    m_nCenterX = a.centerX;
    m_nCenterY = a.centerY;
    m_nRadiusX = a.radiusX;
    m_nRadiusY = a.radiusY;
    m_nStartAngle = a.startAngle;
    m_nEndAngle = a.endAngle;
}

// Scales the vector from the centre to p by a * b / d so that it ends on the ellipse. With a = 50,
// b = 30 and p 100 pixels right of the centre, d is 3000 and the factor 1500 / 3000 = 0.5, giving
// a point 50 pixels right.
QPoint CUnitPaintArc::ArcPointOnEllipse(QPoint p) const
{
    const QPoint c = GdiRect::Center(m_rcEllipse);
    const double a = m_rcEllipse.width() / 2, b = m_rcEllipse.height() / 2;
    const double dx = double(p.x()) - c.x(), dy = double(p.y()) - c.y();
    const double d = std::sqrt(b * b * dx * dx + a * a * dy * dy);
    // On the centre, or on an ellipse without extent, there is no ray to
    // follow: the whole ellipse is its centre.
    if (!(d > 0))
        return c;
    return QPoint(UnitMath::Trunc(c.x() + dx * a * b / d), UnitMath::Trunc(c.y() + dy * a * b / d));
}

QPoint CUnitPaintArc::PointAtAngle(int angle) const
{
    // The rectangle may be held with its edges swapped. The search below needs left <= right and
    // top <= bottom, and the radii are made positive for the same reason.
    const QRect e = GdiRect::Normalized(m_rcEllipse);
    const QPoint c = GdiRect::Center(m_rcEllipse);
    const double a = std::abs(m_rcEllipse.width() / 2), b = std::abs(m_rcEllipse.height() / 2);
    // An ellipse without width or height meets a ray only in its centre.
    if (a == 0 || b == 0)
        return c;
    // Brings negative and large angles into 0 to 359: -30 becomes 330 and 725 becomes 5. The
    // comparison with AngleOfPoint below depends on that range.
    angle = ((angle % 360) + 360) % 360;
    // AngleOfPoint truncates towards the nearer axis: a whole degree A is
    // the rays from A to A + 1 in the first and third quarters, from A - 1 to
    // A in the second and fourth. Aim into the middle of them.
    double aim = angle;
    // The four axis angles stay as they are: 0 and 180 are met by rays on both sides of the axis,
    // 90 and 270 by the exact vertical alone.
    if ((angle > 0 && angle < 90) || (angle > 180 && angle < 270))
        aim += 0.5;
    else if ((angle > 90 && angle < 180) || angle > 270)
        aim -= 0.5;
    const double t = aim * kPi / 180;
    const double ux = std::cos(t), uy = -std::sin(t);
    // The distance from the centre to the ellipse along the unit vector (ux, uy). With a = 50, b =
    // 30 and an angle of 90 it is 1500 / 50 = 30, so the point lies 30 pixels above the centre.
    const double r = a * b / std::sqrt(b * b * ux * ux + a * a * uy * uy);
    const double px = c.x() + ux * r, py = c.y() + uy * r;
    // The pixel nearest that point of the ellipse whose own angle is the one
    // asked for, within the ellipse's rectangle; a small ellipse that has no
    // such pixel takes the nearest pixel in its rectangle.
    const int left = e.x(), top = e.y(), right = GdiRect::Right(e), bottom = GdiRect::Bottom(e);
    // This clamped pixel is the fallback result, and the search is centred on it. The right and
    // bottom edges themselves count as allowed positions.
    const int rx = std::clamp(int(std::lround(px)), left, right), ry = std::clamp(int(std::lround(py)), top, bottom);
    constexpr int kReach = 8;
    QPoint best(rx, ry);
    // A negative value means that no pixel has matched yet. Squared distances are enough, as they
    // are just compared with each other.
    double bestDistance = -1;
    for (int y = std::max(top, ry - kReach); y <= std::min(bottom, ry + kReach); ++y)
        for (int x = std::max(left, rx - kReach); x <= std::min(right, rx + kReach); ++x) {
            // Using the same function as DerivedAngles means that a point chosen here gives back
            // exactly the requested degree when the angles are derived again.
            if (AngleOfPoint(c.x(), c.y(), x, y) != angle)
                continue;
            const double distance = (x - px) * (x - px) + (y - py) * (y - py);
            // The strict comparison keeps the first of equally near pixels, which is the topmost
            // and then the leftmost.
            if (bestDistance < 0 || distance < bestDistance) {
                bestDistance = distance;
                best = QPoint(x, y);
            }
        }
    return best;
}

// Follows the arc clockwise from the quarter of the start point to that of the end point. An
// ellipse edge is used where the arc passes that extreme, a point's coordinate where it stops
// short, and the centre where the pie reaches no further. The points are taken to lie on the
// ellipse, because their coordinates serve as the arc's own extremes.
QRect CUnitPaintArc::GetArcBounds() const
{
    const QRect& e = m_rcEllipse;
    // Equal points mean the full ellipse; PiePath makes the same choice.
    if (m_ptStart == m_ptEnd)
        return e;
    const QPoint c = GdiRect::Center(e);
    const int cx = c.x(), cy = c.y();
    const int L = Left(e), T = Top(e), R = Right(e), B = Bottom(e);
    const int sx = m_ptStart.x(), sy = m_ptStart.y(), ex = m_ptEnd.x(), ey = m_ptEnd.y();
    const EQuadrant s = QuadrantOf(m_ptStart, c), n = QuadrantOf(m_ptEnd, c);
    auto edges = [](int l, int t, int r, int b) { return GdiRect::FromEdges(l, t, r, b); };
    switch (s) {
    case UL:
        switch (n) {
        // Within one quarter the order of the points decides between a short arc and nearly the
        // whole ellipse. With edges 0, 0, 100, 60 and centre (50, 30), going from (10, 12) to (20,
        // 6) gives 10, 6, 50, 30; swapping the points gives the full rectangle.
        case UL: return sx < ex ? edges(sx, ey, cx, cy) : edges(L, T, R, B);
        case UR: return edges(sx, T, ex, cy);
        case LR: return edges(sx, T, R, ey);
        // The arc passes the top, right and bottom extremes and leaves out just a stretch on the
        // left, so the left bound is whichever point lies further out.
        case LL: return edges(std::min(sx, ex), T, R, B);
        }
        break;
    case UR:
        switch (n) {
        case UR: return sx < ex ? edges(cx, sy, ex, cy) : edges(L, T, R, B);
        case LR: return edges(cx, sy, R, ey);
        case LL: return edges(ex, sy, R, B);
        case UL: return edges(L, std::min(sy, ey), R, B);
        }
        break;
    case LR:
        switch (n) {
        case LR: return sx < ex ? edges(L, T, R, B) : edges(cx, cy, sx, ey);
        case LL: return edges(ex, cy, sx, B);
        case UL: return edges(L, ey, sx, B);
        case UR: return edges(L, T, std::max(sx, ex), B);
        }
        break;
    case LL:
        switch (n) {
        case LL: return sx < ex ? edges(L, T, R, B) : edges(ex, cy, cx, sy);
        case UL: return edges(L, ey, cx, sy);
        case UR: return edges(L, T, ex, sy);
        case LR: return edges(L, T, R, std::max(sy, ey));
        }
        break;
    }
    return e;
}

QRect CUnitPaintArc::AngleDragBounds(QPoint from, QPoint to, int handle) const
{
    // The scratch unit gets the live and the saved geometry and keeps defaults for the rest, such
    // as bindings and m_bPie. If TrackResize comes to depend on another member, it has to be
    // copied here too.
    CUnitPaintArc scratch;
    scratch.m_x = m_x;
    scratch.m_y = m_y;
    scratch.m_width = m_width;
    scratch.m_height = m_height;
    scratch.m_rcEllipse = m_rcEllipse;
    scratch.m_ptStart = m_ptStart;
    scratch.m_ptEnd = m_ptEnd;
    scratch.m_rcEllipseSaved = m_rcEllipseSaved;
    scratch.m_ptStartSaved = m_ptStartSaved;
    scratch.m_ptEndSaved = m_ptEndSaved;
    // Runs the real drag code, without a view, so the predicted rectangle follows the same rules
    // as the drag itself.
    scratch.TrackResize(nullptr, from, to, handle);
    return scratch.FieldRect();
}

// The ellipse rectangle stays as it is. For a quarter arc the unit's rectangle is therefore much
// smaller than the ellipse's.
void CUnitPaintArc::SetRectFromBounds()
{
    const QRect g = GetArcBounds();
    m_x = g.x();
    m_y = g.y();
    m_width = g.width();
    m_height = g.height();
}

QPainterPath CUnitPaintArc::PiePath() const
{
    const QRect& e = m_rcEllipse;
    // GDI leaves out the right and bottom edges, so the last painted column and row lie one pixel
    // inside them. The path is shortened by one to cover the same pixels.
    const QRectF outline(e.x(), e.y(), e.width() - 1, e.height() - 1);
    const QPointF c = outline.center();
    const double rx = outline.width() / 2, ry = outline.height() / 2;
    // arcTo expects angles on the circle that is stretched into the ellipse, not the angles seen
    // on screen. With rx = 50 and ry = 25, a point 50 right and 25 up counts as 45 degrees, though
    // it is seen at about 27. An outline without extent falls back to the plain angle to avoid
    // dividing by zero.
    auto angle = [&](QPoint p) {
        const double dx = p.x() - c.x(), dy = c.y() - p.y();
        return rx > 0 && ry > 0 ? std::atan2(dy / ry, dx / rx) * 180 / kPi : std::atan2(dy, dx) * 180 / kPi;
    };
    const double from = angle(m_ptStart);
    // The clockwise sweep, made positive by adding 720 before fmod. From 90 to 0 it is 90; from 0
    // to 90 it is 630 mod 360 = 270. It is negated for arcTo, where positive sweeps run
    // counter-clockwise.
    double sweep = std::fmod(from - angle(m_ptEnd) + 720.0, 360.0);
    if (sweep <= 1e-9)
        sweep = 360.0;
    QPainterPath path;
    // Starting at the centre makes arcTo draw the first straight side, and closing the subpath
    // draws the second.
    path.moveTo(c);
    path.arcTo(outline, from, -sweep);
    path.closeSubpath();
    return path;
}

// ---- properties ----------------------------------------------------------------------------------

std::string CUnitPaintArc::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

// ---- project record --------------------------------------------------------------------------------

bool CUnitPaintArc::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitPaint::SaveToBuffer(w, ctx))
        return false;
    // The current version is always written, after the base part. The order of everything that
    // follows has to match LoadFromBuffer.
    w.U16(kOwnVersion);
    // Checked before any coordinate is written, because the reader refuses a record outside this
    // range.
    if (!EdgesInRange({m_ptEnd.x(), m_ptEnd.y(), m_ptStart.x(), m_ptStart.y(), Left(m_rcEllipse), Top(m_rcEllipse),
                       Right(m_rcEllipse), Bottom(m_rcEllipse)})) {
        ctx.Fail(EdgesRangeError());
        return false;
    }
    // The end point comes before the start point, as do the handle colours below, while the
    // bindings at the end of the record have the start first.
    for (const QPoint& p : {m_ptEnd, m_ptStart}) {
        w.I32(p.x());
        w.I32(p.y());
    }
    for (double d : m_dPointProp)
        w.Double(d);
    for (int v : {Left(m_rcEllipse), Top(m_rcEllipse), Right(m_rcEllipse), Bottom(m_rcEllipse)})
        w.I32(v);
    w.U32(m_crEndHandle);
    w.U32(m_crStartHandle);
    // The angles and radii as the reader derives them again from the ellipse
    // and the points, so that a record reads back to the same bytes even
    // when the unit's own copies are stale (after a grip resize, or an arc
    // given only its rectangle).
    const SAngles a = DerivedAngles();
    w.U16(uint16_t(a.startAngle));
    w.U16(uint16_t(a.endAngle));
    w.I32(a.radiusX);
    w.I32(a.radiusY);
    w.U8(uint8_t(m_bPie));
    for (const CUnitBinding* b :
         {&m_bindStartX, &m_bindStartY, &m_bindEndX, &m_bindEndY, &m_bindStartAngle, &m_bindEndAngle})
        WriteBinding(w, *b, ctx);
    return ctx.Ok();
}

void CUnitPaintArc::FinishCopy()
{
    // The base class finishes first, then the angles are derived and the geometry committed, in
    // the same order as at the end of LoadFromBuffer.
    CUnitPaint::FinishCopy();
    UpdateAngles();
    CommitGeometry();
}

bool CUnitPaintArc::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitPaint::LoadFromBuffer(r, ctx))
        return false;
    const uint16_t version = r.U16();
    // Versions 1 to 4 are read. Version 2 added m_bPie and a fill block, version 3 the four
    // doubles, and version 4 dropped the fill block. A failed read of the number passes on to the
    // r.Ok() check near the end.
    if (r.Ok() && (version < 1 || version > kOwnVersion)) {
        r.Fail("arc record version " + std::to_string(version) + " is not known");
        return false;
    }
    // Reading into named variables fixes the order, x before y. Two reads as arguments of one
    // QPoint call could run in either order.
    const int32_t ex = r.I32(), ey = r.I32();
    const int32_t sx = r.I32(), sy = r.I32();
    m_ptEnd = QPoint(ex, ey);
    m_ptStart = QPoint(sx, sy);
    if (version >= 3)
        for (double& d : m_dPointProp)
            d = r.Double();
    const int32_t l = r.I32(), t = r.I32(), rr = r.I32(), b = r.I32();
    // Has to precede FromEdges, where a width or height computed from extreme edges could
    // overflow.
    if (r.Ok() && !EdgesInRange({ex, ey, sx, sy, l, t, rr, b})) {
        r.Fail(EdgesRangeError());
        return false;
    }
    m_rcEllipse = GdiRect::FromEdges(l, t, rr, b);
    m_crEndHandle = r.U32();
    m_crStartHandle = r.U32();
    // These angles and radii are read to keep the stream in step; UpdateAngles replaces them at
    // the end with values derived from the points.
    m_nStartAngle = r.U16();
    m_nEndAngle = r.U16();
    m_nRadiusX = r.I32();
    m_nRadiusY = r.I32();
    if (version >= 2) {
        m_bPie = r.U8();
        if (version <= 3) {
            // The whole block is read before the style is judged, and the fill members change only
            // once the style is known to be valid.
            const uint8_t fillOn = r.U8();
            const uint32_t colour = r.U32();
            const uint8_t style = r.U8();
            const uint8_t value = r.U8();
            ReadBinding(r, m_bindFillOn, ctx);
            ReadBinding(r, m_bindFillColor[0], ctx);
            if (r.Ok() && style >= kFillStyleCount) {
                r.Fail("arc fill style " + std::to_string(style) + " is not known");
                return false;
            }
            m_bFillOn = fillOn;
            m_nFillStyle = style;
            // The style decides which saved number counts: FillSolid takes the 32-bit colour,
            // FillDot and FillMeek the single byte. Other styles, or a fill that is not on, use
            // neither.
            if (fillOn == 1) {
                if (style == FillSolid)
                    m_crFill = colour;
                else if (style == FillDot)
                    m_crFill = value;
                else if (style == FillMeek)
                    m_nFill2 = value;
            }
        }
    }
    for (CUnitBinding* bnd :
         {&m_bindStartX, &m_bindStartY, &m_bindEndX, &m_bindEndY, &m_bindStartAngle, &m_bindEndAngle})
        ReadBinding(r, *bnd, ctx);
    // Catches a record that ended early. The unit may be partly overwritten by then, so a caller
    // getting false should not go on using it.
    if (!r.Ok())
        return false;
    UpdateAngles();
    CommitGeometry();
    return true;
}

// ---- drawing ----------------------------------------------------------------------------------------

void CUnitPaintArc::Draw(CDC* dc, bool)
{
    if (!dc || !m_display)
        return;
    const QRect& e = m_rcEllipse;
    if (!m_bPie) {
        const int saved = dc->SaveDC();
        // Flat caps stop a wide line at the arc's ends instead of running half a pen width past
        // them. End caps need a geometric pen.
        dc->SelectObject(CPen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_SOLID, m_nLineWidth, CurrentLineColor()));
        dc->Arc(Left(e), Top(e), Right(e), Bottom(e), m_ptStart.x(), m_ptStart.y(), m_ptEnd.x(), m_ptEnd.y());
        dc->RestoreDC(saved);
        return;
    }
    // The draw settings hold pointers to bounds, path and corner, and the shape function refers to
    // e, so these locals have to live until DrawFilled returns.
    const QRect bounds = GetArcBounds();
    const QPainterPath path = PiePath();
    const QPoint corner = e.topLeft();
    SFilledDraw how;
    how.outline = EOutline::Path;
    how.plainPenWidth = how.solidPenWidth = m_nLineWidth;
    how.hatchAtCorner = true;
    how.path = &path;
    how.shape = [this, &e](CDC& on) {
        on.Pie(Left(e), Top(e), Right(e), Bottom(e), m_ptStart.x(), m_ptStart.y(), m_ptEnd.x(), m_ptEnd.y());
    };
    how.bounds = &bounds;
    // The hatch corner is that of the ellipse, not of the pie's bounds, so it stays put when just
    // the start or end point moves.
    how.hatchCorner = &corner;
    DrawFilled(*dc, how);
}

// ---- download ---------------------------------------------------------------------------------------

QRect CUnitPaintArc::MaskRect(int w) const
{
    // Widens the bounds for the pen, with one extra column on the left. A width of 1 adds 1 left,
    // 0 above, 1 right and 1 below; a width of 5 adds 3, 2, 3 and 3.
    const QRect g = GetArcBounds();
    return GdiRect::FromEdges(Left(g) - 1 - ((w - 1) >> 1), Top(g) - ((w - 1) >> 1), Right(g) + ((w + 1) >> 1),
                              Bottom(g) + ((w + 1) >> 1));
}

// Writing can change the unit: an open arc sets m_dynamic, and a pie may take constants into its
// points or reset its line width.
void CUnitPaintArc::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    if (m_bPie)
        WritePie(w, ctx);
    else
        WriteOpenArc(w, ctx);
}

void CUnitPaintArc::WriteOpenArc(CByteWriter& w, CUnitDownloadContext& ctx)
{
    const QPoint c = GdiRect::Center(m_rcEllipse);
    const int32_t rx = m_rcEllipse.width() / 2, ry = m_rcEllipse.height() / 2;
    // The angles as the points give them, as the project record keeps them:
    // the unit's own copies lag behind its geometry until they are derived
    // again (an arc given only its rectangle, or moved), and the panel gets
    // what a reading of the record would give.
    const SAngles derived = DerivedAngles();
    const bool pointsBound =
        m_bindStartX.IsBound() || m_bindStartY.IsBound() || m_bindEndX.IsBound() || m_bindEndY.IsBound();
    const std::vector<uint32_t>& palette = ctx.Panel().g_PanelPalette;
    // The short record has no field for the line width, so it serves one-pixel lines. A binding on
    // either point also forces the long record.
    if (m_nLineWidth == 1 && !pointsBound) {
        m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindX, &m_bindY, &m_bindPenStyle, &m_bindLineColor});
        // A flag of 255 adds bindings after the values, so the flag and the record's layout have
        // to agree. The long record follows the same rule with more bindings.
        const bool dynamic = m_dynamic == 255;
        WriteDownloadHead(w, ctx, kShortArcTypeCode);
        ctx.BoundValue(w, c.x(), m_bindX, m_dynamic);
        ctx.BoundValue(w, c.y(), m_bindY, m_dynamic);
        w.U8(GetDownLineStyle());
        if (dynamic)
            ctx.Binding(w, m_bindPenStyle);
        ctx.Color(w, m_crLineColor);
        if (dynamic)
            ctx.Binding(w, m_bindLineColor);
        ctx.Value(w, rx);
        ctx.Value(w, ry);
        w.U16(uint16_t(derived.endAngle));
        w.U16(uint16_t(derived.startAngle));
        // Distances from the centre without their signs: centre (50, 30) and end point (20, 6)
        // give 30 and 24. The angles written before them still tell the quarter.
        for (int32_t v : {m_ptEnd.x() - c.x(), m_ptEnd.y() - c.y(), m_ptStart.x() - c.x(), m_ptStart.y() - c.y()})
            ctx.Value(w, std::abs(v));
        return;
    }
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindX, &m_bindY, &m_bindPenStyle, &m_bindLineColor,
                                                   &m_bindWidth, &m_bindHeight, &m_bindLineWidth, &m_bindEndAngle,
                                                   &m_bindStartAngle});
    const bool dynamic = m_dynamic == 255;
    WriteDownloadHead(w, ctx, kArcTypeCode);
    ctx.BoundValue(w, c.x(), m_bindX, m_dynamic);
    ctx.BoundValue(w, c.y(), m_bindY, m_dynamic);
    w.U8(GetDownLineStyle());
    if (dynamic)
        ctx.Binding(w, m_bindPenStyle);
    // With FillMeek the line colour is shaded by m_nFill2 using the panel's palette before it is
    // written.
    ctx.Color(w, m_nFillStyle == FillMeek ? ShadeColor(m_crLineColor, int32_t(m_nFill2), palette) : m_crLineColor);
    if (dynamic)
        ctx.Binding(w, m_bindLineColor);
    ctx.BoundValue(w, rx, m_bindWidth, m_dynamic);
    ctx.BoundValue(w, ry, m_bindHeight, m_dynamic);
    ctx.BoundValue(w, m_nLineWidth, m_bindLineWidth, m_dynamic);
    w.U16(uint16_t(derived.endAngle));
    if (dynamic)
        ctx.Binding(w, m_bindEndAngle);
    w.U16(uint16_t(derived.startAngle));
    if (dynamic)
        ctx.Binding(w, m_bindStartAngle);
}

namespace {

// The picture's mask: the pie in a white brush and a black one-pixel pen,
// in the picture's own coordinates (its corner is the mask rectangle's).
void PieMask(const CUnitPaint& unit, CDC& dc, int, int)
{
    // The cast is unchecked, so this function may be passed for a CUnitPaintArc alone, as WritePie
    // does.
    const auto& arc = static_cast<const CUnitPaintArc&>(unit);
    const QRect g = arc.GetArcBounds();
    const int saved = dc.SaveDC();
    // Moves the point one left of the bounds to the picture's corner. This has to match the top
    // left of MaskRect(1), which WritePie uses for the picture's size and origin.
    dc.SetViewportOrg(-(g.x() - 1), -g.y());
    dc.SelectObject(CBrush(RGB(255, 255, 255)));
    dc.SelectObject(CPen(PS_SOLID, 1, RGB(0, 0, 0)));
    const QRect& e = arc.m_rcEllipse;
    dc.Pie(e.x(), e.y(), GdiRect::Right(e), GdiRect::Bottom(e), arc.m_ptStart.x(), arc.m_ptStart.y(), arc.m_ptEnd.x(),
           arc.m_ptEnd.y());
    dc.RestoreDC(saved);
}

} // namespace

void CUnitPaintArc::WritePie(CByteWriter& w, CUnitDownloadContext& ctx)
{
    // The points follow their bindings where these are constants.
    auto fold = [](CUnitBinding& b, QPoint& p, bool x) {
        if (!b.IsBound())
            return;
        int code = VT_NONE;
        const int32_t v = GetBindingInt(b, &code);
        if (code != VT_INT)
            return;
        (x ? p.rx() : p.ry()) = v;
        b = CUnitBinding();
    };
    fold(m_bindStartX, m_ptStart, true);
    fold(m_bindStartY, m_ptStart, false);
    fold(m_bindEndX, m_ptEnd, true);
    fold(m_bindEndY, m_ptEnd, false);

    const std::vector<uint32_t>& palette = ctx.Panel().g_PanelPalette;
    const bool meek = m_nFillStyle == FillMeek;
    const QRect& e = m_rcEllipse;
    // Fills other than FillSolid and FillMeek go out as a picture; those two, and a pie without
    // fill, go out as masks.
    if (m_bFillOn && m_nFillStyle != FillSolid && !meek) {
        // PieMask draws with a one-pixel pen, so the line width is set to match it and the mask
        // rectangle. The new width stays in the unit.
        m_nLineWidth = 1;
        const QRect m = MaskRect(1);
        const QPoint origin = m.topLeft();
        WriteDownPicture(w, ctx, m.size(), &PieMask, &origin);
        return;
    }
    const int lineWidth = m_nLineWidth;
    SDownMasks masks;
    masks.area = MaskRect(lineWidth);
    masks.lineColor = meek ? ShadeColor(m_crLineColor, int32_t(m_nFill2), palette) : m_crLineColor;
    masks.filled = m_bFillOn != 0;
    masks.fillOn = m_bFillOn;
    masks.fillColor = meek ? ShadeColor(m_crFill, int32_t(m_nFill2), palette) : m_crFill;
    // The callbacks refer to locals, masks included, so they are valid only until WritePie
    // returns.
    auto pie = [&](CDC& dc, uint32_t pen, bool brush) {
        dc.SelectObject(CPen(PS_SOLID, lineWidth, pen));
        dc.SelectObject(brush ? CBrush(RGB(255, 255, 255)) : CBrush::Null());
        dc.Pie(e.x(), e.y(), GdiRect::Right(e), GdiRect::Bottom(e), m_ptStart.x(), m_ptStart.y(), m_ptEnd.x(),
               m_ptEnd.y());
    };
    // When filled, the outline mask is white over the whole pie, border and inside. The fill mask
    // below draws the border in black, leaving white just for the inside.
    masks.outline = [&](CDC& dc) { pie(dc, RGB(255, 255, 255), masks.filled); };
    if (masks.filled)
        masks.fill = [&](CDC& dc) { pie(dc, RGB(0, 0, 0), true); };
    WriteDownMasks(w, ctx, masks);
}

// ---- property sheet ------------------------------------------------------------------------------------

bool CUnitPaintArc::ShowPropertyDialog(CWnd* parent)
{
    const SUnitServices& services = UnitServices();
    SPropertySheetRequest request = LineSheetRequest(parent, "CUnitPaintArc", m_bPie ? kPieCaptionId : kTypeNameId);
    auto arc = std::make_shared<SPageArcSetup>();
    // The page gets the cached angles, so they have to be current when the sheet opens.
    arc->endAngle = m_nEndAngle;
    arc->startAngle = m_nStartAngle;
    arc->endX = m_ptEnd.x();
    arc->startX = m_ptStart.x();
    arc->endY = m_ptEnd.y();
    arc->startY = m_ptStart.y();
    request.AddPage("CPageArc", arc);
    auto pie = std::make_shared<SPagePieSetup>();
    pie->pie = m_bPie;
    request.AddPage("CPagePie", pie);
    // The fill page depends on m_bPie as it stands when the sheet is built.
    if (m_bPie)
        request.AddPage("CPageFill");
    auto colours = std::make_shared<SPageColorCommonSetup>();
    // The colour page gets the address of the unit's own member, unlike the arc and pie pages,
    // which get copies of the values.
    colours->AddItem(CCodePage::ToQString(services.LoadString(kArcColorLine)), &m_crLineColor, 1);
    colours->SetColorTable(AppServices().GetPanelIniPath());
    request.AddPage("CPageColorCommon", colours);
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    // The result of Show is not looked at, so true does not tell the caller whether anything was
    // changed.
    return true;
}
