#include "app/AlarmPrintWindows.h"
#include "app/AppState.h"
#include "app/DisplayApp.h"
#include "app/ProjectFile.h"
#include "app/RecentFileList.h"
#include "platform/SettingsFile.h"
#include "app/ShellState.h"
#include "app/SystemScreens.h"
#include "app/SystemSettings.h"
#include "compile/DownloadImageBuilder.h"
#include "compile/DownloadProject.h"
#include "model/Project.h"
#include "app/ui/KorvinelApp.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MyBar.h"
#include "app/ui/MyTree.h"
#include "app/ui/NewProjectWizard.h"
#include "app/ui/SplashWnd.h"
#include "editor/ui/PicDocTemplate.h"
#include "inhouse/LanguageLibrary.h"
#include "inhouse/ToolBarResource.h"
#include "inhouse/ui/ToolIcons.h"
#include "model/DeviceConfig.h"
#include "model/EditorSettings.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "model/UnitFactory.h"
#include "platform/AppFolders.h"
#include "platform/ByteWriter.h"
#include "platform/IniStore.h"
#include "platform/MessageRecorder.h"
#include "platform/PanelFontsAhead.h"
#include "platform/PlatformState.h"
#include "platform/ui/PropertySheet.h"

#include "app/ui/MainFrameTest.h"
#include "support/MainFrameFixture.h"
#include "support/StatusBarPanes.h"
#include "support/OpeningSheetService.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QSvgRenderer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>

#include <cstring>
#include <memory>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST_F(MainFrameTest, StartsWithTheSampleInstallation)
{
    CMainFrame& frame = Start();
    EXPECT_EQ(frame.windowTitle(), "Korvinel");
    EXPECT_FALSE(frame.IsProjectOpen());
    EXPECT_TRUE(MenuHas(frame, 57600));
    EXPECT_FALSE(MenuHas(frame, 57603));
    for (unsigned id : {127u, 194u, 9023u, 244u, 307u, 9043u, 250u, 239u, 242u, 295u, 9025u, 9112u, 286u})
        EXPECT_NE(frame.ToolBar(id), nullptr) << id;
    // Outside user mode the four user toolbars are hidden; their commands
    // are disabled except 9025, which has no update handler.
    for (unsigned id : {242u, 295u, 9025u, 9112u})
        EXPECT_TRUE(frame.ToolBar(id)->isHidden()) << id;
    frame.UpdateCommandUI();
    EXPECT_FALSE(frame.Action(32908)->isEnabled());
    EXPECT_FALSE(frame.Action(9112)->isEnabled());
    EXPECT_TRUE(frame.Action(9025)->isEnabled());
    EXPECT_FALSE(frame.Action(9025)->isChecked());
    // No project: Save, Save As, new item and system settings are off.
    for (unsigned id : {57603u, 32848u, 32874u, 32905u})
        EXPECT_FALSE(frame.Action(id)->isEnabled()) << id;
    EXPECT_TRUE(frame.ZoomCombo() && !frame.ZoomCombo()->isEnabled());
    EXPECT_EQ(frame.ZoomCombo()->currentText(), "100%");
    // Copy with neither the tree nor a screen focused says so.
    frame.OnCommand(57634);
    ASSERT_FALSE(m_messages.Calls().empty());
    EXPECT_TRUE(m_messages.Calls().back().text.startsWith("Copy error: nothing is selected."))
        << m_messages.Calls().back().text.toStdString();
}

// A suite of its own, in a process of its own: no test before it found the
// faces.
class ProgramStartFacesTest : public MainFrameTest
{
};

