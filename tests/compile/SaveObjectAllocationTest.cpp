// The data-logging save objects through the real compile and the function
// library's own exports: the places each trend and event unit gets, the
// cursors after the compile, the image's data-area word, the project left
// alone, and the refusal of a project whose objects do not fit.

#include "app/ProjectTestSupport.h"

#include "app/ProjectFile.h"
#include "compile/DownloadImageBuilder.h"
#include "inhouse/FunctionLibrary.h"
#include "model/Project.h"
#include "model/UnitGroup.h"
#include "platform/ByteReader.h"
#include "units/data/UnitTrend.h"
#include "units/data/UnitVarRead.h"
#include "units/shapes/UnitPaintRect.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kPfw = 1024; // the project's PFW_Number: the first area starts here
constexpr int32_t kPsw = 1024; // PSW_Visible: the second area starts here

std::unique_ptr<CUnit> Box()
{
    auto box = std::make_unique<CUnitPaintRect>();
    box->m_x = box->m_y = 2;
    box->m_width = box->m_height = 10;
    box->CommitGeometry();
    return box;
}

std::unique_ptr<CUnitVarRead> Variable(int32_t width, uint8_t objectType = 0)
{
    auto v = std::make_unique<CUnitVarRead>();
    v->m_width = width;
    v->SetObjectType(objectType);
    return v;
}

std::unique_ptr<CUnitGroup> Template(int type, int32_t linkId, int32_t secondId)
{
    auto g = std::make_unique<CUnitGroup>();
    g->m_templateCode = type;
    g->m_linkId = linkId;
    g->m_linkId2 = secondId;
    g->m_x = g->m_y = 4;
    g->m_width = g->m_height = 40;
    g->CommitGeometry();
    return g;
}

// A trend curve with trend data number n (the width of its first variable).
std::unique_ptr<CUnitTrend> Curve(int32_t linkId, int32_t number)
{
    auto t = std::make_unique<CUnitTrend>();
    t->m_linkId = linkId;
    t->m_x = t->m_y = 4;
    t->m_width = t->m_height = 30;
    t->CommitGeometry();
    t->AddVariable(Variable(number));
    return t;
}

// The trend curve's data object in the PickSave screen: its first member
// carries the same number.
std::unique_ptr<CUnitGroup> TrendData(int32_t number)
{
    auto g = Template(0xFFFF, 0, 0);
    CUnit* first = g->AddSubUnit(Box());
    first->AddVariable(Variable(number));
    g->AddSubUnit(Box());
    return g;
}

class SaveObjectAllocation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_install = std::make_unique<projtest::CProjectInstall>();
        DisplayAppState().unitFactory = nullptr; // the program's own classes
        projtest::MakeEmptyProject();
        m_library = CFunctionLibrary::Load(CFunctionLibrary::kDefaultFile);
        ASSERT_TRUE(m_library);
        m_previous = CFunctionLibrary::SetCurrent(m_library.get());

        // Screen 1, in this order: a real-time trend template with curves of
        // link ids 4, 0 and 9; a history event list; a history trend whose
        // data store keeps a PSW variable (object type 1); an extended event
        // list without its companion; a unit of no data-logging type.
        auto screen = std::make_unique<CPic>();
        screen->m_number = 1;
        screen->m_width = 320;
        screen->m_height = 240;
        auto trends = Template(31, 0, 0);
        trends->AddSubUnit(Curve(4, 7));
        trends->AddSubUnit(Curve(0, 8));
        trends->AddSubUnit(Curve(9, 11));
        trends->AddSubUnit(Box());
        screen->AddUnit(std::move(trends));
        screen->AddUnit(Template(68, 3, 1));
        screen->AddUnit(Template(80, 5, 1));
        screen->AddUnit(Template(151, 6, 1));
        screen->AddUnit(Template(68, 8, 0)); // second id 0: keeps no data
        auto node = std::make_unique<CTreeNode>();
        node->SetScreen(std::move(screen));
        ProjectNodes().ScreenFolder->AddChild(std::move(node));

        CPic* pickSave = ProjectNodes().PickSaveScreen();
        ASSERT_NE(pickSave, nullptr);
        pickSave->AddUnit(TrendData(7));
        pickSave->AddUnit(TrendData(11));
        auto events = Template(69, 3, 0);
        events->AddSubUnit(Box());
        pickSave->AddUnit(std::move(events));
        auto store = Template(30, 5, 0);
        CUnit* member = store->AddSubUnit(Box());
        member->AddVariable(Variable(1, 1));
        pickSave->AddUnit(std::move(store));
    }
    void TearDown() override
    {
        CFunctionLibrary::SetCurrent(m_previous);
        m_install.reset();
    }

    static SDownloadImageResult Compile(bool pcLayout)
    {
        SDownloadImageRequest request;
        request.base = pcLayout ? 0 : 0x80000;
        request.maxSize = pcLayout ? -1 : 0x100000;
        request.blockSize = 4096;
        request.withDownloadLibraries = false;
        return CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
    }

    std::unique_ptr<projtest::CProjectInstall> m_install;
    std::unique_ptr<CFunctionLibrary> m_library;
    const CFunctionLibrary* m_previous = nullptr;
};

} // namespace

