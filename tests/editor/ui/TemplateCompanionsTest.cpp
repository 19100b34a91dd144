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
#include "inhouse/SystemTemplateLibrary.h"
#include "inhouse/templates/ChartParts.h"
#include "inhouse/templates/TemplateParts.h"
#include "inhouse/ui/Property.h"
#include "model/PanelSettings.h"
#include "model/PanelSettingsBlock.h"
#include "model/PicCompanions.h"
#include "model/Project.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "model/UnitRecord.h"
#include "model/UnitSaveObjects.h"
#include "platform/CommandIds.h"
#include "platform/ui/PropertyPage.h"
#include "support/ChartStores.h"
#include "support/ChildWidget.h"
#include "support/ScreenTreeFixture.h"
#include "support/OpeningSheetService.h"
#include "support/ProjectImage.h"
#include "support/SaveObjectWitness.h"
#include "units/actions/UnitActQueuePick.h"
#include "units/data/UnitTrend.h"
#include "ScreenProjectSupport.h"
#include "app/ShellState.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace {

using PickBytes = std::vector<uint8_t>;

constexpr unsigned kTcTrendChartTool = 32980;
constexpr unsigned kTcXYTrendTool = 32845;
constexpr unsigned kTcTimeTrendTool = 32900;
constexpr unsigned kTcHistoryTableTool = 32775;
constexpr unsigned kTcCopy = 32868, kTcCut = 32870, kTcPaste = 32914, kTcDelete = 32876;
constexpr unsigned kTcEditCopy = 57634, kTcEditPaste = 57637;

class TemplateCompanionsTest : public ScreenTreeFixture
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
        Drag(*view, from, to);
        EXPECT_EQ(screen->GetUnitCount(), before + 1) << "the drag placed a unit";
        EXPECT_EQ(view->GetDocument()->m_nCurTool, CPicDoc::ID_TOOL_ARROW);
        EXPECT_FALSE(m_sheets.refused);
        return screen->GetUnitCount() > before ? screen->m_units.back().get() : nullptr;
    }
    // A time trend whose dialog is told to record its samples.
    CUnit* PlaceRecordingTimeTrend(int number, QPoint from, QPoint to)
    {
        m_sheets.edit = chartstores::RecordSamples;
        CUnit* unit = Place(number, kTcTimeTrendTool, from, to);
        m_sheets.edit = nullptr;
        return unit;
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
            EXPECT_EQ(int(companions.size()), chartstores::ExpectedStores(*owner))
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

    PickBytes PickSaveBytes() const
    {
        PickBytes out;
        for (const auto& u : m_pickSave->m_units) {
            const PickBytes record = CUnitRecord::ToBytes(*u);
            out.insert(out.end(), record.begin(), record.end());
        }
        return out;
    }
    size_t Added() const { return m_pickSave->m_units.size() - m_startUnits; }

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
    const PickBytes systemBefore = projectimage::CompiledScreen(65535);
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
    PasteScreen(kTcPaste);
    TreeCommand(2, kTcCopy);
    PasteScreen(kTcPaste);
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Added(), 8u);
    ExpectEveryDataObjectPaired();
    TreeCommand(2, kTcCut);
    EXPECT_EQ(Added(), 6u);
    PasteScreen(kTcPaste);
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
    EXPECT_EQ(projectimage::CompiledScreen(65535), systemBefore) << "nothing more goes to the panel with screen 65535";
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
    const PickBytes systemBefore = projectimage::CompiledScreen(65535);
    std::vector<int> pasted;
    auto pasteCopyOf = [&](int number) {
        TreeCommand(number, kTcCopy);
        const std::vector<int> before = Numbers();
        PasteScreen(kTcPaste);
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
            PasteScreen(kTcPaste);
            break;
        default: FAIL() << "no action " << *a;
        }
        ExpectEveryDataObjectPaired();
    }
    EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls().front().text.toStdString();
    for (int number : Numbers())
        TreeCommand(number, kTcDelete);
    EXPECT_EQ(PickSaveBytes(), pickSaveBefore) << "no data store is left behind";
    EXPECT_EQ(projectimage::CompiledScreen(65535), systemBefore);
}

INSTANTIATE_TEST_SUITE_P(Orders, TimeTrendAndHistoryTableRun,
                         ::testing::Values("TCDH", "TCHD", "THCD", "HTCD", "tCDH", "tHCD", "HtCD", "TCDHh", "HTCDh",
                                           "THcDCD", "TXH", "HTX", "tTCDH", "TtCDH", "HhTCD", "TCDtH", "tCDTH",
                                           "THhCD", "TCHDh", "HCTD", "HtH", "tHh", "tTXH", "TXtH", "tTCDHh"));

