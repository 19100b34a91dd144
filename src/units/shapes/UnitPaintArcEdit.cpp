// The arc's interactive editing: creation by drag, moving, the handles of its
// rectangle and of its two arc points, and the proportions kept inside a group.
#include "units/shapes/UnitPaintArc.h"

#include "model/EditorSettings.h"
#include "model/UnitMath.h"
#include "model/Wnd.h"
#include "platform/Dc.h"
#include "platform/GdiRect.h"

namespace {

// o + N((v - o) * s), halves away from zero.
int ScaleCoord(int v, int o, double s) { return UnitMath::Trunc(double(o) + UnitMath::RoundAway((double(v) - o) * s)); }

} // namespace

// Returns to the geometry of the last CommitGeometry. The points and the ellipse have their own
// saved copies beside those of the base class, so a new geometry field needs a line in both
// methods.
void CUnitPaintArc::RestoreGeometry()
{
    CUnit::RestoreGeometry();
    m_ptStart = m_ptStartSaved;
    m_ptEnd = m_ptEndSaved;
    m_rcEllipse = m_rcEllipseSaved;
}

// The saved copies are the fixed base of a drag: TrackMove and TrackResize add the whole offset to
// them. A commit in the middle of a drag would count the offset so far twice.
void CUnitPaintArc::CommitGeometry()
{
    CUnit::CommitGeometry();
    m_ptStartSaved = m_ptStart;
    m_ptEndSaved = m_ptEnd;
    m_rcEllipseSaved = m_rcEllipse;
}

void CUnitPaintArc::BeginCreate(int x, int y)
{
    m_ptStart = m_ptEnd = QPoint(x, y);
    m_rcEllipse = QRect(x, y, 0, 0);
}

// The start point is the top or bottom of the ellipse and the end point its left or right side, a
// quarter turn apart. Start (100, 50) and end (140, 80) give the edges 60, 50, 140, 110, with the
// centre at (100, 80).
void CUnitPaintArc::TrackCreate(CDC* dc, int x, int y)
{
    auto ellipseOf = [this](QPoint end) {
        return GdiRect::Normalized(
            GdiRect::FromEdges(2 * m_ptStart.x() - end.x(), m_ptStart.y(), end.x(), 2 * end.y() - m_ptStart.y()));
    };
    auto draw = [&](QPoint end) {
        const QRect e = ellipseOf(end);
        dc->Arc(e.x(), e.y(), GdiRect::Right(e), GdiRect::Bottom(e), m_ptStart.x(), m_ptStart.y(), end.x(), end.y());
    };
    if (dc) {
        const int saved = dc->SaveDC();
        // R2_NOT inverts the pixels, so drawing the arc at the old m_ptEnd once more removes it.
        // m_ptEnd may therefore change only after both draws.
        dc->SetROP2(R2_NOT);
        dc->SelectObject(CPen(m_nPenStyle, m_nLineWidth, m_crLineColor));
        draw(m_ptEnd);
        draw(QPoint(x, y));
        dc->RestoreDC(saved);
    }
    m_ptEnd = QPoint(x, y);
    // The edges stay as dragged: a drag to the left gives a negative width, which EndTrack
    // normalizes.
    m_rcEllipse = GdiRect::FromEdges(2 * m_ptStart.x() - x, m_ptStart.y(), x, 2 * y - m_ptStart.y());
}

// Creation still needs the rectangle and the angles; a dragged arc point needs only the angles,
// since TrackResize has already set the rectangle. Other modes just normalize and commit, as does
// a null trackMode, which counts as idle.
void CUnitPaintArc::EndTrack(CWnd*, int, int, int* trackMode)
{
    m_rcEllipse = GdiRect::Normalized(m_rcEllipse);
    const int mode = trackMode ? *trackMode : kTrackIdle;
    if (mode == kTrackCreate) {
        SetRectFromBounds();
        UpdateAngles();
    } else if (mode == kHandleStart || mode == kHandleEnd) {
        UpdateAngles();
    }
    m_bCacheStale = 1;
    CommitGeometry();
    if (trackMode)
        *trackMode = kTrackIdle;
}

void CUnitPaintArc::TrackMove(CWnd* view, QPoint from, QPoint to)
{
    if (m_lock)
        return;
    // The base class gets no view: the cursor and the repaint come below, once the arc's own
    // points have moved too.
    CUnit::TrackMove(nullptr, from, to);
    const QPoint d = to - from;
    m_ptStart = m_ptStartSaved + d;
    m_ptEnd = m_ptEndSaved + d;
    m_rcEllipse = m_rcEllipseSaved.translated(d);
    if (view) {
        view->SetCursor(CWnd::kCursorSizeAll);
        view->Invalidate(true);
    }
}

