#include "platform/Dc.h"

#include "platform/CodePage.h"
#include "platform/GdiRect.h"
#include "platform/KeptPicture.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Half away from zero, as the mapping rounds.
int RoundAway(double v)
{
    if (!std::isfinite(v))
        return 0;
    v = std::clamp(v, -2147483648.0, 2147483647.0);
    return static_cast<int>(std::lround(v));
}

// A mapped coordinate moved to its origin; saturates where the int would
// overflow (the distance to the origin is taken in double for the same reason).
int ToOrigin(int scaled, int origin)
{
    return int(std::clamp<int64_t>(int64_t(scaled) + origin, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()));
}

// Dash lengths of the one-pixel styled pens, in pixels.
QList<qreal> DashPattern(int style)
{
    switch (style) {
    case PS_DASH:
        return {18, 6};
    case PS_DOT:
        return {3, 3};
    case PS_DASHDOT:
        return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

Qt::BrushStyle HatchStyle(int hatch)
{
    switch (hatch) {
    case HS_HORIZONTAL:
        return Qt::HorPattern;
    case HS_VERTICAL:
        return Qt::VerPattern;
    case HS_FDIAGONAL:
        return Qt::FDiagPattern;
    case HS_BDIAGONAL:
        return Qt::BDiagPattern;
    case HS_CROSS:
        return Qt::CrossPattern;
    case HS_DIAGCROSS:
        return Qt::DiagCrossPattern;
    default:
        return Qt::SolidPattern;
    }
}

// The default size of a font selected without a height.
constexpr int kDefaultFontPixels = 12;

QFont ToQFont(const CFont& f, double scale)
{
    QFont font;
    if (!f.Face().isEmpty())
        font.setFamily(f.Face());
    const int logical = f.Height() == 0 ? kDefaultFontPixels : std::abs(f.Height());
    font.setPixelSize(std::max(1, RoundAway(logical * std::abs(scale))));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(f.Weight() == 0 ? FW_NORMAL : f.Weight(), 1, 1000)));
    font.setItalic(f.Italic());
    font.setUnderline(f.Underline());
    font.setStrikeOut(f.StrikeOut());
    // Panel fonts are bitmaps: no smoothed edges, so colours stay exact.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

CDC::CDC() = default;

CDC::CDC(QImage* image) : m_image(image)
{
    if (image && !image->isNull()) {
        m_ownPainter = std::make_unique<QPainter>(image);
        m_painter = m_ownPainter.get();
        m_painter->setRenderHint(QPainter::Antialiasing, false);
    }
}

CDC::CDC(QPainter* painter) : m_painter(painter && painter->isActive() ? painter : nullptr)
{
    if (m_painter)
        m_painter->setRenderHint(QPainter::Antialiasing, false);
}

CDC::~CDC()
{
    if (m_ownPainter)
        m_ownPainter->end();
}

// ---- mapping ---------------------------------------------------------------

double CDC::ScaleX() const
{
    return static_cast<double>(m_state.viewportExt.width()) / m_state.windowExt.width();
}

double CDC::ScaleY() const
{
    return static_cast<double>(m_state.viewportExt.height()) / m_state.windowExt.height();
}

QTransform CDC::DeviceTransform() const
{
    const double sx = ScaleX(), sy = ScaleY();
    return QTransform(sx, 0, 0, sy, m_state.viewportOrg.x() - m_state.windowOrg.x() * sx,
                      m_state.viewportOrg.y() - m_state.windowOrg.y() * sy);
}

int CDC::SetMapMode(int mode)
{
    const int old = m_state.mapMode;
    if (mode != MM_TEXT && mode != MM_ANISOTROPIC)
        return old;
    m_state.mapMode = mode;
    if (mode == MM_TEXT) {
        m_state.windowExt = QSize(1, 1);
        m_state.viewportExt = QSize(1, 1);
    }
    return old;
}

QPoint CDC::SetWindowOrg(int x, int y)
{
    const QPoint old = m_state.windowOrg;
    m_state.windowOrg = QPoint(x, y);
    return old;
}

// Extents only count in MM_ANISOTROPIC; a zero extent is refused (it would
// divide by zero) and the previous one stays.
QSize CDC::SetWindowExt(int cx, int cy)
{
    const QSize old = m_state.windowExt;
    if (m_state.mapMode == MM_ANISOTROPIC && cx != 0 && cy != 0)
        m_state.windowExt = QSize(cx, cy);
    return old;
}

QSize CDC::GetWindowExt() const { return m_state.windowExt; }

QPoint CDC::SetViewportOrg(int x, int y)
{
    const QPoint old = m_state.viewportOrg;
    m_state.viewportOrg = QPoint(x, y);
    return old;
}

QPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    const QPoint old = m_state.viewportOrg;
    m_state.viewportOrg += QPoint(dx, dy);
    return old;
}

