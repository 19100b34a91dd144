// A chart that comes with a screen template. The user places a trend chart
// and a time trend that records on a screen, adds the units of an alarm
// window, saves the screen as a screen template over the installation's
// alarm window template and makes a new alarm window from it, all through
// the project tree's and the editor's commands. The new window's charts get
// data stores of their own: they share none with the charts of the screen
// the template was saved from, in the open project, in the saved and
// reopened file, and in the compiled image, whose data stores the compile
// hands to the charts they pair with.

#include "app/ShellState.h"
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
#include "inhouse/ui/Property.h"
#include "model/Pic.h"
#include "model/PicCompanions.h"
#include "model/Project.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "platform/AppFolders.h"
#include "platform/CommandIds.h"
#include "platform/ui/PropertyPage.h"
#include "support/ChartStores.h"
#include "support/ChildWidget.h"
#include "support/OpeningSheetService.h"
#include "support/ProjectImage.h"
#include "support/SaveObjectWitness.h"
#include "support/ScreenTreeFixture.h"
#include "units/actions/UnitActQueuePick.h"
#include "units/data/UnitTrend.h"

#include "ScreenProjectSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <map>
#include <set>

namespace {

constexpr unsigned kTrendChartTool = 32980;
constexpr unsigned kTimeTrendTool = 32900;

class ScreenTemplateChartsTest : public ScreenTreeFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        MakeProgramFolder();
        ASSERT_FALSE(HasFatalFailure());
        frame = &StartApp();
        bar = frame->TreeBar();
        screenproject::OpenWithScreens(*frame, m_data.path(), {1});
        m_previous = CPropertySheetService::Install(&m_sheets);
        m_pickSaveUnits = ProjectNodes().PickSaveScreen()->m_units.size();
    }
    void TearDown() override
    {
        CPropertySheetService::Install(m_previous);
        m_messages.Reply(IDNO);
        MainFrameFixture::TearDown();
    }

    // The program folder: the build's installation, whose alarm window
    // template the user may write over; everything else stays the
    // installation's own.
    void MakeProgramFolder()
    {
        const QDir install(KORVINEL_SOURCE_INSTALL_DIR);
        const QDir program(m_program.path());
        for (const QString& entry : install.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            const bool ours = entry == "Template";
            ASSERT_TRUE(ours || QFile::link(install.filePath(entry), program.filePath(entry))) << entry.toStdString();
        }
        ASSERT_TRUE(program.mkdir("Template"));
        const QDir from(install.filePath("Template")), to(program.filePath("Template"));
        for (const QString& file : from.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            const bool ours = file == "AlarmWindow.stp";
            ASSERT_TRUE(ours ? QFile::copy(from.filePath(file), to.filePath(file))
                             : QFile::link(from.filePath(file), to.filePath(file)))
                << file.toStdString();
        }
        ASSERT_TRUE(to.exists("AlarmWindow.stp"));
        CAppFolders::SetProgramDir(m_program.path().toStdString());
    }
    QString AlarmTemplatePath() const { return QDir(m_program.path()).filePath("Template/AlarmWindow.stp"); }

    // A new alarm window made by the tree's New command on the alarm windows
    // folder (its sheet closed with OK); its screen.
    CPic* NewAlarmWindow()
    {
        CTreeNode* folder = ProjectNodes().AlarmWindowFolder.get();
        const size_t before = folder->m_children.size();
        bar->Tree()->setCurrentItem(bar->AlarmWindowsRoot());
        EXPECT_TRUE(bar->OnCommand(ID_TREE_NEW));
        EXPECT_FALSE(m_sheets.refused);
        EXPECT_EQ(folder->m_children.size(), before + 1) << "a window was made";
        CPic* made = nullptr;
        for (const auto& child : folder->m_children)
            if (child->m_pic && (!made || child->m_pic->m_number > made->m_number))
                made = child->m_pic.get();
        return folder->m_children.size() > before ? made : nullptr;
    }
    // The editor of an alarm window, opened by a click on its tree item, with
    // the keyboard focus.
    CPicView* OpenAlarmWindow(const CPic& window)
    {
        QTreeWidgetItem* root = bar->AlarmWindowsRoot();
        for (int i = 0; i < root->childCount(); ++i) {
            const CTreeNode* node = CMyTree::NodeOf(root->child(i));
            if (!node || node->m_pic.get() != &window)
                continue;
            Q_EMIT bar->Tree()->itemClicked(root->child(i), 0);
            QCoreApplication::processEvents();
            CPicDoc* doc = frame->DocTemplate()->FindDocument(&window);
            CPicView* view = doc ? frame->DocTemplate()->FrameOf(doc)->View() : nullptr;
            if (view) {
                view->setFocus(Qt::MouseFocusReason);
                EditorState().g_pCurPicView = view;
                ShellState().g_FocusOwner = 1;
            }
            return view;
        }
        ADD_FAILURE() << "no tree item for alarm window " << window.m_number;
        return nullptr;
    }
    // The tool chosen and a rectangle dragged on screen `number`, its sheet
    // closed with OK (a time trend told to record first).
    CUnit* Place(int number, unsigned tool, QPoint from, QPoint to)
    {
        CPicView* view = Open(number, true);
        CPic* screen = Screen(number);
        if (!view || !screen)
            return nullptr;
        const size_t before = screen->m_units.size();
        if (tool == kTimeTrendTool)
            m_sheets.edit = chartstores::RecordSamples;
        DragTool(*view, tool, from, to);
        m_sheets.edit = nullptr;
        EXPECT_EQ(screen->m_units.size(), before + 1) << "the drag placed a unit";
        return screen->m_units.size() > before ? screen->m_units.back().get() : nullptr;
    }

    // The charts of a screen: every unit that keeps data stores, at any depth.
    static std::vector<CUnit*> Charts(const CPic& screen)
    {
        std::vector<CUnit*> out;
        for (const auto& unit : screen.m_units)
            for (CUnit* owner : CPicCompanions::Owners(*unit))
                out.push_back(owner);
        return out;
    }
    // The stores of every chart of the project; each chart has all of its
    // own and no store belongs to two charts.
    static std::map<const CUnit*, std::vector<CUnit*>> StoresOfEveryChart(const SProjectNodes& nodes)
    {
        std::map<const CUnit*, std::vector<CUnit*>> out;
        std::map<const CUnit*, int> claims;
        for (CTreeNode* node : nodes.InFileOrder()) {
            std::vector<CPic*> screens;
            if (node)
                node->CollectScreens(screens);
            for (const CPic* pic : screens) {
                if (pic == nodes.PickSaveScreen())
                    continue;
                for (const CUnit* chart : Charts(*pic)) {
                    std::vector<CUnit*> stores = CPicCompanions::Collect(*chart, nodes.PickSaveScreen());
                    EXPECT_EQ(int(stores.size()), chartstores::ExpectedStores(*chart))
                        << "a chart of template type " << CPicCompanions::TemplateType(*chart) << " on screen "
                        << pic->m_number;
                    for (const CUnit* store : stores)
                        EXPECT_EQ(++claims[store], 1) << "a store of screen " << pic->m_number
                                                      << " belongs to another chart too";
                    out[chart] = std::move(stores);
                }
            }
        }
        return out;
    }
    // The window's charts and the original's: the same kinds, each with
    // stores of its own.
    void ExpectStoresOfTheirOwn(const SProjectNodes& nodes, const CPic& original, const CPic& window) const
    {
        const std::map<const CUnit*, std::vector<CUnit*>> stores = StoresOfEveryChart(nodes);
        size_t claimed = 0;
        for (const auto& [chart, own] : stores)
            claimed += own.size();
        EXPECT_EQ(nodes.PickSaveScreen()->m_units.size(), m_pickSaveUnits + claimed)
            << "the PickSave screen holds its own units and the charts' stores, no more";
        const std::vector<CUnit*> mine = Charts(window), theirs = Charts(original);
        ASSERT_EQ(mine.size(), 2u) << "the template brought the trend chart and the time trend";
        ASSERT_EQ(theirs.size(), 2u);
        for (size_t i = 0; i < mine.size(); ++i) {
            EXPECT_EQ(CPicCompanions::TemplateType(*mine[i]), CPicCompanions::TemplateType(*theirs[i]));
            EXPECT_FALSE(stores.at(mine[i]).empty());
            for (const CUnit* store : stores.at(mine[i]))
                EXPECT_EQ(std::count(stores.at(theirs[i]).begin(), stores.at(theirs[i]).end(), store), 0)
                    << "the window's chart of template type " << CPicCompanions::TemplateType(*mine[i])
                    << " shares a store with the chart it was saved from";
        }
    }
    // The project compiled through the function library's save objects, and
    // its image read back.
    static void Compile(SaveObjectWitness& witness, CDownloadImageReader& reader)
    {
        SDownloadImageRequest request = projectimage::Request();
        request.saveObjects = &witness;
        const SDownloadImageResult result = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
        ASSERT_TRUE(result.ok) << result.error;
        std::string error;
        ASSERT_TRUE(reader.Read(result.image, request.base, false, &error)) << error;
    }

    sheettest::DrivingSheetService m_sheets;
    CPropertySheetService* m_previous = nullptr;
    QTemporaryDir m_program;
    size_t m_pickSaveUnits = 0; // of the project as opened
};

} // namespace