// The order decides overlaps: an arc point lying on a grip of the rectangle wins over the grip,
// and a grip wins over the inside.
int CUnitPaintArc::HitTest(int x, int y)
{
    if (PointNearPoint(x, y, m_ptStart.x(), m_ptStart.y()))
        return kHandleStart;
    if (PointNearPoint(x, y, m_ptEnd.x(), m_ptEnd.y()))
        return kHandleEnd;
    const QRect r = FieldRect();
    // The grips use the rectangle as it stands, so with a negative width the left grip keeps its
    // meaning although it lies on the right. Only the inside test needs normalized edges.
    const int left = r.x(), top = r.y(), right = left + r.width(), bottom = top + r.height();
    const int cx = left + r.width() / 2, cy = top + r.height() / 2;
    const struct
    {
        int px, py, handle;
    } grips[] = {{left, top, kHandleTopLeft},         {cx, top, kHandleTop},       {right, top, kHandleTopRight},
                 {right, cy, kHandleRight},           {right, bottom, kHandleBottomRight},
                 {cx, bottom, kHandleBottom},         {left, bottom, kHandleBottomLeft}, {left, cy, kHandleLeft}};
    for (const auto& g : grips)
        if (PointNearPoint(x, y, g.px, g.py))
            return g.handle;
    return GdiRect::Contains(GdiRect::Normalized(r), x, y) ? kHitInside : kHitOutside;
}

int CUnitPaintArc::GetCursorAt(int x, int y)
{
    switch (HitTest(x, y)) {
    case kHandleStart:
    case kHandleEnd: return CWnd::kCursorCross;
    case kHandleTopLeft:
    case kHandleBottomRight: return CWnd::kCursorSizeNWSE;
    case kHandleTop:
    case kHandleBottom: return CWnd::kCursorSizeNS;
    case kHandleLeft:
    case kHandleRight: return CWnd::kCursorSizeWE;
    case kHandleBottomLeft:
    case kHandleTopRight: return CWnd::kCursorSizeNESW;
    case kHitInside: return CWnd::kCursorSizeAll;
    default: return CWnd::kCursorNone;
    }
}

// Scales the saved geometry about the side opposite the handle. With X 10 and W 100, pulling the
// left grip by 20 gives ox 110 and sx 0.8, so the left edge goes to 110 - 80 = 30. Pulling it by
// 120 gives sx -0.2 and mirrors the arc.
void CUnitPaintArc::TrackResize(CWnd* view, QPoint from, QPoint to, int handle)
{
    if (m_lock)
        return;
    // Read before anything changes, because the repaint must also cover the place the arc leaves.
    const QRect old = GdiRect::Normalized(FieldRect());
    const double X = m_savedX, Y = m_savedY, W = m_savedWidth, H = m_savedHeight;
    // A side of length 0 is divided by 1 instead.
    const double w1 = W != 0 ? W : 1, h1 = H != 0 ? H : 1;
    const double dx = to.x() - from.x(), dy = to.y() - from.y();
    int cursor = CWnd::kCursorNone;
    // An axis the handle does not drag keeps scale 1, and then its origin has no effect on the
    // result.
    double ox = X, oy = Y, sx = 1, sy = 1;
    switch (handle) {
    case kHandleTopLeft: ox = X + W; oy = Y + H; sx = (W - dx) / w1; sy = (H - dy) / h1; cursor = CWnd::kCursorSizeNWSE; break;
    case kHandleTop: ox = X + W; oy = Y + H; sy = (H - dy) / h1; cursor = CWnd::kCursorSizeNS; break;
    case kHandleTopRight: oy = Y + H; sx = (W + dx) / w1; sy = (H - dy) / h1; cursor = CWnd::kCursorSizeNESW; break;
    case kHandleRight: sx = (W + dx) / w1; cursor = CWnd::kCursorSizeWE; break;
    case kHandleBottomRight: sx = (W + dx) / w1; sy = (H + dy) / h1; cursor = CWnd::kCursorSizeNWSE; break;
    case kHandleBottom: sy = (H + dy) / h1; cursor = CWnd::kCursorSizeNS; break;
    case kHandleBottomLeft: ox = X + W; sx = (W - dx) / w1; sy = (H + dy) / h1; cursor = CWnd::kCursorSizeNESW; break;
    case kHandleLeft: ox = X + W; oy = Y + H; sx = (W - dx) / w1; cursor = CWnd::kCursorSizeWE; break;
    case kHandleStart:
    case kHandleEnd: cursor = CWnd::kCursorCross; break;
    default: return;
    }
    // An arc point moves alone; the ellipse and the other point stay. The angles follow in
    // EndTrack.
    if (handle == kHandleStart)
        m_ptStart = ArcPointOnEllipse(m_ptStartSaved + (to - from));
    else if (handle == kHandleEnd)
        m_ptEnd = ArcPointOnEllipse(m_ptEndSaved + (to - from));
    else
        ScaleAbout(UnitMath::Trunc(ox), UnitMath::Trunc(oy), sx, sy);
    // ScaleAbout has done this already, but the arc point branches have not.
    SetRectFromBounds();
    m_bCacheStale = 1;
    if (view) {
        view->SetCursor(cursor);
        QRect dirty = GdiRect::Bounding(old, GdiRect::Normalized(FieldRect()));
        InflateByHandle(dirty);
        view->InvalidateRect(view->LogicalRectToClient(dirty), true);
    }
}

