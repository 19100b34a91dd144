// The group unit: its record, its members resized with it by every handle,
// drawing, the compile steps that dissolve it, and the small services for
// moving-animation pairs and XY-trend companions.

#include "FakeView.h"
#include "TestUnits.h"

#include "model/EditorSettings.h"
#include "model/PageColorCommonSetup.h"
#include "model/PagePosStdCommonSetup.h"
#include "model/PageSubVarCommonSetup.h"
#include "model/PanelSettings.h"
#include "model/UnitGroup.h"
#include "model/UnitRecord.h"
#include "model/UnitServices.h"
#include "platform/PropertySheetRecorder.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

using namespace testunits;

namespace {

// Counts what reaches it.
class ProbeRect : public TestRect
{
public:
    // The default key makes the probe pass for an ordinary test rectangle. Another key makes the
    // group take it for a unit of that type without building the real class.
    explicit ProbeRect(uint32_t key = kRectKey) : key(key) {}
    uint32_t key;
    int draws = 0;
    int dialogs = 0;
    uint32_t GetTypeKey() const override { return key; }
    // The device context is ignored, so a test may draw a whole group with a null one and just
    // read the counter.
    void Draw(CDC*, bool) override { ++draws; }
    // Returning true lets the group's own result show that the call reached a member, while the
    // counter shows which member it was.
    bool ShowPropertyDialog(CWnd*) override
    {
        ++dialogs;
        return true;
    }
};

// The factory for reading records that contain groups. It builds the group itself for its own key
// and passes any other key on, so nested groups and test units can stand in one record.
std::unique_ptr<CUnit> GroupFactory(uint32_t key)
{
    if (key == CUnitGroup::kTypeKey)
        return std::make_unique<CUnitGroup>();
    return TestUnitFactory(key);
}

std::vector<int> Geometry(const CUnit& u) { return {u.m_x, u.m_y, u.m_width, u.m_height}; }

void Place(CUnit& u, int x, int y, int w, int h)
{
    // The commit copies the placed geometry into the saved one. Resizing and restoring start from
    // the saved fields, so a unit placed without it would resize from stale values.
    u.m_x = x, u.m_y = y, u.m_width = w, u.m_height = h;
    u.CommitGeometry();
}

std::unique_ptr<CUnit> Leaf(const std::string& name)
{
    auto u = std::make_unique<TestRect>();
    u->m_name = name;
    return u;
}

std::vector<std::string> Names(const CUnit::UnitList& list)
{
    // The order of the list is kept, so comparing names checks both which units are present and
    // where they ended up.
    std::vector<std::string> names;
    for (const auto& u : list)
        names.push_back(u->m_name);
    return names;
}

// The base record of a unit without children, items or bindings.
void BaseFields(ByteBuilder& b, int display, int32_t templateCode, std::vector<int> xywh, const std::string& name)
{
    // The caller gives x, y, width, height, but the record holds width and height first, hence the
    // indices 2, 3, 0, 1. The length byte of the name counts the closing zero: "G" is written as
    // 2, 'G', 0 and an empty name as 1, 0.
    b.u32(0)                   // no items
        .u8(display)
        .i32(0)                // flags
        .i32(templateCode)
        .u8(0)                 // lock
        .i32(xywh[2]).i32(xywh[3]).i32(xywh[0]).i32(xywh[1])
        .i32(0).i32(0)         // link ids
        .u8(unsigned(name.size() + 1)).text(name).u8(0)
        .u8(1)                 // layout mode
        .dbl(0).dbl(0).dbl(0).dbl(0);
    for (int i = 0; i < 4; ++i)
        b.i32(-1).i32(-1);     // unbound
}

class UnitGroupTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        PanelSettings().g_PanelWidth = 800;
        PanelSettings().g_PanelHeight = 600;
    }
};

} // namespace

