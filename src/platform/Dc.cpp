/*
 * Maps logical coordinates to device pixels and turns GDI-style pens, brushes, mix modes and block
 * transfers into QPainter calls. The setters only change m_state; the painter is set up from it
 * when something is drawn, by PreparePen, PrepareFill or the transfer itself. That is why SaveDC
 * and RestoreDC can copy m_state alone and leave the painter untouched. Points pass through
 * LPtoDP, and DeviceRect builds on it for areas. Without a painter the mapping still works, while
 * the set-up and transfer methods return false.
 */
#include "platform/Dc.h"

#include "platform/DcConvert.h"
#include "platform/GdiRect.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

// The device context: its mapping, its objects and modes, the painter's set-up for them, and
// block transfers. Lines and shapes are in DcShapes.cpp, texts in DcText.cpp.

namespace dcconvert {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Half away from zero, as the mapping rounds.
int RoundAway(double v)
{
    // NaN and infinities become 0, and the clamp keeps the cast to int in range. Halves leave zero
    // on both sides: 2.5 gives 3 and -2.5 gives -3.
    if (!std::isfinite(v))
        return 0;
    v = std::clamp(v, -2147483648.0, 2147483647.0);
    return static_cast<int>(std::lround(v));
}

// A mapped coordinate moved to its origin; saturates where the int would
// overflow (the distance to the origin is taken in double for the same reason).
int ToOrigin(int scaled, int origin)
{
    // The sum is made in 64 bits before it is clamped, so 2147483647 moved by 10 stays 2147483647
    // instead of overflowing.
    return int(std::clamp<int64_t>(int64_t(scaled) + origin, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()));
}

// Dash lengths of the one-pixel styled pens, in pixels.
QList<qreal> DashPattern(int style)
{
    // QPen counts dash lengths in pen widths, so these are pixels only for a pen one pixel wide;
    // PreparePen uses them for no other width. An empty list means a solid line.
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

QColor MixColor(int rop2, COLORREF c)
{
    // Black and white ignore the pen or brush colour. PrepareMix pairs both with
    // CompositionMode_Source, so the forced colour simply replaces what is underneath.
    if (rop2 == R2_BLACK)
        return Qt::black;
    if (rop2 == R2_WHITE)
        return Qt::white;
    return ToQColor(c);
}

} // namespace dcconvert

using namespace dcconvert;

CDC::CDC() = default;

CDC::CDC(QImage* image) : m_image(image)
{
    // A null pointer or a null image leaves m_painter unset, and the context then only maps
    // coordinates.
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
    // Only a painter made here is ended; one passed in stays active for whoever began it.
    if (m_ownPainter)
        m_ownPainter->end();
}

// ---- mapping ---------------------------------------------------------------

double CDC::ScaleX() const
{
    // The divisor cannot become 0, since SetWindowExt refuses zero extents and MM_TEXT resets them
    // to 1. A viewport extent of 200 over a window extent of 100 gives 2; extents of opposite sign
    // give a negative scale, which mirrors the axis.
    return static_cast<double>(m_state.viewportExt.width()) / m_state.windowExt.width();
}

double CDC::ScaleY() const
{
    return static_cast<double>(m_state.viewportExt.height()) / m_state.windowExt.height();
}

QTransform CDC::DeviceTransform() const
{
    const double sx = ScaleX(), sy = ScaleY();
    // The same mapping as LPtoDP but without rounding. With window origin 10, scale 2 and viewport
    // origin 5 the offset is 5 - 20 = -15, so x = 12 lands on 24 - 15 = 9.
    return QTransform(sx, 0, 0, sy, m_state.viewportOrg.x() - m_state.windowOrg.x() * sx,
                      m_state.viewportOrg.y() - m_state.windowOrg.y() * sy);
}

int CDC::SetMapMode(int mode)
{
    const int old = m_state.mapMode;
    if (mode != MM_TEXT && mode != MM_ANISOTROPIC)
        return old;
    m_state.mapMode = mode;
    // MM_TEXT puts the scale back to one to one but keeps both origins. Extents set before
    // switching to MM_ANISOTROPIC are ignored, so the mode has to be set first.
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
    // A zero is refused here as well, because DPtoLP divides by the scale made from this extent.
    if (m_state.mapMode == MM_ANISOTROPIC && cx != 0 && cy != 0)
        m_state.viewportExt = QSize(cx, cy);
    return old;
}

QSize CDC::GetViewportExt() const { return m_state.viewportExt; }

QPoint CDC::LPtoDP(QPoint p) const
{
    // The distance from the window origin is rounded, not the final sum, so rounding is symmetric
    // about the origin. With window origin 10, scale 1.5 and viewport origin 4, x = 11 gives 2 + 4
    // = 6 and x = 9 gives -2 + 4 = 2.
    return QPoint(ToOrigin(RoundAway((double(p.x()) - m_state.windowOrg.x()) * ScaleX()), m_state.viewportOrg.x()),
                  ToOrigin(RoundAway((double(p.y()) - m_state.windowOrg.y()) * ScaleY()), m_state.viewportOrg.y()));
}

QRect CDC::LPtoDP(const QRect& r) const
{
    // The corners are mapped separately and are not put back in order, so a negative scale can
    // give a rectangle with its edges swapped. DeviceRect normalises for drawing.
    const QPoint a = LPtoDP(r.topLeft());
    const QPoint b = LPtoDP(QPoint(GdiRect::Right(r), GdiRect::Bottom(r)));
    return GdiRect::FromEdges(a.x(), a.y(), b.x(), b.y());
}

QPoint CDC::DPtoLP(QPoint p) const
{
    // Does not always undo LPtoDP, since both round: at scale 0.5 with origins at 0, logical 3
    // goes to device 2 and comes back as 4.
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
    // Edges are mapped rather than sizes, so neighbours keep sharing an edge: at scale 1.5 the
    // spans 0 to 1 and 1 to 2 become 0 to 2 and 2 to 3, with neither gap nor overlap.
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
    // An unknown mode is ignored, which keeps rop2 a valid place in PrepareMix's table.
    if (mode >= R2_BLACK && mode <= R2_WHITE)
        m_state.rop2 = mode;
    return old;
}

// The mask drops the top byte of the COLORREF, so only the three colour channels are stored and
// later returned.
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
    // Negative numbers count back from the newest state, positive ones are the values SaveDC
    // returned. With three saved, -1 picks index 2 and 2 picks index 1; 0 gives index -1 and is
    // refused.
    const int index = saved < 0 ? count + saved : saved - 1;
    if (index < 0 || index >= count)
        return false;
    m_state = m_saved[index];
    // Drops the restored state and those saved after it, so it has to follow the copy. Restoring 2
    // of 3 leaves one saved state.
    m_saved.resize(index);
    return true;
}