// Edges and points go through the same rounding, so a point that lay on an edge's coordinate still
// does afterwards. Scaling width and height instead could part them by a pixel.
void CUnitPaintArc::ScaleAbout(int ox, int oy, double sx, double sy)
{
    const QRect& e = m_rcEllipseSaved;
    m_rcEllipse = GdiRect::FromEdges(ScaleCoord(e.x(), ox, sx), ScaleCoord(e.y(), oy, sy),
                                     ScaleCoord(GdiRect::Right(e), ox, sx), ScaleCoord(GdiRect::Bottom(e), oy, sy));
    m_ptStart = QPoint(ScaleCoord(m_ptStartSaved.x(), ox, sx), ScaleCoord(m_ptStartSaved.y(), oy, sy));
    m_ptEnd = QPoint(ScaleCoord(m_ptEndSaved.x(), ox, sx), ScaleCoord(m_ptEndSaved.y(), oy, sy));
    SetRectFromBounds();
}

// Without a parent this unit is the reference: it drops its own proportions and has its sub-units
// measured against its ellipse. With a parent it measures itself, in mode 0 only.
void CUnitPaintArc::StoreProportions(int mode, const QRect* parent)
{
    m_layoutMode = mode;
    if (!parent) {
        m_proportions.Reset();
        for (auto& u : m_subUnits)
            u->StoreProportions(mode, &m_rcEllipse);
        return;
    }
    if (mode == 0) {
        // A parent without width or height gives no proportion to keep.
        const double pw = parent->width(), ph = parent->height();
        auto fx = [&](double v) { return pw != 0 ? (v - parent->x()) / pw : 0.0; };
        auto fy = [&](double v) { return ph != 0 ? (v - parent->y()) / ph : 0.0; };
        SProportions& f = EditProportions();
        // An ellipse at x 150, 50 wide, in a parent at x 100, 200 wide, gives fx 0.25 and fw 0.25.
        f.fx = fx(m_rcEllipse.x());
        f.fy = fy(m_rcEllipse.y());
        f.fw = pw != 0 ? m_rcEllipse.width() / pw : 0;
        f.fh = ph != 0 ? m_rcEllipse.height() / ph : 0;
        // ApplyProportions reads these by index, so the order start x, start y, end x, end y must
        // match there.
        m_dPointProp = {fx(m_ptStart.x()), fy(m_ptStart.y()), fx(m_ptEnd.x()), fy(m_ptEnd.y())};
    }
    for (auto& u : m_subUnits)
        u->StoreProportions(mode, nullptr);
}

void CUnitPaintArc::ApplyProportions(const QRect& P)
{
    const double w = P.width(), h = P.height();
    auto n = [](double v) { return UnitMath::RoundAway(v); };
    const SProportions& f = Proportions();
    const int left = P.x() + n(w * f.fx), top = P.y() + n(h * f.fy);
    // The size is rounded apart from the position, so it does not vary with where the arc lies.
    // With fx and fw 0.25, a parent at x 0, 400 wide, gives the edges 100 and 200.
    m_rcEllipse = GdiRect::FromEdges(left, top, left + n(w * f.fw), top + n(h * f.fh));
    m_ptStart = QPoint(P.x() + n(w * m_dPointProp[0]), P.y() + n(h * m_dPointProp[1]));
    m_ptEnd = QPoint(P.x() + n(w * m_dPointProp[2]), P.y() + n(h * m_dPointProp[3]));
    SetRectFromBounds();
    for (auto& u : m_subUnits)
        u->ApplyProportions(P);
}

void CUnitPaintArc::DrawHandles(CDC* dc, bool primary)
{
    if (!dc)
        return;
    // Drawn first, so that the arc point squares lie on top, in the order HitTest prefers them.
    CUnit::DrawHandles(dc, primary);
    const int h = EditorSettings().g_HandleSize;
    for (const QPoint& p : {m_ptStart, m_ptEnd}) {
        const CBrush old = dc->SelectObject(CBrush(p == m_ptStart ? m_crStartHandle : m_crEndHandle));
        dc->Rectangle(p.x() - h, p.y() - h, p.x() + h, p.y() + h);
        dc->SelectObject(old);
    }
}
