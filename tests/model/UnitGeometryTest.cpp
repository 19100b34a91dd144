// The editing protocol of units: hit testing and cursors at every handle,
// handles drawn, the rubber band of creation, moving and resizing from the
// saved geometry, and scaling about an origin.

#include "FakeView.h"
#include "TestUnits.h"

#include "model/EditorSettings.h"
#include "model/PanelSettings.h"
#include "model/UnitServices.h"
#include "platform/Dc.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace testunits;

namespace {

class UnitGeometryTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        PanelSettings().g_PanelWidth = 800;
        PanelSettings().g_PanelHeight = 600;
    }
};

std::vector<int> Geometry(const CUnit& u) { return {u.m_x, u.m_y, u.m_width, u.m_height}; }
std::vector<int> Saved(const CUnit& u) { return {u.m_savedX, u.m_savedY, u.m_savedWidth, u.m_savedHeight}; }

void Place(CUnit& u, int x, int y, int w, int h)
{
    u.m_x = x, u.m_y = y, u.m_width = w, u.m_height = h;
    u.CommitGeometry();
}

} // namespace

// A unit at (10, 20) of 40 by 30: corners (10,20)-(50,50), centre (30, 35).
TEST_F(UnitGeometryTest, HitTestFindsEveryHandleBeforeTheInside)
{
    struct Case
    {
        int handleSize, x, y, hit;
    };
    const Case cases[] = {
        {2, 10, 20, 3}, {2, 8, 18, 3},  {2, 12, 22, 3}, {2, 7, 20, 0}, // tolerance edges included
        {2, 30, 20, 4}, {2, 32, 18, 4}, {2, 50, 20, 5}, {2, 50, 35, 6}, {2, 52, 37, 6},
        {2, 50, 50, 7}, {2, 30, 50, 8}, {2, 10, 50, 9}, {2, 10, 35, 10}, {2, 8, 33, 10},
        {2, 20, 30, 2}, {2, 49, 40, 2}, {2, 53, 35, 0}, {2, 30, 53, 0},
        // Without tolerance only the exact pixel is a handle; the right and
        // bottom edges are outside, the left and top edges inside.
        {0, 10, 20, 3}, {0, 11, 20, 2}, {0, 50, 30, 0}, {0, 10, 30, 2}, {0, 30, 50, 8}, {0, 31, 50, 0},
        {0, 31, 20, 2},
    };
    TestRect u;
    Place(u, 10, 20, 40, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "h " << c.handleSize << " at " << c.x << "," << c.y);
        EditorSettings().g_HandleSize = c.handleSize;
        EXPECT_EQ(u.HitTest(c.x, c.y), c.hit);
    }
}

TEST_F(UnitGeometryTest, HitTestPrefersEarlierHandlesAndFollowsTheBindings)
{
    EditorSettings().g_HandleSize = 2;
    TestRect small;
    Place(small, 0, 0, 2, 2);
    EXPECT_EQ(small.HitTest(1, 1), 3) << "every handle is near; the top-left one wins";
    EXPECT_EQ(small.HitTest(2, 2), 3);
    EXPECT_EQ(small.HitTest(2, 3), 6) << "beyond the top-left tolerance, the right-middle handle is next";

    // The x binding gives 100: the unit is hit where the binding puts it.
    TestRect u;
    Place(u, 10, 20, 40, 30);
    TestVar x;
    x.value = CUnitValue::Int(100);
    u.m_bindX.variable = &x;
    EXPECT_EQ(u.HitTest(100, 20), 3);
    EXPECT_EQ(u.HitTest(10, 20), 0);
    // A bound value known only on the panel leaves the field.
    x.value = CUnitValue::None(VT_RUNTIME);
    EXPECT_EQ(u.HitTest(10, 20), 3);
    // A negative extent still hits as at least one pixel wide.
    TestVar w;
    w.value = CUnitValue::Int(-5);
    u.m_bindWidth.variable = &w;
    QRect bound;
    u.GetBoundRect(bound);
    EXPECT_EQ(bound, QRect(10, 20, 1, 30));
}

