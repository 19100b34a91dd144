/*
 * Builds small screens in memory, turns them into download copies and compares the result with the
 * tree, bindings and bytes expected. The fixture's tests fill a CPic, which takes over the units,
 * and pass it to BuildDownloadCopy, mostly through Compile; raw pointers taken before the
 * hand-over serve to check the source afterwards. The StatePictures tests need no screen: they
 * call the state conversion directly on a unit tree and read the outcome from the names left in
 * it. The end-to-end test goes on from the copy to its size and bytes, using the same compile
 * context throughout.
 */
#include "DownloadTestUnits.h"

#include "app/DisplayApp.h"
#include "model/Pic.h"
#include "model/UnitCompileContext.h"
#include "model/UnitGroup.h"
#include "model/UnitNop.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testunits;

namespace {

// Screens copied through the application's unit copy, which creates units by
// the test classes' keys.
class CompileSteps : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        // The factory is application-wide state, so it has to be in place before a test body makes
        // its first copy.
        DisplayAppState().unitFactory = DownloadFactory;
    }

    // Without a list from the caller, the window numbers go into a local one and are dropped. A
    // failed copy is reported with its reason by EXPECT, because a fatal assertion cannot leave a
    // function that returns a value; the caller then gets null.
    std::unique_ptr<CPic> Compile(const CPic& screen, std::vector<uint16_t>* windows = nullptr)
    {
        std::vector<uint16_t> numbers;
        std::string error;
        std::unique_ptr<CPic> copy = screen.BuildDownloadCopy(windows ? *windows : numbers, m_ctx, &error);
        EXPECT_TRUE(copy) << error;
        return copy;
    }

    // Shared by the copy step and the byte output, so a panel format set here before Compile also
    // governs GetCompiledSize and CompileToBuffer.
    CUnitCompileContext m_ctx;
};

// The owner takes the variable, and the pointer returned is for wiring bindings and comparing. In
// these tests a variable made with 0 remains a panel variable, while one made with 77 is folded
// into the property bound to it.
DlVar* AddVar(CUnit& owner, int32_t value)
{
    auto v = std::make_unique<DlVar>();
    v->field = value;
    return static_cast<DlVar*>(owner.AddVariable(std::move(v)));
}

// Kind 1 makes the binding follow a property of the source unit by index: 0 is its x and 2 its
// height. Links to named items use kind 0 and are set up by hand in the tests.
void Link(CUnitBinding& b, CUnit* source, int property)
{
    b.SetSource(source);
    b.SetKind(1);
    b.SetPropertyIndex(property);
}

// Four bindings of one box cover the outcomes: a link to a fixed x gives 120, a variable holding
// 77 gives the height, a named link without an item is dropped so y keeps its own 2, and the width
// stays bound.
TEST_F(CompileSteps, ConstantBindingsBecomeValuesAndPanelBindingsStay)
{
    CPic screen;
    auto group = std::make_unique<CUnitGroup>();
    CUnit* a = group->AddSubUnit(MakeBox(1, 2, 3, 4));
    CUnit* b = group->AddSubUnit(MakeBox(120, 0, 5, 5));
    DlVar* runtime = AddVar(*group, 0);
    DlVar* constant = AddVar(*group, 77);
    Link(a->m_bindX, b, 0);           // b's x holds 120
    a->m_bindWidth.variable = runtime; // known only on the panel
    a->m_bindHeight.variable = constant;
    a->m_bindY.SetSource(b);             // a named item b does not have
    a->m_bindY.SetKind(0);
    // Moving the group hands over ownership without moving the units themselves, so a and b can
    // still be read after the compile.
    screen.AddUnit(std::move(group));

    std::unique_ptr<CPic> copy = Compile(screen);
    ASSERT_EQ(copy->m_units.size(), 1u);
    const CUnit& g = *copy->m_units[0];
    // The group keeps its variable unit, so it stays a group.
    ASSERT_EQ(g.m_subUnits.size(), 2u);
    ASSERT_EQ(g.m_vars.size(), 1u) << "the folded constant's variable is no longer used";
    const CUnit& ca = *g.m_subUnits[0];
    EXPECT_EQ(ca.m_x, 120);
    EXPECT_TRUE(ca.m_bindX.IsEmpty());
    EXPECT_EQ(ca.m_y, 2);
    EXPECT_TRUE(ca.m_bindY.IsEmpty());
    EXPECT_EQ(ca.m_height, 77);
    EXPECT_TRUE(ca.m_bindHeight.IsEmpty());
    // The kept binding has to point to the copy's own variable; a pointer to the source's variable
    // would tie the copy to the original screen.
    EXPECT_EQ(ca.m_bindWidth.variable, g.m_vars[0].get());
    // The original screen is not touched.
    EXPECT_EQ(a->m_x, 1);
    EXPECT_EQ(a->m_bindX.Source(), b);
}

