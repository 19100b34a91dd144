/*
 * Runs AssignSaveObjects on small hand-built unit trees and checks which library calls it makes
 * and how far it moves the two save cursors of the compile context. The fixture connects a
 * recording library, a screen with companion units and the start cursors 100 and 500 to that
 * context. A view call answers how many places it took, and one of the cursors advances by that
 * number; the pick call for the companion then gets the start its view had. The cursors are set
 * once per test, so loops that assign repeatedly reset them or compare differences.
 */
#include "model/DownloadTestUnits.h"
#include "support/ProgramState.h"
#include "units/data/VarTestSupport.h"

#include "model/Pic.h"
#include "model/ScreenEnvironment.h"
#include "model/UnitAct.h"
#include "model/UnitCompileContext.h"
#include "model/UnitSaveObjects.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace testunits;

namespace {

// Records every call; a view export uses `places[name]` places (3 unless
// set); exports in `missing` are not offered.
class SaveObjectRecorder : public IUnitSaveObjects
{
public:
    // The unit is held by address for comparison and is not owned, while the name is copied
    // because a string_view need not outlive the call.
    struct Call
    {
        std::string name;
        const CUnit* unit;
        int start;
    };
    std::vector<Call> calls;
    std::map<std::string, int> places;
    std::vector<std::string> missing;
    // What FindUnit answers; null until a test sets it, and not owned here.
    CUnit* found = nullptr;
    std::vector<int> findArgs;

    // A missing export gives nullopt and leaves no record, so the number of calls counts just the
    // offered exports. Otherwise the result is the number of places used: with start 100 and the
    // default 3, the next view is expected at 103.
    std::optional<int> CallView(std::string_view name, CUnit& view, int start) override
    {
        if (IsMissing(name))
            return std::nullopt;
        calls.push_back({std::string(name), &view, start});
        const auto it = places.find(std::string(name));
        return it == places.end() ? 3 : it->second;
    }
    // Gives success or failure but no number of places, so a pick call has nothing to move a
    // cursor by.
    bool CallPick(std::string_view name, CUnit& companion, int start) override
    {
        if (IsMissing(name))
            return false;
        calls.push_back({std::string(name), &companion, start});
        return true;
    }
    // Keeps the four numbers of the latest call and drops the unit it was asked about.
    CUnit* FindUnit(CUnit&, int a, int b, int c, int d) override
    {
        findArgs = {a, b, c, d};
        return found;
    }

private:
    bool IsMissing(std::string_view name) const
    {
        for (const auto& m : missing)
            if (m == name)
                return true;
        return false;
    }
};

class TestAct : public CUnitAct
{
public:
    uint32_t GetTypeKey() const override { return 6000; }
    std::string GetTypeName() const override { return "Act"; }
};

class SaveObjects : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        // Without the program's start-up hooks: a test gives the ones it needs.
        ResetScreenEnvironment();
        m_ctx.saveObjects = &m_lib;
        m_ctx.pickSaveScreen = &m_pickSave;
        // The two starts lie far apart, so a recorded start tells its area: the tests stay near
        // 100 for the first and near 500 for the second.
        m_ctx.g_FirstSaveCursor = 100;
        m_ctx.g_SecondSaveCursor = 500;
    }

    // The type code chooses the rule under test, and the link id pairs a template with its
    // companion on the pick screen. Both ids default to 0, which the tests treat as not linked.
    static std::unique_ptr<DlBox> Template(int type, int32_t linkId = 0, int32_t secondId = 0)
    {
        auto u = MakeBox(0, 0, 1, 1);
        u->m_templateCode = type;
        u->m_linkId = linkId;
        u->m_linkId2 = secondId;
        return u;
    }

    SaveObjectRecorder m_lib;
    CPic m_pickSave;
    CUnitCompileContext m_ctx;
};

// A box that differs from DlBox just in its type key, by which a member of a type 31 template
// counts as a trend.
class Trend : public DlBox
{
public:
    uint32_t GetTypeKey() const override { return 32973; }
};