TEST_F(ScreenTemplateChartsTest, AnAlarmWindowFromASavedTemplateGivesItsChartsStoresOfTheirOwn)
{
    // The installation's alarm window and screen 1 with two charts and the
    // window's units behind them (the window's number action stays last).
    CPic* first = NewAlarmWindow();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Place(1, kTrendChartTool, {10, 10}, {150, 100}), nullptr);
    ASSERT_NE(Place(1, kTimeTrendTool, {10, 110}, {150, 200}), nullptr);
    CPicView* window = OpenAlarmWindow(*first);
    ASSERT_NE(window, nullptr);
    window->GetDocument()->m_selection.clear();
    for (const auto& unit : first->m_units)
        window->GetDocument()->m_selection.push_back(unit.get());
    window->GetDocument()->m_pFocusUnit = first->m_units.front().get();
    ASSERT_TRUE(frame->OnCommand(ID_EDIT_COPY));
    ASSERT_NE(Open(1, true), nullptr);
    ASSERT_TRUE(frame->OnCommand(ID_EDIT_PASTE));
    ASSERT_EQ(Screen(1)->m_units.size(), 2 + first->m_units.size());

    // Saved over the alarm window template with the tree's command.
    bar->askScreenTemplate = [this](QString& path, int& number) {
        path = AlarmTemplatePath();
        number = 0;
        return true;
    };
    const QByteArray installed = [&] {
        QFile f(AlarmTemplatePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    TreeCommand(1, ID_SAVE_SCREEN_TEMPLATE);
    {
        QFile saved(AlarmTemplatePath());
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        ASSERT_NE(saved.readAll(), installed) << "the template was written";
    }

    // A new alarm window from it.
    CPic* made = NewAlarmWindow();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made, first);
    ExpectStoresOfTheirOwn(ProjectNodes(), *Screen(1), *made);
    EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls().front().text.toStdString();
    ASSERT_FALSE(HasFailure());

    // Saved and reopened.
    const int number = made->m_number;
    ASSERT_TRUE(frame->OnFileSave());
    const std::string path = ShellState().g_ProjectPath;
    ASSERT_TRUE(frame->OpenProjectFile(path));
    const CPic* reopened = nullptr;
    for (const auto& child : ProjectNodes().AlarmWindowFolder->m_children)
        if (child->m_pic && child->m_pic->m_number == number)
            reopened = child->m_pic.get();
    ASSERT_NE(reopened, nullptr);
    ExpectStoresOfTheirOwn(ProjectNodes(), *Screen(1), *reopened);

    // Compiled and read back: the image holds the window; the compile gives
    // each time trend and each trend curve the place of a store of its own,
    // which carries the view's number.
    SaveObjectWitness witness(*SaveObjectFunctions());
    CDownloadImageReader reader;
    Compile(witness, reader);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(reader.Window(uint16_t(number)), nullptr);
    std::map<int, std::set<const CUnit*>> storesGiven;
    std::map<int, int> views;
    for (const SaveObjectWitness::SCall& view : witness.views) {
        const bool timeTrend = CPicCompanions::TemplateType(*view.unit) == ChartParts::kTimeTrend;
        int32_t curve = 0;
        ASSERT_TRUE(timeTrend || CPicCompanions::TrendDataNumber(*view.unit, &curve));
        const int storeType = timeTrend ? ChartParts::kDataSampling : ChartParts::kTrendData;
        std::vector<const CUnit*> given;
        for (const SaveObjectWitness::SCall& pick : witness.picks)
            if (pick.start == view.start && CPicCompanions::TemplateType(*pick.unit) == storeType)
                given.push_back(pick.unit);
        ASSERT_EQ(given.size(), 1u) << "the place of a view of template type " << storeType << " at " << view.start;
        int32_t stored = 0;
        if (timeTrend)
            EXPECT_EQ(given[0]->m_linkId, view.unit->m_linkId) << "a time trend's store has its link id";
        else
            EXPECT_TRUE(CPicCompanions::DataObjectNumber(*given[0], &stored) && stored == curve)
                << "a trend curve's data object has its number";
        storesGiven[storeType].insert(given[0]);
        ++views[storeType];
    }
    for (const int storeType : {ChartParts::kDataSampling, ChartParts::kTrendData}) {
        EXPECT_EQ(views[storeType], 2) << "the views of the screen and of the window, for stores of type " << storeType;
        EXPECT_EQ(storesGiven[storeType].size(), 2u) << "no store of type " << storeType << " serves both";
    }
}