// Three variables go in and one comes out: the one that two bindings share. Both bindings must end
// at that same copied variable, not at one copy each.
TEST_F(CompileSteps, UnusedVariablesAreDeletedAndUsedOnesStay)
{
    CPic screen;
    auto box = MakeBox(0, 0, 1, 1);
    AddVar(*box, 0);
    DlVar* used = AddVar(*box, 0);
    used->field = 0;
    box->m_bindX.variable = used;
    box->m_bindY.variable = used;
    CUnit* member = box->AddSubUnit(MakeBox(0, 0, 1, 1));
    AddVar(*member, 0); // unused inside a member too
    screen.AddUnit(std::move(box));

    std::unique_ptr<CPic> copy = Compile(screen);
    ASSERT_EQ(copy->m_units.size(), 1u);
    const CUnit& c = *copy->m_units[0];
    ASSERT_EQ(c.m_vars.size(), 1u);
    EXPECT_EQ(c.m_bindX.variable, c.m_vars[0].get());
    EXPECT_EQ(c.m_bindY.variable, c.m_vars[0].get());
    EXPECT_TRUE(c.m_subUnits[0]->m_vars.empty());
}

// Slot positions must survive the compile, so three slots remain three: the dead branch at index 1
// and the empty group at index 2 are each replaced by a NOP, not erased.
TEST_F(CompileSteps, DeadBranchesAreUnlinkedAndTheirSlotsGetPlaceholders)
{
    CPic screen;
    auto slots = std::make_unique<DlSlots>();
    CUnit* live = slots->AddSubUnit(MakeBox(1, 1, 1, 1));
    CUnit* dead = slots->AddSubUnit(MakeBox(2, 2, 2, 2));
    slots->AddSubUnit(std::make_unique<CUnitGroup>()); // simplifies to nothing
    // A panel variable keeps the dead box's x from being a fixed number. The link from the live
    // box therefore cannot be folded into a value and has to be cleared.
    dead->m_bindX.variable = AddVar(*dead, 0);
    Link(live->m_bindX, dead, 0);     // into the dead branch from outside it
    slots->deadSlot = 1;
    screen.AddUnit(std::move(slots));

    std::unique_ptr<CPic> copy = Compile(screen);
    ASSERT_EQ(copy->m_units.size(), 1u);
    const CUnit& s = *copy->m_units[0];
    ASSERT_EQ(s.m_subUnits.size(), 3u);
    EXPECT_EQ(s.m_subUnits[0]->GetTypeKey(), kBoxKey);
    EXPECT_TRUE(s.m_subUnits[0]->m_bindX.IsEmpty());
    EXPECT_EQ(s.m_subUnits[1]->GetTypeKey(), CUnitNop::kTypeKey);
    EXPECT_EQ(s.m_subUnits[2]->GetTypeKey(), CUnitNop::kTypeKey);
}

