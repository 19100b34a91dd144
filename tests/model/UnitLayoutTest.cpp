// Units following changes around them: proportions of a parent's rectangle,
// a new panel size, bound positions, panel colours and device notifications.

#include "TestUnits.h"

#include "app/DisplayApp.h"
#include "model/PanelSettings.h"
#include "model/UnitServices.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testunits;

namespace {

class UnitLayoutTest : public CProgramStateTest
{
protected:
};

// The order x, y, width, height differs from the record's, which stores width and height first.
std::vector<int> Geometry(const CUnit& u) { return {u.m_x, u.m_y, u.m_width, u.m_height}; }
std::vector<int> Saved(const CUnit& u) { return {u.m_savedX, u.m_savedY, u.m_savedWidth, u.m_savedHeight}; }
// The fractions are compared as exact doubles, with no tolerance. A single division such as 20 /
// 200 rounds to the same double as the literal 0.1; a longer calculation might not.
std::vector<double> Fractions(const CUnit& u)
{
    const CUnit::SProportions& f = u.Proportions();
    return {f.fx, f.fy, f.fw, f.fh};
}

// Sets the working geometry and commits it, so the saved copy starts out equal. A test can then
// tell a change of the working fields alone from one that was committed.
void Place(CUnit& u, int x, int y, int w, int h)
{
    u.m_x = x, u.m_y = y, u.m_width = w, u.m_height = h;
    u.CommitGeometry();
}

// Records the device notifications that reach it.
class DeviceVar : public TestVar
{
public:
    std::vector<std::pair<int, int>> removed;
    std::vector<int> fixed;
    void DeviceRemoved(int device, int mode) override
    {
        CUnit::DeviceRemoved(device, mode);
        removed.emplace_back(device, mode);
    }
    void FixDeviceAddress(int mode) override
    {
        CUnit::FixDeviceAddress(mode);
        fixed.push_back(mode);
    }
};

// A unit with one colour of its own, moved to panel colours after the walk.
class ColourRect : public TestRect
{
public:
    uint32_t colour = 0x123456;
    bool AdaptToPanelColors() override
    {
        CUnit::AdaptToPanelColors();
        ToPanelColor(colour);
        return true;
    }
};

} // namespace

TEST_F(UnitLayoutTest, ProportionsStoredAgainstTheTopUnitAndApplied)
{
    auto group = std::make_unique<TestRect>();
    Place(*group, 100, 50, 200, 100);
    CUnit* member = group->AddSubUnit(std::make_unique<TestRect>());
    Place(*member, 150, 75, 50, 25);
    CUnit* inner = member->AddSubUnit(std::make_unique<TestRect>());
    Place(*inner, 100, 50, 20, 10);

    // With no parent given, the group measures against itself and gets 0, 0, 1, 1. Its rectangle
    // is then the reference for the units below: the member's x is (150 - 100) / 200 = 0.25 and
    // its y is (75 - 50) / 100 = 0.25.
    group->StoreProportions(0, nullptr);
    EXPECT_EQ(group->m_layoutMode, 0);
    EXPECT_EQ(Fractions(*group),
              std::vector<double>({0, 0, 1, 1}));
    EXPECT_EQ(Fractions(*member),
              std::vector<double>({0.25, 0.25, 0.25, 0.25}));
    // The member's member measures against the group, not against its parent.
    EXPECT_EQ(Fractions(*inner),
              std::vector<double>({0, 0, 0.1, 0.1}));

    group->ApplyProportions(QRect(0, 0, 400, 200));
    EXPECT_EQ(Geometry(*group), (std::vector<int>{0, 0, 400, 200}));
    EXPECT_EQ(Geometry(*member), (std::vector<int>{100, 50, 100, 50}));
    EXPECT_EQ(Geometry(*inner), (std::vector<int>{0, 0, 40, 20}));
    EXPECT_EQ(Saved(*member), (std::vector<int>{150, 75, 50, 25})) << "the saved geometry stays";

    // Rounding halves away from zero; a sum left of zero truncates towards zero.
    TestRect u;
    // The expected values fit adding half in the direction of the offset's sign and then
    // truncating the whole sum: x is 10 - 1.3 - 0.5 = 8.2, so 8, and y is 10 + 1.5 + 0.5 = 12.
    u.EditProportions() = {-0.013, 0.015, 0.025, -0.025};
    u.ApplyProportions(QRect(10, 10, 100, 100));
    EXPECT_EQ(Geometry(u), (std::vector<int>{8, 12, 3, -3}));
    // Here the sum is -10 - 1.3 - 0.5 = -11.8, which truncates to -11 where rounding down would
    // give -12.
    u.ApplyProportions(QRect(-10, 0, 100, 100));
    EXPECT_EQ(u.m_x, -11);

    // Locked: nothing changes, members included.
    member->m_lock = 1;
    // The lock stops the walk at the member: the inner unit is not locked itself but is reached
    // through the member, so it stays too. Unlocked, the member would go to 200, 100, 200, 100.
    group->ApplyProportions(QRect(0, 0, 800, 400));
    EXPECT_EQ(Geometry(*group), (std::vector<int>{0, 0, 800, 400}));
    EXPECT_EQ(Geometry(*member), (std::vector<int>{100, 50, 100, 50}));
    EXPECT_EQ(Geometry(*inner), (std::vector<int>{0, 0, 40, 20}));
}

