#include "platform/Dc.h"

#include "platform/DcConvert.h"
#include "platform/GdiRect.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <limits>

// Lines, shapes, fills and pixels of the device context.

using namespace dcconvert;

namespace {

// One pixel of a stroked path and its place along the path (the dash
// pattern runs on the place, also across pixels left out by the clip).
struct PathPixel
{
    QPoint point;
    int64_t place;
};

// The pixels of a one-pixel line from a up to, not including, b, that lie in
// `clip`; `place` counts every pixel of the line, drawn or not. The i-th
// pixel is i steps along the longer axis and the rounded share of them along
// the other (the classic rasterisation, worked out for any i), so only the
// steps inside the clip are visited however long the line is.
void LinePixels(QPoint a, QPoint b, const QRect& clip, int64_t& place, std::vector<PathPixel>& out)
{
    const int64_t dx = std::abs(int64_t(b.x()) - a.x()), dy = std::abs(int64_t(b.y()) - a.y());
    const int stepX = a.x() < b.x() ? 1 : -1, stepY = a.y() < b.y() ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int64_t count = std::max(dx, dy), minor = xMajor ? dy : dx;
    const int64_t start = xMajor ? a.x() : a.y();
    const int step = xMajor ? stepX : stepY;
    const int64_t low = xMajor ? clip.x() : clip.y();
    const int64_t high = low + (xMajor ? clip.width() : clip.height()); // not included
    int64_t first = step > 0 ? low - start : start - (high - 1);
    int64_t last = step > 0 ? high - 1 - start : start - low;
    first = std::max<int64_t>(first, 0);
    last = std::min(last, count - 1);
    for (int64_t i = first; i <= last; ++i) {
        const int64_t share = int64_t((__int128(2) * i * minor + count - 1) / (__int128(2) * count));
        const int64_t x = xMajor ? a.x() + stepX * i : a.x() + stepX * share;
        const int64_t y = xMajor ? a.y() + stepY * share : a.y() + stepY * i;
        if (x >= clip.x() && x < int64_t(clip.x()) + clip.width() && y >= clip.y()
            && y < int64_t(clip.y()) + clip.height())
            out.push_back({QPoint(int(x), int(y)), place + i});
    }
    place += count;
}

} // namespace

// One-pixel pens are drawn pixel by pixel so that every pixel of a polyline
// is touched once (mix modes stay self-inverse at the corners), each segment
// leaves out its last pixel in its own direction, and the dash pattern runs on
// from one segment to the next. Wider pens go to the painter.
void CDC::StrokePath(const QPolygon& device, bool closed)
{
    const CPen& pen = m_state.pen;
    if (!m_painter || pen.IsNull() || device.size() < 2)
        return;
    if (DevicePenWidth() > 1) {
        if (!PreparePen(false))
            return;
        if (closed)
            m_painter->drawPolygon(device);
        else
            m_painter->drawPolyline(device);
        return;
    }
    if (!PrepareMix(m_state.rop2))
        return;
    // Only what can show is listed: the painter's device, one pixel around.
    const QPaintDevice* target = m_painter->device();
    const QRect clip = target ? m_painter->deviceTransform()
                                    .inverted()
                                    .mapRect(QRect(0, 0, target->width(), target->height()))
                                    .adjusted(-1, -1, 1, 1)
                              : QRect();
    std::vector<PathPixel> pixels;
    int64_t place = 0;
    for (int i = 0; i + 1 < device.size(); ++i)
        LinePixels(device[i], device[i + 1], clip, place, pixels);
    if (closed)
        LinePixels(device.back(), device.front(), clip, place, pixels);
    const QList<qreal> dashes = DashPattern(pen.Style() & PS_STYLE_MASK);
    int period = 0;
    for (qreal d : dashes)
        period += static_cast<int>(d);
    const QColor on = MixColor(m_state.rop2, pen.Color());
    const QColor off = MixColor(m_state.rop2, m_state.bkColor);
    const bool drawGaps = m_state.bkMode == OPAQUE;
    // Neighbouring pixels of one state along a row or a column go as one rectangle.
    QRect run;
    int runState = -1; // 1 dash, 0 gap
    auto flush = [&] {
        if (runState == 1 || (runState == 0 && drawGaps))
            m_painter->fillRect(run, runState == 1 ? on : off);
    };
    auto extends = [&](QPoint p) {
        if (run.height() == 1 && p.y() == run.y() && (p.x() == run.x() - 1 || p.x() == run.x() + run.width()))
            return true;
        return run.width() == 1 && p.x() == run.x() && (p.y() == run.y() - 1 || p.y() == run.y() + run.height());
    };
    for (size_t i = 0; i < pixels.size(); ++i) {
        int state = 1;
        if (period > 0) {
            int at = static_cast<int>(pixels[i].place % period);
            for (int k = 0; k < dashes.size(); ++k) {
                const int len = static_cast<int>(dashes[k]);
                if (at < len) {
                    state = k % 2 == 0 ? 1 : 0;
                    break;
                }
                at -= len;
            }
        }
        const QPoint p = pixels[i].point;
        if (state == runState && extends(p)) {
            run = run.united(QRect(p, QSize(1, 1)));
        } else {
            if (runState >= 0)
                flush();
            run = QRect(p, QSize(1, 1));
            runState = state;
        }
    }
    if (runState >= 0)
        flush();
}