// Of the links 4, 0 and 9, the 0 gets no call. Trend 4 gets a view call, trend 9 a view and a pick
// call, since a data object exists for 9 alone: three calls in total.
TEST_F(SaveObjects, TwoRealTimeTrendsGetConsecutivePlacesInTheSecondArea)
{
    auto unit = Template(31);
    for (int32_t link : {4, 0, 9}) {
        auto t = std::make_unique<Trend>();
        t->m_linkId = link;
        // The trend data number: the width of its first variable unit.
        auto v = std::make_unique<DlVar>();
        v->m_width = link;
        t->AddVariable(std::move(v));
        unit->AddSubUnit(std::move(t));
    }
    // The data object of trend 9 (its first member's first variable has width 9).
    auto data = MakeBox(0, 0, 1, 1);
    // AddSubUnit returns a plain pointer to the unit it took over. It stays valid when data is
    // moved into the pick screen below, because moving a unique_ptr does not move the object.
    CUnit* member = data->AddSubUnit(MakeBox(0, 0, 1, 1));
    auto dv = std::make_unique<DlVar>();
    dv->m_width = 9;
    member->AddVariable(std::move(dv));
    CUnit* dataObject = m_pickSave.AddUnit(std::move(data));
    // Five instead of the default 3, so the expected steps 500, 505, 510 show that the answer of
    // the call is used.
    m_lib.places["_SetRealTrendViewSaveObject@8"] = 5;

    unit->AssignSaveObjects(m_ctx);
    ASSERT_EQ(m_lib.calls.size(), 3u);
    EXPECT_EQ(m_lib.calls[0].name, "_SetRealTrendViewSaveObject@8");
    EXPECT_EQ(m_lib.calls[0].start, 500);
    EXPECT_EQ(m_lib.calls[0].unit, unit->m_subUnits[0].get());
    EXPECT_EQ(m_lib.calls[1].start, 505) << "the second trend starts where the first ended";
    EXPECT_EQ(m_lib.calls[2].name, "_SetRealTrendPickSaveObject@8");
    EXPECT_EQ(m_lib.calls[2].unit, dataObject);
    // The pick call repeats the start of its own view, 505, and not the cursor after it, 510.
    EXPECT_EQ(m_lib.calls[2].start, 505);
    EXPECT_EQ(m_ctx.g_SecondSaveCursor, 510);
    EXPECT_EQ(m_ctx.g_FirstSaveCursor, 100);
}

TEST_F(SaveObjects, HistoryEventsUseTheFirstAreaWithOrWithoutCompanion)
{
    for (int type : {68, 151}) {
        SCOPED_TRACE(type);
        m_lib.calls.clear();
        // The second pass starts from 100 again; otherwise the fixed values 103 and 106 would hold
        // for type 68 alone.
        m_ctx.g_FirstSaveCursor = 100;
        // No unit with link 7 is on the pick screen. The view call is still made and takes its 3
        // places.
        auto lonely = Template(type, 7, 1);
        lonely->AssignSaveObjects(m_ctx);
        ASSERT_EQ(m_lib.calls.size(), 1u) << "no pick call without a companion";
        EXPECT_EQ(m_ctx.g_FirstSaveCursor, 103);

        // Type 68 pairs with 69 and 151 with 152. The 69 of the first pass stays on the screen
        // with the same link 8, so in the second pass a first match by link alone would give the
        // wrong unit.
        CUnit* companion = m_pickSave.AddUnit(Template(type == 68 ? 69 : 152, 8));
        auto paired = Template(type, 8, 1);
        paired->AssignSaveObjects(m_ctx);
        ASSERT_EQ(m_lib.calls.size(), 3u);
        EXPECT_EQ(m_lib.calls[2].unit, companion);
        EXPECT_EQ(m_lib.calls[2].start, 103);
        EXPECT_EQ(m_ctx.g_FirstSaveCursor, 106);

        // The companion for link 8 exists, yet a second id of 0 suppresses the view call as well
        // as the pick call, so the count stays at 3.
        auto secondIdZero = Template(type, 8, 0);
        secondIdZero->AssignSaveObjects(m_ctx);
        EXPECT_EQ(m_lib.calls.size(), 3u);
    }
}

TEST_F(SaveObjects, TimeTrendAreaFollowsTheStoredVariable)
{
    vartest::CVarInstall install;
    for (uint32_t word : {31u, 30u}) {
        SCOPED_TRACE(word);
        // Both passes use link 5, so the companion of the previous pass has to go before the new
        // one is added.
        m_pickSave.DeleteAllUnits();
        m_lib.calls.clear();
        auto companion = Template(30, 5);
        auto act = std::make_unique<TestAct>();
        auto v = std::make_unique<CUnitVarRead>();
        // Makes the variable read the word of this pass, which decides the area: 31 leads to the
        // second, 30 to the first.
        vartest::SetAddress(*v, 0, 0, VAR_KIND_REG, 1, TYPE_WORD, {word});
        // The action owns the variable through AddVariable, and the binding merely points at it.
        act->m_bindOperand.variable = act->AddVariable(std::move(v));
        companion->AddSubUnit(std::move(act));
        m_pickSave.AddUnit(std::move(companion));

        auto trend = Template(144, 5, 2);
        trend->AddSubUnit(std::make_unique<TestAct>());
        // The cursors run on from pass to pass, so the checks use the difference: for 31 the
        // second moves by 3 and the first by 0, for 30 the reverse.
        const int32_t firstBefore = m_ctx.g_FirstSaveCursor, secondBefore = m_ctx.g_SecondSaveCursor;
        trend->AssignSaveObjects(m_ctx);
        ASSERT_EQ(m_lib.calls.size(), 2u);
        EXPECT_EQ(m_lib.calls[0].name, "_SetTimeTrendViewSaveObject@8");
        EXPECT_EQ(m_ctx.g_SecondSaveCursor - secondBefore, word == 31 ? 3 : 0);
        EXPECT_EQ(m_ctx.g_FirstSaveCursor - firstBefore, word == 31 ? 0 : 3);
    }
    // A trend whose first member says it keeps no companion gets nothing.
    ScreenEnvironment().noCompanionFlag = [](const CUnit&) { return 1; };
    // The companion of the last pass is still on the pick screen, so an empty call list comes from
    // the flag and not from a failed search.
    m_lib.calls.clear();
    auto trend = Template(144, 5, 2);
    trend->AddSubUnit(std::make_unique<TestAct>());
    trend->AssignSaveObjects(m_ctx);
    EXPECT_TRUE(m_lib.calls.empty());
}