TEST_F(SaveObjectAllocation, TrendAndEventUnitsGetTheirPlacesInWalkOrder)
{
    std::string error;
    const std::vector<uint8_t> before = CProjectFile::ToBytes(&error);
    ASSERT_FALSE(before.empty()) << error;

    const SDownloadImageResult result = Compile(true);
    ASSERT_TRUE(result.ok) << result.error;

    // Worked out by hand: the two curves with a link id take 4 words each of
    // the second area; the event list 6 words of the first; the history
    // trend 6 of the second (its store keeps a PSW variable); the extended
    // event list 8 of the first.
    const std::vector<SSaveObjectPlace> expected = {
        {31, 4, 0, 2, kPsw, 4},
        {31, 9, 0, 2, kPsw + 4, 4},
        {68, 3, 1, 1, kPfw, 6},
        {80, 5, 1, 2, kPsw + 8, 6},
        {151, 6, 1, 1, kPfw + 6, 8},
    };
    EXPECT_EQ(result.saveObjects, expected);
    EXPECT_EQ(result.saveWordNext, kPfw + 14);
    EXPECT_EQ(result.savePswNext, kPsw + 14);
    // The PC layout records the end of the first area as its data-area word.
    CByteReader r(result.image);
    r.Seek(72);
    EXPECT_EQ(r.U32(), uint32_t(kPfw + 14));

    // The compile gave out places without touching the project.
    EXPECT_EQ(CProjectFile::ToBytes(&error), before);
    // A second compile starts from the areas' starts again.
    EXPECT_EQ(Compile(true).saveObjects, expected);
}

TEST_F(SaveObjectAllocation, HistoryTrendAreaFollowsTheObjectTypeFindUnitReturns)
{
    CUnit& store = *ProjectNodes().PickSaveScreen()->m_units.back();
    CUnit& variable = *store.m_subUnits.front()->m_vars.front();
    auto* address = dynamic_cast<CUnitVarRead*>(&variable);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(m_library->FindUnit(store, 3, 2, 1, 5), &variable);
    EXPECT_EQ(m_library->FindUnit(store, 3, 2, 4, 5), nullptr);

    struct Case
    {
        uint8_t objectType;
        int area; // 0: no object
    };
    for (const Case c : {Case{2, 1}, Case{1, 2}, Case{3, 0}, Case{0, 0}}) {
        address->SetObjectType(c.objectType);
        const SDownloadImageResult result = Compile(true);
        ASSERT_TRUE(result.ok) << result.error;
        int area = 0;
        for (const SSaveObjectPlace& p : result.saveObjects)
            if (p.templateType == 80)
                area = p.area;
        EXPECT_EQ(area, c.area) << "object type " << int(c.objectType);
    }
}

