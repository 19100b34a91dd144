/*
 * Maps points and rectangles between client pixels and panel coordinates, and snaps points to the
 * editor's grid. Each conversion sets up its own CDC through PrepareDC, so it uses the same
 * mapping as drawing and follows the current zoom and scroll position.
 */
#include "model/Wnd.h"

#include "model/EditorSettings.h"
#include "model/PanelSettings.h"
#include "platform/Dc.h"
#include "platform/GdiRect.h"

#include <algorithm>

CWnd::~CWnd() = default;

void CWnd::PrepareDC(CDC& dc) const
{
    const SPanelSettings& panel = PanelSettings();
    const double zoom = Zoom();
    dc.SetViewportOrg(-ScrollPosition().x(), -ScrollPosition().y());
    // GDI ignores extents set under a fixed mapping mode, so the mode comes before them.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(panel.g_PanelWidth, panel.g_PanelHeight);
    dc.SetViewportExt(static_cast<int>(panel.g_PanelWidth * zoom), static_cast<int>(panel.g_PanelHeight * zoom));
}

QPoint CWnd::ClientToLogical(QPoint client) const
{
    CDC dc;
    PrepareDC(dc);
    return dc.DPtoLP(client);
}

QPoint CWnd::LogicalToClient(QPoint logical) const
{
    CDC dc;
    PrepareDC(dc);
    return dc.LPtoDP(logical);
}

QRect CWnd::ClientRectToLogical(const QRect& client) const
{
    CDC dc;
    PrepareDC(dc);
    return GdiRect::Normalized(dc.DPtoLP(client));
}

QRect CWnd::LogicalRectToClient(const QRect& logical) const
{
    CDC dc;
    PrepareDC(dc);
    return GdiRect::Normalized(dc.LPtoDP(logical));
}

namespace {
int SnapOffset(int d, int step)
{
    // Integer division truncates toward zero, so half a step is added away from zero first: with
    // step 10, 14 gives 10, 15 gives 20 and -15 gives -20.
    const int half = step / 2;
    return d > 0 ? ((d + half) / step) * step : ((d - half) / step) * step;
}
} // namespace

void CWnd::SnapToGrid(int originX, int originY, QPoint& point, const QRect& bounds, int step)
{
    if (step <= 0)
        return;
    const int x = originX + SnapOffset(point.x() - originX, step);
    const int y = originY + SnapOffset(point.y() - originY, step);
    // Capping comes after snapping, so a capped point may lie off the grid.
    point = QPoint(std::min(x, GdiRect::Right(bounds)), std::min(y, GdiRect::Bottom(bounds)));
}

void CWnd::SnapToGrid(int originX, int originY, QPoint& point, const QRect& bounds) const
{
    SnapToGrid(originX, originY, point, bounds, EditorSettings().g_GridStep);
}

void CWnd::SnapPoint(int originX, int originY, QPoint& point) const
{
    SnapToGrid(originX, originY, point, ScreenBounds());
}