// The program looks up the faces project texts name a moment after its
// window is up, not while it builds and draws it (both use the font
// database), and without a project being opened.
TEST_F(ProgramStartFacesTest, FindsTheFacesAMomentAfterItsWindowIsUp)
{
    ASSERT_FALSE(CPanelFontsAhead::Started());
    Start();
    QCoreApplication::processEvents();
    EXPECT_FALSE(CPanelFontsAhead::Started());
    QElapsedTimer waited;
    waited.start();
    while (!CPanelFontsAhead::Started() && waited.elapsed() < 10000)
        QTest::qWait(20);
    EXPECT_TRUE(CPanelFontsAhead::Started());
    CPanelFontsAhead::Wait();
}

// The toolbars that start hidden stand where they always stood, shown from
// the View menu or the dock's menu: the dock's rows in order, each opened by
// a break, the user toolbars together in the last row. Their buttons are the
// frame's commands (the menus' too) and follow the commands' state.
// The program starts without the compile caches of an earlier run of its
// own, and leaves those of another copy that runs beside it.
TEST_F(MainFrameTest, StartRemovesOnlyItsOwnCompileCaches)
{
    QLockFile otherCopy(m_data.filePath("ToolWork.lock"));
    ASSERT_TRUE(otherCopy.tryLock(0));
    ASSERT_TRUE(QDir(m_data.path()).mkpath("Copy2"));
    for (const QString& folder : {QString("."), QString("Copy2")})
        for (const char* name : CKorvinelApp::kCompileCaches) {
            QFile f(m_data.filePath(folder + "/" + name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("kept");
        }
    StartApp();
    for (const char* name : CKorvinelApp::kCompileCaches) {
        EXPECT_TRUE(QFile::exists(m_data.filePath(name))) << "the other copy's " << name;
        EXPECT_FALSE(QFile::exists(m_data.filePath(QString("Copy2/") + name))) << "an earlier run's " << name;
    }
}

TEST_F(MainFrameTest, HiddenToolbarsComeWhereTheyStoodAndFollowTheirCommands)
{
    const std::vector<std::vector<unsigned>> rows = {
        {244, 127}, {307, 9043, 239}, {250, 9023, 194, 286}, {242, 295, 9025, 9112}};
    for (const bool fromDockMenu : {false, true}) {
        SCOPED_TRACE(fromDockMenu ? "dock menu" : "View menu");
        CMainFrame& frame = Start();
        frame.show();
        QApplication::processEvents();
        if (fromDockMenu) {
            // The dock's menu offers all thirteen toolbars; choosing one shows it.
            std::unique_ptr<QMenu> menu(frame.createPopupMenu());
            ASSERT_NE(menu, nullptr);
            int offered = 0;
            for (QToolBar* bar : frame.findChildren<QToolBar*>()) {
                EXPECT_TRUE(menu->actions().contains(bar->toggleViewAction())) << bar->objectName().toStdString();
                ++offered;
            }
            EXPECT_EQ(offered, 13);
            frame.ToolBar(9025)->toggleViewAction()->trigger();
        } else {
            EXPECT_TRUE(frame.OnCommand(9025));
        }
        QApplication::processEvents();
        QToolBar* shown = frame.findChild<QToolBar*>("9025");
        ASSERT_NE(shown, nullptr);
        EXPECT_FALSE(shown->isHidden());
        frame.UpdateCommandUI();
        EXPECT_EQ(frame.Action(9025)->isChecked(), false); // 9025 has no check mark of its own
        for (unsigned id : {242u, 295u, 9112u})
            EXPECT_TRUE(frame.ToolBar(id)->isHidden()) << id;

        // Every bar in its row: a break before the first of a row, the rows
        // top to bottom, the bars of a row left to right.
        for (unsigned id : {242u, 295u, 9112u})
            frame.ToolBar(id)->show();
        QApplication::processEvents();
        int rowTop = -1;
        for (size_t row = 0; row < rows.size(); ++row) {
            int left = -1;
            const int top = frame.ToolBar(rows[row].front())->geometry().top();
            EXPECT_GT(top, rowTop) << row;
            rowTop = top;
            for (size_t i = 0; i < rows[row].size(); ++i) {
                QToolBar* bar = frame.ToolBar(rows[row][i]);
                SCOPED_TRACE(rows[row][i]);
                EXPECT_EQ(frame.toolBarArea(bar), Qt::TopToolBarArea);
                EXPECT_EQ(frame.toolBarBreak(bar), row > 0 && i == 0);
                EXPECT_EQ(bar->geometry().top(), top);
                EXPECT_GT(bar->geometry().left(), left);
                left = bar->geometry().left();
            }
        }

        // The buttons are the resource's, in order, each the frame's command,
        // enabled as its command is, off at the start and on with a screen open.
        const SToolBarResource* resource = m_app->Language().ToolBar(9025);
        ASSERT_NE(resource, nullptr);
        std::vector<QAction*> expected;
        for (const SToolBarResource::SButton& button : resource->buttons)
            if (button.id != 0)
                expected.push_back(frame.Action(button.id));
        std::vector<QAction*> actual;
        for (QAction* a : shown->actions())
            if (!a->isSeparator())
                actual.push_back(a);
        EXPECT_EQ(actual, expected);
        std::vector<bool> before;
        for (QAction* a : actual) {
            EXPECT_FALSE(a->icon().isNull());
            before.push_back(a->isEnabled());
            EXPECT_EQ(shown->widgetForAction(a)->isEnabled(), a->isEnabled());
        }
        // The commands work on an open screen.
        ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
        frame.OpenStartScreen();
        QApplication::processEvents();
        frame.UpdateCommandUI();
        std::vector<bool> after;
        for (QAction* a : actual) {
            after.push_back(a->isEnabled());
            EXPECT_EQ(shown->widgetForAction(a)->isEnabled(), a->isEnabled());
        }
        EXPECT_EQ(before, std::vector<bool>(actual.size(), false));
        EXPECT_NE(after, before);

        // The View menu hides it again.
        EXPECT_TRUE(frame.OnCommand(9025));
        EXPECT_TRUE(shown->isHidden());
        // The second way starts a program of its own, from the state of a fresh start.
        m_app.reset();
        ResetProgramState();
    }
}

// The program's window comes up maximized at its final size, without being
// laid out and drawn at its restore size first; the restore size fits the
// screen beside the window's frame.
TEST_F(MainFrameTest, FrameComesUpMaximizedAtItsFinalSizeAlone)
{
    struct SResizes : QObject
    {
        std::vector<QSize> sizes;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Resize && dynamic_cast<CMainFrame*>(watched))
                sizes.push_back(static_cast<QResizeEvent*>(event)->size());
            return false;
        }
    } resizes;
    qApp->installEventFilter(&resizes);
    CMainFrame& frame = StartApp();
    QApplication::processEvents();
    qApp->removeEventFilter(&resizes);

    EXPECT_TRUE(frame.isMaximized());
    ASSERT_FALSE(resizes.sizes.empty());
    for (const QSize& size : resizes.sizes)
        EXPECT_EQ(size, frame.size());
    const QWindow* window = frame.windowHandle();
    ASSERT_TRUE(window && window->screen());
    const QSize room = window->screen()->availableGeometry().size().shrunkBy(window->frameMargins());
    EXPECT_EQ(frame.normalGeometry().size(), QSize(1280, 860).boundedTo(room));
}

