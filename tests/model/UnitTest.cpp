/*
 * Checks what units do through their base class: starting values, property numbering, ownership,
 * the order of tree walks, locking, geometry and the clearing of bindings. The walk and destructor
 * tests build a small tree of logging units, make one call on its root and compare the ids in a
 * shared log with the expected order. Destroying such a tree writes to the same log, so it is
 * emptied before a measurement and again once the tree is gone.
 */
#include "model/Unit.h"

#include "TestUnits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace testunits;

namespace {

std::vector<std::string> g_log;

// Logs every walk that reaches it, then runs the base walk.
class LogUnit : public TestRect
{
public:
    explicit LogUnit(std::string id) : id(std::move(id)) {}
    // This body runs before the base class and its members are destroyed, so a unit logs itself
    // ahead of the units it owns: deleting root gives root before v1.
    ~LogUnit() override { g_log.push_back(id); }

    std::string id;

    // Each override logs first and then makes a qualified call, which skips virtual dispatch; an
    // unqualified one would come back here without end. The base walk reaches the children through
    // their own overrides, so a parent's id precedes those of its descendants.
    void DeviceRemoved(int d, int m) override { g_log.push_back(id); CUnit::DeviceRemoved(d, m); }
    void FixDeviceAddress(int m) override { g_log.push_back(id); CUnit::FixDeviceAddress(m); }
    void CollectReadVariables(std::vector<CUnit*>& o) override { g_log.push_back(id); CUnit::CollectReadVariables(o); }
    void GatherWindowNumbers(std::vector<uint16_t>& o) override { g_log.push_back(id); CUnit::GatherWindowNumbers(o); }
    void UnlinkBindingsTo(const std::vector<CUnit*>& r) override { g_log.push_back(id); CUnit::UnlinkBindingsTo(r); }
    void CollectDeadBranches(std::vector<CUnit*>& o) override { g_log.push_back(id); CUnit::CollectDeadBranches(o); }
    void ResolveItemBindings() override { g_log.push_back(id); CUnit::ResolveItemBindings(); }
    void SetLocked(int l) override { g_log.push_back(id); CUnit::SetLocked(l); }
    void RestoreGeometry() override { g_log.push_back(id); CUnit::RestoreGeometry(); }
    void CommitGeometry() override { g_log.push_back(id); CUnit::CommitGeometry(); }
    bool ReferencesScreen(const std::vector<uint32_t>* n) override { g_log.push_back(id); return CUnit::ReferencesScreen(n); }
    void ReplaceVariable(CUnit* f, CUnit* t) override { g_log.push_back(id); CUnit::ReplaceVariable(f, t); }
    bool AdaptToPanelColors() override { g_log.push_back(id); return CUnit::AdaptToPanelColors(); }
    void UnlockAll() override { g_log.push_back(id); CUnit::UnlockAll(); }
    void StoreProportions(int m, const QRect* p) override { g_log.push_back(id); CUnit::StoreProportions(m, p); }
    void ApplyProportions(const QRect& p) override { g_log.push_back(id); CUnit::ApplyProportions(p); }
    void ScaleAbout(int x, int y, double sx, double sy) override { g_log.push_back(id); CUnit::ScaleAbout(x, y, sx, sy); }
    void TrackMove(CWnd* v, QPoint f, QPoint t) override { g_log.push_back(id); CUnit::TrackMove(v, f, t); }
};

// root: variables [v1, v2], members [s1 (variables [s1v])]
std::unique_ptr<LogUnit> MakeLogTree()
{
    auto root = std::make_unique<LogUnit>("root");
    root->AddVariable(std::make_unique<LogUnit>("v1"));
    root->AddVariable(std::make_unique<LogUnit>("v2"));
    auto* s1 = static_cast<LogUnit*>(root->AddSubUnit(std::make_unique<LogUnit>("s1")));
    s1->AddVariable(std::make_unique<LogUnit>("s1v"));
    return root;
}

// Both orders are depth first with the parent ahead of its children; they differ in which list
// comes first at each unit. Here v1 and v2 precede s1, while below s1 and its s1v are finished
// before v1.
const std::vector<std::string> kVarsFirst = {"root", "v1", "v2", "s1", "s1v"};
const std::vector<std::string> kSubsFirst = {"root", "s1", "s1v", "v1", "v2"};

struct WalkCase
{
    const char* name;
    std::function<void(CUnit&)> run;
    std::vector<std::string> order;
};

} // namespace