// The five units expected are the three leaves of the first group, the bound group, and the single
// box of the named group; the last group adds none.
TEST_F(CompileSteps, GroupsAreFlattenedUnlessSomethingRefersToThem)
{
    CPic screen;
    // Nested groups without named items or position bindings: their leaves.
    auto outer = std::make_unique<CUnitGroup>();
    auto inner = std::make_unique<CUnitGroup>();
    inner->AddSubUnit(MakeBox(1, 0, 1, 1));
    inner->AddSubUnit(MakeBox(2, 0, 1, 1));
    outer->AddSubUnit(std::move(inner));
    outer->AddSubUnit(MakeBox(3, 0, 1, 1));
    screen.AddUnit(std::move(outer));
    // A group whose x is bound stays, with its nested group dissolved inside.
    auto bound = std::make_unique<CUnitGroup>();
    bound->m_bindX.variable = AddVar(*bound, 0);
    auto nested = std::make_unique<CUnitGroup>();
    nested->AddSubUnit(MakeBox(4, 0, 1, 1));
    bound->AddSubUnit(std::move(nested));
    screen.AddUnit(std::move(bound));
    // A group with a named item is simplified: one member, no variables.
    auto named = std::make_unique<CUnitGroup>();
    named->AddItem(MakeItem("item"));
    auto single = std::make_unique<CUnitGroup>();
    single->AddSubUnit(MakeBox(5, 0, 1, 1));
    named->AddSubUnit(std::move(single));
    screen.AddUnit(std::move(named));
    // A group with a named item and nothing in it leaves nothing.
    auto empty = std::make_unique<CUnitGroup>();
    empty->AddItem(MakeItem("item"));
    screen.AddUnit(std::move(empty));

    std::unique_ptr<CPic> copy = Compile(screen);
    ASSERT_EQ(copy->m_units.size(), 5u);
    // The leaves must come out in drawing order whatever their nesting depth, so x runs 1, 2, 3
    // for indexes 0, 1, 2.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(copy->m_units[size_t(i)]->GetTypeKey(), kBoxKey);
        EXPECT_EQ(copy->m_units[size_t(i)]->m_x, i + 1);
    }
    const CUnit& kept = *copy->m_units[3];
    EXPECT_EQ(kept.GetTypeKey(), CUnitGroup::kTypeKey);
    ASSERT_EQ(kept.m_subUnits.size(), 1u);
    EXPECT_EQ(kept.m_subUnits[0]->m_x, 4);
    EXPECT_EQ(copy->m_units[4]->GetTypeKey(), kBoxKey);
    EXPECT_EQ(copy->m_units[4]->m_x, 5);
}

// The link to the group's height would turn into a plain number if that height were fixed. The
// chain from s to the group to m ends at a panel variable, so the binding is still there when the
// group dissolves, and s falls back to its own x of 8.
TEST_F(CompileSteps, ReferencesToDissolvedGroupsAreCleared)
{
    CPic screen;
    auto top = std::make_unique<CUnitGroup>();
    auto g = std::make_unique<CUnitGroup>();
    CUnit* m = g->AddSubUnit(MakeBox(7, 0, 1, 1));
    m->m_bindX.variable = AddVar(*m, 0); // known only on the panel
    Link(g->m_bindHeight, m, 0);          // so the group's height is too
    CUnit* gp = top->AddSubUnit(std::move(g));
    CUnit* s = top->AddSubUnit(MakeBox(8, 0, 1, 1));
    Link(s->m_bindX, gp, 2);
    screen.AddUnit(std::move(top));

    std::unique_ptr<CPic> copy = Compile(screen);
    ASSERT_EQ(copy->m_units.size(), 2u);
    EXPECT_EQ(copy->m_units[0]->m_x, 7);
    EXPECT_FALSE(copy->m_units[0]->m_bindX.IsEmpty());
    EXPECT_EQ(copy->m_units[1]->m_x, 8);
    EXPECT_TRUE(copy->m_units[1]->m_bindX.IsEmpty()) << "the group it linked to was dissolved";
}

// The screen has no units, which also shows that an empty screen yields a copy and not a failure.
TEST_F(CompileSteps, CopyTakesTheScreensHeaderFields)
{
    CPic screen;
    screen.m_number = 12;
    screen.m_width = 320;
    screen.m_height = 240;
    screen.m_background = 0x123456;
    screen.m_display = 0;
    std::unique_ptr<CPic> copy = Compile(screen);
    EXPECT_EQ(copy->m_number, 12);
    EXPECT_EQ(copy->m_width, 320);
    EXPECT_EQ(copy->m_height, 240);
    EXPECT_EQ(copy->m_background, 0x123456u);
    EXPECT_EQ(copy->m_display, 0);
}

TEST_F(CompileSteps, AUnitThatCannotBeCopiedFailsTheCopyWithTheReason)
{
    CPic screen;
    auto box = MakeBox(0, 0, 1, 1);
    box->m_name = std::string(300, 'n'); // longer than a record's name field
    screen.AddUnit(std::move(box));
    std::vector<uint16_t> numbers;
    std::string error;
    // Called directly because Compile would count the null result as a test failure, and null is
    // what is expected here.
    EXPECT_EQ(screen.BuildDownloadCopy(numbers, m_ctx, &error), nullptr);
    EXPECT_NE(error.find("cannot be copied"), std::string::npos) << error;
}