TEST_F(MainFrameTest, MissingLanguageFolderOrFunctionLibraryIsToldNotCrashed)
{
    // The user's option file names a language whose folder is missing.
    {
        QFile option(m_data.path() + "/option.dat");
        ASSERT_TRUE(option.open(QIODevice::WriteOnly));
        option.write("[software]\nLanguage=Klingon\n");
    }
    CKorvinelApp app;
    std::string error;
    EXPECT_FALSE(app.InitInstance({"korvinel", "-nologo"}, &error));
    EXPECT_EQ(app.MainFrame(), nullptr);
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_NE(m_messages.Calls()[0].text.indexOf("Klingon"), -1);
    EXPECT_EQ(m_messages.Calls()[0].type & MB_ICONMASK, MB_ICONSTOP);
    app.ExitInstance();

    // A program folder whose SoftWare.ini names a library nobody carries.
    QTemporaryDir program;
    QFile ini(program.path() + "/SoftWare.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Library]\nFunction=Missing.dll\n");
    ini.close();
    CAppFolders::SetProgramDir(program.path().toStdString());
    m_messages.Clear();
    CKorvinelApp second;
    EXPECT_FALSE(second.InitInstance({"korvinel"}, &error));
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_NE(m_messages.Calls()[0].text.indexOf("Missing.dll"), -1);
}

