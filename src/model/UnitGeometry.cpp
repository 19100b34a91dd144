#include "model/Unit.h"

#include "model/EditorSettings.h"
#include "model/UnitMath.h"
#include "model/Wnd.h"
#include "platform/Brush.h"
#include "platform/Dc.h"
#include "platform/GdiRect.h"

// (CUnit) The editing protocol: the screen view never changes a unit's
// geometry itself; it hands mouse points to these operations and commits or
// restores. Drags always start from the saved geometry and the total
// displacement since the press, so intermediate positions never accumulate
// rounding.

bool CUnit::PointNearPoint(int x, int y, int px, int py)
{
    const int h = EditorSettings().g_HandleSize;
    return x >= px - h && x <= px + h && y >= py - h && y <= py + h;
}

bool CUnit::PointNearXY(int x, int y, int px, int py) { return PointNearPoint(x, y, px, py); }

int CUnit::HitTest(int x, int y)
{
    QRect r;
    GetBoundRect(r);
    const int left = r.x(), top = r.y(), right = GdiRect::Right(r), bottom = GdiRect::Bottom(r);
    const QPoint c = GdiRect::Center(r);
    // Handles before the inside, and earlier handles before later ones where
    // they overlap on a small unit.
    const struct
    {
        int px, py, handle;
    } handles[] = {
        {left, top, kHandleTopLeft},         {c.x(), top, kHandleTop},       {right, top, kHandleTopRight},
        {right, c.y(), kHandleRight},        {right, bottom, kHandleBottomRight},
        {c.x(), bottom, kHandleBottom},      {left, bottom, kHandleBottomLeft}, {left, c.y(), kHandleLeft},
    };
    for (const auto& h : handles)
        if (PointNearPoint(x, y, h.px, h.py) || PointNearXY(x, y, h.px, h.py))
            return h.handle;
    return GdiRect::Contains(r, x, y) ? kHitInside : kHitOutside;
}

int CUnit::GetCursorAt(int x, int y)
{
    // The stored fields, not the bound values, and not normalised.
    const QRect r = FieldRect();
    const int left = r.x(), top = r.y(), right = GdiRect::Right(r), bottom = GdiRect::Bottom(r);
    const QPoint c = GdiRect::Center(r);
    if (PointNearPoint(x, y, left, top) || PointNearPoint(x, y, right, bottom))
        return CWnd::kCursorSizeNWSE;
    if (PointNearPoint(x, y, c.x(), top) || PointNearPoint(x, y, c.x(), bottom))
        return CWnd::kCursorSizeNS;
    if (PointNearPoint(x, y, left, c.y()) || PointNearPoint(x, y, right, c.y()))
        return CWnd::kCursorSizeWE;
    if (PointNearPoint(x, y, left, bottom) || PointNearPoint(x, y, right, top))
        return CWnd::kCursorSizeNESW;
    return GdiRect::Contains(r, x, y) ? CWnd::kCursorSizeAll : CWnd::kCursorNone;
}

void CUnit::DrawHandles(CDC* dc, bool primary)
{
    if (!dc)
        return;
    const int x = m_x, y = m_y, w = m_width, h = m_height;
    DrawHandle(dc, x, y, primary);
    DrawHandle(dc, x + w, y + h, primary);
    DrawHandle(dc, x, y + h / 2, primary);
    DrawHandle(dc, x, y + h, primary);
    DrawHandle(dc, x + w / 2, y, primary);
    DrawHandle(dc, x + w / 2, y + h, primary);
    DrawHandle(dc, x + w, y, primary);
    DrawHandle(dc, x + w, y + h / 2, primary);
}

void CUnit::DrawHandle(CDC* dc, int x, int y, bool primary) const
{
    if (!dc)
        return;
    const SEditorSettings& settings = EditorSettings();
    const uint32_t colour = m_lock ? settings.g_LockSelectColor
                                   : (primary ? settings.g_FreeSelectColor : kSecondaryHandleColor);
    const int h = settings.g_HandleSize;
    const CBrush old = dc->SelectObject(CBrush(colour));
    dc->Rectangle(x - h, y - h, x + h, y + h);
    dc->SelectObject(old);
}

void CUnit::InflateByHandle(QRect& r)
{
    const int h = EditorSettings().g_HandleSize;
    r = GdiRect::Normalized(GdiRect::Inflate(r, h, h));
}

bool CUnit::IsInsideRect(QRect* r) const
{
    if (!r)
        return false;
    *r = GdiRect::Normalized(*r);
    return GdiRect::Contains(*r, m_x, m_y) && GdiRect::Contains(*r, m_x + m_width, m_y + m_height);
}

void CUnit::BeginCreate(int x, int y)
{
    m_x = x;
    m_y = y;
    m_width = 0;
    m_height = 0;
}

namespace {
// The rubber band: the outline of (x, y, width, height) as one closed line.
void DrawBand(CDC& dc, int x, int y, int w, int h)
{
    dc.MoveTo(x, y);
    dc.LineTo(x + w, y);
    dc.LineTo(x + w, y + h);
    dc.LineTo(x, y + h);
    dc.LineTo(x, y);
}
} // namespace

void CUnit::TrackCreate(CDC* dc, int x, int y)
{
    // A template unit keeps the size its template gave it.
    if (m_templateCode >= 0)
        return;
    // Inverting draws the band and, drawn again, erases it.
    int oldRop = 0;
    if (dc) {
        oldRop = dc->SetROP2(R2_NOT);
        DrawBand(*dc, m_x, m_y, m_width, m_height);
    }
    m_width = x - m_x;
    m_height = y - m_y;
    if (dc) {
        DrawBand(*dc, m_x, m_y, m_width, m_height);
        dc->SetROP2(oldRop);
    }
}