QSize CDC::SetViewportExt(int cx, int cy)
{
    const QSize old = m_state.viewportExt;
    if (m_state.mapMode == MM_ANISOTROPIC && cx != 0 && cy != 0)
        m_state.viewportExt = QSize(cx, cy);
    return old;
}

QSize CDC::GetViewportExt() const { return m_state.viewportExt; }

QPoint CDC::LPtoDP(QPoint p) const
{
    return QPoint(ToOrigin(RoundAway((double(p.x()) - m_state.windowOrg.x()) * ScaleX()), m_state.viewportOrg.x()),
                  ToOrigin(RoundAway((double(p.y()) - m_state.windowOrg.y()) * ScaleY()), m_state.viewportOrg.y()));
}

QRect CDC::LPtoDP(const QRect& r) const
{
    const QPoint a = LPtoDP(r.topLeft());
    const QPoint b = LPtoDP(QPoint(GdiRect::Right(r), GdiRect::Bottom(r)));
    return GdiRect::FromEdges(a.x(), a.y(), b.x(), b.y());
}

QPoint CDC::DPtoLP(QPoint p) const
{
    return QPoint(ToOrigin(RoundAway((double(p.x()) - m_state.viewportOrg.x()) / ScaleX()), m_state.windowOrg.x()),
                  ToOrigin(RoundAway((double(p.y()) - m_state.viewportOrg.y()) / ScaleY()), m_state.windowOrg.y()));
}

QRect CDC::DPtoLP(const QRect& r) const
{
    const QPoint a = DPtoLP(r.topLeft());
    const QPoint b = DPtoLP(QPoint(GdiRect::Right(r), GdiRect::Bottom(r)));
    return GdiRect::FromEdges(a.x(), a.y(), b.x(), b.y());
}

int CDC::LengthToDeviceX(int length) const { return RoundAway(length * ScaleX()); }
int CDC::LengthToDeviceY(int length) const { return RoundAway(length * ScaleY()); }

QRect CDC::DeviceRect(int left, int top, int right, int bottom) const
{
    const QPoint a = LPtoDP(QPoint(left, top));
    const QPoint b = LPtoDP(QPoint(right, bottom));
    return GdiRect::Normalized(GdiRect::FromEdges(a.x(), a.y(), b.x(), b.y()));
}

// ---- objects and modes -------------------------------------------------------

CPen CDC::SelectObject(const CPen& pen) { return std::exchange(m_state.pen, pen); }
CBrush CDC::SelectObject(const CBrush& brush) { return std::exchange(m_state.brush, brush); }
CFont CDC::SelectObject(const CFont& font) { return std::exchange(m_state.font, font); }

int CDC::SetROP2(int mode)
{
    const int old = m_state.rop2;
    if (mode >= R2_BLACK && mode <= R2_WHITE)
        m_state.rop2 = mode;
    return old;
}

COLORREF CDC::SetTextColor(COLORREF color) { return std::exchange(m_state.textColor, color & 0xFFFFFF); }
COLORREF CDC::SetBkColor(COLORREF color) { return std::exchange(m_state.bkColor, color & 0xFFFFFF); }