// ---- state pictures ----------------------------------------------------------------

constexpr uint32_t kIfKey = 32863;
// Units are told apart by type key during the conversion, so a KeyedBox carrying this key is
// handled as a text.
constexpr uint32_t kTextKey = 32804;

// Replaces the drawing by an empty box that carries the group's name. A converted state "a" thus
// shows up as "picture of a", and its members vanish from the tree.
class StateGroup : public CUnitGroup
{
public:
    std::unique_ptr<CUnit> ConvertToPicture() const override
    {
        auto picture = std::make_unique<DlBox>();
        picture->m_name = "picture of " + m_name;
        return picture;
    }
};

// Lets a test present a plain box under a chosen type key, which is fixed at construction.
class KeyedBox : public DlBox
{
public:
    explicit KeyedBox(uint32_t key) : m_key(key) {}
    uint32_t GetTypeKey() const override { return m_key; }

private:
    uint32_t m_key;
};

// The inner box has no name, so Names reports a state by the group's name alone.
std::unique_ptr<CUnit> State(const std::string& name)
{
    auto g = std::make_unique<StateGroup>();
    g->m_name = name;
    g->AddSubUnit(MakeBox(0, 0, 1, 1));
    return g;
}

// Empties the list it is given: each branch is moved into the new unit, in list order, so the
// first entry becomes sub-unit 0.
std::unique_ptr<CUnit> If(COwnerList<CUnit> branches)
{
    auto u = std::make_unique<KeyedBox>(kIfKey);
    for (auto& b : branches)
        u->AddSubUnit(std::move(b));
    return u;
}

// The fold over the comma operator runs left to right, which keeps the states in argument order.
// An initializer list would not do, as unique owners cannot be copied out of it.
template <typename... T> COwnerList<CUnit> List(T... names)
{
    COwnerList<CUnit> v;
    (v.push_back(State(names)), ...);
    return v;
}

// Names of the units a tree shows, pre-order, pictures by their names.
void Names(const CUnit& u, std::string& out)
{
    // The starting unit itself is not listed, and unnamed units are skipped while their members
    // are still visited. Each name ends in a semicolon, so a group "x" holding "y" gives "x;y;".
    for (const auto& m : u.m_subUnits) {
        if (!m->m_name.empty())
            out += m->m_name + ";";
        Names(*m, out);
    }
}

// Each case builds a tree below a box with the given template code and lists the names expected
// after the conversion; names without "picture of" are states that must be left as they were.
TEST(StatePictures, TemplateTypesChooseTheirMembers)
{
    struct Case
    {
        int32_t templateType;
        std::function<void(CUnit&)> build;
        const char* expect;
        bool result;
    };
    const Case cases[] = {
        {93, [](CUnit& t) { for (auto& s : List("a", "b", "c")) t.AddSubUnit(std::move(s)); },
         "picture of a;picture of b;picture of c;", true},
        {97, [](CUnit& t) {
             // The direct states are sub-units 0 and 2, yet only the first is converted; inside
             // the If it is the second branch, c, that becomes a picture.
             t.AddSubUnit(State("a"));
             t.AddSubUnit(If(List("b", "c")));
             t.AddSubUnit(State("d"));
         }, "picture of a;b;picture of c;d;", true},
        {110, [](CUnit& t) {
             // With an If in front, its first branch and the state after it are converted. The
             // next case has the same code but starts with a plain state, and there only that
             // state changes.
             t.AddSubUnit(If(List("a", "b")));
             t.AddSubUnit(State("c"));
         }, "picture of a;b;picture of c;", true},
        {110, [](CUnit& t) {
             t.AddSubUnit(State("a"));
             t.AddSubUnit(State("b"));
             t.AddSubUnit(State("c"));
         }, "picture of a;b;c;", true},
        {111, [](CUnit& t) {
             auto inner = If(List("c"));
             auto branches = List("a", "b");
             // Inserting at index 1 gives the branches a, If(c), b, so the conversion has to go
             // through the nested If to reach c.
             branches.insert(branches.begin() + 1, std::move(inner));
             t.AddSubUnit(If(std::move(branches)));
         }, "picture of a;picture of c;b;", true},
        {124, [](CUnit& t) {
             // The states sit at different depths: n1 and n2 are three levels below the units of
             // t, "last" is directly in m, and all three are converted.
             auto m = std::make_unique<KeyedBox>(1);
             auto first = std::make_unique<KeyedBox>(1);
             auto n = std::make_unique<KeyedBox>(1);
             for (auto& s : List("n1", "n2")) n->AddSubUnit(std::move(s));
             first->AddSubUnit(std::move(n));
             m->AddSubUnit(std::move(first));
             m->AddSubUnit(State("last"));
             t.AddSubUnit(std::move(m));
         }, "picture of n1;picture of n2;picture of last;", true},
        {126, [](CUnit& t) {
             auto m = std::make_unique<KeyedBox>(1);
             for (auto& s : List("a", "b")) m->AddSubUnit(std::move(s));
             t.AddSubUnit(std::move(m));
             t.AddSubUnit(State("c"));
         }, "picture of a;picture of b;c;", true},
        {5, [](CUnit& t) {
             // Code 5 converts nothing by itself, but the search goes on into members: the inner
             // unit has code 93, so its state changes and the result is true. Without such a
             // member, as in the last case, the result is false.
             auto inner = std::make_unique<KeyedBox>(1);
             inner->m_templateCode = 93;
             for (auto& s : List("a")) inner->AddSubUnit(std::move(s));
             t.AddSubUnit(State("plain"));
             t.AddSubUnit(std::move(inner));
         }, "plain;picture of a;", true},
        {5, [](CUnit& t) { t.AddSubUnit(State("plain")); }, "plain;", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateType);
        DlBox top;
        top.m_templateCode = c.templateType;
        c.build(top);
        EXPECT_EQ(top.ConvertStatePictures(), c.result);
        std::string names;
        Names(top, names);
        EXPECT_EQ(names, c.expect);
    }
}