// ---- painter set-up ------------------------------------------------------------

int CDC::DevicePenWidth() const
{
    const int width = m_state.pen.Width();
    // The result is at least 1, so a wide pen does not vanish when zoomed out: width 3 at scale
    // 0.1 rounds to 0 and is drawn as 1. The absolute value keeps a mirrored axis from giving a
    // negative width.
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
    // The table follows the R2 values, which start at 1, hence the - 1: R2_COPYPEN is 13 and takes
    // entry 12.
    m_painter->setCompositionMode(modes[std::clamp(rop2, R2_BLACK, R2_WHITE) - 1]);
    return true;
}

bool CDC::PreparePen(bool background) const
{
    const CPen& pen = m_state.pen;
    if (pen.IsNull() || !PrepareMix(m_state.rop2))
        return false;
    const int width = DevicePenWidth();
    // Dashes depend on the width in device pixels, so a styled pen of width 2 is dashed at scale
    // 0.25 and solid at scale 1. The background pass asks for a solid line in the background
    // colour to show through the gaps; a pen without dashes has none, so that pass returns false.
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
    // No outline is drawn with the fill; PreparePen clears the brush in turn, so outline and fill
    // are separate passes.
    m_painter->setPen(Qt::NoPen);
    return true;
}

// ---- block transfers ------------------------------------------------------------------

bool CDC::BitBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, uint32_t rop)
{
    // The sizes are equal in logical units only. Each context applies its own mapping, so the
    // pixels are still scaled when the two mappings differ.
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
        // Operations that need no source leave before the source is checked, so source may be null
        // for them.
        return PatBlt(x, y, width, height, rop);
    }
    if (!source || !source->m_image || source->m_image->isNull())
        return false;
    const QRect target = DeviceRect(x, y, x + width, y + height);
    // The source area goes through the source's own mapping, not this context's.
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
        // A null brush paints nothing, and that counts as success, for PATINVERT too.
        if (m_state.brush.IsNull())
            return true;
        color = ToQColor(m_state.brush.Color());
        break;
    case PATINVERT:
        if (m_state.brush.IsNull())
            return true;
        color = ToQColor(m_state.brush.Color());
        // XOR with the same brush twice gives the old pixels back: 0x0F with 0xFF becomes 0xF0,
        // then 0x0F again.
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
    // Tested after the switch, so an unsupported operation returns false even for an empty area.
    if (GdiRect::IsEmpty(d))
        return true;
    m_painter->setCompositionMode(mode);
    m_painter->fillRect(d, color);
    return true;
}