int CDC::SetBkMode(int mode)
{
    const int old = m_state.bkMode;
    if (mode == TRANSPARENT || mode == OPAQUE)
        m_state.bkMode = mode;
    return old;
}

int CDC::SetPolyFillMode(int mode)
{
    const int old = m_state.polyFillMode;
    if (mode == ALTERNATE || mode == WINDING)
        m_state.polyFillMode = mode;
    return old;
}

int CDC::SaveDC()
{
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

bool CDC::RestoreDC(int saved)
{
    const int count = static_cast<int>(m_saved.size());
    const int index = saved < 0 ? count + saved : saved - 1;
    if (index < 0 || index >= count)
        return false;
    m_state = m_saved[index];
    m_saved.resize(index);
    return true;
}

// ---- painter set-up ------------------------------------------------------------

int CDC::DevicePenWidth() const
{
    const int width = m_state.pen.Width();
    return width <= 1 ? 1 : std::max(1, RoundAway(width * std::abs(ScaleX())));
}

bool CDC::PrepareMix(int rop2) const
{
    static const QPainter::CompositionMode modes[] = {
        QPainter::CompositionMode_Source,                 // R2_BLACK (colour forced)
        QPainter::RasterOp_NotSourceAndNotDestination,   // R2_NOTMERGEPEN
        QPainter::RasterOp_NotSourceAndDestination,      // R2_MASKNOTPEN
        QPainter::RasterOp_NotSource,                    // R2_NOTCOPYPEN
        QPainter::RasterOp_SourceAndNotDestination,      // R2_MASKPENNOT
        QPainter::RasterOp_NotDestination,               // R2_NOT
        QPainter::RasterOp_SourceXorDestination,         // R2_XORPEN
        QPainter::RasterOp_NotSourceOrNotDestination,    // R2_NOTMASKPEN
        QPainter::RasterOp_SourceAndDestination,         // R2_MASKPEN
        QPainter::RasterOp_NotSourceXorDestination,      // R2_NOTXORPEN
        QPainter::CompositionMode_Destination,           // R2_NOP
        QPainter::RasterOp_NotSourceOrDestination,       // R2_MERGENOTPEN
        QPainter::CompositionMode_Source,                // R2_COPYPEN
        QPainter::RasterOp_SourceOrNotDestination,       // R2_MERGEPENNOT
        QPainter::RasterOp_SourceOrDestination,          // R2_MERGEPEN
        QPainter::CompositionMode_Source,                // R2_WHITE (colour forced)
    };
    if (!m_painter || rop2 == R2_NOP)
        return false;
    m_painter->setCompositionMode(modes[std::clamp(rop2, R2_BLACK, R2_WHITE) - 1]);
    return true;
}

namespace {
QColor MixColor(int rop2, COLORREF c)
{
    if (rop2 == R2_BLACK)
        return Qt::black;
    if (rop2 == R2_WHITE)
        return Qt::white;
    return ToQColor(c);
}
} // namespace

bool CDC::PreparePen(bool background) const
{
    const CPen& pen = m_state.pen;
    if (pen.IsNull() || !PrepareMix(m_state.rop2))
        return false;
    const int width = DevicePenWidth();
    const QList<qreal> dashes = width == 1 ? DashPattern(pen.Style() & PS_STYLE_MASK) : QList<qreal>();
    if (background && dashes.isEmpty())
        return false;
    QPen qpen(MixColor(m_state.rop2, background ? m_state.bkColor : pen.Color()), width);
    if (width == 1) {
        // A one-pixel line leaves out its last pixel.
        qpen.setCapStyle(Qt::FlatCap);
        qpen.setJoinStyle(Qt::MiterJoin);
    } else if (pen.Style() & PS_ENDCAP_FLAT) {
        qpen.setCapStyle(Qt::FlatCap);
        qpen.setJoinStyle(Qt::MiterJoin);
    } else {
        qpen.setCapStyle(Qt::RoundCap);
        qpen.setJoinStyle(Qt::RoundJoin);
    }
    if (!background && !dashes.isEmpty())
        qpen.setDashPattern(dashes);
    m_painter->setPen(qpen);
    m_painter->setBrush(Qt::NoBrush);
    return true;
}

bool CDC::PrepareFill(const CBrush& brush) const
{
    if (brush.IsNull() || !PrepareMix(m_state.rop2))
        return false;
    const QColor color = MixColor(m_state.rop2, brush.Color());
    if (brush.Style() == BS_HATCHED)
        m_painter->setBrush(QBrush(color, HatchStyle(brush.Hatch())));
    else
        m_painter->setBrush(QBrush(color));
    m_painter->setPen(Qt::NoPen);
    return true;
}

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

bool CDC::Polyline(const std::vector<QPoint>& points)
{
    if (points.size() < 2)
        return false;
    QPolygon poly;
    poly.reserve(static_cast<int>(points.size()));
    for (const QPoint& p : points)
        poly.append(LPtoDP(p));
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
    QPolygon poly;
    poly.reserve(static_cast<int>(points.size()));
    for (const QPoint& p : points)
        poly.append(LPtoDP(p));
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

// ---- text ------------------------------------------------------------------------

struct CDC::TextFont
{
    CFont font;
    double scale = 0;
    QFont qfont;
    QFontMetrics metrics;
};

const CDC::TextFont& CDC::TextFontAt(double scale) const
{
    if (!m_textFont || !(m_textFont->font == m_state.font) || m_textFont->scale != scale) {
        const QFont font = ToQFont(m_state.font, scale);
        m_textFont = std::make_unique<TextFont>(TextFont{m_state.font, scale, font, QFontMetrics(font)});
    }
    return *m_textFont;
}

namespace {

// One line of text with its top left at `at` (device pixels), in the
// background colour first when `opaque`.
void DrawTextLine(QPainter& painter, QPoint at, const QString& text, const QFont& font, const QFontMetrics& metrics,
                  bool opaque, const QColor& back, const QColor& fore)
{
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (opaque)
        painter.fillRect(QRect(at.x(), at.y(), metrics.horizontalAdvance(text), metrics.height()), back);
    painter.setFont(font);
    painter.setPen(fore);
    painter.drawText(QPoint(at.x(), at.y() + metrics.ascent()), text);
}

// Lines of text drawn once into pictures and drawn again from them. Panel
// fonts have no smoothed edges, so a line's pixels are either the text (or
// background) colour or untouched: the picture, every pixel opaque or clear,
// drawn over a target gives the pixels that drawing the text onto it gives,
// wherever the line's top left falls on whole device pixels. A picture that
// is not like that (a face drawn with smoothed edges anyway) is not used.
// One store per thread; it is emptied when it grows too large.
struct STextPictureKey
{
    CFont font;
    double scale = 0;
    QString text;
    QRgb fore = 0;
    QRgb back = 0;
    bool opaque = false;
    int hints = 0;
    int direction = 0;
    bool operator==(const STextPictureKey&) const = default;
};

struct STextPictureKeyHash
{
    size_t operator()(const STextPictureKey& k) const noexcept
    {
        return qHashMulti(0, k.text, k.font.Face(), k.font.Height(), k.font.Weight(), k.scale, k.fore, k.back,
                          k.opaque);
    }
};

struct STextPicture
{
    QPoint offset; // of the picture's top left from the line's
    QImage picture;
    bool made = false;
    bool usable = false;
};

// Whether the outermost rows and columns of a picture are clear.
bool EdgesClear(const QImage& picture)
{
    const int w = picture.width(), h = picture.height();
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        if (y == 0 || y == h - 1) {
            for (int x = 0; x < w; ++x)
                if (qAlpha(line[x]) != 0)
                    return false;
        } else if (qAlpha(line[0]) != 0 || qAlpha(line[w - 1]) != 0) {
            return false;
        }
    }
    return true;
}

class CTextPictures
{
public:
    // The picture of a line, made the second time the line is drawn (a
    // line drawn once, as a compile draws most, is not worth a picture);
    // null: draw the line straight.
    const STextPicture* Find(const STextPictureKey& key, const QFont& font, const QFontMetrics& metrics)
    {
        const auto found = m_pictures.find(key);
        if (found == m_pictures.end()) {
            if (m_pictures.size() >= kMaxPictures || m_bytes > kMaxBytes) {
                m_pictures.clear();
                m_bytes = 0;
            }
            m_pictures.emplace(key, STextPicture());
            return nullptr;
        }
        STextPicture& entry = found->second;
        if (!entry.made) {
            entry = Make(key, font, metrics);
            m_bytes += entry.picture.sizeInBytes();
        }
        return entry.usable ? &entry : nullptr;
    }

private:
    static constexpr size_t kMaxPictures = 8192;
    static constexpr qsizetype kMaxBytes = 32 << 20;

    static STextPicture Make(const STextPictureKey& key, const QFont& font, const QFontMetrics& metrics)
    {
        STextPicture made;
        made.made = true;
        // The ink of the glyphs and the background, with room to spare; a
        // picture with ink on its edge took too little and is not used.
        QRect area = metrics.boundingRect(key.text).translated(0, metrics.ascent());
        if (key.opaque)
            area |= QRect(0, 0, metrics.horizontalAdvance(key.text), metrics.height());
        const int margin = 2 + metrics.height() / 4;
        area.adjust(-margin, -margin, margin, margin);
        if (area.isEmpty() || qint64(area.width()) * area.height() > 1024 * 1024)
            return made;
        QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            p.setRenderHints(QPainter::RenderHints::fromInt(~0), false);
            p.setRenderHints(QPainter::RenderHints::fromInt(key.hints));
            p.setLayoutDirection(Qt::LayoutDirection(key.direction));
            DrawTextLine(p, -area.topLeft(), key.text, font, metrics, key.opaque, QColor::fromRgb(key.back),
                         QColor::fromRgb(key.fore));
        }
        if (!OpaqueOrClear(picture) || !EdgesClear(picture))
            return made;
        made.offset = area.topLeft();
        made.picture = std::move(picture);
        made.usable = true;
        return made;
    }

    std::unordered_map<STextPictureKey, STextPicture, STextPictureKeyHash> m_pictures;
    qsizetype m_bytes = 0;
};

thread_local CTextPictures t_textPictures;
thread_local bool t_keepTextPictures = true;

} // namespace