TEST_F(UnitGeometryTest, CursorFollowsTheStoredFieldsWithoutNormalising)
{
    EditorSettings().g_HandleSize = 2;
    struct Case
    {
        int x, y, cursor;
    };
    const Case cases[] = {
        {10, 20, 32642}, {51, 49, 32642}, {30, 20, 32645}, {30, 52, 32645}, {10, 35, 32644},
        {50, 35, 32644}, {10, 50, 32643}, {50, 20, 32643}, {20, 30, 32646}, {60, 60, 0},
    };
    TestRect u;
    Place(u, 10, 20, 40, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(u.GetCursorAt(c.x, c.y), c.cursor);
    }
    // Bindings play no part, and a negative width puts the corners the other
    // way round with nothing inside.
    TestVar x;
    x.value = CUnitValue::Int(300);
    u.m_bindX.variable = &x;
    EXPECT_EQ(u.GetCursorAt(10, 20), 32642);
    u.m_x = 50, u.m_width = -40;
    EXPECT_EQ(u.GetCursorAt(20, 30), 0);
    EXPECT_EQ(u.GetCursorAt(10, 20), 32643) << "(right, top) is now at the left";
}

TEST_F(UnitGeometryTest, HandlesAreDrawnInTheColourOfTheSelection)
{
    EditorSettings().g_HandleSize = 2;
    EditorSettings().g_FreeSelectColor = RGB(255, 0, 0);
    EditorSettings().g_LockSelectColor = RGB(0, 0, 255);
    struct Case
    {
        bool primary, locked;
        COLORREF fill;
    };
    const Case cases[] = {
        {true, false, RGB(255, 0, 0)}, {false, false, 0x808080}, {true, true, RGB(0, 0, 255)},
        {false, true, RGB(0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "primary " << c.primary << " locked " << c.locked);
        TestRect u;
        Place(u, 10, 10, 21, 11);
        u.m_lock = c.locked;
        QImage image(50, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc(&image);
        const CBrush before(RGB(1, 2, 3));
        dc.SelectObject(before);
        u.DrawHandles(&dc, c.primary);
        EXPECT_EQ(dc.GetCurrentBrush(), before) << "the previous brush is restored";
        // Eight squares (x-2, y-2)-(x+2, y+2): a frame in the pen and a
        // two-by-two inside in the fill colour, centred on the handle points.
        const QPoint points[] = {{10, 10}, {31, 21}, {10, 15}, {10, 21}, {20, 10}, {20, 21}, {31, 10}, {31, 15}};
        int filled = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                filled += dc.GetPixel(x, y) == c.fill;
        EXPECT_EQ(filled, 8 * 4);
        for (const QPoint& p : points) {
            EXPECT_EQ(dc.GetPixel(p.x(), p.y()), c.fill) << p.x() << "," << p.y();
            EXPECT_EQ(dc.GetPixel(p.x() - 2, p.y() - 2), 0u);
            EXPECT_EQ(dc.GetPixel(p.x() + 2, p.y()), RGB(255, 255, 255)) << "right edge left out";
        }
    }
}

TEST_F(UnitGeometryTest, CreationDrawsAnInvertedBandAndEndsNormalised)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QImage blank = image.copy();
    CDC dc(&image);
    TestRect u;
    u.BeginCreate(20, 15);
    EXPECT_EQ(Geometry(u), (std::vector<int>{20, 15, 0, 0}));
    u.TrackCreate(&dc, 30, 25);
    EXPECT_EQ(Geometry(u), (std::vector<int>{20, 15, 10, 10}));
    EXPECT_EQ(dc.GetPixel(20, 15), 0u);
    EXPECT_EQ(dc.GetPixel(30, 24), 0u);
    EXPECT_EQ(dc.GetPixel(29, 24), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN) << "the mix mode is restored";
    // Dragging to the upper left erases the first band and draws the new one.
    u.TrackCreate(&dc, 5, 8);
    EXPECT_EQ(Geometry(u), (std::vector<int>{20, 15, -15, -7}));
    QImage expected = blank.copy();
    {
        CDC band(&expected);
        band.SetROP2(R2_NOT);
        band.MoveTo(20, 15);
        band.LineTo(5, 15);
        band.LineTo(5, 8);
        band.LineTo(20, 8);
        band.LineTo(20, 15);
    }
    EXPECT_EQ(image, expected);
    u.TrackCreate(&dc, 20, 15);
    EXPECT_EQ(image, blank) << "a band of no size leaves nothing";
    u.TrackCreate(nullptr, 5, 8);

    int mode = CUnit::kTrackCreate;
    u.EndTrack(nullptr, 5, 8, &mode);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(Geometry(u), (std::vector<int>{5, 8, 15, 7}));
    EXPECT_EQ(Saved(u), Geometry(u));

    // A template unit keeps the size its template gave it.
    TestRect t;
    t.m_templateCode = 0x7FFF0040;
    Place(t, 3, 3, 50, 40);
    t.TrackCreate(&dc, 10, 10);
    EXPECT_EQ(Geometry(t), (std::vector<int>{3, 3, 50, 40}));
}

TEST_F(UnitGeometryTest, MoveStartsFromTheSavedPositionAndTakesUnlockedChildren)
{
    auto group = std::make_unique<TestRect>();
    Place(*group, 100, 100, 50, 50);
    CUnit* var = group->AddVariable(std::make_unique<TestVar>());
    Place(*var, 1, 2, 3, 4);
    CUnit* member = group->AddSubUnit(std::make_unique<TestRect>());
    Place(*member, 110, 120, 10, 10);
    CUnit* locked = group->AddSubUnit(std::make_unique<TestRect>());
    Place(*locked, 130, 130, 5, 5);
    locked->m_lock = 1;

    FakeView view;
    group->TrackMove(&view, QPoint(0, 0), QPoint(3, 4));
    group->TrackMove(&view, QPoint(0, 0), QPoint(7, -5)); // total displacement, not added up
    EXPECT_EQ(Geometry(*group), (std::vector<int>{107, 95, 50, 50}));
    EXPECT_EQ(Geometry(*member), (std::vector<int>{117, 115, 10, 10}));
    EXPECT_EQ(Geometry(*var), (std::vector<int>{8, -3, 3, 4}));
    EXPECT_EQ(Geometry(*locked), (std::vector<int>{130, 130, 5, 5}));
    EXPECT_EQ(view.cursors, (std::vector<int>{32646, 32646}));
    EXPECT_EQ(view.wholeInvalidations, 2);

    // Escape: members go back, variable units stay where the move put them.
    group->RestoreGeometry();
    EXPECT_EQ(Geometry(*group), (std::vector<int>{100, 100, 50, 50}));
    EXPECT_EQ(Geometry(*member), (std::vector<int>{110, 120, 10, 10}));
    EXPECT_EQ(Geometry(*var), (std::vector<int>{8, -3, 3, 4}));

    // A locked unit moves nothing, not even its children.
    group->m_lock = 1;
    view = FakeView();
    group->TrackMove(&view, QPoint(0, 0), QPoint(50, 50));
    EXPECT_EQ(Geometry(*group), (std::vector<int>{100, 100, 50, 50}));
    EXPECT_EQ(Geometry(*member), (std::vector<int>{110, 120, 10, 10}));
    EXPECT_TRUE(view.cursors.empty());
    EXPECT_EQ(view.wholeInvalidations, 0);

    // A move is not normalised when it ends.
    group->m_lock = 0;
    group->m_width = -5;
    int mode = CUnit::kTrackMove;
    group->EndTrack(nullptr, 0, 0, &mode);
    EXPECT_EQ(group->m_width, -5);
}

// Saved geometry (10, 20, 40, 30); the mouse moves by (dx, dy) with a handle.
TEST_F(UnitGeometryTest, ResizeByEachHandle)
{
    struct Case
    {
        int handle, dx, dy;
        std::vector<int> geometry;
        int cursor;
    };
    const std::vector<Case> cases = {
        // Moving the left or top edge shifts the position one pixel further.
        {3, 5, 6, {14, 25, 35, 24}, 32642},
        {4, 5, 6, {10, 25, 40, 24}, 32645},
        {5, 5, 6, {10, 25, 45, 24}, 32643},
        {6, 5, 6, {10, 20, 45, 30}, 32644},
        {7, 5, 6, {10, 20, 45, 36}, 32642},
        {8, 5, 6, {10, 20, 40, 36}, 32645},
        {9, 5, 6, {14, 20, 35, 36}, 32643},
        {10, 5, 6, {14, 20, 35, 30}, 32644},
        {7, -3, -4, {10, 20, 37, 26}, 32642},
        // Flipped across the opposite edge: normalised, then shifted.
        {6, -50, 0, {-1, 20, 10, 30}, 32644},
        {7, -50, -40, {-1, 9, 10, 10}, 32642},
        {3, 50, 0, {49, 20, 10, 30}, 32642},
        // Not a handle: the saved geometry, no cursor.
        {2, 5, 6, {10, 20, 40, 30}, 0},
        {11, 5, 6, {10, 20, 40, 30}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "handle " << c.handle << " by " << c.dx << "," << c.dy);
        TestRect u;
        Place(u, 10, 20, 40, 30);
        u.m_x = 500; // intermediate positions play no part
        FakeView view;
        u.TrackResize(&view, QPoint(100, 100), QPoint(100 + c.dx, 100 + c.dy), c.handle);
        EXPECT_EQ(Geometry(u), c.geometry);
        EXPECT_EQ(Saved(u), (std::vector<int>{10, 20, 40, 30}));
        EXPECT_EQ(view.cursors, c.cursor ? std::vector<int>{c.cursor} : std::vector<int>{});
        EXPECT_EQ(view.invalidated.size(), 1u);
    }
}

TEST_F(UnitGeometryTest, ResizeRepaintsTheOldAndNewRectanglesWithTheHandles)
{
    EditorSettings().g_HandleSize = 2;
    TestRect u;
    Place(u, 10, 20, 40, 30);
    FakeView view;
    view.zoom = 2.0;
    view.scroll = QPoint(6, 0);
    u.TrackResize(&view, QPoint(0, 0), QPoint(5, 6), 7);
    // (10,20)-(55,56) grown by 2 = (8,18)-(57,58), doubled, scrolled by 6.
    ASSERT_EQ(view.invalidated.size(), 1u);
    EXPECT_EQ(view.invalidated[0], QRect(10, 36, 98, 80));

    // Locked: nothing changes and nothing is repainted.
    u.RestoreGeometry();
    u.m_lock = 1;
    view = FakeView();
    u.TrackResize(&view, QPoint(0, 0), QPoint(5, 6), 7);
    EXPECT_EQ(Geometry(u), (std::vector<int>{10, 20, 40, 30}));
    EXPECT_TRUE(view.invalidated.empty());
    EXPECT_TRUE(view.cursors.empty());
}

TEST_F(UnitGeometryTest, ResizeEndsNormalisedAndCommitted)
{
    auto u = std::make_unique<TestRect>();
    Place(*u, 10, 20, 40, 30);
    CUnit* member = u->AddSubUnit(std::make_unique<TestRect>());
    Place(*member, 12, 22, 5, 5);
    member->m_width = -4; // a member flipped by its own resize
    u->m_width = -6;
    int mode = CUnit::kHandleRight;
    u->EndTrack(nullptr, 0, 0, &mode);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(Geometry(*u), (std::vector<int>{4, 20, 6, 30}));
    EXPECT_EQ(Geometry(*member), (std::vector<int>{8, 22, 4, 5}));
    EXPECT_EQ(Saved(*member), Geometry(*member));
}

TEST_F(UnitGeometryTest, ScaleAboutAnOrigin)
{
    struct Case
    {
        std::vector<int> saved;
        int ox, oy;
        double sx, sy;
        std::vector<int> result;
    };
    const std::vector<Case> cases = {
        {{3, 3, 5, 5}, 0, 0, 1.5, 1.5, {4, 4, 8, 8}},        // 4.5 truncated, 7.5 rounded up
        {{-3, 10, 5, 4}, 0, 0, 1.5, 0.5, {-4, 5, 8, 2}},      // -4.5 truncated towards zero
        {{10, 10, 5, 4}, 0, 0, -1.5, 1, {-15, 10, -8, 4}},    // -7.5 rounded away from zero
        {{100, 50, 40, 20}, 100, 50, 2, 3, {100, 50, 80, 60}}, // the origin stays
        {{150, 50, 40, 20}, 200, 100, 0.5, 0.5, {175, 75, 20, 10}},
        // A zero extent stays zero whatever the factor.
        {{2, 2, 0, 6}, 0, 0, 2.5, 2, {5, 4, 0, 12}},
        {{2, 2, 7, 0}, 0, 0, 2, -3, {4, -6, 14, 0}},
        {{2, 2, 0, 0}, 1, 1, 9, 9, {10, 10, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saved[0] << "," << c.saved[1] << " by " << c.sx << "," << c.sy);
        TestRect u;
        Place(u, c.saved[0], c.saved[1], c.saved[2], c.saved[3]);
        u.m_x = 999; // the scaling starts from the saved geometry
        u.ScaleAbout(c.ox, c.oy, c.sx, c.sy);
        EXPECT_EQ(Geometry(u), c.result);
        EXPECT_EQ(Saved(u), c.saved) << "not committed";
    }
    // Factors from a damaged source saturate instead of overflowing.
    TestRect huge;
    Place(huge, 5, 5, 5, 5);
    huge.ScaleAbout(0, 0, 1e300, std::nan(""));
    EXPECT_EQ(Geometry(huge), (std::vector<int>{INT32_MAX, 0, INT32_MAX, 0}));
}

TEST_F(UnitGeometryTest, ScaleAboutTakesMembersAlongByLayoutMode)
{
    auto group = std::make_unique<TestRect>();
    Place(*group, 100, 100, 100, 50);
    CUnit* member = group->AddSubUnit(std::make_unique<TestRect>());
    Place(*member, 150, 125, 50, 25);
    CUnit* var = group->AddVariable(std::make_unique<TestVar>());
    Place(*var, 110, 110, 10, 10);

    // Layout mode 1: everything scales about the same origin.
    group->ScaleAbout(100, 100, 2, 2);
    EXPECT_EQ(Geometry(*group), (std::vector<int>{100, 100, 200, 100}));
    EXPECT_EQ(Geometry(*member), (std::vector<int>{200, 150, 100, 50}));
    EXPECT_EQ(Geometry(*var), (std::vector<int>{120, 120, 20, 20}));

    // Layout mode 0: the members follow their stored proportions of the
    // group's new rectangle.
    group->RestoreGeometry();
    var->RestoreGeometry();
    group->StoreProportions(0, nullptr);
    member->m_lock = 0;
    group->ScaleAbout(100, 100, 3, 1);
    EXPECT_EQ(Geometry(*group), (std::vector<int>{100, 100, 300, 50}));
    EXPECT_EQ(Geometry(*member), (std::vector<int>{250, 125, 150, 25}));

    // A locked unit is not scaled, nor are its children.
    group->RestoreGeometry();
    group->m_layoutMode = 1;
    group->m_lock = 1;
    group->ScaleAbout(0, 0, 2, 2);
    EXPECT_EQ(Geometry(*group), (std::vector<int>{100, 100, 100, 50}));
    EXPECT_EQ(Geometry(*member), (std::vector<int>{150, 125, 50, 25}));
}

TEST_F(UnitGeometryTest, RubberBandSelectionAndHandleGrowth)
{
    TestRect u;
    Place(u, 10, 10, 20, 10); // corners (10,10) and (30,20)
    QRect r(40, 30, -35, -25);  // (40,30)-(5,5), given the wrong way round
    EXPECT_TRUE(u.IsInsideRect(&r));
    EXPECT_EQ(r, QRect(5, 5, 35, 25)) << "normalised in place";
    QRect tight(10, 10, 20, 10);
    EXPECT_FALSE(u.IsInsideRect(&tight)) << "the far corner must lie inside, not on the edge";
    QRect wide(10, 10, 21, 11);
    EXPECT_TRUE(u.IsInsideRect(&wide));
    EXPECT_FALSE(u.IsInsideRect(nullptr));

    EditorSettings().g_HandleSize = 3;
    QRect grow(20, 20, -10, 5);
    CUnit::InflateByHandle(grow);
    EXPECT_EQ(grow, QRect(13, 17, 4, 11)) << "grown edge by edge, then normalised";
    EXPECT_TRUE(CUnit::PointNearPoint(13, 7, 10, 10));
    EXPECT_FALSE(CUnit::PointNearXY(14, 7, 10, 10));
}
