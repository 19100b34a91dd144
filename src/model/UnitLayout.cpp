#include "model/Unit.h"

#include "model/AppServices.h"
#include "model/PanelSettings.h"
#include "model/UnitMath.h"
#include "platform/GdiRect.h"

#include <algorithm>

// (CUnit) Following changes around the unit: the rectangle of its parent
// (proportional layout of members), a new panel size, panel colours, and the
// bound position and rectangle that hit testing and drawing use.

void CUnit::StoreProportions(int mode, const QRect* parent)
{
    m_layoutMode = mode;
    QRect childParent;
    if (!parent) {
        EditProportions() = {0, 0, 1, 1};
        childParent = GdiRect::Normalized(FieldRect());
    } else {
        if (mode == 0) {
            // A parent without width or height gives no proportion to keep:
            // the fraction is 0 instead of a division by zero.
            const double pw = parent->width(), ph = parent->height();
            SProportions& f = EditProportions();
            f.fx = pw != 0 ? (static_cast<double>(m_x) - parent->x()) / pw : 0;
            f.fy = ph != 0 ? (static_cast<double>(m_y) - parent->y()) / ph : 0;
            f.fw = pw != 0 ? m_width / pw : 0;
            f.fh = ph != 0 ? m_height / ph : 0;
        }
        childParent = *parent;
    }
    // All descendants measure against the rectangle of the unit the
    // operation started on.
    ForSubsThenVars([&](CUnit& u) { u.StoreProportions(mode, &childParent); });
}

void CUnit::ApplyProportions(const QRect& parent)
{
    if (m_lock)
        return;
    const double w = parent.width(), h = parent.height();
    const SProportions& f = Proportions();
    m_x = UnitMath::Trunc(parent.x() + UnitMath::HalfAway(w * f.fx));
    m_y = UnitMath::Trunc(parent.y() + UnitMath::HalfAway(h * f.fy));
    m_width = UnitMath::RoundAway(w * f.fw);
    m_height = UnitMath::RoundAway(h * f.fh);
    ForSubsThenVars([&](CUnit& u) { u.ApplyProportions(parent); });
}

void CUnit::ScaleBy(double sx, double sy, int mode)
{
    const SPanelSettings& panel = PanelSettings();
    const QPoint start(m_x, m_y);
    int nx = UnitMath::Trunc(m_x * sx + 0.5);
    int ny = UnitMath::Trunc(m_y * sy + 0.5);
    // Keep the unit on the panel.
    if (static_cast<int64_t>(nx) + m_width > panel.g_PanelWidth)
        nx = UnitMath::Trunc(static_cast<double>(panel.g_PanelWidth) - m_width);
    if (static_cast<int64_t>(ny) + m_height > panel.g_PanelHeight)
        ny = UnitMath::Trunc(static_cast<double>(panel.g_PanelHeight) - m_height);
    nx = std::max(nx, 0);
    ny = std::max(ny, 0);
    TrackMove(nullptr, start, QPoint(nx, ny));
    CommitGeometry();

    const QPoint corner(UnitMath::Trunc(static_cast<double>(nx) + m_width),
                        UnitMath::Trunc(static_cast<double>(ny) + m_height));
    if (mode == 0) {
        // Position only: the size stays unless the unit would stick out.
        const QPoint target(std::min(corner.x(), panel.g_PanelWidth), std::min(corner.y(), panel.g_PanelHeight));
        TrackResize(nullptr, corner, target, kHandleBottomRight);
        CommitGeometry();
        return;
    }
    float fx = 0, fy = 0;
    switch (mode) {
    case 1:
        fx = static_cast<float>(sx);
        fy = static_cast<float>(sy);
        break;
    case 2:
        fx = fy = static_cast<float>(std::min(sx, sy));
        break;
    case 3:
        fx = fy = static_cast<float>(std::max(sx, sy));
        break;
    default:
        // Not a mode of this operation: the move stands and the size stays.
        return;
    }
    const QPoint target(UnitMath::Trunc(nx + static_cast<double>(m_width * fx) + 0.5),
                        UnitMath::Trunc(ny + static_cast<double>(m_height * fy) + 0.5));
    TrackResize(nullptr, corner, target, kHandleBottomRight);
    CommitGeometry();
}

void CUnit::GetBoundPosition(QPoint& out) const
{
    int code = VT_NONE;
    const int32_t x = GetBindingInt(m_bindX, &code);
    out.setX(code == VT_INT ? x : m_x);
    code = VT_NONE;
    const int32_t y = GetBindingInt(m_bindY, &code);
    out.setY(code == VT_INT ? y : m_y);
}

void CUnit::GetBoundRect(QRect& out) const
{
    QPoint corner;
    GetBoundPosition(corner);
    int code = VT_NONE;
    int32_t w = GetBindingInt(m_bindWidth, &code);
    if (code != VT_INT)
        w = m_width;
    code = VT_NONE;
    int32_t h = GetBindingInt(m_bindHeight, &code);
    if (code != VT_INT)
        h = m_height;
    w = std::max(w, 1);
    h = std::max(h, 1);
    // The corner may sit near the int range: keep the far edges inside it.
    const int right = UnitMath::Trunc(static_cast<double>(corner.x()) + w);
    const int bottom = UnitMath::Trunc(static_cast<double>(corner.y()) + h);
    out = GdiRect::Normalized(GdiRect::FromEdges(corner.x(), corner.y(), right, bottom));
}

void CUnit::ToPanelColor(uint32_t& colour) { AppServices().ToPanelColor(&colour); }