void CDC::KeepTextPictures(bool keep) { t_keepTextPictures = keep; }

bool CDC::TextOut(int x, int y, const QString& text)
{
    if (!m_painter)
        return false;
    const TextFont& cached = TextFontAt(ScaleY());
    const QFont& font = cached.qfont;
    const QFontMetrics& metrics = cached.metrics;
    const QPoint d = LPtoDP(QPoint(x, y));
    const bool opaque = m_state.bkMode == OPAQUE;
    const QColor fore = ToQColor(m_state.textColor), back = ToQColor(m_state.bkColor);
    // The kept picture stands for the text on a raster target that maps one
    // to one, at full opacity.
    if (t_keepTextPictures && !text.isEmpty() && TakesKeptPictures(*m_painter)
        && m_painter->worldTransform().type() == QTransform::TxNone) {
        const STextPictureKey key{cached.font,
                                  cached.scale,
                                  text,
                                  fore.rgb(),
                                  back.rgb(),
                                  opaque,
                                  int(m_painter->renderHints().toInt()),
                                  int(m_painter->layoutDirection())};
        if (const STextPicture* kept = t_textPictures.Find(key, font, metrics)) {
            m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
            m_painter->drawImage(d + kept->offset, kept->picture);
            return true;
        }
    }
    DrawTextLine(*m_painter, d, text, font, metrics, opaque, back, fore);
    return true;
}

