// The chart templates: the parts their dialogs and the screens' companion
// rules rely on, and the data stores the dialogs keep in the PickSave screen
// (fresh ids for a second unit of the same template, the sampled address
// following the view, nothing changed when nothing needs to), so that the
// views copy with their stores and compile.

#include "app/ProjectTestSupport.h"

#include "app/templates/TemplateLibrary.h"
#include "inhouse/templates/ChartCompanions.h"
#include "inhouse/templates/ChartParts.h"
#include "inhouse/templates/TemplateParts.h"
#include "model/PicCompanions.h"
#include "model/Project.h"
#include "model/UnitCopyRecord.h"
#include "model/UnitFactory.h"
#include "model/UnitRecord.h"
#include "support/ProgramState.h"
#include "support/ProjectImage.h"
#include "units/actions/UnitActQueuePick.h"
#include "units/actions/UnitActQueueRecord.h"
#include "units/data/UnitAlarm.h"
#include "units/data/UnitTable.h"
#include "units/data/UnitTimeChart.h"
#include "units/data/UnitTrend.h"
#include "units/data/UnitVarRead.h"
#include "units/data/UnitXYTrend.h"
#include "units/data/UnitXYTrendEx.h"

#include <gtest/gtest.h>

using namespace ChartParts;

namespace {

// Checks the chart templates at two levels: as bare unit trees from TemplateLibrary::Build, and as
// units placed on a screen of an empty project. In the second case control runs from Place,
// through ChartCompanions::Update, which creates or corrects data stores in the PickSave screen,
// to Copies or a compile of the whole project. A pick's m_noCompanion flag has to be cleared
// before Update where a time trend is to get a store. The view screen and the list of stores are
// shared by all units of a test, so the loop over several templates empties both between rows. Var
// fetches a named part as a variable and gives null for a missing part or one of another class.
CUnitVar* Var(CUnit& root, const char* name) { return dynamic_cast<CUnitVar*>(FindTemplatePart(root, name)); }

// Gives each test a fresh project with one view screen, which is created on first use.
class ChartTemplatesTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        // Cleared before the project is made, so that no factory set elsewhere in the program
        // state takes part.
        DisplayAppState().unitFactory = nullptr;
        // Needs an installed panel model, which m_install provides: members are constructed before
        // SetUp runs.
        projtest::MakeEmptyProjectOnPanel(projtest::InstalledPanelModels().front());
        // Installs the function that reads a pick's flag. The first test shows what it returns for
        // a new time trend: 1, no data store.
        ScreenEnvironment().noCompanionFlag = &CUnitActQueuePick::NoCompanionFlagOf;
    }

    // Takes an entry's key, not the type number that TemplateLibrary::Build takes. The returned
    // pointer belongs to the screen and dies with its unit.
    CUnit* Place(uint32_t key)
    {
        if (!m_screen) {
            auto node = std::make_unique<CTreeNode>();
            auto pic = std::make_unique<CPic>();
            pic->m_number = 1;
            // Taken before the screen is moved into its node, since `pic` is empty afterwards.
            m_screen = pic.get();
            node->SetScreen(std::move(pic));
            ProjectNodes().ScreenFolder->AddChild(std::move(node));
        }
        std::unique_ptr<CUnit> unit = CUnitFactory::Create(key);
        // An ASSERT cannot be used in a function that returns a value, so a failure is recorded
        // here and the null result lets the caller stop.
        EXPECT_NE(unit, nullptr) << key;
        return unit ? m_screen->AddUnit(std::move(unit)) : nullptr;
    }

    // Returns the project's own list, not a copy, so clearing it or counting it acts on what
    // Update works with.
    ChartCompanions::UnitList& PickSave() { return ProjectNodes().PickSaveScreen()->m_units; }

    // Whether the unit can be written as a copy record, given the stores now in the PickSave
    // screen.
    bool Copies(const CUnit& unit)
    {
        std::string error;
        // An empty record is the sign of failure. The error text is dropped, because the tests ask
        // only for yes or no.
        return !CUnitCopyRecord::Write({&unit}, ProjectNodes().PickSaveScreen(), &error).empty();
    }

    CTempInstall m_install{projtest::kBuiltInstall};
    // Not owned: the tree node holds the screen. Null until the first Place.
    CPic* m_screen = nullptr;
};

} // namespace