TEST_F(SaveObjectAllocation, ObjectsBeyondThePanelsPswWordsAreRefused)
{
    // 14 words of the second area are needed after PSW_Visible.
    SMemoryLayout& memory = ProjectSettings().MemoryLayout;
    memory.PSW_Invisible = 14;
    const SDownloadImageResult fits = Compile(false);
    EXPECT_TRUE(fits.ok) << fits.error;
    EXPECT_EQ(fits.savePswNext, kPsw + 14);

    memory.PSW_Invisible = 13;
    for (const bool pcLayout : {false, true}) {
        const SDownloadImageResult refused = Compile(pcLayout);
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(refused.image.empty());
        EXPECT_NE(refused.error.find("data-logging save objects exceed"), std::string::npos) << refused.error;
        EXPECT_NE(refused.error.find("1038"), std::string::npos) << refused.error;
    }
}

// A data store that two charts pair with (a project the editor of old left
// so) is told of, naming both; the places are given out as before.
TEST_F(SaveObjectAllocation, AStoreOfTwoChartsIsToldOf)
{
    const SDownloadImageResult alone = Compile(true);
    ASSERT_TRUE(alone.ok) << alone.error;
    for (const std::string& w : alone.warnings)
        EXPECT_EQ(w.find("shares its data store"), std::string::npos) << w;

    // A second history trend with the first one's link id, inside a group.
    CPic& screen = *ProjectNodes().ScreenFolder->m_children.front()->m_pic;
    auto group = std::make_unique<CUnitGroup>();
    group->AddSubUnit(Box());
    CUnit* second = group->AddSubUnit(Template(80, 5, 1));
    second->m_name = "second";
    screen.AddUnit(std::move(group));
    const SDownloadImageResult shared = Compile(true);
    ASSERT_TRUE(shared.ok) << shared.error;
    std::vector<std::string> told;
    for (const std::string& w : shared.warnings)
        if (w.find("shares its data store") != std::string::npos)
            told.push_back(w);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("\"second\""), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("Screen 1"), std::string::npos) << told[0];
}

TEST(FunctionLibrarySaveObjects, ExportsAreOfferedAndTakeTheirWords)
{
    const auto library = CFunctionLibrary::Load(CFunctionLibrary::kDefaultFile);
    ASSERT_TRUE(library);
    struct Case
    {
        const char* view;
        const char* pick;
        int words;
    };
    const Case cases[] = {
        {"_SetRealTrendViewSaveObject@8", "_SetRealTrendPickSaveObject@8", 4},
        {"_SetTimeTrendViewSaveObject@8", "_SetTimeTrendPickSaveObject@8", 6},
        {"_SetHistroyTrendViewSaveObject@8", "_SetHistroyTrendPickSaveObject@8", 6},
        {"_SetHistroyEventViewSaveObject@8", "_SetHistroyEventPickSaveObject@8", 6},
        {"_SetXYTrendViewSaveObject@8", "_SetXYTrendPickSaveObject@8", 4},
        {"_SetHistroyEventExViewSaveObject@8", "_SetHistroyEventExPickSaveObject@8", 8},
    };
    CUnitPaintRect unit;
    IUnitSaveObjects& exports = library->SaveObjects();
    for (const Case& c : cases) {
        EXPECT_TRUE(library->HasExport(c.view)) << c.view;
        EXPECT_TRUE(library->HasExport(c.pick)) << c.pick;
        EXPECT_EQ(exports.CallView(c.view, unit, 1030), c.words) << c.view;
        EXPECT_TRUE(exports.CallPick(c.pick, unit, 1030)) << c.pick;
        // A pick name is no view export and the other way round.
        EXPECT_FALSE(exports.CallView(c.pick, unit, 1030).has_value()) << c.pick;
        EXPECT_FALSE(exports.CallPick(c.view, unit, 1030)) << c.view;
    }
    EXPECT_TRUE(library->HasExport("FindUnit"));
    EXPECT_FALSE(library->HasExport("_SetTrendViewSaveObject@8"));
}