TEST_F(MainFrameTest, GridOptionsAreClampedOnLoad)
{
    struct SCase
    {
        int step, spacing;
        int wantStep, wantSpacing;
    };
    const SCase cases[] = {{0, 0, 1, 2}, {-5, 1, 1, 2}, {10, 10, 10, 10}, {100000, 7000000, 200, 200}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.step);
        SEditorSettings s;
        s.g_GridStep = c.step;
        s.g_GridDotSpacing = c.spacing;
        CMainFrame::ClampGridOptions(s);
        EXPECT_EQ(s.g_GridStep, c.wantStep);
        EXPECT_EQ(s.g_GridDotSpacing, c.wantSpacing);
    }
    // Through the file.
    QTemporaryDir program;
    QFile ini(program.path() + "/SoftWare.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[option]\nGridRadi=0\nDrawGridRadi=99999\nSelectDisplayGraphRadi=4\n");
    ini.close();
    CAppFolders::SetProgramDir(program.path().toStdString());
    CMainFrame frame;
    frame.LoadOptions();
    EXPECT_EQ(EditorSettings().g_GridStep, 1);
    EXPECT_EQ(EditorSettings().g_GridDotSpacing, 200);
    EXPECT_EQ(EditorSettings().g_HandleSize, 4);
}

TEST_F(MainFrameTest, WizardMakesAProjectForEveryPanelModel)
{
    CMainFrame& frame = Start();
    const struct
    {
        const char* model;
        const char* panel;
    } models[] = {{"TK30-S5", "\\panel\\TK30\\TK30-S5"},
                  {"TK30-X8", "\\panel\\TK30\\TK30-X8"},
                  {"RF85-T10", "\\panel\\RF85\\RF85-T10"},
                  {"KV85-C7", "\\panel\\KV85\\KV85-C7"}};
    for (const auto& m : models) {
        SCOPED_TRACE(m.model);
        m_messages.Clear();
        m_messages.Reply(IDNO); // the question to save the previous project
        const SNewProjectChoices choices = Choose(m.model);
        ASSERT_TRUE(frame.CreateProject(choices));
        EXPECT_TRUE(frame.IsProjectOpen());
        EXPECT_EQ(frame.windowTitle(), "Korvinel - " + m_app->Language().String(3));
        EXPECT_EQ(DeviceConfig().g_Panel.GetName(), m.panel);
        EXPECT_EQ(DeviceConfig().g_MainDevice.GetName(), "\\Device\\KPL100");
        EXPECT_GT(PanelSettings().g_PanelWidth, 0);
        // The ten project nodes exist.
        for (CTreeNode* node : ProjectNodes().InFileOrder())
            EXPECT_NE(node, nullptr);
        EXPECT_EQ(ProjectNodes().AlarmNode->m_pic->m_number, 0xfffe);
        EXPECT_EQ(ProjectNodes().PickSaveNode->m_pic->m_width, PanelSettings().g_PanelWidth);
        // The tree: the project item with its four folders (and the macros
        // on panels that run them).
        CMyBar* bar = frame.TreeBar();
        ASSERT_NE(bar->ProjectRoot(), nullptr);
        EXPECT_EQ(bar->ProjectRoot()->text(0), m_app->Language().String(3));
        EXPECT_EQ(bar->ScreensRoot()->text(0), "Screens");
        EXPECT_EQ(CMyTree::NodeOf(bar->ScreensRoot()), ProjectNodes().ScreenFolder.get());
        EXPECT_EQ(CMyTree::NodeOf(bar->WindowsRoot()), ProjectNodes().WindowFolder.get());
        EXPECT_EQ(CMyTree::NodeOf(bar->AlarmWindowsRoot()), ProjectNodes().AlarmWindowFolder.get());
        EXPECT_EQ(CMyTree::NodeOf(bar->PrintWindowsRoot()), ProjectNodes().PrintWindowFolder.get());
        EXPECT_GE(bar->ProjectRoot()->childCount(), 4);
        EXPECT_TRUE(MenuHas(frame, 57603));
        frame.UpdateCommandUI();
        EXPECT_TRUE(frame.Action(57603)->isEnabled());
        EXPECT_FALSE(frame.StatusPane(2)->text().isEmpty());
        EXPECT_TRUE(frame.StatusPane(3)->text().startsWith("Main device:"));
    }
    // The KV85 (a Windows CE panel) shows the Windows text input and hides
    // the Chinese input; the TK30 the other way round.
    auto visible = [&](unsigned bar, unsigned id) {
        for (QAction* a : frame.ToolBar(bar)->actions())
            if (a->data().toUInt() == id)
                return a->isVisible();
        return false;
    };
    EXPECT_TRUE(visible(244, 32782));
    EXPECT_FALSE(visible(244, 33002));
    EXPECT_TRUE(visible(307, 32868));
}

