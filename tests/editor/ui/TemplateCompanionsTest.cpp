// Template units that keep data in the PickSave screen, as a user handles
// them in the running program: placed with their tools by a drag (their
// dialogs closed with OK), their screens copied, cut, pasted and deleted
// through the project tree's commands, single units deleted, undone, copied
// and pasted in the screen editor. Every data object stays paired with the
// one unit it belongs to; once the units are gone, the PickSave screen and
// the compiled background screen 65535 are as they were before.

#include "app/ui/MainFrame.h"
#include "app/ui/MyBar.h"
#include "app/ui/MyTree.h"
#include "compile/DownloadImageBuilder.h"
#include "compile/DownloadImageReader.h"
#include "editor/EditorState.h"
#include "editor/PicDoc.h"
#include "editor/ui/ChildFrame.h"
#include "editor/ui/PicDocTemplate.h"
#include "editor/ui/PicView.h"
#include "inhouse/templates/ChartParts.h"
#include "inhouse/templates/TemplateParts.h"
#include "inhouse/ui/Property.h"
#include "model/PicCompanions.h"
#include "model/Project.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "model/UnitRecord.h"
#include "platform/ui/PropertyPage.h"
#include "support/ChildWidget.h"
#include "support/MainFrameFixture.h"
#include "support/OpeningSheetService.h"
#include "support/ProjectImage.h"
#include "units/actions/UnitActQueuePick.h"
#include "units/data/UnitTrend.h"
#include "ScreenProjectSupport.h"
#include "app/ShellState.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

using PickBytes = std::vector<uint8_t>;

constexpr unsigned kTcTrendChartTool = 32980;
constexpr unsigned kTcXYTrendTool = 32845;
constexpr unsigned kTcTimeTrendTool = 32900;
constexpr unsigned kTcHistoryTableTool = 32775;
constexpr unsigned kTcCopy = 32868, kTcCut = 32870, kTcPaste = 32914, kTcDelete = 32876;
constexpr unsigned kTcEditCopy = 57634, kTcEditPaste = 57637;

class TemplateCompanionsTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        frame = &StartApp();
        screenproject::OpenWithScreens(*frame, m_data.path(), {1, 2, 3});
        bar = frame->TreeBar();
        m_previous = CPropertySheetService::Install(&m_sheets);
        m_pickSave = ProjectNodes().PickSaveScreen();
        ASSERT_NE(m_pickSave, nullptr);
        m_startUnits = m_pickSave->m_units.size();
    }
    void TearDown() override
    {
        CPropertySheetService::Install(m_previous);
        m_messages.Reply(IDNO);
        MainFrameFixture::TearDown();
    }

    static CPic* Screen(int number)
    {
        for (const auto& node : ProjectNodes().ScreenFolder->m_children)
            if (node->m_pic && node->m_pic->m_number == number)
                return node->m_pic.get();
        return nullptr;
    }
    QTreeWidgetItem* ItemOf(int number) const
    {
        QTreeWidgetItem* root = bar->ScreensRoot();
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0).startsWith(QString::number(number) + ":"))
                return root->child(i);
        return nullptr;
    }
    std::vector<int> Numbers() const
    {
        std::vector<int> out;
        for (const auto& node : ProjectNodes().ScreenFolder->m_children)
            out.push_back(node->m_pic->m_number);
        return out;
    }
    // The screen's editor, opened by a click on its tree item.
    CPicView* Open(int number)
    {
        QTreeWidgetItem* item = ItemOf(number);
        EXPECT_NE(item, nullptr) << number;
        if (!item)
            return nullptr;
        Q_EMIT bar->Tree()->itemClicked(item, 0);
        QCoreApplication::processEvents();
        CPicDoc* doc = frame->DocTemplate()->FindDocument(Screen(number));
        return doc ? frame->DocTemplate()->FrameOf(doc)->View() : nullptr;
    }
    // Chooses the tool and drags a rectangle on the screen; the unit placed.
    CUnit* Place(int number, unsigned tool, QPoint from, QPoint to)
    {
        CPicView* view = Open(number);
        CPic* screen = Screen(number);
        if (!view || !screen)
            return nullptr;
        const int before = screen->GetUnitCount();
        // The tool goes to the screen window that has the focus.
        view->setFocus(Qt::MouseFocusReason);
        EditorState().g_pCurPicView = view;
        EXPECT_TRUE(frame->OnCommand(tool));
        EXPECT_EQ(view->GetDocument()->m_nCurTool, int(tool)) << "the tool is the current one";
        view->OnMouseMove(view->LogicalToClient(from), false);
        view->OnLButtonDown(view->LogicalToClient(from), false);
        view->OnMouseMove(view->LogicalToClient((from + to) / 2), true);
        view->OnMouseMove(view->LogicalToClient(to), true);
        view->OnLButtonUp(view->LogicalToClient(to));
        QCoreApplication::processEvents();
        EXPECT_EQ(screen->GetUnitCount(), before + 1) << "the drag placed a unit";
        EXPECT_EQ(view->GetDocument()->m_nCurTool, CPicDoc::ID_TOOL_ARROW);
        EXPECT_FALSE(m_sheets.refused);
        return screen->GetUnitCount() > before ? screen->m_units.back().get() : nullptr;
    }
    // A time trend whose dialog is told to record its samples.
    CUnit* PlaceRecordingTimeTrend(int number, QPoint from, QPoint to)
    {
        m_sheets.edit = [](CProperty& sheet) {
            for (int i = 0; i < sheet.GetPageCount(); ++i)
                if (sheet.GetPage(i)->objectName() == "CPageChartTemplate")
                    sheet.SetActivePage(i);
            auto* record = Child<QCheckBox>(sheet, "Check0");
            ASSERT_NE(record, nullptr);
            record->click();
        };
        CUnit* unit = Place(number, kTcTimeTrendTool, from, to);
        m_sheets.edit = nullptr;
        return unit;
    }

    void TreeCommand(int number, unsigned command)
    {
        QTreeWidgetItem* item = ItemOf(number);
        ASSERT_NE(item, nullptr) << number;
        bar->Tree()->setCurrentItem(item);
        EXPECT_TRUE(bar->OnCommand(command));
    }
    void PasteScreen()
    {
        bar->Tree()->setCurrentItem(bar->ScreensRoot());
        EXPECT_TRUE(bar->OnCommand(kTcPaste));
    }

    // The top-level units of every screen and window but the PickSave one.
    static std::vector<CUnit*> Owners()
    {
        std::vector<CUnit*> out;
        const SProjectNodes& nodes = ProjectNodes();
        for (CTreeNode* node : nodes.InFileOrder()) {
            if (!node)
                continue;
            std::vector<CPic*> screens;
            node->CollectScreens(screens);
            for (CPic* pic : screens)
                if (pic != nodes.PickSaveScreen())
                    for (const auto& u : pic->m_units)
                        out.push_back(u.get());
        }
        return out;
    }
    // Every unit the tests added to the PickSave screen belongs to exactly
    // one owner, and every owner has all the data objects it needs.
    void ExpectEveryDataObjectPaired() const
    {
        std::map<const CUnit*, int> owners;
        for (CUnit* owner : Owners()) {
            const std::vector<CUnit*> companions = CPicCompanions::Collect(*owner, m_pickSave);
            EXPECT_EQ(int(companions.size()), ExpectedCompanions(*owner))
                << "template type " << CPicCompanions::TemplateType(*owner);
            for (const CUnit* c : companions)
                ++owners[c];
        }
        for (size_t i = m_startUnits; i < m_pickSave->m_units.size(); ++i) {
            const CUnit* u = m_pickSave->m_units[i].get();
            EXPECT_EQ(owners[u], 1) << "PickSave unit " << i << " of template type "
                                    << CPicCompanions::TemplateType(*u) << " belongs to " << owners[u] << " units";
        }
    }
    static int ExpectedCompanions(const CUnit& owner)
    {
        switch (CPicCompanions::TemplateType(owner)) {
        case ChartParts::kTrendChart: {
            int n = 0;
            for (const auto& m : owner.m_subUnits)
                n += m->GetTypeKey() == CUnitTrend::kTypeKey;
            return n;
        }
        case ChartParts::kXYTrend: return int(owner.m_subUnits.back()->m_subUnits.size());
        case ChartParts::kHistoryTable: return 1;
        case ChartParts::kTimeTrend: {
            auto* pick = dynamic_cast<const CUnitActQueuePick*>(owner.m_subUnits.front().get());
            return pick && pick->GetNoCompanionFlag() == 0 ? 1 : 0;
        }
        default: return 0;
        }
    }

    PickBytes PickSaveBytes() const
    {
        PickBytes out;
        for (const auto& u : m_pickSave->m_units) {
            const PickBytes record = CUnitRecord::ToBytes(*u);
            out.insert(out.end(), record.begin(), record.end());
        }
        return out;
    }
    // The project compiled and its image read back: the body of a screen.
    static PickBytes CompiledScreen(int number)
    {
        const SDownloadImageResult result =
            CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), projectimage::Request());
        EXPECT_TRUE(result.ok) << result.error;
        CDownloadImageReader reader;
        std::string error;
        EXPECT_TRUE(reader.Read(result.image, projectimage::Request().base, false, &error)) << error;
        const CDownloadImageReader::SScreen* screen = reader.Screen(uint16_t(number));
        EXPECT_NE(screen, nullptr) << number;
        return screen ? screen->body : PickBytes{};
    }
    size_t Added() const { return m_pickSave->m_units.size() - m_startUnits; }

    CMainFrame* frame = nullptr;
    CMyBar* bar = nullptr;
    sheettest::DrivingSheetService m_sheets;
    CPropertySheetService* m_previous = nullptr;
    CPic* m_pickSave = nullptr;
    size_t m_startUnits = 0;
};

} // namespace