TEST_F(UnitGroupTest, TypeNameAndProperties)
{
    // The replaced string loader turns an id into text, so the expected names below check the ids
    // themselves: id 140 reads as "s140".
    UnitServices().loadString = [](int id) { return "s" + std::to_string(id); };
    CUnitGroup g;
    EXPECT_EQ(g.GetTypeKey(), 107u);
    EXPECT_EQ(g.GetTypeName(), "s140");
    EXPECT_STREQ(g.GetRuntimeClass(), "CUnitGroup");
    EXPECT_EQ(g.GetPropertyCount(), 4);
    std::vector<std::string> names;
    std::vector<int> kinds;
    g.ListProperties(names, kinds);
    EXPECT_EQ(names, (std::vector<std::string>{"s111", "s112", "s132", "s133"}));
    EXPECT_EQ(kinds, (std::vector<int>{1, 1, 1, 1}));
    // A fresh group is shown and in layout mode 1, where members scale about the same origin as
    // the group instead of following stored proportions.
    EXPECT_EQ(g.m_display, 1);
    EXPECT_EQ(g.m_layoutMode, 1);
}

// A group record is the base record with its members inside it.
TEST_F(UnitGroupTest, HandBuiltRecordReadsAndWritesBack)
{
    ByteBuilder member;
    member.u32(kRectKey).u16(8).u16(0).u16(0);
    BaseFields(member, 1, -1, {12, 22, 5, 6}, "");
    for (int32_t templateCode : {0x7FFF0044 /* type 68 */, 0x7FFF0045 /* type 69 */}) {
        SCOPED_TRACE(templateCode);
        ByteBuilder group;
        // The last 16-bit value of this header is 1, and the complete record of the one member
        // follows it, ahead of the group's own base fields. The member's header has 0 there and
        // goes straight on to its base fields.
        group.u32(107).u16(8).u16(0).u16(1).raw(member.b);
        // The base fields open with the four-byte item count, so the display byte lies 4 bytes
        // after the current end. This must be taken before BaseFields appends to the buffer.
        const size_t displayAt = group.b.size() + 4;
        BaseFields(group, 0, templateCode, {10, 20, 30, 40}, "G");

        std::string error;
        auto unit = CUnitRecord::FromBytes(group.b, GroupFactory, &error);
        ASSERT_TRUE(unit) << error;
        auto* g = dynamic_cast<CUnitGroup*>(unit.get());
        ASSERT_TRUE(g);
        EXPECT_EQ(g->m_name, "G");
        EXPECT_EQ(Geometry(*g), (std::vector<int>{10, 20, 30, 40}));
        ASSERT_EQ(g->m_subUnits.size(), 1u);
        EXPECT_EQ(Geometry(*g->m_subUnits[0]), (std::vector<int>{12, 22, 5, 6}));
        // Groups of template type 68 are always shown.
        const bool always = (templateCode & 0xFFFF) == 68;
        EXPECT_EQ(g->m_display, always ? 1 : 0);

        // Writing must give back the bytes that were read, except the display byte: for type 68 it
        // was read as 0 and is written as 1, since reading has already changed the field.
        std::vector<uint8_t> expected = group.b;
        expected[displayAt] = always ? 1 : 0;
        EXPECT_EQ(CUnitRecord::ToBytes(*g), expected);
        EXPECT_EQ(g->GetSaveSize(), int(expected.size()));

        // Every shorter prefix, from no bytes at all to one byte short, must be refused with a
        // null result. The assertion stops at the first length that is wrongly accepted.
        for (size_t n = 0; n < group.b.size(); ++n) {
            const std::vector<uint8_t> cut(group.b.begin(), group.b.begin() + long(n));
            ASSERT_EQ(CUnitRecord::FromBytes(cut, GroupFactory, &error), nullptr) << n << " bytes";
        }
    }
}