TEST_F(UnitLayoutTest, OtherModesStoreOnlyTheModeAndAnEmptyParentGivesNoFraction)
{
    TestRect u;
    Place(u, 10, 10, 10, 10);
    // A preset that mode 1 must leave alone; storing fractions would replace it with 10 / 100 =
    // 0.1.
    u.EditProportions().fx = 0.5;
    const QRect parent(0, 0, 100, 100);
    u.StoreProportions(1, &parent);
    EXPECT_EQ(u.m_layoutMode, 1);
    EXPECT_EQ(u.Proportions().fx, 0.5);
    // A parent of no width or height: the fractions stay numbers.
    const QRect flat(0, 0, 0, 50);
    u.StoreProportions(0, &flat);
    EXPECT_EQ(Fractions(u), std::vector<double>({0, 0.2, 0, 0.2}));
    u.ApplyProportions(QRect(0, 0, 100, 100));
    EXPECT_EQ(Geometry(u), (std::vector<int>{0, 20, 0, 20}));
    // Fractions from a damaged record do not overflow the fields.
    u.EditProportions().fx = std::nan("");
    // Converting NaN or a double beyond the range of int is undefined in C++, so the limits must
    // be applied before the conversion. NaN becomes 0 and 1e30 * 100 becomes INT32_MAX.
    u.EditProportions().fw = 1e30;
    u.ApplyProportions(QRect(0, 0, 100, 100));
    EXPECT_EQ(u.m_x, 0);
    EXPECT_EQ(u.m_width, INT32_MAX);
}