// The object type in the address of the found unit decides: 2 takes places in the first area, 1 in
// the second, and 7 leads to neither a view nor a pick call.
TEST_F(SaveObjects, HistoryTrendAreaComesFromTheUnitFindUnitGives)
{
    vartest::CVarInstall install;
    m_pickSave.AddUnit(Template(30, 6));
    CUnitVarRead v;
    for (int objectType : {2, 1, 7}) {
        SCOPED_TRACE(objectType);
        v.m_addr.ObjectType = uint8_t(objectType);
        m_lib.found = &v;
        m_lib.calls.clear();
        const int32_t firstBefore = m_ctx.g_FirstSaveCursor, secondBefore = m_ctx.g_SecondSaveCursor;
        auto trend = Template(80, 6, 1);
        trend->AssignSaveObjects(m_ctx);
        EXPECT_EQ(m_lib.findArgs, (std::vector<int>{3, 2, 1, 5}));
        EXPECT_EQ(m_lib.calls.size(), objectType == 7 ? 0u : 2u);
        EXPECT_EQ(m_ctx.g_FirstSaveCursor - firstBefore, objectType == 2 ? 3 : 0);
        EXPECT_EQ(m_ctx.g_SecondSaveCursor - secondBefore, objectType == 1 ? 3 : 0);
    }
}

TEST_F(SaveObjects, XYTrendMembersOfTheSeventhMemberWithTheirCompanions)
{
    auto unit = Template(138, 4);
    // Six plain boxes put the next member at index 6, the one whose own members are assigned.
    for (int i = 0; i < 6; ++i)
        unit->AddSubUnit(MakeBox(0, 0, 1, 1));
    CUnit* seventh = unit->AddSubUnit(MakeBox(0, 0, 1, 1));
    for (int32_t second : {1, 2, 3}) {
        auto m = MakeBox(0, 0, 1, 1);
        // The third member has link 0 and is skipped, which leaves two view and two pick calls.
        m->m_linkId = second == 3 ? 0 : 1;
        m->m_linkId2 = second;
        seventh->AddSubUnit(std::move(m));
    }
    // Companion of member 1 uses the first area, of member 2 the second.
    for (int32_t second : {1, 2}) {
        auto c = Template(139, 4, second);
        c->AddSubUnit(MakeBox(0, 0, 1, 1));
        // The second member of the companion selects the area: its second id 1 means the first
        // area (start 100), 0 the second (start 500).
        c->AddSubUnit(MakeBox(0, 0, 1, 1))->m_linkId2 = second == 1 ? 1 : 0;
        m_pickSave.AddUnit(std::move(c));
    }
    unit->AssignSaveObjects(m_ctx);
    ASSERT_EQ(m_lib.calls.size(), 4u);
    EXPECT_EQ(m_lib.calls[0].unit, seventh->m_subUnits[0].get());
    EXPECT_EQ(m_lib.calls[0].start, 100);
    EXPECT_EQ(m_lib.calls[1].unit, m_pickSave.m_units[0].get());
    EXPECT_EQ(m_lib.calls[2].start, 500);
    EXPECT_EQ(m_lib.calls[3].unit, m_pickSave.m_units[1].get());
}

TEST_F(SaveObjects, NestedTemplatesAreReachedAndMissingExportsAssignNothing)
{
    auto outer = MakeBox(0, 0, 1, 1);
    outer->AddSubUnit(Template(68, 1, 1));
    // This template hangs below a variable unit, while the other is a direct member, so both kinds
    // of child are covered.
    outer->AddVariable(std::make_unique<DlVar>())->AddSubUnit(Template(151, 2, 1));
    // Names are compared exactly. With any other spelling here the type 151 template would be
    // recorded too, and the count below would be 2.
    m_lib.missing = {"_SetHistroyEventExViewSaveObject@8"};
    outer->AssignSaveObjects(m_ctx);
    ASSERT_EQ(m_lib.calls.size(), 1u);
    EXPECT_EQ(m_lib.calls[0].name, "_SetHistroyEventViewSaveObject@8");
    // The 3 places come from the type 68 template alone; the missing export moved nothing.
    EXPECT_EQ(m_ctx.g_FirstSaveCursor, 103);

    // Without the function library nothing happens.
    m_ctx.saveObjects = nullptr;
    outer->AssignSaveObjects(m_ctx);
    EXPECT_EQ(m_lib.calls.size(), 1u);
}

} // namespace