void CUnit::EndCreate(CWnd*, int, int, int*) {}

void CUnit::TrackMove(CWnd* view, QPoint from, QPoint to)
{
    if (m_lock)
        return;
    ForVarsThenSubs([&](CUnit& u) { u.TrackMove(nullptr, from, to); });
    if (view)
        view->SetCursor(CWnd::kCursorSizeAll);
    m_x = m_savedX + (to.x() - from.x());
    m_y = m_savedY + (to.y() - from.y());
    if (view)
        view->Invalidate(true);
}

void CUnit::TrackResize(CWnd* view, QPoint from, QPoint to, int handle)
{
    // Members are not resized here: composite units override this.
    if (m_lock)
        return;
    const QRect old = GdiRect::Normalized(FieldRect());
    QRect saved = GdiRect::Normalized(QRect(m_savedX, m_savedY, m_savedWidth, m_savedHeight));
    int left = saved.x(), top = saved.y(), right = GdiRect::Right(saved), bottom = GdiRect::Bottom(saved);
    const int dx = to.x() - from.x(), dy = to.y() - from.y();
    int cursor = CWnd::kCursorNone;
    switch (handle) {
    case kHandleTopLeft:
        left += dx;
        top += dy;
        cursor = CWnd::kCursorSizeNWSE;
        break;
    case kHandleTop:
        top += dy;
        cursor = CWnd::kCursorSizeNS;
        break;
    case kHandleTopRight:
        right += dx;
        top += dy;
        cursor = CWnd::kCursorSizeNESW;
        break;
    case kHandleRight:
        right += dx;
        cursor = CWnd::kCursorSizeWE;
        break;
    case kHandleBottomRight:
        right += dx;
        bottom += dy;
        cursor = CWnd::kCursorSizeNWSE;
        break;
    case kHandleBottom:
        bottom += dy;
        cursor = CWnd::kCursorSizeNS;
        break;
    case kHandleBottomLeft:
        left += dx;
        bottom += dy;
        cursor = CWnd::kCursorSizeNESW;
        break;
    case kHandleLeft:
        left += dx;
        cursor = CWnd::kCursorSizeWE;
        break;
    default:
        break;
    }
    const QRect r = GdiRect::Normalized(GdiRect::FromEdges(left, top, right, bottom));
    m_x = r.x();
    m_y = r.y();
    m_width = r.width();
    m_height = r.height();
    // A moved left or top edge, or a flip across the opposite edge, shifts the
    // position one pixel up or left without changing the size: the panel
    // editor has always placed resized units so.
    if (m_x != m_savedX)
        m_x -= 1;
    if (m_y != m_savedY)
        m_y -= 1;
    if (view) {
        if (cursor != CWnd::kCursorNone)
            view->SetCursor(cursor);
        QRect dirty = GdiRect::Bounding(old, r);
        InflateByHandle(dirty);
        view->InvalidateRect(view->LogicalRectToClient(dirty), true);
    }
}

void CUnit::EndTrack(CWnd*, int x, int y, int* trackMode)
{
    ForVarsThenSubs([&](CUnit& u) {
        int mode = trackMode ? *trackMode : kTrackIdle;
        u.EndTrack(nullptr, x, y, &mode);
    });
    // Creating or resizing may have left a negative extent; a move cannot.
    const int mode = trackMode ? *trackMode : kTrackIdle;
    if (mode == kTrackCreate || mode > kTrackMove) {
        if (m_width < 0) {
            m_x += m_width;
            m_width = -m_width;
        }
        if (m_height < 0) {
            m_y += m_height;
            m_height = -m_height;
        }
    }
    CommitGeometry();
    if (trackMode)
        *trackMode = kTrackIdle;
}

void CUnit::RestoreGeometry()
{
    m_x = m_savedX;
    m_y = m_savedY;
    m_width = m_savedWidth;
    m_height = m_savedHeight;
    // Variable units stay where they are.
    for (auto& u : m_subUnits)
        u->RestoreGeometry();
}

void CUnit::CommitGeometry()
{
    ForVarsThenSubs([](CUnit& u) { u.CommitGeometry(); });
    m_savedX = m_x;
    m_savedY = m_y;
    m_savedWidth = m_width;
    m_savedHeight = m_height;
    // Flags 2 and 4 (copy x or y into the variable bound to it) copy nothing:
    // no variable unit has a field meant to receive the copy, and overwriting
    // one of its own fields would damage its address.
}

void CUnit::ScaleAbout(int originX, int originY, double sx, double sy)
{
    if (m_lock)
        return;
    m_x = UnitMath::AddTrunc(originX, (static_cast<double>(m_savedX) - originX) * sx);
    m_y = UnitMath::AddTrunc(originY, (static_cast<double>(m_savedY) - originY) * sy);
    // A zero extent stays zero: a unit without width (a vertical line) keeps
    // none, whatever the factor.
    m_width = m_savedWidth == 0 ? 0 : UnitMath::RoundAway(m_savedWidth * sx);
    m_height = m_savedHeight == 0 ? 0 : UnitMath::RoundAway(m_savedHeight * sy);
    if (m_layoutMode == 0) {
        ApplyProportions(FieldRect());
    } else if (m_layoutMode == 1) {
        ForSubsThenVars([&](CUnit& u) { u.ScaleAbout(originX, originY, sx, sy); });
    }
}