// What the dialogs, the compile's save-object rules and the copy rules find
// in each template: its named parts of the right classes.
TEST_F(ChartTemplatesTest, EveryChartTemplateHasTheNamedPartsItsDialogEdits)
{
    struct Case
    {
        int type;
        const char* part;
        // Compared with the part's type key, so a part with the right name but another class
        // fails.
        uint32_t key; // the part's class
    };
    const Case cases[] = {
        {kTimeTrend, kSource, CUnitVarRead::kTypeKey},      {kTimeTrend, kPick, CUnitActQueuePick::kTypeKey},
        {kTimeTrend, kChart, CUnitTimeChart::kTypeKey},     {kDataSampling, kSource, CUnitVarRead::kTypeKey},
        {kDataSampling, kRecord, CUnitActQueueRecord::kTypeKey}, {kTrendChart, kCurve, CUnitTrend::kTypeKey},
        {kTrendData, kSource, CUnitVarRead::kTypeKey},      {kTrendData, kRecord, CUnitActQueueRecord::kTypeKey},
        {kTrendChart, kSource, CUnitVarRead::kTypeKey},     {kHistoryTable, kPick, CUnitActQueuePick::kTypeKey},
        {kHistoryTable, kTable, CUnitTable::kTypeKey},      {kXYTrend, kXSource, CUnitVarRead::kTypeKey},
        {kXYTrend, kYSource, CUnitVarRead::kTypeKey},       {kXYTrend, kCurve, CUnitXYTrend::kTypeKey},
        {kXYTrendPickSave, kXRecord, CUnitActQueueRecord::kTypeKey},
        {kXYTrendPickSave, kYRecord, CUnitActQueueRecord::kTypeKey},
        {kXYTrendEx, kXSource, CUnitVarRead::kTypeKey},     {kAlarmList, kTrigger, CUnitVarRead::kTypeKey},
        {kAlarmList, kAlarm, CUnitAlarm::kTypeKey},         {kAlarmDatabaseList, kTable, CUnitTable::kTypeKey},
        {kEventHistory, kTrigger, CUnitVarRead::kTypeKey},  {kEventHistory, kTable, CUnitTable::kTypeKey},
        {kGrid, kSource, CUnitVarRead::kTypeKey},           {kGridEx, kSource, CUnitVarRead::kTypeKey},
        {kExportSampled, kExport, 32872},
    };
    for (const Case& c : cases) {
        // Type and part name together, because most types appear in several rows.
        SCOPED_TRACE(std::to_string(c.type) + " " + c.part);
        std::unique_ptr<CUnit> unit = TemplateLibrary::Build(unsigned(c.type));
        ASSERT_NE(unit, nullptr);
        CUnit* part = FindTemplatePart(*unit, c.part);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->GetTypeKey(), c.key);
    }

    // The shapes the companion rules read.
    auto trend = TemplateLibrary::Build(kTimeTrend);
    // Position matters here as well as the name: the flag is read from the first member on the
    // next line.
    ASSERT_EQ(trend->m_subUnits.front()->GetTypeKey(), CUnitActQueuePick::kTypeKey) << "the pick comes first";
    EXPECT_EQ(CUnitActQueuePick::NoCompanionFlagOf(*trend->m_subUnits.front()), 1) << "no data store yet";
    auto xy = TemplateLibrary::Build(kXYTrend);
    // Asserted before back() is used below; the curves have to be the seventh member, not merely
    // the last.
    ASSERT_EQ(xy->m_subUnits.size(), 7u);
    EXPECT_EQ(xy->m_subUnits.back()->m_name, kCurves) << "the curves are the seventh and last member";
    for (const auto& curve : xy->m_subUnits.back()->m_subUnits)
        EXPECT_TRUE(curve->m_linkId != 0 && curve->m_linkId2 != 0);
    auto chart = TemplateLibrary::Build(kTrendChart);
    ASSERT_EQ(chart->m_subUnits.front()->GetTypeKey(), CUnitTrend::kTypeKey) << "the curve comes first";
    EXPECT_EQ(chart->m_subUnits.front()->m_vars.front()->m_name, kSource) << "its number is its source's width";
    auto data = TemplateLibrary::Build(kTrendData);
    // Starts at -1 so that the 0 expected below must have come from the call.
    int32_t number = -1;
    EXPECT_TRUE(CPicCompanions::DataObjectNumber(*data, &number)) << "a trend data object";
    EXPECT_EQ(number, 0);
    EXPECT_EQ(TemplateLibrary::FindByKey(110)->type, unsigned(kTrendData)) << "what the chart's tool puts beside it";
    auto sampling = TemplateLibrary::Build(kDataSampling);
    auto* record = dynamic_cast<CUnitActQueueRecord*>(sampling->m_subUnits.front().get());
    ASSERT_NE(record, nullptr);
    // Compares the objects themselves. A second variable with an equal address would not do, since
    // editing the store's variable would then leave the record sampling the old one.
    EXPECT_EQ(record->m_bindOperand.variable, Var(*sampling, kSource)) << "the record samples the store's variable";
}