namespace {

struct SChartKind
{
    const char* name;
    unsigned tool;
    // The part the chart shows its data in: the save object's view for a
    // trend chart and an XY trend, a drawn part of the others.
    const char* part;
};

enum class EResize { HandleGrow, HandleShrink, Sheet, Group, PanelChange };
constexpr const char* kResizeNames[] = {"HandleGrow", "HandleShrink", "Sheet", "Group", "PanelChange"};

void PrintTo(const SChartKind& kind, std::ostream* out) { *out << kind.name; }
void PrintTo(EResize how, std::ostream* out) { *out << kResizeNames[int(how)]; }

class ChartResize : public TemplateCompanionsTest,
                    public ::testing::WithParamInterface<std::tuple<SChartKind, EResize>>
{
protected:
    void TearDown() override
    {
        CSystemTemplateLibrary::SetDialog(nullptr);
        TemplateCompanionsTest::TearDown();
    }

    CUnit* PlaceChart(const SChartKind& kind, QPoint from, QPoint to)
    {
        return kind.tool == kTcTimeTrendTool ? PlaceRecordingTimeTrend(1, from, to) : Place(1, kind.tool, from, to);
    }
    // A click inside the unit selects it alone.
    static void Select(CPicView& view, const CUnit& unit)
    {
        const QPoint inside = view.LogicalToClient(unit.FieldRect().center());
        view.OnLButtonDown(inside, false);
        view.OnLButtonUp(inside);
        ASSERT_EQ(view.GetDocument()->m_selection, std::vector<CUnit*>{const_cast<CUnit*>(&unit)});
    }
    // A drag of the selected unit's handle at `from`.
    static void DragHandle(CPicView& view, QPoint from, QPoint to)
    {
        view.OnLButtonDown(view.LogicalToClient(from), false);
        view.OnMouseMove(view.LogicalToClient((from + to) / 2), true);
        view.OnMouseMove(view.LogicalToClient(to), true);
        view.OnLButtonUp(view.LogicalToClient(to));
    }
    // The project compiled through the function library; the body of screen
    // 65535, which carries the PickSave screen's data objects, read back from
    // the image.
    PickBytes Compile(SaveObjectWitness& witness) const
    {
        SDownloadImageRequest request = projectimage::Request();
        request.saveObjects = &witness;
        return projectimage::CompiledScreen(65535, request);
    }
};

// The rectangle `r` of a part as a resize from `before` to `after` maps it.
QRect Mapped(QRect r, QRect before, QRect after)
{
    const double sx = double(after.width()) / before.width(), sy = double(after.height()) / before.height();
    return QRect(after.x() + int((r.x() - before.x()) * sx), after.y() + int((r.y() - before.y()) * sy),
                 int(r.width() * sx), int(r.height() * sy));
}

std::string ChartResizeName(const ::testing::TestParamInfo<std::tuple<SChartKind, EResize>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + kResizeNames[int(std::get<1>(info.param))];
}

void ExpectNear(QRect actual, QRect expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1);
    EXPECT_NEAR(actual.y(), expected.y(), 1);
    EXPECT_NEAR(actual.width(), expected.width(), 1);
    EXPECT_NEAR(actual.height(), expected.height(), 1);
}

} // namespace