// ---- lines -------------------------------------------------------------------

QPoint CDC::MoveTo(int x, int y) { return std::exchange(m_state.position, QPoint(x, y)); }

bool CDC::LineTo(int x, int y)
{
    const QPoint from = LPtoDP(m_state.position);
    const QPoint to = LPtoDP(QPoint(x, y));
    m_state.position = QPoint(x, y);
    StrokePath(QPolygon({from, to}), false);
    return true;
}

QPolygon CDC::DevicePolygon(const std::vector<QPoint>& points) const
{
    QPolygon poly;
    poly.reserve(static_cast<int>(points.size()));
    for (const QPoint& p : points)
        poly.append(LPtoDP(p));
    return poly;
}

bool CDC::Polyline(const std::vector<QPoint>& points)
{
    if (points.size() < 2)
        return false;
    const QPolygon poly = DevicePolygon(points);
    StrokePath(poly, false);
    return true;
}

// ---- filled shapes -------------------------------------------------------------

namespace {
enum { kRectangle, kEllipse, kRoundRect };
}

void CDC::DrawOutlined(int left, int top, int right, int bottom, int kind, int cornerW, int cornerH)
{
    const QRect d = DeviceRect(left, top, right, bottom);
    if (d.width() < 1 || d.height() < 1 || !m_painter)
        return;
    const CPen& pen = m_state.pen;
    // The shape's outline runs over its first and last pixel rows and columns.
    QRect outline(d.x(), d.y(), d.width() - 1, d.height() - 1);
    const int penWidth = pen.IsNull() ? 0 : DevicePenWidth();
    if (pen.Style() == PS_INSIDEFRAME && penWidth > 1) {
        const int in = penWidth / 2;
        outline.adjust(in, in, -in, -in);
    }
    const bool simpleFrame = kind == kRectangle && penWidth == 1 && DashPattern(pen.Style()).isEmpty();

    if (kind == kRectangle) {
        // Fill first, inside the frame only, so that mix modes touch every
        // pixel once; without a pen the fill stops one pixel short of the
        // right and bottom edges.
        QRect inside = outline;
        if (penWidth > 0) {
            const int in = (penWidth + 1) / 2;
            inside = GdiRect::FromEdges(outline.x() + in, outline.y() + in, GdiRect::Right(outline) - in + 1,
                                        GdiRect::Bottom(outline) - in + 1);
        }
        if (inside.width() > 0 && inside.height() > 0) {
            if (m_state.brush.Style() == BS_HATCHED && m_state.bkMode == OPAQUE && PrepareFill(CBrush(m_state.bkColor)))
                m_painter->drawRect(inside);
            if (PrepareFill(m_state.brush))
                m_painter->drawRect(inside);
        }
        if (simpleFrame && PrepareFill(CBrush(pen.Color()))) {
            // Exact one-pixel frame, every pixel once.
            m_painter->drawRect(QRect(d.x(), d.y(), d.width(), 1));
            if (d.height() > 1)
                m_painter->drawRect(QRect(d.x(), d.y() + d.height() - 1, d.width(), 1));
            if (d.height() > 2) {
                m_painter->drawRect(QRect(d.x(), d.y() + 1, 1, d.height() - 2));
                if (d.width() > 1)
                    m_painter->drawRect(QRect(d.x() + d.width() - 1, d.y() + 1, 1, d.height() - 2));
            }
        } else if (penWidth > 0) {
            const int r = GdiRect::Right(outline), b = GdiRect::Bottom(outline);
            StrokePath(QPolygon({outline.topLeft(), QPoint(r, outline.y()), QPoint(r, b), QPoint(outline.x(), b)}),
                       true);
        }
        return;
    }

    // Ellipses and rounded rectangles: the brush inside, then the outline.
    if (PrepareFill(m_state.brush)) {
        if (kind == kEllipse)
            m_painter->drawEllipse(outline);
        else
            m_painter->drawRoundedRect(outline, cornerW / 2.0, cornerH / 2.0);
    }
    if (penWidth > 0) {
        for (bool background : {true, false}) {
            if (background && m_state.bkMode != OPAQUE)
                continue;
            if (!PreparePen(background))
                continue;
            if (kind == kEllipse)
                m_painter->drawEllipse(outline);
            else
                m_painter->drawRoundedRect(outline, cornerW / 2.0, cornerH / 2.0);
        }
    }
}

bool CDC::Rectangle(int left, int top, int right, int bottom)
{
    DrawOutlined(left, top, right, bottom, kRectangle, 0, 0);
    return true;
}

bool CDC::Ellipse(int left, int top, int right, int bottom)
{
    DrawOutlined(left, top, right, bottom, kEllipse, 0, 0);
    return true;
}

bool CDC::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    DrawOutlined(left, top, right, bottom, kRoundRect, std::abs(LengthToDeviceX(cornerWidth)),
                 std::abs(LengthToDeviceY(cornerHeight)));
    return true;
}