bool CDC::TextOut(int x, int y, const std::string& bytes) { return TextOut(x, y, CCodePage::ToQString(bytes)); }

namespace {

// Extents of texts in fonts, measured once per thread (shaping a text is
// what measuring costs); emptied when it grows too large.
struct STextExtentKey
{
    CFont font;
    QString text;
    bool operator==(const STextExtentKey&) const = default;
};

struct STextExtentKeyHash
{
    size_t operator()(const STextExtentKey& k) const noexcept
    {
        return qHashMulti(0, k.text, k.font.Face(), k.font.Height(), k.font.Weight());
    }
};

thread_local std::unordered_map<STextExtentKey, QSize, STextExtentKeyHash> t_textExtents;

} // namespace

QSize CDC::GetTextExtent(const QString& text) const
{
    if (!t_keepTextPictures) {
        const QFontMetrics& metrics = TextFontAt(1.0).metrics;
        return QSize(metrics.horizontalAdvance(text), metrics.height());
    }
    STextExtentKey key{m_state.font, text};
    const auto found = t_textExtents.find(key);
    if (found != t_textExtents.end())
        return found->second;
    const QFontMetrics& metrics = TextFontAt(1.0).metrics;
    const QSize extent(metrics.horizontalAdvance(text), metrics.height());
    if (t_textExtents.size() >= 16384)
        t_textExtents.clear();
    t_textExtents.emplace(std::move(key), extent);
    return extent;
}

