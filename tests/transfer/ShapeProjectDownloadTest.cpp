// A project that holds one of every shape: it saves, reads back and saves
// byte-identically, compiles into a download image, and the image goes to a
// simulated panel.

#include "platform/GdiRect.h"
#include "transfer/ProjectDownloadSupport.h"
#include "units/shapes/UnitBlock.h"
#include "units/shapes/UnitFrame.h"
#include "units/shapes/UnitOrbitProgress.h"
#include "units/shapes/UnitPaintArc.h"
#include "units/shapes/UnitPaintBlockEx.h"
#include "units/shapes/UnitPaintEllipse.h"
#include "units/shapes/UnitPaintFold.h"
#include "units/shapes/UnitPaintLine.h"
#include "units/shapes/UnitPaintRect.h"
#include "units/shapes/UnitPaintRectRound.h"

#include <gtest/gtest.h>

namespace {

using projectdownload::At;

// Draws a shape as a user would, with a press and a release at each point and EndCreate to finish.
// The mode is passed by pointer and may be changed, so each click starts with a fresh one.
template <typename T> std::unique_ptr<T> Clicked(std::vector<QPoint> clicks)
{
    auto fold = std::make_unique<T>();
    for (const QPoint& p : clicks) {
        fold->BeginCreate(p.x(), p.y());
        int mode = CUnit::kTrackCreate;
        fold->EndTrack(nullptr, p.x(), p.y(), &mode);
    }
    int mode = CUnit::kTrackCreate;
    fold->EndCreate(nullptr, 0, 0, &mode);
    return fold;
}

// The order counts: the angles come from the ellipse and its two points, the unit's rectangle is
// then taken from the resulting bounds, and the geometry is committed last. For edges 5, 40, 45,
// 70 the centre is (25, 55), so start (25, 40) is the top and end (45, 55) the right-hand side.
std::unique_ptr<CUnitPaintArc> ArcOf(QRect edges, QPoint start, QPoint end, bool pie, int style)
{
    auto arc = std::make_unique<CUnitPaintArc>();
    arc->m_rcEllipse = edges;
    arc->m_ptStart = start;
    arc->m_ptEnd = end;
    arc->m_bPie = pie;
    arc->m_nFillStyle = style;
    arc->UpdateAngles();
    arc->SetRectFromBounds();
    arc->CommitGeometry();
    return arc;
}

// Every shape class, in its native and its pictured forms.
void AddEveryShape(CPic& pic)
{
    pic.AddUnit(At<CUnitPaintRect>(5, 5, 30, 20));
    auto hatched = At<CUnitPaintEllipse>(40, 5, 30, 20);
    hatched->m_nFillStyle = FillHatch;
    pic.AddUnit(std::move(hatched));
    auto round = At<CUnitPaintRectRound>(75, 5, 30, 20);
    round->m_nFillStyle = FillLinear;
    pic.AddUnit(std::move(round));
    // The negative height makes the line rise: from (110, 25) it goes 40 right and 20 up, to (150,
    // 5).
    auto line = At<CUnitPaintLine>(110, 25, 40, -20);
    line->SetShadePercent(40);
    pic.AddUnit(std::move(line));
    pic.AddUnit(ArcOf(GdiRect::FromEdges(5, 40, 45, 70), QPoint(25, 40), QPoint(45, 55), false, FillSolid));
    pic.AddUnit(ArcOf(GdiRect::FromEdges(50, 40, 90, 70), QPoint(70, 40), QPoint(90, 55), true, FillSolid));
    pic.AddUnit(ArcOf(GdiRect::FromEdges(95, 40, 135, 70), QPoint(115, 40), QPoint(135, 55), true, FillCenter));
    pic.AddUnit(Clicked<CUnitPaintFold>({{5, 80}, {40, 80}, {40, 110}}));
    // The last click repeats the first point, which closes the outline so that it can take a fill.
    // The fold before it ends at a different point and stays open.
    auto polygon = Clicked<CUnitPaintFold>({{50, 80}, {90, 80}, {90, 110}, {50, 80}});
    polygon->m_nFillStyle = FillDot;
    pic.AddUnit(std::move(polygon));
    auto level = Clicked<CUnitPaintBlockEx>({{100, 80}, {140, 80}, {140, 110}, {100, 110}, {100, 80}});
    level->m_nLevel = 10;
    pic.AddUnit(std::move(level));
    auto block = At<CUnitBlock>(5, 120, 40, 20);
    // A cell is 20 by 10, half of the unit's 40 by 20 in each direction.
    block->m_nBlockWidth = 20;
    block->m_nBlockHeight = 10;
    pic.AddUnit(std::move(block));
    pic.AddUnit(At<CUnitFrame>(50, 120, 40, 20));
    pic.AddUnit(At<CUnitOrbitProgress>(95, 120, 30, 30));
}

} // namespace

// The shapes reach no further than 150 in x and y, well inside the 320 by 240 screen that
// SaveAndCompile makes. An empty image means that saving or compiling failed, so the test stops
// before the simulated panel.
TEST(ShapeProjectDownload, EveryShapeSavesCompilesAndDownloads)
{
    const std::vector<uint8_t> image = projectdownload::SaveAndCompile(AddEveryShape);
    ASSERT_FALSE(image.empty());
    projectdownload::ExpectDownloadReachesPanel(image);
}
