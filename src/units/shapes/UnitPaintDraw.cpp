#include "units/shapes/UnitPaint.h"

#include "model/AppServices.h"
#include "model/PanelColorQuantizer.h"
#include "model/PanelSettings.h"
#include "platform/Dc.h"
#include "platform/GdiRect.h"
#include "units/shapes/ShadeColor.h"
#include "units/shapes/HatchPatterns.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

// The fills that the panel's own drawing cannot give (mesh, hatch and the two
// gradients) are painted straight on the context's painter, in device pixels:
// they keep their pixel pattern at every zoom, as the panel shows them.

namespace {

// The mesh cells by density 1 .. 8: the three high bits of each row, a 0 bit
// a painted dot, so that the density is the number of dots in a 3 x 3 cell.
constexpr uint8_t kMeshRows[8][3] = {
    {0x60, 0xE0, 0xE0}, {0xC0, 0x60, 0xE0}, {0xA0, 0x60, 0xC0}, {0xA0, 0x40, 0xA0},
    {0x40, 0xA0, 0x40}, {0x80, 0x20, 0x40}, {0x00, 0x20, 0x80}, {0x00, 0x40, 0x00},
};

QColor ToColor(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

bool IsDarkColor(uint32_t c)
{
    return 50 * int(c & 0xFF) + 17 * int((c >> 8) & 0xFF) + 33 * int((c >> 16) & 0xFF) < 12800;
}

// The device rectangle of a logical one: both corners mapped, right and
// bottom edges outside.
QRect DeviceRect(const CDC& dc, const QRect& logical)
{
    const QPoint a = dc.LPtoDP(logical.topLeft());
    const QPoint b = dc.LPtoDP(QPoint(logical.x() + logical.width(), logical.y() + logical.height()));
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
}

// Where a painter starts a fill without disturbing what the context set up.
class CPainterScope
{
public:
    explicit CPainterScope(QPainter* p) : m_p(p)
    {
        if (m_p) {
            m_p->save();
            m_p->resetTransform();
            m_p->setCompositionMode(QPainter::CompositionMode_SourceOver);
            m_p->setRenderHint(QPainter::Antialiasing, false);
            m_p->setPen(Qt::NoPen);
        }
    }
    ~CPainterScope()
    {
        if (m_p)
            m_p->restore();
    }
    CPainterScope(const CPainterScope&) = delete;
    CPainterScope& operator=(const CPainterScope&) = delete;

private:
    QPainter* m_p;
};

// How far p lies from the centre c towards the outline (0 at c, 1 on it),
// along the ray from c through p.
double RectGauge(double px, double py, double cx, double cy, const QRectF& r)
{
    auto axis = [](double d, double toLow, double toHigh) {
        if (d > 0)
            return toHigh > 0 ? d / toHigh : 1e9;
        if (d < 0)
            return toLow > 0 ? -d / toLow : 1e9;
        return 0.0;
    };
    return std::max(axis(px - cx, cx - r.left(), r.right() - cx), axis(py - cy, cy - r.top(), r.bottom() - cy));
}

double EllipseGauge(double px, double py, double cx, double cy, const QRectF& r)
{
    const double a = r.width() / 2, b = r.height() / 2;
    if (a <= 0 || b <= 0)
        return 1;
    const double ex = r.center().x(), ey = r.center().y();
    const double dx = (px - cx) / a, dy = (py - cy) / b;
    const double ax = (cx - ex) / a, ay = (cy - ey) / b;
    const double qa = dx * dx + dy * dy;
    if (qa == 0)
        return 0;
    const double qb = 2 * (ax * dx + ay * dy);
    const double qc = ax * ax + ay * ay - 1;
    const double disc = qb * qb - 4 * qa * qc;
    if (disc < 0)
        return 1e9;
    const double u = (-qb + std::sqrt(disc)) / (2 * qa);
    return u > 0 ? 1 / u : 1e9;
}

} // namespace

void CUnitPaint::MakeMeshPattern(int density, int left, int top, uint8_t bits[6])
{
    int d = std::clamp(density, 1, 8);
    // On a dark screen the dots are the light pixels: the density turns over.
    if (IsDarkColor(PanelSettings().g_ProjectBackground))
        d = 9 - d;
    uint8_t rows[3] = {kMeshRows[d - 1][0], kMeshRows[d - 1][1], kMeshRows[d - 1][2]};
    // A pattern repeats from the context's origin; turning it by the shape's
    // offset keeps the cell anchored at the shape's corner. Negative
    // remainders shift nothing.
    const int l = left % 3, t = top % 3;
    for (uint8_t& row : rows) {
        if (l == 1)
            row = uint8_t((row >> 1) | ((row & 0x20) << 2));
        else if (l == 2)
            row = uint8_t(uint8_t(row << 1) | ((row & 0x80) >> 2));
    }
    if (t == 1)
        std::rotate(rows, rows + 2, rows + 3);
    else if (t == 2)
        std::rotate(rows, rows + 1, rows + 3);
    bits[0] = rows[0];
    bits[1] = 0;
    bits[2] = rows[1];
    bits[3] = 0;
    bits[4] = rows[2];
    bits[5] = 0;
}

namespace {

// The outline in device pixels: the rectangle's own shapes, or the given
// logical path mapped by the context.
QPainterPath OutlinePath(const QRectF& r, int outline, QSize corner, const CDC* dc = nullptr,
                         const QPainterPath* logical = nullptr)
{
    QPainterPath path;
    if (logical && dc) {
        path = dc->DeviceTransform().map(*logical);
        path.setFillRule(Qt::OddEvenFill);
        return path;
    }
    if (outline == 1)
        path.addEllipse(r);
    else if (outline == 2)
        path.addRoundedRect(r, corner.width() / 2.0, corner.height() / 2.0);
    else
        path.addRect(r);
    return path;
}

} // namespace

void CUnitPaint::PaintMesh(CDC& dc, const QRect& rect, EOutline outline, QSize corner, const QPainterPath* path) const
{
    QPainter* p = dc.Painter();
    if (!p)
        return;
    uint8_t bits[6];
    MakeMeshPattern(int(m_crFill), rect.x(), rect.y(), bits);
    QImage cell(3, 3, QImage::Format_RGB32);
    const QColor dot = ToColor(dc.GetTextColor()), gap = ToColor(dc.GetBkColor());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            cell.setPixelColor(x, y, (bits[2 * y] & (0x80 >> x)) ? gap : dot);
    const QRect d = DeviceRect(dc, rect);
    // Without a pen the fill stops one pixel short of the right and bottom.
    const QRect inside(d.x(), d.y(), d.width() - 1, d.height() - 1);
    if (inside.width() < 1 || inside.height() < 1)
        return;
    CPainterScope scope(p);
    p->setBrushOrigin(dc.LPtoDP(QPoint(0, 0)));
    const QBrush brush(cell);
    if (outline == EOutline::Rectangle) {
        p->fillRect(inside, brush);
        return;
    }
    p->setBrush(brush);
    if (outline == EOutline::Path && path)
        p->drawPath(OutlinePath(QRectF(), 0, QSize(), &dc, path));
    else if (outline == EOutline::Ellipse)
        p->drawEllipse(inside);
    else
        p->drawRoundedRect(inside, dc.LengthToDeviceX(corner.width()) / 2.0,
                           dc.LengthToDeviceY(corner.height()) / 2.0);
}

void CUnitPaint::PaintHatch(CDC& dc, const QRect& rect, EOutline outline, QSize corner, const QPoint* origin,
                            const QPainterPath* path) const
{
    QPainter* p = dc.Painter();
    if (!p)
        return;
    const uint8_t* rows = HatchPattern(int(m_FillSlot[0]));
    const QColor fore = ToColor(CurrentColorItem(0)), back = ToColor(CurrentColorItem(1));
    QImage cell(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            cell.setPixelColor(x, y, (rows[y] & (0x80 >> x)) ? fore : back);
    const QRect d = DeviceRect(dc, rect);
    if (d.isEmpty())
        return;
    CPainterScope scope(p);
    p->setBrushOrigin(dc.LPtoDP(origin ? *origin : QPoint(0, 0)));
    p->setBrush(QBrush(cell));
    p->drawPath(OutlinePath(QRectF(d), int(outline),
                            QSize(dc.LengthToDeviceX(corner.width()), dc.LengthToDeviceY(corner.height())), &dc,
                            outline == EOutline::Path ? path : nullptr));
}

const QImage& CUnitPaint::GradientCache(const QRect& rect, EOutline outlineKind)
{
    const int w = std::max(1, rect.width()), h = std::max(1, rect.height());
    // A cache of another size (a bound width or height changed it) would be
    // drawn stretched: it is rendered again like a stale one.
    if (!m_bCacheStale && m_bmpCache.Get().width() == w && m_bmpCache.Get().height() == h)
        return m_bmpCache.Get();
    m_bCacheStale = 0;
    QImage& cache = m_bmpCache.Edit();
    cache = QImage(w, h, QImage::Format_RGB32);
    cache.fill(Qt::black);
    const double l = rect.x(), t = rect.y();

    if (m_nFillStyle == FillLinear && m_nGradientMode <= 4) {
        const int count = UsableStopCount();
        QGradientStops stops;
        for (int i = 0; i < count; ++i) {
            double at = i == 0 ? 0.0 : i == count - 1 ? 1.0 : double(m_fStopPos[size_t(i - 1)]);
            if (!std::isfinite(at))
                at = 0;
            stops.append({std::clamp(at, 0.0, 1.0), ToColor(CurrentColorItem(i))});
        }
        // The gradient spans the rectangle grown by one pixel to the top left.
        const QRectF span(l - 1, t - 1, w + 1, h + 1);
        QLinearGradient gradient;
        QTransform unitToSpan;
        unitToSpan.translate(span.x(), span.y());
        unitToSpan.scale(span.width(), span.height());
        bool scaled = true;
        switch (m_nGradientMode) {
        case 0: gradient = QLinearGradient(0, 0, 1, 0); break;
        case 1: gradient = QLinearGradient(0, 0, 0, 1); break;
        case 2: gradient = QLinearGradient(0, 0, 1, 1); break;
        case 3: gradient = QLinearGradient(1, 0, 0, 1); break;
        default: {
            // An angle without scaling: the gradient runs along the angle and
            // its first and last lines touch the span's corners.
            const double a = m_nGradientAngle * M_PI / 180.0;
            const double ux = std::cos(a), uy = std::sin(a);
            const double half = (std::abs(span.width() * ux) + std::abs(span.height() * uy)) / 2;
            const QPointF c = span.center();
            gradient = QLinearGradient(c - QPointF(ux, uy) * half, c + QPointF(ux, uy) * half);
            scaled = false;
        }
        }
        gradient.setStops(stops);
        QBrush brush(gradient);
        if (scaled)
            brush.setTransform(unitToSpan);
        QPainter p(&cache);
        p.translate(-l, -t);
        p.fillRect(QRectF(l, t, w, h), brush);
    } else if (m_nFillStyle == FillCenter) {
        const QColor centre = ToColor(CurrentColorItem(0)), surround = ToColor(CurrentColorItem(1));
        const double cx = rect.x() + int(w * SlotFloat(0)), cy = rect.y() + int(h * SlotFloat(1));
        const double fx = SlotFloat(2), fy = SlotFloat(3);
        const QRectF outline(l, t, w, h);
        const bool ellipse = outlineKind == EOutline::Ellipse;
        auto gauge = [&](double px, double py) {
            return ellipse ? EllipseGauge(px, py, cx, cy, outline) : RectGauge(px, py, cx, cy, outline);
        };
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(cache.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const double px = l + x + 0.5, py = t + y + 0.5;
                const double outer = gauge(px, py);
                // The focus scales give the area of pure centre colour: the
                // outline scaled about the centre point.
                double inner = 0;
                if (fx > 0 && fy > 0 && std::isfinite(fx) && std::isfinite(fy)) {
                    const double g = gauge(cx + (px - cx) / fx, cy + (py - cy) / fy);
                    inner = g > 0 ? outer / g : 0;
                }
                double k = inner >= 1 ? (outer >= 1 ? 1 : 0) : (outer - inner) / (1 - inner);
                if (!std::isfinite(k))
                    k = 1;
                k = std::clamp(k, 0.0, 1.0);
                line[x] = qRgb(int(centre.red() + (surround.red() - centre.red()) * k + 0.5),
                               int(centre.green() + (surround.green() - centre.green()) * k + 0.5),
                               int(centre.blue() + (surround.blue() - centre.blue()) * k + 0.5));
            }
        }
    }
    if (const CPanelColorQuantizer* quantizer = m_rarelySet.Get().renderQuantizer)
        quantizer->ConvertBitmapToPanelColors(cache);
    else
        AppServices().ConvertBitmapToPanelColors(cache);
    return cache;
}

void CUnitPaint::PaintGradient(CDC& dc, const QRect& rect, EOutline outline, QSize corner, const QPainterPath* path)
{
    const QImage& cache = GradientCache(rect, outline);
    QPainter* p = dc.Painter();
    if (!p || cache.isNull())
        return;
    const QRect d = DeviceRect(dc, rect);
    if (d.isEmpty())
        return;
    CPainterScope scope(p);
    // Inside the shape only; the target outside it stays as it was.
    if (outline != EOutline::Rectangle)
        p->setClipPath(OutlinePath(QRectF(d), int(outline),
                                   QSize(dc.LengthToDeviceX(corner.width()), dc.LengthToDeviceY(corner.height())),
                                   &dc, outline == EOutline::Path ? path : nullptr),
                       Qt::IntersectClip);
    p->drawImage(d, cache);
}

namespace {

// The outlines of the rectangle shapes; a path outline is drawn by its shape.
void DrawOutline(CDC& dc, CUnitPaint::EOutline outline, const QRect& r, QSize corner)
{
    const int left = r.x(), top = r.y(), right = left + r.width(), bottom = top + r.height();
    switch (outline) {
    case CUnitPaint::EOutline::Rectangle: dc.Rectangle(left, top, right, bottom); break;
    case CUnitPaint::EOutline::Ellipse: dc.Ellipse(left, top, right, bottom); break;
    case CUnitPaint::EOutline::RoundRect: dc.RoundRect(left, top, right, bottom, corner.width(), corner.height()); break;
    case CUnitPaint::EOutline::Path: break;
    }
}

} // namespace

void CUnitPaint::DrawFilled(CDC& dc, const SFilledDraw& how)
{
    QRect r;
    if (how.bounds)
        r = *how.bounds;
    else
        GetBoundRect(r);
    auto outline = [&] {
        if (how.outline == EOutline::Path && how.shape)
            how.shape(dc);
        else
            DrawOutline(dc, how.outline, r, how.corner);
    };
    const int saved = dc.SaveDC();
    if (!CurrentFillOn()) {
        dc.SelectObject(CBrush::Null());
        dc.SelectObject(CPen(PS_SOLID, how.plainPenWidth, CurrentLineColor()));
        outline();
    } else {
        switch (m_nFillStyle) {
        case FillSolid:
            dc.SelectObject(CBrush(CurrentColorItem(0)));
            dc.SelectObject(CPen(PS_SOLID, how.solidPenWidth, CurrentLineColor()));
            outline();
            break;
        case FillDot: PaintMesh(dc, r, how.outline, how.meshCorner, how.path); break;
        case FillMeek:
            dc.SelectObject(CBrush(ShadeColor(CurrentColorItem(0), int32_t(m_nFill2))));
            dc.SelectObject(CPen::Null());
            outline();
            break;
        case FillHatch: {
            const QPoint corner = how.hatchCorner ? *how.hatchCorner : r.topLeft();
            const QPoint origin(corner.x() + int32_t(m_FillSlot[1]), corner.y() + int32_t(m_FillSlot[2]));
            PaintHatch(dc, r, how.outline, how.corner, how.hatchAtCorner ? &origin : nullptr, how.path);
            break;
        }
        case FillLinear:
        case FillCenter: PaintGradient(dc, r, how.outline, how.corner, how.path); break;
        default: break;
        }
    }
    dc.RestoreDC(saved);
}

void CUnitPaint::TrackCreateOutline(CDC* dc, int x, int y, EOutline outline, QSize corner)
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
    DrawOutline(*dc, outline, GdiRect::Normalized(QRect(m_x, m_y, m_width, m_height)), corner);
    m_width = x - m_x;
    m_height = y - m_y;
    DrawOutline(*dc, outline, GdiRect::Normalized(QRect(m_x, m_y, m_width, m_height)), corner);
    dc->RestoreDC(saved);
}