// Write Download File is for the panels that load download files: for a
// Windows CE panel it is off, and its prompt and the command (reached by a
// key) say why; another panel's project turns it on again.
TEST_F(MainFrameTest, DownloadFileCommandIsOffForAWindowsCePanelAndSaysWhy)
{
    CMainFrame& frame = Start();
    constexpr unsigned kDownloadFile = 32961;
    QAction* command = frame.Action(kDownloadFile);
    const QString prompt = command->statusTip();
    for (const char* model : {"KV85-C7", "TK30-S5", "KV85-C7", "RF85-T10"}) {
        SCOPED_TRACE(model);
        m_messages.Clear();
        m_messages.Reply(IDNO);
        ASSERT_TRUE(frame.CreateProject(Choose(model)));
        frame.UpdateCommandUI();
        const bool ce = std::string(model).starts_with("KV85");
        EXPECT_EQ(command->isEnabled(), !ce);
        if (!ce) {
            EXPECT_EQ(command->statusTip(), prompt);
            continue;
        }
        EXPECT_TRUE(command->statusTip().contains("Windows CE")) << command->statusTip().toStdString();
        EXPECT_TRUE(command->toolTip().contains("Windows CE"));
        m_messages.Clear();
        EXPECT_TRUE(frame.OnCommand(kDownloadFile));
        ASSERT_EQ(m_messages.Calls().size(), 1u);
        EXPECT_TRUE(m_messages.Calls()[0].text.contains("Windows CE"));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no download dialog";
    }
}

// Print Setup is offered with or without a project, and what was chosen is
// what the next Print Setup starts from.
TEST_F(MainFrameTest, PrintSetupKeepsTheChosenPageForTheSession)
{
    CMainFrame& frame = Start();
    int shown = 0;
    frame.askPrintSetup = [&](QPrinter& printer) {
        if (shown++ == 0)
            printer.setPageOrientation(QPageLayout::Landscape);
        else
            EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        return true;
    };
    frame.UpdateCommandUI();
    ASSERT_TRUE(frame.Action(57606)->isEnabled());
    frame.Action(57606)->trigger();
    frame.Action(57606)->trigger();
    EXPECT_EQ(shown, 2);
}