// A placed chart resized by the user: by its handles (grown and shrunk), by
// the Position page of its sheet, as the member of a group whose handles
// are dragged, and by a change to a panel twice the size. Its parts take
// the new size; the numbers that pair it with its data objects (a trend
// curve's trend data number, the link ids) stay, so it keeps the same data
// objects, no other is made, and the compile gives its view's place to its
// own data object.
TEST_P(ChartResize, KeepsItsDataObjectsWhileItsPartsScale)
{
    const auto& [kind, how] = GetParam();
    // A chart first: the one resized then has a trend data number other than
    // 0, the one number that no factor changes.
    ASSERT_NE(PlaceChart(kind, {0, 0}, {150, 100}), nullptr);
    CUnit* chart = PlaceChart(kind, {20, 120}, {120, 180});
    ASSERT_NE(chart, nullptr);
    CUnit* part = FindTemplatePart(*chart, kind.part);
    ASSERT_NE(part, nullptr);
    const bool trendChart = kind.tool == kTcTrendChartTool;
    const CUnit* view = trendChart || kind.tool == kTcXYTrendTool ? part : chart;
    int32_t number = 0;
    if (trendChart) {
        ASSERT_TRUE(CPicCompanions::TrendDataNumber(*part, &number));
        ASSERT_NE(number, 0);
    }
    const std::vector<CUnit*> data = CPicCompanions::Collect(*chart, m_pickSave);
    ASSERT_EQ(data.size(), 1u);
    const int32_t linkId = chart->m_linkId, linkId2 = chart->m_linkId2;
    const size_t pickSaveUnits = m_pickSave->m_units.size();
    const PickBytes pickSaveBytes = PickSaveBytes();
    SaveObjectWitness before(*SaveObjectFunctions());
    const PickBytes compiledBefore = Compile(before);
    EXPECT_EQ(before.DataOf(view), data[0]);

    CPicView* editor = Open(1);
    ASSERT_NE(editor, nullptr);
    const QRect was = chart->FieldRect(), partWas = part->FieldRect();
    const QPoint topLeft = was.topLeft(), bottomRight(was.x() + was.width(), was.y() + was.height());
    QRect expected;
    switch (how) {
    case EResize::HandleGrow:
        Select(*editor, *chart);
        DragHandle(*editor, bottomRight, bottomRight + QPoint(150, 50));
        expected = QRect(was.x(), was.y(), was.width() + 150, was.height() + 50);
        break;
    case EResize::HandleShrink:
        Select(*editor, *chart);
        DragHandle(*editor, topLeft, topLeft + QPoint(50, 30));
        expected = QRect(was.x() + 50, was.y() + 30, was.width() - 50, was.height() - 30);
        break;
    case EResize::Sheet: {
        Select(*editor, *chart);
        m_sheets.edit = [&](CProperty& sheet) {
            auto* width = Child<QSpinBox>(sheet, "PosWidth");
            auto* height = Child<QSpinBox>(sheet, "PosHeight");
            ASSERT_TRUE(width && height);
            width->setValue(2 * was.width());
            height->setValue(was.height() + 40);
        };
        editor->OnLButtonDblClk(editor->LogicalToClient(was.center()));
        m_sheets.edit = nullptr;
        EXPECT_NE(std::find(m_sheets.pages.begin(), m_sheets.pages.end(), "CPagePosStdCommon"), m_sheets.pages.end());
        expected = QRect(was.x(), was.y(), 2 * was.width(), was.height() + 40);
        break;
    }
    case EResize::Group: {
        Select(*editor, *chart);
        // The group may offer the chart's colours as its own: taken.
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->accept();
        });
        EXPECT_TRUE(editor->OnCmdMsg(ID_GROUP));
        CUnit* group = editor->GetDocument()->m_pFocusUnit;
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->m_subUnits.size(), 1u);
        ASSERT_EQ(group->m_subUnits.front().get(), chart);
        DragHandle(*editor, bottomRight, bottomRight + QPoint(150, 50));
        EXPECT_NEAR(group->m_width, was.width() + 150, 1);
        EXPECT_TRUE(editor->OnCmdMsg(ID_UNGROUP));
        ASSERT_EQ(Screen(1)->m_units.back().get(), chart) << "the chart is a unit of the screen again";
        expected = QRect(was.x(), was.y(), was.width() + 150, was.height() + 50);
        break;
    }
    case EResize::PanelChange: {
        const std::string x8 = std::string(KORVINEL_SOURCE_INSTALL_DIR) + "/Panel/TK30/TK30-X8/hmi.ini";
        CSystemTemplateLibrary::SetDialog([&](CTreeNode*, CTreeNode*, SPanelSettingsBlock& block, QWidget*,
                                              CSystemTemplateLibrary::SIniPaths& paths) {
            paths.panel = x8;
            block.scalingMode = 1; // sizes scale with the panel
            return 1;
        });
        EXPECT_TRUE(frame->OnCommand(32905));
        ASSERT_EQ(PanelSettings().g_PanelWidth, 640);
        expected = QRect(2 * was.x(), 2 * was.y(), 2 * was.width(), 2 * was.height());
        break;
    }
    }

    // The geometry scaled, the part with the chart.
    ExpectNear(chart->FieldRect(), expected);
    ExpectNear(part->FieldRect(), Mapped(partWas, was, chart->FieldRect()));
    // The numbers that pair it did not.
    if (trendChart) {
        int32_t now = -1;
        EXPECT_TRUE(CPicCompanions::TrendDataNumber(*part, &now));
        EXPECT_EQ(now, number) << "the trend data number is no size";
    }
    EXPECT_EQ(chart->m_linkId, linkId);
    EXPECT_EQ(chart->m_linkId2, linkId2);
    EXPECT_EQ(CPicCompanions::Collect(*chart, m_pickSave), data) << "the same data object";
    EXPECT_EQ(m_pickSave->m_units.size(), pickSaveUnits) << "and no other";
    ExpectEveryDataObjectPaired();
    EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls().front().text.toStdString();

    // The compile gives the chart's view the place of its own data object,
    // and every view a data object.
    SaveObjectWitness after(*SaveObjectFunctions());
    const PickBytes compiledAfter = Compile(after);
    EXPECT_EQ(after.DataOf(view), data[0]);
    EXPECT_EQ(after.views.size(), before.views.size());
    for (const SaveObjectWitness::SCall& v : after.views)
        EXPECT_NE(after.DataOf(v.unit), nullptr) << "a view without its data object at " << v.start;
    // The data objects themselves are as they were (a panel change moves
    // them with the rest).
    if (how != EResize::PanelChange) {
        EXPECT_EQ(PickSaveBytes(), pickSaveBytes);
        EXPECT_EQ(compiledAfter, compiledBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(
    KindsAndWays, ChartResize,
    ::testing::Combine(::testing::Values(SChartKind{"TrendChart", kTcTrendChartTool, ChartParts::kCurve},
                                         SChartKind{"XYTrend", kTcXYTrendTool, ChartParts::kCurve},
                                         SChartKind{"TimeTrend", kTcTimeTrendTool, ChartParts::kChart},
                                         SChartKind{"HistoryTable", kTcHistoryTableTool, ChartParts::kTable}),
                       ::testing::Values(EResize::HandleGrow, EResize::HandleShrink, EResize::Sheet, EResize::Group,
                                         EResize::PanelChange)),
    ChartResizeName);