// Two trend charts and two XY trends: each gets exactly its data objects
// (a trend chart none of the units the installation makes for other tools);
// their screens copy, cut and paste, single units delete and come back with
// undo, copy and paste in the editor; once every screen holding them is
// deleted nothing of theirs is left, in the project or on the panel.
TEST_F(TemplateCompanionsTest, ChartsKeepTheirDataObjectsThroughEveryCommandAndLeaveNoneBehind)
{
    const PickBytes pickSaveBefore = PickSaveBytes();
    const PickBytes systemBefore = CompiledScreen(65535);
    ASSERT_FALSE(systemBefore.empty());

    CUnit* chart1 = Place(1, kTcTrendChartTool, {0, 0}, {150, 100});
    CUnit* chart2 = Place(1, kTcTrendChartTool, {160, 0}, {310, 100});
    CUnit* xy1 = Place(2, kTcXYTrendTool, {0, 0}, {150, 100});
    CUnit* xy2 = Place(2, kTcXYTrendTool, {160, 0}, {310, 100});
    ASSERT_TRUE(chart1 && chart2 && xy1 && xy2);
    EXPECT_EQ(Added(), 4u) << "one data object per trend chart and per XY curve, nothing else";
    ExpectEveryDataObjectPaired();
    for (CUnit* chart : {chart1, chart2}) {
        const std::vector<CUnit*> data = CPicCompanions::Collect(*chart, m_pickSave);
        ASSERT_EQ(data.size(), 1u);
        EXPECT_EQ(CPicCompanions::TemplateType(*data[0]), ChartParts::kTrendData);
    }
    EXPECT_NE(CPicCompanions::Collect(*chart1, m_pickSave), CPicCompanions::Collect(*chart2, m_pickSave));
    for (CUnit* xy : {xy1, xy2}) {
        const std::vector<CUnit*> stores = CPicCompanions::Collect(*xy, m_pickSave);
        ASSERT_EQ(stores.size(), 1u);
        EXPECT_EQ(stores[0]->m_templateCode, int32_t(0x1008B)) << "the stores are written with their version";
    }

    // Screens: copy and paste both, cut and paste one.
    TreeCommand(1, kTcCopy);
    PasteScreen();
    TreeCommand(2, kTcCopy);
    PasteScreen();
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Added(), 8u);
    ExpectEveryDataObjectPaired();
    TreeCommand(2, kTcCut);
    EXPECT_EQ(Added(), 6u);
    PasteScreen();
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Added(), 8u);
    ExpectEveryDataObjectPaired();
    EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls().front().text.toStdString();

    // Single units: delete a chart and an XY trend, undo, copy and paste one.
    for (int number : {4, 5}) {
        SCOPED_TRACE(number);
        CPicView* view = Open(number);
        ASSERT_NE(view, nullptr);
        CPicDoc* doc = view->GetDocument();
        CUnit* unit = Screen(number)->m_units.front().get();
        doc->m_selection = {unit};
        doc->m_pFocusUnit = unit;
        view->OnKeyDown(Qt::Key_Delete);
        EXPECT_EQ(Added(), 7u);
        ExpectEveryDataObjectPaired();
        doc->OnEditUndo();
        EXPECT_EQ(Added(), 8u);
        ExpectEveryDataObjectPaired();

        unit = Screen(number)->m_units.back().get();
        doc->m_selection = {unit};
        doc->m_pFocusUnit = unit;
        EditorState().g_pCurPicView = view;
        ShellState().g_FocusOwner = 1;
        EXPECT_TRUE(frame->OnCommand(kTcEditCopy));
        EXPECT_TRUE(frame->OnCommand(kTcEditPaste));
        EXPECT_EQ(Screen(number)->GetUnitCount(), 3);
        EXPECT_EQ(Added(), 9u);
        ExpectEveryDataObjectPaired();
        doc->m_selection = {Screen(number)->m_units.back().get()};
        view->OnKeyDown(Qt::Key_Delete);
        EXPECT_EQ(Added(), 8u);
    }
    ShellState().g_FocusOwner = 0;
    EXPECT_TRUE(m_messages.Calls().empty());

    for (int number : {1, 2, 4, 5})
        TreeCommand(number, kTcDelete);
    EXPECT_EQ(Numbers(), std::vector<int>{3});
    EXPECT_EQ(PickSaveBytes(), pickSaveBefore) << "no data object is left behind";
    EXPECT_EQ(CompiledScreen(65535), systemBefore) << "nothing more goes to the panel with screen 65535";
}