TEST_F(UnitGroupTest, NestedGroupsRoundTrip)
{
    auto outer = std::make_unique<CUnitGroup>();
    Place(*outer, 5, 6, 70, 80);
    outer->m_name = "outer";
    auto* inner = static_cast<CUnitGroup*>(outer->AddSubUnit(std::make_unique<CUnitGroup>()));
    // The variable unit belongs to the outer group while the binding that uses it sits on the
    // inner one, so the reference has to survive across a level of nesting.
    CUnit* var = outer->AddVariable(std::make_unique<TestVar>());
    inner->AddSubUnit(Leaf("a"));
    inner->m_bindX.variable = var;
    inner->m_display = 0;
    std::string error;
    const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(*outer, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    auto copy = CUnitRecord::FromBytes(bytes, GroupFactory, &error);
    ASSERT_TRUE(copy) << error;
    auto* inner2 = dynamic_cast<CUnitGroup*>(copy->m_subUnits.at(0).get());
    ASSERT_TRUE(inner2);
    // The binding must lead to the variable unit inside the copy. A pointer to the original's unit
    // would still look valid here, but it would tie the copy to the life of the original.
    EXPECT_EQ(inner2->m_bindX.variable, copy->m_vars.at(0).get());
    EXPECT_EQ(inner2->m_display, 0);
    EXPECT_EQ(CUnitRecord::ToBytes(*copy), bytes);
}

// Group saved at (100, 100) 100 by 50 with two members: A the top-left
// quarter, B the bottom-right quarter.
TEST_F(UnitGroupTest, ResizeByEachHandleScalesTheMembers)
{
    struct Case
    {
        int handle, dx, dy;
        std::vector<int> group, a, b;
    };
    // The edge or corner opposite the handle stays fixed. For handle 3 that is (200, 150), with
    // both factors 0.5. Member B's top offset is (125 - 150) * 0.5 = -12.5, cut to -12, giving
    // 138, while its height of 12.5 rounds up to 13. Unlike a plain unit, the group does not shift
    // by one further pixel: 100 + 50 is exactly 150.
    const std::vector<Case> cases = {
        {3, 50, 25, {150, 125, 50, 25}, {150, 125, 25, 13}, {175, 138, 25, 13}},
        {4, 0, -50, {100, 50, 100, 100}, {100, 50, 50, 50}, {150, 100, 50, 50}},
        {5, 100, -50, {100, 50, 200, 100}, {100, 50, 100, 50}, {200, 100, 100, 50}},
        {6, -50, 0, {100, 100, 50, 50}, {100, 100, 25, 25}, {125, 125, 25, 25}},
        {7, 100, 0, {100, 100, 200, 50}, {100, 100, 100, 25}, {200, 125, 100, 25}},
        {8, 0, 50, {100, 100, 100, 100}, {100, 100, 50, 50}, {150, 150, 50, 50}},
        {9, -100, 0, {0, 100, 200, 50}, {0, 100, 100, 25}, {100, 125, 100, 25}},
        {10, 50, 0, {150, 100, 50, 50}, {150, 100, 25, 25}, {175, 125, 25, 25}},
        // Not a handle: nothing changes.
        {2, 50, 50, {100, 100, 100, 50}, {100, 100, 50, 25}, {150, 125, 50, 25}},
    };
    EditorSettings().g_HandleSize = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "handle " << c.handle);
        auto group = std::make_unique<CUnitGroup>();
        Place(*group, 100, 100, 100, 50);
        CUnit* a = group->AddSubUnit(std::make_unique<TestRect>());
        Place(*a, 100, 100, 50, 25);
        CUnit* b = group->AddSubUnit(std::make_unique<TestRect>());
        Place(*b, 150, 125, 50, 25);
        FakeView view;
        // The drag starts at (400, 400), away from any handle, because only the distance from the
        // start point counts. One call on the group moves the members too.
        group->TrackResize(&view, QPoint(400, 400), QPoint(400 + c.dx, 400 + c.dy), c.handle);
        EXPECT_EQ(Geometry(*group), c.group);
        EXPECT_EQ(Geometry(*a), c.a);
        EXPECT_EQ(Geometry(*b), c.b);
        // For a number that is no handle the group does not repaint at all, whereas a plain unit
        // still repaints once in that case.
        EXPECT_EQ(view.invalidated.size(), c.handle == 2 ? 0u : 1u);
    }
}