// A view's first dialog gives it its store; a second unit of the same
// template gets ids of its own; a second OK changes nothing; the store
// follows the view's address; the view then copies and the project compiles.
TEST_F(ChartTemplatesTest, DialogsKeepOneDataStorePerViewInThePickSaveScreen)
{
    struct Case
    {
        uint32_t key;
        // Expected in the low 16 bits of each store's template code.
        int storeType;
        // One in every row, so two views of a template are expected to leave two stores.
        int storesPerView;
        const char* source;
    };
    const Case cases[] = {
        {32775, kDataSampling, 1, kSource},    // history data table
        {33021, kEventPickSave, 1, kTrigger},  // event history
        {32845, kXYTrendPickSave, 1, kXSource}, // XY trend, one curve
        {32980, kTrendData, 1, kSource},       // trend chart: a data object per curve
        {32900, kDataSampling, 1, kSource},    // time trend that records
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Removes the stores of the row before; otherwise they would be counted below and could
        // take ids the new views start with.
        PickSave().clear();
        CUnit* first = Place(c.key);
        ASSERT_NE(first, nullptr);
        // The time trend alone comes with the flag set, so its untouched state is tested first and
        // recording is then switched on.
        if (c.key == 32900) {
            EXPECT_FALSE(ChartCompanions::Update(*first, PickSave())) << "a time trend records only when asked";
            EXPECT_TRUE(Copies(*first)) << "and copies without a store";
            // Zero means that the pick wants a store. From here on the time trend behaves like the
            // other rows.
            dynamic_cast<CUnitActQueuePick&>(*FindTemplatePart(*first, kPick)).m_noCompanion = 0;
        }
        EXPECT_FALSE(Copies(*first)) << "a view without its store does not copy";
        // Taken after the flag was changed, so the comparison shows only what Update does to the
        // view.
        const std::vector<uint8_t> before = CUnitRecord::ToBytes(*first);
        // True because a store was added, even though the view itself stays byte for byte the
        // same.
        EXPECT_TRUE(ChartCompanions::Update(*first, PickSave()));
        EXPECT_EQ(CUnitRecord::ToBytes(*first), before) << "the only view keeps its ids";

        // A second unit from the same template starts with the same ids.
        CUnit* second = Place(c.key);
        ASSERT_NE(second, nullptr);
        if (c.key == 32900)
            dynamic_cast<CUnitActQueuePick&>(*FindTemplatePart(*second, kPick)).m_noCompanion = 0;
        // Holds for the time trend because the second unit got the same flag change as the first.
        // The clash of ids is the starting point of the step that follows.
        EXPECT_EQ(CUnitRecord::ToBytes(*second), before);
        EXPECT_TRUE(ChartCompanions::Update(*second, PickSave()));
        EXPECT_NE(CUnitRecord::ToBytes(*second), before) << "the second gets ids of its own";
        // The newcomer gives way. Renumbering the first view instead would part it from the store
        // it already has.
        EXPECT_EQ(CUnitRecord::ToBytes(*first), before);
        ASSERT_EQ(PickSave().size(), size_t(2 * c.storesPerView));
        // Only the low half is compared; the upper bits of the code are masked off.
        for (const auto& store : PickSave())
            EXPECT_EQ(store->m_templateCode & 0xFFFF, c.storeType);
        // Each view is asked for its own stores. With shared ids both calls could lead to the same
        // one, which the inequality below rules out.
        const std::vector<CUnit*> firstStores = ChartCompanions::StoresOf(*first, PickSave());
        const std::vector<CUnit*> secondStores = ChartCompanions::StoresOf(*second, PickSave());
        ASSERT_EQ(firstStores.size(), size_t(c.storesPerView));
        ASSERT_EQ(secondStores.size(), size_t(c.storesPerView));
        EXPECT_NE(firstStores.front(), secondStores.front());
        // With view and store in agreement, Update reports no change and adds nothing, so
        // confirming a dialog twice leaves the project alone.
        EXPECT_FALSE(ChartCompanions::Update(*first, PickSave())) << "nothing to do the second time";
        EXPECT_FALSE(ChartCompanions::Update(*second, PickSave()));
        EXPECT_EQ(PickSave().size(), size_t(2 * c.storesPerView));

        // The store samples what the view shows.
        CUnitVar* source = Var(*first, c.source);
        ASSERT_NE(source, nullptr);
        // Changes the address in the view only; the store still has the old number until the next
        // call.
        source->m_addr.SegValue[0] = 77;
        EXPECT_TRUE(ChartCompanions::Update(*first, PickSave()));
        // The pointer dates from before Update, so this also relies on the store being corrected
        // in place, not replaced.
        CUnitVar* stored = StoredVariable(*firstStores.front());
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->m_addr.SegValue[0], 77u);
        // The second store still has the register the templates start with.
        EXPECT_EQ(StoredVariable(*secondStores.front())->m_addr.SegValue[0], kSourceRegister)
            << "the other view's store stays";

        EXPECT_TRUE(Copies(*first));
        EXPECT_TRUE(Copies(*second));
        // Destroys both units, so that the next row's first view is again the only one. `first`
        // and `second` are not usable after this.
        m_screen->m_units.clear();
    }
}

TEST_F(ChartTemplatesTest, AProjectWithEveryChartTemplateAndItsStoresCompiles)
{
    for (const TemplateLibrary::SEntry& entry : TemplateLibrary::Entries()) {
        // The library lists the templates of all families; the others play no part here.
        if (entry.family != TemplateLibrary::EFamily::Charts)
            continue;
        CUnit* unit = Place(entry.key);
        ASSERT_NE(unit, nullptr);
        // Every chart with a pick is made to record, so the time trend gets a store too.
        if (auto* pick = dynamic_cast<CUnitActQueuePick*>(FindTemplatePart(*unit, kPick)))
            pick->m_noCompanion = 0;
        // The result is ignored, because many charts need no store and Update then has nothing to
        // change.
        ChartCompanions::Update(*unit, PickSave());
    }
    // All charts share one screen here, so the total also shows that no two of them ended up with
    // a common store.
    EXPECT_EQ(PickSave().size(), 5u) << "time trend, trend chart, history table, XY trend, event history";
    // An empty result would mean that saving or compiling failed.
    EXPECT_FALSE(projectimage::SaveTwiceAndCompile().empty());
}