// The child is replaced in its own slot by a group of picture and text, so the parent still has
// one sub-unit. The second text does not stay beside the picture.
TEST(StatePictures, TheFirstTextStaysBesideThePicture)
{
    DlBox top;
    auto g = std::make_unique<StateGroup>();
    g->m_name = "state";
    g->AddSubUnit(MakeBox(0, 0, 1, 1));
    g->AddSubUnit(std::make_unique<KeyedBox>(kTextKey))->m_name = "text1";
    g->AddSubUnit(std::make_unique<KeyedBox>(kTextKey))->m_name = "text2";
    top.AddSubUnit(std::move(g));
    top.ConvertStateChild(0);
    ASSERT_EQ(top.m_subUnits.size(), 1u);
    const CUnit& pair = *top.m_subUnits[0];
    EXPECT_EQ(pair.GetTypeKey(), CUnitGroup::kTypeKey);
    ASSERT_EQ(pair.m_subUnits.size(), 2u);
    EXPECT_EQ(pair.m_subUnits[0]->m_name, "picture of state");
    EXPECT_EQ(pair.m_subUnits[1]->m_name, "text1");
}

TEST(StatePictures, PlainGroupsBecomePictureUnits)
{
    // The real group draws its members into a picture unit of the factory;
    // its first text stays beside the picture.
    DlBox top;
    auto g = std::make_unique<CUnitGroup>();
    g->AddSubUnit(MakeBox(0, 0, 1, 1));
    g->AddSubUnit(std::make_unique<KeyedBox>(kTextKey))->m_name = "text";
    g->AddSubUnit(MakeBox(1, 1, 1, 1));
    top.AddSubUnit(std::move(g));
    top.m_templateCode = 93;
    EXPECT_TRUE(top.ConvertStatePictures());
    const CUnit& pair = *top.m_subUnits[0];
    EXPECT_EQ(pair.GetTypeKey(), CUnitGroup::kTypeKey);
    ASSERT_EQ(pair.m_subUnits.size(), 2u);
    EXPECT_EQ(pair.m_subUnits[0]->GetTypeKey(), 32837u) << "the picture unit";
    EXPECT_EQ(pair.m_subUnits[1]->m_name, "text");
    // A unit that is no group is left alone.
    top.AddSubUnit(MakeBox(0, 0, 1, 1));
    top.ConvertStateChild(1);
    // Index 7 is past the two sub-units and must be ignored, just as the box at index 1 is.
    top.ConvertStateChild(7);
    EXPECT_EQ(top.m_subUnits[1]->GetTypeKey(), kBoxKey);
}

} // namespace