TEST_F(UnitGroupTest, ResizeKeepsLockedPartsAndZeroExtents)
{
    auto group = std::make_unique<CUnitGroup>();
    // The width is the divisor of the width factor, so a zero width needs its own treatment: 1 is
    // used in its place.
    Place(*group, 0, 0, 0, 50); // a group of no width (a vertical line)
    CUnit* line = group->AddSubUnit(std::make_unique<TestRect>());
    Place(*line, 0, 0, 0, 50);
    CUnit* locked = group->AddSubUnit(std::make_unique<TestRect>());
    Place(*locked, 0, 10, 4, 4);
    locked->m_lock = 1;
    FakeView view;
    view.zoom = 2;
    EditorSettings().g_HandleSize = 1;
    // The height factor is (50 + 50) / 50 = 2. The locked member would move from y 10 to 20 if it
    // were scaled, so its unchanged geometry shows that the lock of a single member is respected.
    group->TrackResize(&view, QPoint(0, 0), QPoint(10, 50), 7);
    // Width factor (0 + 10) / 1: the zero widths stay zero; heights double.
    EXPECT_EQ(Geometry(*group), (std::vector<int>{0, 0, 0, 100}));
    EXPECT_EQ(Geometry(*line), (std::vector<int>{0, 0, 0, 100}));
    EXPECT_EQ(Geometry(*locked), (std::vector<int>{0, 10, 4, 4}));
    ASSERT_EQ(view.invalidated.size(), 1u);
    // The old rectangle (0,0)-(0,50) lies within the new one, so the repainted area is that of the
    // new one alone.
    EXPECT_EQ(view.invalidated[0], QRect(-2, -2, 4, 204)) << "(0,0)-(0,100) grown by 1 and doubled";

    group->m_lock = 1;
    // Restoring works on a locked group and takes the line back from height 100 to 50. The resize
    // after it must then leave both alone.
    group->RestoreGeometry();
    group->TrackResize(nullptr, QPoint(0, 0), QPoint(10, 50), 7);
    EXPECT_EQ(Geometry(*group), (std::vector<int>{0, 0, 0, 50}));
    EXPECT_EQ(Geometry(*line), (std::vector<int>{0, 0, 0, 50}));
}

TEST_F(UnitGroupTest, ProportionalMembersFollowTheGroupsRectangle)
{
    auto group = std::make_unique<CUnitGroup>();
    Place(*group, 100, 50, 200, 100);
    CUnit* member = group->AddSubUnit(std::make_unique<TestRect>());
    Place(*member, 150, 75, 50, 25);
    // Call this only after group and member are placed, since it records their present relation:
    // the member starts a quarter of the way in, (150 - 100) / 200, and is a quarter as wide and
    // high. In the group of 400 by 200 this gives x 100 + 100 = 200, y 50 + 50 = 100 and a size of
    // 100 by 50.
    group->StoreProportions(0, nullptr);
    group->TrackResize(nullptr, QPoint(0, 0), QPoint(200, 100), 7);
    EXPECT_EQ(Geometry(*group), (std::vector<int>{100, 50, 400, 200}));
    EXPECT_EQ(Geometry(*member), (std::vector<int>{200, 100, 100, 50}));
    int mode = 7;
    // Until the drag ends the member's saved width is still 50. Ending it commits the members
    // along with the group, so the next drag starts from 100.
    group->EndTrack(nullptr, 0, 0, &mode);
    EXPECT_EQ(member->m_savedWidth, 100);
}

TEST_F(UnitGroupTest, DrawsItsMembersOnlyWhenShown)
{
    CUnitGroup g;
    auto* a = static_cast<ProbeRect*>(g.AddSubUnit(std::make_unique<ProbeRect>()));
    auto* b = static_cast<ProbeRect*>(g.AddSubUnit(std::make_unique<ProbeRect>()));
    g.Draw(nullptr, true);
    g.m_display = 0;
    g.Draw(nullptr, true);
    // One draw each after two calls: the first call reached both members, and the second stopped
    // at the hidden group.
    EXPECT_EQ(a->draws, 1);
    EXPECT_EQ(b->draws, 1);
}