// The status bar at the window's first width with the longest panel model
// text: the panes lie side by side, each name whole, "Main device: " with
// its space; in a narrow window the names are cut at their end, never drawn
// over one another.
TEST_F(MainFrameTest, StatusBarPanesLieSideBySide)
{
    CMainFrame& frame = Start();
    ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
    frame.showNormal();
    frame.resize(1280, 860);
    EXPECT_TRUE(frame.StatusPane(2)->text().endsWith("two serial ports")) << frame.StatusPane(2)->text().toStdString();
    EXPECT_TRUE(frame.StatusPane(3)->text().startsWith("Main device: ")) << frame.StatusPane(3)->text().toStdString();
    EXPECT_TRUE(frame.StatusPane(4)->text().startsWith("Slave device: ")) << frame.StatusPane(4)->text().toStdString();
    EXPECT_EQ(StatusBarFaults(frame), std::vector<std::string>{});

    frame.resize(640, 480);
    for (const std::string& fault : StatusBarFaults(frame))
        EXPECT_EQ(fault.find("lies over"), std::string::npos) << fault;
    EXPECT_EQ(frame.StatusPane(2)->toolTip(), frame.StatusPane(2)->text());
}

// The status bar names the panel and its devices in full while a project is
// open, and nothing of them once it is closed.
TEST_F(MainFrameTest, StatusBarShowsThePanelWholeAndForgetsItOnClose)
{
    CMainFrame& frame = Start();
    ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
    // At the window's first size (before the system maximises it).
    frame.showNormal();
    frame.resize(1280, 860);
    for (int i = 2; i <= 4; ++i) {
        QLabel* pane = frame.StatusPane(i);
        ASSERT_NE(pane, nullptr);
        EXPECT_FALSE(pane->text().isEmpty()) << i;
    }
    EXPECT_EQ(StatusBarFaults(frame), std::vector<std::string>{});
    m_messages.Reply(IDNO);
    ASSERT_TRUE(frame.CloseProject());
    for (int i = 2; i <= 4; ++i)
        EXPECT_TRUE(frame.StatusPane(i)->text().isEmpty()) << i;
}

// Every button of every toolbar shows a picture: the installation's SVG
// picture of its command, or one the program draws, never letters on a
// tile; the SVG pictures are what the buttons show, and a disabled button
// shows Qt's disabled form of its picture.
TEST_F(MainFrameTest, EveryToolbarButtonShowsAPicture)
{
    CMainFrame& frame = Start();
    ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
    const unsigned bars[] = {127, 194, 9023, 244, 307, 250, 239, 9043, 242, 295, 9025, 9112, 286};
    int svgButtons = 0;
    for (unsigned id : bars) {
        const SToolBarResource* resource = m_app->Language().ToolBar(id);
        ASSERT_NE(resource, nullptr) << id;
        for (const SToolBarResource::SButton& button : resource->buttons) {
            // Separators and the buttons a combo box stands in for.
            if (button.id == 0 || button.id == 32865 || button.id == 32795)
                continue;
            SCOPED_TRACE(button.id);
            const std::string file = CToolIcons::PictureFile(button.id);
            EXPECT_TRUE(!file.empty() || CToolIcons::HasPicture(button.icon)) << button.icon;
            QAction* action = frame.Action(button.id);
            ASSERT_NE(action, nullptr);
            const QImage shown = action->icon().pixmap(24, 24).toImage();
            ASSERT_FALSE(shown.isNull());
            if (file.empty())
                continue;
            ++svgButtons;
            QSvgRenderer svg(QString::fromStdString(file));
            ASSERT_TRUE(svg.isValid()) << file;
            QImage drawn(24, 24, QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            QPainter p(&drawn);
            svg.render(&p, QRectF(0, 0, 24, 24));
            p.end();
            EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied), drawn) << file;
            const QImage disabled = action->icon().pixmap(24, 24, QIcon::Disabled).toImage();
            EXPECT_NE(disabled.convertToFormat(QImage::Format_ARGB32_Premultiplied), drawn) << file;
        }
    }
    EXPECT_GT(svgButtons, 80);
}