namespace {

// The item forwards to a's x, so b's link through the group's item must end up as a direct link to
// property 0 of a. The panel variable matters: with a fixed x the link would become a number.
TEST_F(CompileSteps, LinksToNamedItemsBecomeLinksToTheMembersProperty)
{
    CPic screen;
    auto group = std::make_unique<CUnitGroup>();
    CUnit* a = group->AddSubUnit(MakeBox(1, 2, 3, 4));
    CUnit* b = group->AddSubUnit(MakeBox(5, 6, 7, 8));
    CUnitItem* item = group->AddItem(MakeItem("level"));
    item->forwards.push_back(PropertyForward(a, &a->m_x));
    DlVar* device = AddVar(*group, 0); // known only on the panel
    ASSERT_TRUE(group->BindItemToVariable(item, device));
    ASSERT_EQ(a->m_bindX.variable, device) << "the item's variable reaches the member's property";
    b->m_bindY.SetSource(group.get());
    b->m_bindY.SetKind(0);
    b->m_bindY.SetItem(item);
    screen.AddUnit(std::move(group));

    std::unique_ptr<CPic> copy = Compile(screen);
    ASSERT_EQ(copy->m_units.size(), 1u) << "a unit with named items is simplified, not flattened";
    const CUnit& g = *copy->m_units[0];
    ASSERT_EQ(g.m_subUnits.size(), 2u);
    const CUnit& ca = *g.m_subUnits[0];
    const CUnit& cb = *g.m_subUnits[1];
    EXPECT_EQ(cb.m_bindY.Source(), &ca);
    EXPECT_EQ(cb.m_bindY.Kind(), 1);
    EXPECT_EQ(cb.m_bindY.PropertyIndex(), 0);
    ASSERT_EQ(g.m_vars.size(), 1u);
    EXPECT_EQ(ca.m_bindX.variable, g.m_vars[0].get());
}

TEST_F(CompileSteps, ASmallScreenCompilesEndToEnd)
{
    // A group of two boxes (dissolved), a hidden NOP, and a box whose width a
    // panel variable drives.
    CPic screen;
    screen.m_background = 0xFFFFFF;
    auto group = std::make_unique<CUnitGroup>();
    group->AddSubUnit(MakeBox(1, 0, 0, 0));
    group->AddSubUnit(MakeBox(2, 0, 0, 0));
    screen.AddUnit(std::move(group));
    auto nop = std::make_unique<CUnitNop>();
    screen.AddUnit(std::move(nop));
    auto driven = MakeBox(3, 0, 0, 0);
    driven->m_bindWidth.variable = AddVar(*driven, 0);
    AddVar(*driven, 0); // unused: dropped
    driven->m_flags = CUnit::kFlagHidden;
    screen.AddUnit(std::move(driven));

    // Set before the compile because the format decides field widths: 24 colour bits make the
    // background three bytes, and 8 coordinate bits make x, y, height and width one byte each.
    m_ctx.SetPanel([] {
        PanelFormat f;
        f.g_ColorBits = 24;
        f.g_CoordBits = 8;
        return f;
    }());
    std::unique_ptr<CPic> copy = Compile(screen);
    // Two boxes from the dissolved group, the NOP and the driven box. The hidden box is added last
    // but written first.
    ASSERT_EQ(copy->m_units.size(), 4u);
    const int size = copy->GetCompiledSize(m_ctx);
    const std::vector<uint8_t> bytes = copy->CompileToBuffer(m_ctx);
    // The parts add up to 65 bytes: 5 for the header, 24 for the hidden box with its variable, 12
    // for each group member, 8 for the NOP and 4 for the tables.
    const std::vector<uint8_t> expect{
        0xFF, 0xFF, 0xFF, 0x04, 0x00,                                        // white, four units
        0x02, 0x00, kBoxCode, 0xFF, 0x00, 0x00, 0x01, 0x00,                  // the hidden box first
        kDlVarCode, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00,          // x, y, h, w bound to index 1
        0x01, 0x00, kBoxCode, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, // the group's members
        0x01, 0x00, kBoxCode, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00,                      // the NOP
        0x00, 0x00, 0x00, 0x00,                                              // no devices: two empty tables
    };
    EXPECT_EQ(bytes, expect);
    // The size is asked for separately from the writing, so the two must agree to the byte.
    EXPECT_EQ(size, int(bytes.size()));
}

} // namespace