namespace {

// A run of actions on a project with screens 1, 2 and 3:
//   T  a time trend that records, placed on screen 1
//   t  a time trend that does not record, placed on screen 1
//   H  a history data table placed on screen 2
//   h  a history data table placed on screen 3
//   C  screen 1 copied and pasted
//   c  screen 2 copied and pasted
//   D  the screen pasted last deleted
//   X  screen 1 cut (and pasted at once)
class TimeTrendAndHistoryTableRun : public TemplateCompanionsTest, public ::testing::WithParamInterface<const char*>
{
};

} // namespace

TEST_P(TimeTrendAndHistoryTableRun, LeavesNoDataStoreBehind)
{
    const PickBytes pickSaveBefore = PickSaveBytes();
    const PickBytes systemBefore = CompiledScreen(65535);
    std::vector<int> pasted;
    auto pasteCopyOf = [&](int number) {
        TreeCommand(number, kTcCopy);
        const std::vector<int> before = Numbers();
        PasteScreen();
        for (int n : Numbers())
            if (std::find(before.begin(), before.end(), n) == before.end())
                pasted.push_back(n);
    };
    int y1 = 0, y2 = 0, y3 = 0;
    for (const char* a = GetParam(); *a; ++a) {
        SCOPED_TRACE(std::string("at ") + *a);
        switch (*a) {
        case 'T': ASSERT_NE(PlaceRecordingTimeTrend(1, {0, y1}, {150, y1 + 60}), nullptr); y1 += 70; break;
        case 't': ASSERT_NE(Place(1, kTcTimeTrendTool, {0, y1}, {150, y1 + 60}), nullptr); y1 += 70; break;
        case 'H': ASSERT_NE(Place(2, kTcHistoryTableTool, {0, y2}, {150, y2 + 60}), nullptr); y2 += 70; break;
        case 'h': ASSERT_NE(Place(3, kTcHistoryTableTool, {0, y3}, {150, y3 + 60}), nullptr); y3 += 70; break;
        case 'C': pasteCopyOf(1); break;
        case 'c': pasteCopyOf(2); break;
        case 'D':
            ASSERT_FALSE(pasted.empty());
            TreeCommand(pasted.back(), kTcDelete);
            pasted.pop_back();
            break;
        case 'X':
            TreeCommand(1, kTcCut);
            PasteScreen();
            break;
        default: FAIL() << "no action " << *a;
        }
        ExpectEveryDataObjectPaired();
    }
    EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls().front().text.toStdString();
    for (int number : Numbers())
        TreeCommand(number, kTcDelete);
    EXPECT_EQ(PickSaveBytes(), pickSaveBefore) << "no data store is left behind";
    EXPECT_EQ(CompiledScreen(65535), systemBefore);
}

INSTANTIATE_TEST_SUITE_P(Orders, TimeTrendAndHistoryTableRun,
                         ::testing::Values("TCDH", "TCHD", "THCD", "HTCD", "tCDH", "tHCD", "HtCD", "TCDHh", "HTCDh",
                                           "THcDCD", "TXH", "HTX", "tTCDH", "TtCDH", "HhTCD", "TCDtH", "tCDTH",
                                           "THhCD", "TCHDh", "HCTD", "HtH", "tHh", "tTXH", "TXtH", "tTCDHh"));