TEST_F(UnitGroupTest, SimplifyKeepsWhatIsNeeded)
{
    // One member, no variables: the member stands for the group.
    {
        std::unique_ptr<CUnit> slot = std::make_unique<CUnitGroup>();
        CUnit* member = slot->AddSubUnit(Leaf("m"));
        // The slot owns the very unit the call is made on and may be given another one. Afterwards
        // only the slot's content may be relied on, not an earlier pointer to the group.
        EXPECT_TRUE(slot->Simplify(slot));
        EXPECT_EQ(slot.get(), member);
    }
    // One member and a variable unit: the group stays.
    {
        std::unique_ptr<CUnit> slot = std::make_unique<CUnitGroup>();
        CUnit* group = slot.get();
        slot->AddSubUnit(Leaf("m"));
        slot->AddVariable(std::make_unique<TestVar>());
        EXPECT_TRUE(slot->Simplify(slot));
        EXPECT_EQ(slot.get(), group);
        EXPECT_EQ(Names(group->m_subUnits), std::vector<std::string>{"m"});
    }
    // Nothing inside: nothing left.
    {
        std::unique_ptr<CUnit> slot = std::make_unique<CUnitGroup>();
        slot->AddSubUnit(std::make_unique<CUnitGroup>());
        // The inner group is simplified away first, which leaves the outer one empty as well.
        // False here comes with an empty slot.
        EXPECT_FALSE(slot->Simplify(slot));
        EXPECT_EQ(slot, nullptr);
    }
    // Nested groups inside are flattened first.
    {
        std::unique_ptr<CUnit> slot = std::make_unique<CUnitGroup>();
        CUnit* group = slot.get();
        CUnit* inner = slot->AddSubUnit(std::make_unique<CUnitGroup>());
        inner->AddSubUnit(Leaf("a"));
        inner->AddSubUnit(Leaf("b"));
        slot->AddSubUnit(Leaf("c"));
        EXPECT_TRUE(slot->Simplify(slot));
        EXPECT_EQ(slot.get(), group);
        // The members of the inner group take its place in the list, ahead of "c", so the order is
        // kept.
        EXPECT_EQ(Names(group->m_subUnits), (std::vector<std::string>{"a", "b", "c"}));
    }
    // A slot that does not hold the unit is refused.
    {
        std::unique_ptr<CUnit> other = Leaf("x");
        CUnitGroup g;
        // False has a second meaning here: the slot is left as it was. A caller must look at the
        // slot to tell a refusal from a unit that vanished.
        EXPECT_FALSE(g.Simplify(other));
        EXPECT_EQ(other->m_name, "x");
    }
}