TEST(UnitTest, NewUnitHasConstructorValues)
{
    TestRect u;
    EXPECT_EQ(u.m_templateCode, -1);
    EXPECT_EQ(u.m_display, 1);
    EXPECT_EQ(u.m_layoutMode, 1);
    EXPECT_EQ(u.m_flags, 0);
    EXPECT_EQ(u.m_lock, 0);
    EXPECT_EQ(u.m_dynamic, 0);
    EXPECT_EQ(u.m_linkId, 0);
    EXPECT_EQ(u.m_linkId2, 0);
    EXPECT_TRUE(u.m_name.empty());
    // Nothing has been stored yet, but reading the proportions must still give the default values.
    EXPECT_FALSE(u.m_proportions.Made());
    EXPECT_EQ(u.Proportions(), CUnit::SProportions());
    for (const CUnitBinding* b : {&u.m_bindX, &u.m_bindY, &u.m_bindWidth, &u.m_bindHeight}) {
        EXPECT_TRUE(b->IsEmpty());
        EXPECT_EQ(b->PropertyIndex(), -1);
        EXPECT_EQ(b->Item(), nullptr);
    }
    EXPECT_TRUE(u.m_vars.empty());
    EXPECT_TRUE(u.m_subUnits.empty());
    EXPECT_TRUE(u.m_items.empty());
    EXPECT_STREQ(u.GetRuntimeClass(), "CUnit");
}

