// What the view offers the units: the zoomed, scrolled mapping and grid
// snapping.

#include "FakeView.h"

#include "model/EditorSettings.h"
#include "model/PanelSettings.h"
#include "platform/Dc.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

using namespace testunits;

namespace {

class WndTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        PanelSettings().g_PanelWidth = 800;
        PanelSettings().g_PanelHeight = 600;
    }
};

} // namespace

TEST_F(WndTest, MappingFollowsZoomAndScrollPosition)
{
    FakeView view;
    view.zoom = 1.5;
    view.scroll = QPoint(30, 0);
    CDC dc;
    view.PrepareDC(dc);
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetWindowExt(), QSize(800, 600));
    EXPECT_EQ(dc.GetViewportExt(), QSize(1200, 900));
    EXPECT_EQ(dc.GetViewportOrg(), QPoint(-30, 0));

    EXPECT_EQ(view.LogicalToClient(QPoint(10, 10)), QPoint(-15, 15));
    EXPECT_EQ(view.ClientToLogical(QPoint(-15, 15)), QPoint(10, 10));
    EXPECT_EQ(view.LogicalRectToClient(QRect(10, 10, 20, 10)), QRect(-15, 15, 30, 15));
    EXPECT_EQ(view.ClientRectToLogical(QRect(15, 45, -30, -30)), QRect(10, 10, 20, 20)) << "normalised";

    // The viewport extent is the panel size times the zoom, truncated.
    view.zoom = 0.333;
    view.scroll = QPoint();
    CDC small;
    view.PrepareDC(small);
    EXPECT_EQ(small.GetViewportExt(), QSize(266, 199));
}

TEST_F(WndTest, GridSnappingRoundsHalvesAwayFromTheOrigin)
{
    struct Case
    {
        int step, ox, oy;
        QPoint in, out;
    };
    const QRect screen(0, 0, 100, 80);
    const Case cases[] = {
        {10, 0, 0, {7, 13}, {10, 10}},
        {10, 0, 0, {-6, 4}, {-10, 0}},
        {10, 0, 0, {5, -5}, {10, -10}}, // halves away from the origin
        {10, 0, 0, {104, 0}, {100, 0}}, // kept at the right edge
        {10, 0, 0, {95, 86}, {100, 80}},
        {5, 3, 3, {9, 3}, {8, 3}},      // relative to a drag origin
        {5, 3, 3, {0, 0}, {-2, -2}},    // left and top edges do not limit
        {0, 0, 0, {7, 13}, {7, 13}},    // no step: no snapping
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " point " << c.in.x() << "," << c.in.y());
        QPoint p = c.in;
        CWnd::SnapToGrid(c.ox, c.oy, p, screen, c.step);
        EXPECT_EQ(p, c.out);
    }
    FakeView view;
    view.screen = QRect(0, 0, 100, 80);
    EditorSettings().g_GridStep = 10;
    QPoint p(104, 13);
    view.SnapPoint(0, 0, p);
    EXPECT_EQ(p, QPoint(100, 10));
}