TEST_F(UnitLayoutTest, ScaleByAdaptsToANewPanelSize)
{
    struct Case
    {
        const char* what;
        int panelW, panelH;
        std::vector<int> start;
        double sx, sy;
        // Mode 0 keeps the size unless it exceeds the panel, 1 scales width by sx and height by
        // sy, and 2 and 3 use the smaller or the larger factor for both. Mode 9 has no sizing
        // rule, so the unit just moves.
        int mode;
        std::vector<int> result;
    };
    // In the first case x goes to 700 * 1.25 = 875, but a unit 200 wide on a panel of 800 can
    // start no further right than 600. In the last one that limit is 100 - 150 = -50, which
    // becomes 0, and mode 1 leaves the width of 150 uncut.
    const std::vector<Case> cases = {
        {"kept on the panel", 800, 600, {700, 500, 200, 100}, 1.25, 1.25, 0, {600, 500, 200, 100}},
        {"position only", 2000, 2000, {10, 10, 100, 40}, 2.0, 1.5, 0, {20, 15, 100, 40}},
        {"cut to the panel", 800, 600, {0, 0, 900, 100}, 1.0, 1.0, 0, {0, 0, 800, 100}},
        {"both factors", 2000, 2000, {10, 10, 100, 40}, 2.0, 1.5, 1, {20, 15, 200, 60}},
        {"the smaller factor", 2000, 2000, {10, 10, 100, 40}, 2.0, 1.5, 2, {20, 15, 150, 60}},
        {"the larger factor", 2000, 2000, {10, 10, 100, 40}, 2.0, 1.5, 3, {20, 15, 200, 80}},
        {"rounded sizes", 2000, 2000, {3, 3, 5, 5}, 1.5, 1.5, 1, {5, 5, 8, 8}},
        {"moved but not sized", 2000, 2000, {10, 10, 100, 40}, 2.0, 1.5, 9, {20, 15, 100, 40}},
        {"negative position clamped", 100, 100, {0, 0, 150, 20}, 1.0, 1.0, 1, {0, 0, 150, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelSettings().g_PanelWidth = c.panelW;
        PanelSettings().g_PanelHeight = c.panelH;
        TestRect u;
        Place(u, c.start[0], c.start[1], c.start[2], c.start[3]);
        u.ScaleBy(c.sx, c.sy, c.mode);
        EXPECT_EQ(Geometry(u), c.result);
        EXPECT_EQ(Saved(u), c.result) << "committed";
    }
}

TEST_F(UnitLayoutTest, ScaleByMovesGroupsWholeAndLeavesLockedUnits)
{
    PanelSettings().g_PanelWidth = 2000;
    PanelSettings().g_PanelHeight = 2000;
    auto group = std::make_unique<TestRect>();
    Place(*group, 10, 10, 100, 40);
    CUnit* member = group->AddSubUnit(std::make_unique<TestRect>());
    Place(*member, 20, 30, 10, 10);
    // The group's corner moves by 10 each way, and the member moves by the same amount, from 20,
    // 30 to 30, 40. Scaling its position would have given 40, 60.
    group->ScaleBy(2.0, 2.0, 1);
    EXPECT_EQ(Geometry(*group), (std::vector<int>{20, 20, 200, 80}));
    // The base resize does not scale members: they only move with the group.
    EXPECT_EQ(Geometry(*member), (std::vector<int>{30, 40, 10, 10}));

    TestRect locked;
    Place(locked, 10, 10, 100, 40);
    locked.m_lock = 1;
    locked.ScaleBy(2.0, 2.0, 1);
    EXPECT_EQ(Geometry(locked), (std::vector<int>{10, 10, 100, 40}));
}

TEST_F(UnitLayoutTest, BoundPositionAndRectangle)
{
    TestRect u;
    Place(u, 10, 20, 30, 40);
    TestVar x, w, h;
    x.value = CUnitValue::Int(77);
    w.value = CUnitValue::Int(0);
    h.value = CUnitValue::None(VT_RUNTIME); // known only on the panel: the field
    // The bindings point at units on this stack frame and must not delete them. There is no
    // binding for y, so its field value 20 is used.
    u.m_bindX.variable = &x;
    u.m_bindWidth.variable = &w;
    u.m_bindHeight.variable = &h;
    QPoint p;
    u.GetBoundPosition(p);
    EXPECT_EQ(p, QPoint(77, 20));
    QRect r;
    u.GetBoundRect(r);
    EXPECT_EQ(r, QRect(77, 20, 1, 40)) << "a bound width of 0 becomes 1";
    u.m_bindWidth.Clear();
    u.m_width = -8;
    u.GetBoundRect(r);
    EXPECT_EQ(r.width(), 1) << "so does a negative stored width";
}

TEST_F(UnitLayoutTest, PanelColoursAndDeviceNotificationsReachEveryUnit)
{
    auto group = std::make_unique<TestRect>();
    auto* member = static_cast<ColourRect*>(group->AddSubUnit(std::make_unique<ColourRect>()));
    // The variable hangs below a member, so a call on the group has to pass through its members
    // and on into their variables.
    auto* var = static_cast<DeviceVar*>(member->AddVariable(std::make_unique<DeviceVar>()));

    group->DeviceRemoved(2, 3);
    group->FixDeviceAddress(1);
    EXPECT_EQ(var->removed, (std::vector<std::pair<int, int>>{{2, 3}}));
    EXPECT_EQ(var->fixed, std::vector<int>{1});

    // Colours move to what a black-and-white panel can show.
    PanelSettings().g_ColorBits = 1;
    PanelSettings().g_PanelPalette = {0x000000, 0xFFFFFF};
    DisplayApp().PanelChanged();
    // A light grey, nearer to white than to black, so it moves to the white entry of the palette.
    member->colour = 0xC0C0C0;
    EXPECT_TRUE(group->AdaptToPanelColors());
    EXPECT_EQ(member->colour, 0xFFFFFFu);
    // Back to the start-up panel, on purpose, for what follows.
    ResetPanelSettings();
    DisplayApp().PanelChanged();

    EXPECT_FALSE(group->SetDefaultColors(1, 2));
}