bool CDC::Polygon(const std::vector<QPoint>& points)
{
    if (points.size() < 2)
        return false;
    const QPolygon poly = DevicePolygon(points);
    const Qt::FillRule rule = m_state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    if (PrepareFill(m_state.brush))
        m_painter->drawPolygon(poly, rule);
    StrokePath(poly, true);
    return true;
}

namespace {

// The angle in degrees that QPainterPath::arcTo takes for the point where the
// ray from the ellipse's centre through p meets the ellipse.
double EllipseAngle(double cx, double cy, double rx, double ry, QPoint p)
{
    const double dx = p.x() - cx, dy = cy - p.y();
    if (rx <= 0 || ry <= 0)
        return std::atan2(dy, dx) * 180.0 / M_PI;
    return std::atan2(dy / ry, dx / rx) * 180.0 / M_PI;
}

} // namespace

void CDC::DrawArc(int left, int top, int right, int bottom, QPoint start, QPoint end, bool pie)
{
    if (!m_painter)
        return;
    const QRect d = DeviceRect(left, top, right, bottom);
    if (d.width() < 1 || d.height() < 1)
        return;
    const QRectF outline(d.x(), d.y(), d.width() - 1, d.height() - 1);
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    const double rx = std::abs(right - left) / 2.0, ry = std::abs(bottom - top) / 2.0;
    const double from = EllipseAngle(cx, cy, rx, ry, start);
    double sweep = std::fmod(from - EllipseAngle(cx, cy, rx, ry, end) + 720.0, 360.0);
    if (sweep <= 1e-9)
        sweep = 360.0;
    QPainterPath path;
    if (pie) {
        path.moveTo(outline.center());
        path.arcTo(outline, from, -sweep);
        path.closeSubpath();
        if (PrepareFill(m_state.brush))
            m_painter->drawPath(path);
    } else {
        path.arcMoveTo(outline, from);
        path.arcTo(outline, from, -sweep);
    }
    if (!m_state.pen.IsNull() && PreparePen(false))
        m_painter->drawPath(path);
}

bool CDC::Arc(int left, int top, int right, int bottom, int sx, int sy, int ex, int ey)
{
    DrawArc(left, top, right, bottom, QPoint(sx, sy), QPoint(ex, ey), false);
    return true;
}

bool CDC::Pie(int left, int top, int right, int bottom, int sx, int sy, int ex, int ey)
{
    DrawArc(left, top, right, bottom, QPoint(sx, sy), QPoint(ex, ey), true);
    return true;
}

// FillRect, FillSolidRect and FrameRect are not affected by the mix mode.
void CDC::FillRect(const QRect& r, const CBrush& brush)
{
    if (!m_painter || brush.IsNull())
        return;
    const QRect d = DeviceRect(r.x(), r.y(), GdiRect::Right(r), GdiRect::Bottom(r));
    if (GdiRect::IsEmpty(d))
        return;
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    if (brush.Style() == BS_HATCHED) {
        if (m_state.bkMode == OPAQUE)
            m_painter->fillRect(d, ToQColor(m_state.bkColor));
        m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_painter->fillRect(d, QBrush(ToQColor(brush.Color()), HatchStyle(brush.Hatch())));
    } else {
        m_painter->fillRect(d, ToQColor(brush.Color()));
    }
}

void CDC::FillSolidRect(const QRect& r, COLORREF color) { FillRect(r, CBrush(color)); }

void CDC::FrameRect(const QRect& r, const CBrush& brush)
{
    const QRect n = GdiRect::Normalized(r);
    if (GdiRect::IsEmpty(n))
        return;
    const int right = GdiRect::Right(n), bottom = GdiRect::Bottom(n);
    FillRect(GdiRect::FromEdges(n.x(), n.y(), right, n.y() + 1), brush);
    FillRect(GdiRect::FromEdges(n.x(), bottom - 1, right, bottom), brush);
    FillRect(GdiRect::FromEdges(n.x(), n.y() + 1, n.x() + 1, bottom - 1), brush);
    FillRect(GdiRect::FromEdges(right - 1, n.y() + 1, right, bottom - 1), brush);
}

void CDC::InvertRect(const QRect& r) { PatBlt(r.x(), r.y(), r.width(), r.height(), DSTINVERT); }

// ---- pixels ----------------------------------------------------------------------

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    if (!m_painter)
        return 0xFFFFFFFF;
    const QPoint d = LPtoDP(QPoint(x, y));
    // A pixel off the device draws nothing (and a rectangle at the edge of
    // the int range could not be formed).
    const QPaintDevice* device = m_painter->device();
    if (!device || d.x() < 0 || d.y() < 0 || d.x() >= device->width() || d.y() >= device->height())
        return color & 0xFFFFFF;
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    m_painter->fillRect(QRect(d.x(), d.y(), 1, 1), ToQColor(color));
    return color & 0xFFFFFF;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    if (!m_image)
        return 0xFFFFFFFF;
    const QPoint d = LPtoDP(QPoint(x, y));
    if (!m_image->rect().contains(d))
        return 0xFFFFFFFF;
    const QRgb c = m_image->pixel(d);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}