TEST_F(UnitGroupTest, FlattenDissolvesGroupsNothingRefersTo)
{
    // Nested groups without items or position bindings give their leaves in order.
    {
        std::unique_ptr<CUnit> slot = std::make_unique<CUnitGroup>();
        slot->AddSubUnit(Leaf("a"));
        CUnit* inner = slot->AddSubUnit(std::make_unique<CUnitGroup>());
        inner->AddSubUnit(Leaf("b"));
        CUnit* deeper = inner->AddSubUnit(std::make_unique<CUnitGroup>());
        deeper->AddSubUnit(Leaf("c"));
        slot->AddSubUnit(Leaf("d"));
        CUnit::UnitList out;
        out.push_back(Leaf("before"));
        // Flatten empties the slot and appends to the list, so what was already there stays in
        // front.
        EXPECT_TRUE(slot->Flatten(slot, out));
        EXPECT_EQ(slot, nullptr);
        EXPECT_EQ(Names(out), (std::vector<std::string>{"before", "a", "b", "c", "d"}));
    }
    struct Case
    {
        const char* what;
        // The second argument is a variable unit outside the group, so a binding case does not at
        // the same time give the group a variable unit of its own.
        std::function<void(CUnitGroup&, CUnit& var)> prepare;
        bool staysGroup;
    };
    // Position bindings keep the group, whether set through the field or through SetSource. A
    // width binding alone does not, and the group dissolves in spite of it.
    const Case cases[] = {
        {"named item", [](CUnitGroup& g, CUnit&) { g.AddItem(MakeItem("Item")); }, true},
        {"x bound", [](CUnitGroup& g, CUnit& v) { g.m_bindX.variable = &v; }, true},
        {"y bound", [](CUnitGroup& g, CUnit& v) { g.m_bindY.SetSource(&v); }, true},
        {"only the width bound", [](CUnitGroup& g, CUnit& v) { g.m_bindWidth.variable = &v; }, false},
        {"variable units", [](CUnitGroup& g, CUnit&) { g.AddVariable(std::make_unique<TestVar>()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the group and the output list so that it is destroyed after them; the
        // bindings hold a plain pointer to it.
        TestVar var;
        auto group = std::make_unique<CUnitGroup>();
        // Ownership passes from the group pointer to the slot and then to the list. This raw
        // pointer is used after the call only where the group is expected to survive.
        CUnitGroup* g = group.get();
        g->AddSubUnit(Leaf("a"));
        CUnit* inner = g->AddSubUnit(std::make_unique<CUnitGroup>());
        inner->AddSubUnit(Leaf("b"));
        inner->AddSubUnit(Leaf("c"));
        c.prepare(*g, var);
        std::unique_ptr<CUnit> slot = std::move(group);
        CUnit::UnitList out;
        EXPECT_TRUE(slot->Flatten(slot, out));
        EXPECT_EQ(slot, nullptr);
        if (c.staysGroup) {
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out[0].get(), g);
            EXPECT_EQ(Names(g->m_subUnits), (std::vector<std::string>{"a", "b", "c"}))
                << "the nested group dissolves inside";
        } else {
            EXPECT_EQ(Names(out), (std::vector<std::string>{"a", "b", "c"}));
        }
    }
    // The base: the unit itself.
    std::unique_ptr<CUnit> leaf = Leaf("x");
    CUnit* raw = leaf.get();
    CUnit::UnitList out;
    EXPECT_TRUE(leaf->Flatten(leaf, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].get(), raw);
}

TEST_F(UnitGroupTest, MoveAnimationPairs)
{
    CUnitGroup pair;
    // The key 33026 on one of exactly two members is what makes a group a pair.
    auto* animal = static_cast<ProbeRect*>(pair.AddSubUnit(std::make_unique<ProbeRect>(33026)));
    auto* picture = static_cast<ProbeRect*>(pair.AddSubUnit(std::make_unique<ProbeRect>()));
    EXPECT_TRUE(pair.IsMoveAnimalPair());
    // The group's properties open the other member; the pair's the animation.
    EXPECT_TRUE(pair.ShowPropertyDialog(nullptr));
    EXPECT_EQ(picture->dialogs, 1);
    EXPECT_TRUE(pair.ShowPairProperties(nullptr));
    EXPECT_EQ(animal->dialogs, 1);

    // The order of the two members plays no part: the dialog opened is again that of the member
    // without the key 33026.
    CUnitGroup reversed;
    auto* first = static_cast<ProbeRect*>(reversed.AddSubUnit(std::make_unique<ProbeRect>()));
    reversed.AddSubUnit(std::make_unique<ProbeRect>(33026));
    EXPECT_TRUE(reversed.ShowPropertyDialog(nullptr));
    EXPECT_EQ(first->dialogs, 1);

    CUnitGroup three;
    three.AddSubUnit(std::make_unique<ProbeRect>(33026));
    three.AddSubUnit(std::make_unique<ProbeRect>());
    three.AddSubUnit(std::make_unique<ProbeRect>());
    EXPECT_FALSE(three.IsMoveAnimalPair());
    EXPECT_FALSE(three.ShowPairProperties(nullptr));
    CUnitGroup plain;
    plain.AddSubUnit(std::make_unique<ProbeRect>());
    plain.AddSubUnit(std::make_unique<ProbeRect>());
    EXPECT_FALSE(plain.IsMoveAnimalPair());
}

TEST_F(UnitGroupTest, OwnSheetHasVariablesAndColoursOnlyWhenThereAreAny)
{
    CPropertySheetRecorder sheets;
    sheets.Install();
    CUnitGroup plain;
    // Two ordinary members do not form an animation pair, so the group opens its own sheet instead
    // of passing the call to a member.
    plain.AddSubUnit(Leaf("a"));
    plain.AddSubUnit(Leaf("b"));
    Place(plain, 4, 5, 60, 70);
    plain.m_lock = 1;
    EXPECT_TRUE(plain.ShowPropertyDialog(nullptr));
    ASSERT_EQ(sheets.Requests().size(), 1u);
    const SPropertySheetRequest& only = sheets.Requests()[0];
    EXPECT_EQ(only.subject, &plain);
    EXPECT_EQ(only.pages, std::vector<std::string>{"CPagePosStdCommon"});
    const auto* position = dynamic_cast<const SPagePosStdCommonSetup*>(only.SetupOf(0));
    ASSERT_NE(position, nullptr);
    EXPECT_EQ((std::vector<int>{position->x, position->y, position->width, position->height, position->lock}),
              (std::vector<int>{4, 5, 60, 70, 1}));

    // A member with a variable and a colour item: all three pages, position last.
    CUnitGroup full;
    CUnit* member = full.AddSubUnit(Leaf("m"));
    // The variable hangs on the member, not on the group, so the variables page has to gather from
    // the members as well.
    member->AddVariable(std::make_unique<TestRect>());
    full.AddSubUnit(Leaf("n"));
    auto colour = std::make_unique<CUnitItem>();
    colour->name = "Fill";
    colour->kind = 0;
    full.AddItem(std::move(colour));
    // Clearing drops the recorded requests, so the reference and the page pointer taken above must
    // not be used from here on.
    sheets.Clear();
    EXPECT_TRUE(full.ShowPropertyDialog(nullptr));
    ASSERT_EQ(sheets.Requests().size(), 1u);
    EXPECT_EQ(sheets.Requests()[0].pages,
              (std::vector<std::string>{"CPageSubVarCommon", "CPageColorCommon", "CPagePosStdCommon"}));
    const auto* variables = dynamic_cast<const SPageSubVarCommonSetup*>(sheets.Requests()[0].SetupOf(0));
    ASSERT_NE(variables, nullptr);
    EXPECT_EQ(variables->GetVarCount(), 1);
}

TEST_F(UnitGroupTest, XYTrendCompanions)
{
    TestRect trend, versioned, plain;
    trend.m_templateCode = 138;
    trend.m_linkId = 7;
    // The low 16 bits of the code are the type and the bits above them the version: this is type
    // 138, version 1.
    versioned.m_templateCode = 138 | (1 << 16);
    std::vector<std::unique_ptr<TestRect>> screen;
    // Growing the vector moves the owning pointers but not the units themselves, so the pointers
    // returned here stay valid.
    auto add = [&](int32_t code, int32_t link, int32_t second) {
        screen.push_back(std::make_unique<TestRect>());
        screen.back()->m_templateCode = code;
        screen.back()->m_linkId = link;
        screen.back()->m_linkId2 = second;
        return screen.back().get();
    };
    // Of these four only the first and last match: the second has link id 8 instead of 7, and the
    // third has type 140 instead of 139.
    CUnit* c1 = add(139, 7, 11);
    add(139, 8, 12);
    add(140, 7, 13);
    CUnit* c2 = add(139, 7, 14);
    std::vector<CUnit*> units;
    for (auto& u : screen)
        units.push_back(u.get());

    // The list starts with a foreign entry to show that a successful call replaces the content
    // instead of adding to it. The 99 in the id list below does the same.
    std::vector<CUnit*> out{&plain};
    EXPECT_TRUE(CollectLinkedUnits(&trend, units, out));
    EXPECT_EQ(out, (std::vector<CUnit*>{c1, c2}));
    int32_t link = 0;
    std::vector<uint32_t> ids{99};
    EXPECT_TRUE(CollectLinkedIds(&trend, units, &link, &ids));
    EXPECT_EQ(link, 7);
    // The ids come from the second link id of each match, in the order of the units; the first
    // link id is only used for matching.
    EXPECT_EQ(ids, (std::vector<uint32_t>{11, 14}));

    // The template version does not matter on either side: an XY trend of
    // version 1 keeps the stores of version 1 that the editor writes.
    versioned.m_linkId = 7;
    CUnit* c3 = add(139 | (1 << 16), 7, 15);
    units.push_back(c3);
    EXPECT_TRUE(CollectLinkedUnits(&versioned, units, out));
    EXPECT_EQ(out, (std::vector<CUnit*>{c1, c2, c3}));
    EXPECT_TRUE(CollectLinkedIds(&versioned, units, &link, &ids));
    EXPECT_EQ(ids, (std::vector<uint32_t>{11, 14, 15}));

    // Another unit is no XY trend.
    out = {&plain};
    EXPECT_FALSE(CollectLinkedUnits(&plain, units, out));
    // A refused call leaves the list as it was, unlike a successful one, so the caller must check
    // the result before using the content.
    EXPECT_EQ(out, std::vector<CUnit*>{&plain});
    EXPECT_FALSE(CollectLinkedIds(&plain, units, &link, &ids));
    EXPECT_FALSE(CollectLinkedUnits(nullptr, units, out));
}