TEST(UnitTest, PropertyNumberingPutsHeightBeforeWidth)
{
    TestRect u;
    struct Case
    {
        int index;
        void* field;
        CUnitBinding* binding;
    };
    // Code that assumes the order x, y, width, height would swap the last two. Each row is checked
    // both ways: index to field and binding, then field address back to index.
    const Case cases[] = {
        {0, &u.m_x, &u.m_bindX},
        {1, &u.m_y, &u.m_bindY},
        {2, &u.m_height, &u.m_bindHeight},
        {3, &u.m_width, &u.m_bindWidth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        void* field = nullptr;
        CUnitBinding* binding = nullptr;
        ASSERT_TRUE(u.GetProperty(c.index, &field, &binding));
        EXPECT_EQ(field, c.field);
        EXPECT_EQ(binding, c.binding);
        EXPECT_EQ(u.GetPropertyIndex(c.field), c.index);
    }
    // The unit's own address serves as a marker: had a failed call written anything, even null,
    // the comparison below would notice. Index 4 is one past the last property, -1 one below the
    // first.
    void* field = &u;
    EXPECT_FALSE(u.GetProperty(4, &field, nullptr));
    EXPECT_FALSE(u.GetProperty(-1, &field, nullptr));
    EXPECT_EQ(field, &u) << "an unknown index leaves the outputs alone";
    EXPECT_EQ(u.GetPropertyIndex(&u.m_lock), -1);
}

TEST(UnitTest, DestructorDeletesVariablesThenMembersButNotBoundUnits)
{
    g_log.clear();
    {
        // root's bindings refer to this unit both as variable and as source without owning it. A
        // delete through either would put its id in the first log and would hit an object on the
        // stack.
        LogUnit outside("outside");
        auto root = MakeLogTree();
        root->m_bindX.variable = &outside;
        root->m_bindY.SetSource(&outside);
        auto item = MakeItem("i");
        item->forwards.push_back(PropertyForward(root->m_subUnits[0].get(), &root->m_subUnits[0]->m_x));
        root->AddItem(std::move(item));
        root.reset();
        EXPECT_EQ(g_log, kVarsFirst);
        g_log.clear();
    }
    EXPECT_EQ(g_log, std::vector<std::string>{"outside"});
    g_log.clear();
}

TEST(UnitTest, WalksVisitTheListsInTheirOwnOrder)
{
    const std::vector<WalkCase> cases = {
        {"FixDeviceAddress", [](CUnit& u) { u.FixDeviceAddress(0); }, kVarsFirst},
        {"CommitGeometry", [](CUnit& u) { u.CommitGeometry(); }, kVarsFirst},
        {"GatherWindowNumbers", [](CUnit& u) { std::vector<uint16_t> o; u.GatherWindowNumbers(o); }, kVarsFirst},
        {"UnlinkBindingsTo", [](CUnit& u) { u.UnlinkBindingsTo({}); }, kVarsFirst},
        {"CollectDeadBranches", [](CUnit& u) { std::vector<CUnit*> o; u.CollectDeadBranches(o); }, kVarsFirst},
        {"ResolveItemBindings", [](CUnit& u) { u.ResolveItemBindings(); }, kVarsFirst},
        {"UnlockAll", [](CUnit& u) { u.UnlockAll(); }, kVarsFirst},
        {"CollectReadVariables", [](CUnit& u) { std::vector<CUnit*> o; u.CollectReadVariables(o); }, kSubsFirst},
        {"SetLocked", [](CUnit& u) { u.SetLocked(1); }, kSubsFirst},
        {"ReferencesScreen", [](CUnit& u) { std::vector<uint32_t> n{1}; u.ReferencesScreen(&n); }, kSubsFirst},
        {"ReplaceVariable", [](CUnit& u) { u.ReplaceVariable(nullptr, nullptr); }, kSubsFirst},
        {"AdaptToPanelColors", [](CUnit& u) { u.AdaptToPanelColors(); }, kSubsFirst},
        {"DeviceRemoved", [](CUnit& u) { u.DeviceRemoved(0, 0); }, kSubsFirst},
        {"TrackMove", [](CUnit& u) { u.TrackMove(nullptr, QPoint(), QPoint(1, 1)); }, kVarsFirst},
        {"StoreProportions", [](CUnit& u) { u.StoreProportions(0, nullptr); }, kSubsFirst},
        {"ApplyProportions", [](CUnit& u) { u.ApplyProportions(QRect(0, 0, 10, 10)); }, kSubsFirst},
        {"ScaleAbout", [](CUnit& u) { u.ScaleAbout(0, 0, 2, 2); }, kSubsFirst},
        // Restoring leaves variable units where a move put them.
        {"RestoreGeometry", [](CUnit& u) { u.RestoreGeometry(); }, {"root", "s1"}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SetLocked and others change the units, so each case gets a new tree.
        auto root = MakeLogTree();
        g_log.clear();
        c.run(*root);
        EXPECT_EQ(g_log, c.order);
        g_log.clear();
        // Deleting the tree here, not at the end of the loop body, lets the next clear remove the
        // five ids its destructors log.
        root.reset();
        g_log.clear();
    }
}

TEST(UnitTest, SetLockedReachesEveryMemberAndVariable)
{
    auto root = MakeLogTree();
    root->SetLocked(1);
    // A std::function and not auto, because the lambda calls itself by name and that name needs a
    // known type inside its own body.
    std::function<void(const CUnit&)> check = [&](const CUnit& u) {
        EXPECT_EQ(u.m_lock, 1);
        for (const auto& c : u.m_vars)
            check(*c);
        for (const auto& c : u.m_subUnits)
            check(*c);
    };
    check(*root);
    root->UnlockAll();
    // s1v is a variable of a member, so a zero here shows that unlocking went down through both
    // kinds of list.
    EXPECT_EQ(root->m_subUnits[0]->m_vars[0]->m_lock, 0);
    root.reset();
    g_log.clear();
}

TEST(UnitTest, CommitAndRestoreGeometry)
{
    TestRect u;
    u.m_x = 1, u.m_y = 2, u.m_width = 3, u.m_height = 4;
    u.CommitGeometry();
    // All four values change after the commit, so a field left out by the restore would keep its
    // new value, such as 30 in place of 3.
    u.m_x = 10, u.m_y = 20, u.m_width = 30, u.m_height = 40;
    u.RestoreGeometry();
    EXPECT_EQ(std::vector<int>({u.m_x, u.m_y, u.m_width, u.m_height}), std::vector<int>({1, 2, 3, 4}));
}

TEST(UnitTest, CopyBaseAttributesCopiesGeometryNameTemplateAndLinks)
{
    TestRect from;
    from.m_x = 5, from.m_y = 6, from.m_width = 7, from.m_height = 8;
    from.m_name = "lamp";
    from.m_templateCode = 0x00010003;
    from.m_linkId = 11;
    from.m_linkId2 = 12;
    // Both differ from the zero of a new unit, so copying them would show in the last two checks.
    from.m_flags = 1;
    from.m_lock = 1;
    TestRect to;
    EXPECT_TRUE(to.CopyBaseAttributes(&from));
    // The copied geometry is looked up in the saved fields, not in m_x and its neighbours.
    EXPECT_EQ(std::vector<int>({to.m_savedX, to.m_savedY, to.m_savedWidth, to.m_savedHeight}),
              std::vector<int>({5, 6, 7, 8}));
    EXPECT_EQ(to.m_name, "lamp");
    EXPECT_EQ(to.m_templateCode, 0x00010003);
    EXPECT_EQ(to.m_linkId, 11);
    EXPECT_EQ(to.m_linkId2, 12);
    EXPECT_EQ(to.m_flags, 0) << "flags are not copied";
    EXPECT_EQ(to.m_lock, 0) << "the lock is not copied";
}

TEST(UnitTest, ContainsUnitLooksInsideListedUnits)
{
    auto root = std::make_unique<TestRect>();
    CUnit* var = root->AddVariable(std::make_unique<TestVar>());
    CUnit* member = root->AddSubUnit(std::make_unique<TestRect>());
    CUnit* deep = member->AddSubUnit(std::make_unique<TestRect>());
    TestRect other;
    // The question runs from the inside out: the receiver is the unit looked for, and the list
    // holds the units that may contain it. Depth does not matter, as deep is two levels below
    // root.
    EXPECT_TRUE(deep->ContainsUnit({root.get()}));
    EXPECT_TRUE(var->ContainsUnit({&other, root.get()}));
    EXPECT_FALSE(root->ContainsUnit({member}));
    // A null entry in the list must be tolerated and counts as no match.
    EXPECT_FALSE(other.ContainsUnit({root.get(), nullptr}));
}

TEST(UnitTest, UnlinkBindingsToClearsBindingsIntoRemovedUnits)
{
    auto root = std::make_unique<TestRect>();
    CUnit* var = root->AddVariable(std::make_unique<TestVar>());
    CUnit* branch = root->AddSubUnit(std::make_unique<TestRect>());
    CUnit* inner = branch->AddSubUnit(std::make_unique<TestRect>());
    CUnit* keep = root->AddSubUnit(std::make_unique<TestRect>());
    keep->m_bindX.SetSource(inner); // inside a removed unit
    keep->m_bindX.SetPropertyIndex(0);
    keep->m_bindY.variable = var; // not removed
    keep->m_bindWidth.variable = var;
    keep->m_bindWidth.SetSource(branch);
    // Only branch is listed, yet inner counts as removed because it lies inside it. The call
    // starts at root so that the walk reaches keep, and it runs while branch is still alive in the
    // tree.
    root->UnlinkBindingsTo({branch});
    EXPECT_TRUE(keep->m_bindX.IsEmpty());
    EXPECT_EQ(keep->m_bindY.variable, var);
    EXPECT_TRUE(keep->m_bindWidth.IsEmpty()) << "a hit on the source clears the variable too";
}