// Every template tool (the keys of the unit factory's template table, but
// the companions the editor places itself in the data-store screen) is in a
// menu of the screen editor's menu bar and on a toolbar (whose pictures the
// test above checks).
TEST_F(MainFrameTest, EveryTemplateToolIsInAMenuAndOnAToolbar)
{
    CMainFrame& frame = Start();
    ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
    frame.OpenStartScreen();
    ASSERT_FALSE(frame.DocTemplate()->Documents().empty());
    std::set<unsigned> onToolbars;
    for (unsigned bar : {244u, 307u, 9043u}) {
        const SToolBarResource* resource = m_app->Language().ToolBar(bar);
        ASSERT_NE(resource, nullptr) << bar;
        for (const SToolBarResource::SButton& button : resource->buttons)
            onToolbars.insert(button.id);
    }
    const std::set<unsigned> companions = {110, 111, 411};
    int tools = 0;
    for (const CUnitFactory::TemplateKey& key : CUnitFactory::TemplateKeys()) {
        if (companions.count(key.key))
            continue;
        SCOPED_TRACE(key.key);
        ++tools;
        EXPECT_TRUE(MenuHas(frame, key.key));
        EXPECT_TRUE(onToolbars.count(key.key));
        QAction* action = frame.Action(key.key);
        EXPECT_FALSE(action->text().isEmpty());
        EXPECT_FALSE(action->toolTip().isEmpty());
    }
    EXPECT_EQ(tools, 59);
    frame.DocTemplate()->CloseAllDocuments();
}

// A print window of the installation's template copies and pastes in the
// project tree as an alarm window does: a second window with the next number
// and an entry of its own in the print screen.
TEST_F(MainFrameTest, PrintWindowsCopyAndPasteInTheProjectTree)
{
    CMainFrame& frame = Start();
    ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
    sheettest::OpeningSheetService sheets;
    CPropertySheetService* const previous = CPropertySheetService::Install(&sheets);
    const std::shared_ptr<void> restore(nullptr, [previous](void*) { CPropertySheetService::Install(previous); });
    std::string error;
    ASSERT_NE(CAlarmPrintWindows::NewPrintWindow(nullptr, &error), nullptr) << error;
    CMyBar& bar = *frame.TreeBar();
    bar.Clear();
    bar.CreateRootItems();
    bar.FillFromProject(false);
    ASSERT_EQ(bar.PrintWindowsRoot()->childCount(), 1);

    bar.Tree()->setCurrentItem(bar.PrintWindowsRoot()->child(0));
    ASSERT_TRUE(bar.CopyNode());
    bar.Tree()->setCurrentItem(bar.PrintWindowsRoot());
    ASSERT_TRUE(bar.PasteNode()) << (m_messages.Calls().empty() ? "" : m_messages.Calls()[0].text.toStdString());
    const CTreeNode& folder = *ProjectNodes().PrintWindowFolder;
    ASSERT_EQ(folder.m_children.size(), 2u);
    EXPECT_EQ(folder.m_children[0]->m_pic->m_number, 62001);
    EXPECT_EQ(folder.m_children[1]->m_pic->m_number, 62002);
    EXPECT_EQ(bar.PrintWindowsRoot()->childCount(), 2);
    EXPECT_NE(CAlarmPrintWindows::FindPrintEntry(62001), nullptr);
    EXPECT_NE(CAlarmPrintWindows::FindPrintEntry(62002), nullptr);
    EXPECT_EQ(sheets.runs.size(), 1u) << "only the new window asked";
    frame.DocTemplate()->CloseAllDocuments();
}

} // namespace