QSize CDC::GetTextExtent(const std::string& bytes) const { return GetTextExtent(CCodePage::ToQString(bytes)); }

// ---- block transfers ------------------------------------------------------------------

bool CDC::BitBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, uint32_t rop)
{
    return StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

bool CDC::StretchBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, int sw, int sh,
                     uint32_t rop)
{
    if (!m_painter)
        return false;
    QPainter::CompositionMode mode;
    switch (rop) {
    case SRCCOPY:
        mode = QPainter::CompositionMode_Source;
        break;
    case SRCPAINT:
        mode = QPainter::RasterOp_SourceOrDestination;
        break;
    case SRCAND:
        mode = QPainter::RasterOp_SourceAndDestination;
        break;
    case SRCINVERT:
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case NOTSRCCOPY:
        mode = QPainter::RasterOp_NotSource;
        break;
    default:
        return PatBlt(x, y, width, height, rop);
    }
    if (!source || !source->m_image || source->m_image->isNull())
        return false;
    const QRect target = DeviceRect(x, y, x + width, y + height);
    const QRect from = source->DeviceRect(sx, sy, sx + sw, sy + sh);
    if (GdiRect::IsEmpty(target) || GdiRect::IsEmpty(from))
        return true;
    m_painter->setCompositionMode(mode);
    m_painter->drawImage(target, *source->m_image, from);
    return true;
}

bool CDC::PatBlt(int x, int y, int width, int height, uint32_t rop)
{
    if (!m_painter)
        return false;
    const QRect d = DeviceRect(x, y, x + width, y + height);
    QColor color;
    QPainter::CompositionMode mode = QPainter::CompositionMode_Source;
    switch (rop) {
    case PATCOPY:
        if (m_state.brush.IsNull())
            return true;
        color = ToQColor(m_state.brush.Color());
        break;
    case PATINVERT:
        if (m_state.brush.IsNull())
            return true;
        color = ToQColor(m_state.brush.Color());
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case DSTINVERT:
        color = Qt::white;
        mode = QPainter::RasterOp_NotDestination;
        break;
    case BLACKNESS:
        color = Qt::black;
        break;
    case WHITENESS:
        color = Qt::white;
        break;
    default:
        return false;
    }
    if (GdiRect::IsEmpty(d))
        return true;
    m_painter->setCompositionMode(mode);
    m_painter->fillRect(d, color);
    return true;
}
