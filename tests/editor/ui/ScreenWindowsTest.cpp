#include "app/AppState.h"
#include "app/ShellState.h"
#include "app/ui/KorvinelApp.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MyBar.h"
#include "app/ui/MyTree.h"
#include "app/ui/SplashWnd.h"
#include "editor/EditorState.h"
#include "editor/PicDoc.h"
#include "editor/ui/ChildFrame.h"
#include "editor/ui/PicDocTemplate.h"
#include "editor/ui/PicView.h"
#include "app/ProjectFile.h"
#include "compile/DownloadImageBuilder.h"
#include "compile/DownloadImageReader.h"
#include "model/DeviceConfig.h"
#include "model/Project.h"
#include "model/EditorSettings.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/PreviewState.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/TreeNode.h"
#include "model/UnitFactory.h"
#include "model/UnitNop.h"
#include "units/data/UnitKey.h"
#include "platform/AppFolders.h"
#include "platform/MessageRecorder.h"
#include "platform/PlatformState.h"

#include "support/MainFrameFixture.h"
#include "ScreenProjectSupport.h"

#include "support/OpeningSheetService.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QDialog>
#include <QTimer>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// The main window with a project whose Screens folder holds screens 1 and 2.
class ScreenWindowsTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        frame = &StartApp();
        screenproject::OpenWithScreens(*frame, m_data.path(), {1, 2});
        bar = frame->TreeBar();
    }

    QTreeWidgetItem* Item(int index) const { return bar->ScreensRoot()->child(index); }
    void Click(QTreeWidgetItem* item) { Q_EMIT bar->Tree()->itemClicked(item, 0); }
    QMdiArea* Client() const { return frame->DocTemplate()->Client(); }
    bool MenuHas(unsigned id) const
    {
        for (QAction* top : frame->menuBar()->actions())
            if (top->menu())
                for (QAction* a : top->menu()->actions())
                    if (a->data().toUInt() == id)
                        return true;
        return false;
    }

    CMainFrame* frame = nullptr;
    CMyBar* bar = nullptr;
};

} // namespace

TEST_F(ScreenWindowsTest, AClickOpensAScreenOnceAndClosingTheProjectClosesItsWindows)
{
    ASSERT_GE(bar->ScreensRoot()->childCount(), 2);
    Click(Item(0));
    ASSERT_EQ(Client()->subWindowList().size(), 1);
    CPic* first = ProjectNodes().ScreenFolder->m_children[0]->m_pic.get();
    EXPECT_NE(first->m_openView, nullptr);
    // Titled as the tree item, the number first; with a screen icon of its own.
    EXPECT_EQ(Client()->subWindowList()[0]->windowTitle(), "1: screen 1");
    EXPECT_EQ(Client()->subWindowList()[0]->windowIcon().pixmap(16).toImage(),
              CChildFrame::ScreenIcon().pixmap(16).toImage());
    EXPECT_TRUE(MenuHas(57643)); // the screen editor's menu

    Click(Item(0));
    EXPECT_EQ(Client()->subWindowList().size(), 1);
    Click(Item(1));
    EXPECT_EQ(Client()->subWindowList().size(), 2);

    m_messages.Reply(IDNO);
    ASSERT_TRUE(frame->CloseProject());
    EXPECT_TRUE(Client()->subWindowList().isEmpty());
    EXPECT_FALSE(frame->DocTemplate()->HasDocuments());
    EXPECT_EQ(EditorState().g_pCurPicView, nullptr);
    EXPECT_FALSE(MenuHas(57643));
}

TEST_F(ScreenWindowsTest, AScreenWindowIsTitledWithTheScreenNameAsItsBytesAre)
{
    // A name read from a file with a byte the code page does not read (GBK
    // has no character that starts with 0xFF) keeps it in the title, as it
    // does in the project: the title is not the tree's text converted back.
    CTreeNode& node = *ProjectNodes().ScreenFolder->m_children[1];
    node.m_name = std::string("Kessel \xFF");
    Item(1)->setText(0, CMyBar::ItemText(node));
    Click(Item(1));
    CPicDoc* doc = frame->DocTemplate()->FindDocument(node.m_pic.get());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "2: Kessel \xFF");
}

TEST_F(ScreenWindowsTest, TheEditMenuCopiesAndPastesInTheFocusedScreen)
{
    Click(Item(0));
    CPic* screen = ProjectNodes().ScreenFolder->m_children[0]->m_pic.get();
    CPicDoc* doc = frame->DocTemplate()->FindDocument(screen);
    ASSERT_NE(doc, nullptr);
    CUnit* unit = screen->AddUnit(std::make_unique<CUnitNop>());
    doc->m_selection = {unit};
    doc->m_pFocusUnit = unit;
    EditorState().g_pCurPicView = frame->DocTemplate()->FrameOf(doc)->View();
    ShellState().g_FocusOwner = 1;
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->Action(57634)->isEnabled());

    EXPECT_TRUE(frame->OnCommand(57634));
    EXPECT_TRUE(EditorState().HasUnitCopy());
    EXPECT_TRUE(frame->Action(57637)->isEnabled());
    EXPECT_TRUE(frame->OnCommand(57637));
    EXPECT_EQ(screen->GetUnitCount(), 2);
    // Undo through the active window's document.
    EXPECT_TRUE(frame->Action(57643)->isEnabled());
    EXPECT_TRUE(frame->OnCommand(57643));
    EXPECT_EQ(screen->GetUnitCount(), 1);
}

TEST_F(ScreenWindowsTest, ToolsOfUnitClassesNotBuiltStayDisabled)
{
    Click(Item(0));
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->Action(32806)->isEnabled());
    EXPECT_TRUE(frame->Action(32806)->isChecked());
    EXPECT_TRUE(frame->Action(32861)->isEnabled()); // read variable
    EXPECT_TRUE(frame->Action(32804)->isEnabled());  // text
    EXPECT_TRUE(frame->Action(32834)->isEnabled());  // arc
    EXPECT_TRUE(frame->Action(32841)->isEnabled());  // table
    EXPECT_TRUE(frame->Action(32837)->isEnabled());  // picture
    EXPECT_TRUE(frame->Action(32900)->isEnabled());  // a template tool with its installed template
    EXPECT_TRUE(frame->OnCommand(32861));
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->Action(32861)->isChecked());
    EXPECT_FALSE(frame->Action(32806)->isChecked());
}

TEST_F(ScreenWindowsTest, ReplaceVariablesRunsItsDialogWhileAProjectIsOpen)
{
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->Action(57641)->isEnabled());
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    });
    EXPECT_TRUE(frame->OnCommand(57641));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown);
    m_messages.Reply(IDNO);
    ASSERT_TRUE(frame->CloseProject());
    EXPECT_FALSE(frame->Action(57641)->isEnabled());
}

TEST_F(ScreenWindowsTest, SimulationAndExportNeedAnActiveScreenWindow)
{
    frame->UpdateCommandUI();
    for (unsigned id : {32779u, 32798u, 32807u})
        EXPECT_FALSE(frame->Action(id)->isEnabled()) << id;
    EXPECT_TRUE(frame->Action(33027)->isEnabled()); // upload needs no project
    Click(Item(0));
    frame->UpdateCommandUI();
    for (unsigned id : {32779u, 32798u, 32807u})
        EXPECT_TRUE(frame->Action(id)->isEnabled()) << id;
}

namespace {

CPicView* OpenFirstScreen(CMainFrame& frame, CPic*& screen)
{
    screen = ProjectNodes().ScreenFolder->m_children[0]->m_pic.get();
    CPicDoc* doc = frame.DocTemplate()->FindDocument(screen);
    return doc ? frame.DocTemplate()->FrameOf(doc)->View() : nullptr;
}

// The first screen's view, the screen made 320 by 240 pixels.
CPicView* OpenSmallFirstScreen(CMainFrame& frame, CPic*& screen)
{
    CPicView* view = OpenFirstScreen(frame, screen);
    if (view) {
        screen->m_width = 320;
        screen->m_height = 240;
    }
    return view;
}

QMenu* MenuOf(CMainFrame& frame, unsigned id)
{
    for (QAction* top : frame.menuBar()->actions())
        if (top->menu())
            for (QAction* a : top->menu()->actions())
                if (a->data().toUInt() == id)
                    return top->menu();
    return nullptr;
}

} // namespace

// The Edit menu opened over a screen whose unit is selected offers Cut and
// Copy (and Paste once something was copied): the menu that takes the focus
// while it is open does not make the screen lose its commands.
TEST_F(ScreenWindowsTest, EditMenuOverAFocusedScreenOffersCutCopyAndPaste)
{
    frame->show();
    QApplication::setActiveWindow(frame);
    Click(Item(0));
    CPic* screen = nullptr;
    CPicView* view = OpenFirstScreen(*frame, screen);
    ASSERT_NE(view, nullptr);
    CUnit* unit = screen->AddUnit(std::make_unique<CUnitNop>());
    view->GetDocument()->m_selection = {unit};
    view->GetDocument()->m_pFocusUnit = unit;
    view->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(ShellState().g_FocusOwner & 1, 1);

    QMenu* edit = MenuOf(*frame, 57634);
    ASSERT_NE(edit, nullptr);
    edit->popup(frame->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::processEvents();
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->Action(57634)->isEnabled());
    EXPECT_TRUE(frame->Action(57635)->isEnabled());
    frame->Action(57634)->trigger();
    edit->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(EditorState().HasUnitCopy());

    edit->popup(frame->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::processEvents();
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->Action(57637)->isEnabled());
    edit->close();
    m_messages.Reply(IDNO);
}

// Every tool the frame offers while a screen is edited makes its unit; a
// tool that cannot (its template is not installed) tells why when it is
// used anyway and leaves the arrow as the tool.
TEST_F(ScreenWindowsTest, EnabledToolsMakeTheirUnitsAndAFailingToolSaysWhy)
{
    Click(Item(0));
    frame->UpdateCommandUI();
    unsigned failing = 0;
    int enabledTools = 0;
    for (QAction* action : frame->findChildren<QAction*>()) {
        bool number = false;
        const unsigned id = action->objectName().toUInt(&number);
        if (!number || id == CPicDoc::ID_TOOL_ARROW || CUnitFactory::KindOf(id) == CUnitFactory::EKind::NoUnit)
            continue;
        // A tool the frame hides for this panel model (the progress ring
        // outside the RF85, RD85 and RE85 panels) is never on.
        if (!action->isVisible()) {
            EXPECT_FALSE(action->isEnabled()) << id;
            continue;
        }
        std::string why;
        const bool creates = CUnitFactory::Create(id, &why) != nullptr;
        EXPECT_EQ(action->isEnabled(), creates) << id << ": " << why;
        enabledTools += action->isEnabled() ? 1 : 0;
        if (!creates && CUnitFactory::KindOf(id) == CUnitFactory::EKind::Template)
            failing = id;
    }
    EXPECT_GT(enabledTools, 20);
    ASSERT_NE(failing, 0u) << "the sample installation lacks some unit templates";

    CPic* screen = nullptr;
    CPicView* view = OpenFirstScreen(*frame, screen);
    ASSERT_NE(view, nullptr);
    view->GetDocument()->m_nCurTool = static_cast<int>(failing);
    m_messages.Clear();
    view->OnLButtonDown(view->LogicalToClient(QPoint(20, 20)), false);
    view->OnLButtonUp(view->LogicalToClient(QPoint(20, 20)));
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_NE(m_messages.Calls()[0].text.indexOf(QString::number(failing)), -1)
        << m_messages.Calls()[0].text.toStdString();
    EXPECT_EQ(view->GetDocument()->m_nCurTool, CPicDoc::ID_TOOL_ARROW);
    EXPECT_EQ(screen->GetUnitCount(), 0);
    m_messages.Reply(IDNO);
}

// A unit moved onto a key unit is offered to it (string 57615); Yes makes it
// the key's next child at the key's corner, and the key the selection.
TEST_F(ScreenWindowsTest, AUnitMovedOntoAKeyGoesInsideOnYes)
{
    Click(Item(0));
    CPic* screen = nullptr;
    CPicView* view = OpenFirstScreen(*frame, screen);
    ASSERT_NE(view, nullptr);
    CPicDoc* doc = view->GetDocument();
    auto key = std::make_unique<CUnitKey>();
    key->m_x = 100, key->m_y = 100, key->m_width = 80, key->m_height = 40;
    key->CommitGeometry();
    CUnit* keyUnit = screen->AddUnit(std::move(key));
    auto nop = std::make_unique<CUnitNop>();
    nop->m_x = 10, nop->m_y = 10, nop->m_width = 30, nop->m_height = 20;
    nop->CommitGeometry();
    CUnit* moved = screen->AddUnit(std::move(nop));

    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        doc->m_selection = {moved};
        doc->m_pFocusUnit = moved;
        m_messages.Clear();
        m_messages.Reply(answer);
        const QPoint from(moved->m_x + 5, moved->m_y + 5);
        view->OnLButtonDown(view->LogicalToClient(from), false);
        view->OnMouseMove(view->LogicalToClient(QPoint(120, 110)), true);
        view->OnLButtonUp(view->LogicalToClient(QPoint(120, 110)));
        ASSERT_EQ(m_messages.Calls().size(), 1u);
        EXPECT_EQ(m_messages.Calls()[0].type & MB_TYPEMASK, MB_YESNO);
        if (answer == IDNO) {
            EXPECT_EQ(screen->GetUnitCount(), 2);
            // Back to where it was for the second try.
            moved->m_x = 10, moved->m_y = 10;
            moved->CommitGeometry();
        }
    }
    EXPECT_EQ(screen->GetUnitCount(), 1);
    ASSERT_EQ(keyUnit->m_subUnits.size(), 1u);
    EXPECT_EQ(keyUnit->m_subUnits[0].get(), moved);
    EXPECT_EQ(QPoint(moved->m_x, moved->m_y), QPoint(100, 100));
    EXPECT_EQ(doc->m_selection, std::vector<CUnit*>{keyUnit});
    EXPECT_EQ(doc->m_pFocusUnit, keyUnit);
    m_messages.Reply(IDNO);
}

// Windows opened one after the other (as a pasted screen opens) stay inside
// the client area.
TEST_F(ScreenWindowsTest, ScreenWindowsOpenInsideTheClientArea)
{
    frame->resize(1000, 800);
    frame->show();
    QCoreApplication::processEvents();
    Click(Item(0));
    Click(Item(1));
    const QRect room(QPoint(0, 0), Client()->viewport()->size());
    ASSERT_EQ(Client()->subWindowList().size(), 2);
    for (QMdiSubWindow* window : Client()->subWindowList())
        EXPECT_TRUE(room.contains(window->geometry())) << window->windowTitle().toStdString();
    m_messages.Reply(IDNO);
}

// While a unit is drawn the mouse is held on the screen: a rectangle dragged
// past the screen's corner ends at that corner.
TEST_F(ScreenWindowsTest, PlacingAUnitKeepsTheMouseOnTheScreen)
{
    Click(Item(0));
    CPic* screen = nullptr;
    CPicView* view = OpenSmallFirstScreen(*frame, screen);
    ASSERT_NE(view, nullptr);
    view->GetDocument()->m_nCurTool = 32802; // rectangle
    view->OnLButtonDown(view->LogicalToClient(QPoint(20, 30)), false);
    const QPoint outside(screen->m_width + 150, screen->m_height + 90);
    view->OnMouseMove(view->LogicalToClient(outside), true);
    view->OnLButtonUp(view->LogicalToClient(outside));
    ASSERT_EQ(screen->GetUnitCount(), 1);
    const CUnit* unit = screen->m_units.front().get();
    EXPECT_EQ(QRect(unit->m_x, unit->m_y, unit->m_width, unit->m_height),
              QRect(20, 30, screen->m_width - 20, screen->m_height - 30));
    m_messages.Reply(IDNO);
}

// A screen opened while another screen's window is maximized opens
// maximized too and fills the client area: the window before it does not
// show beside it.
TEST_F(ScreenWindowsTest, ANewWindowBesideAMaximizedOneFillsTheArea)
{
    frame->resize(1000, 800);
    frame->show();
    QCoreApplication::processEvents();
    Click(Item(0));
    ASSERT_EQ(Client()->subWindowList().size(), 1);
    QMdiSubWindow* first = Client()->subWindowList()[0];
    first->showMaximized();
    QCoreApplication::processEvents();
    Click(Item(1));
    QCoreApplication::processEvents();
    ASSERT_EQ(Client()->subWindowList().size(), 2);
    QMdiSubWindow* second = Client()->currentSubWindow();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_TRUE(second->isMaximized());
    EXPECT_EQ(second->geometry(), QRect(QPoint(0, 0), Client()->viewport()->size()));
    m_messages.Reply(IDNO);
}

// Placing units through the view as the mouse does it: a template unit
// takes a dragged rectangle and stays on the screen when only clicked; the
// chart, table and alarm bar tools give a unit of a size a user can see for
// a click; a drag that starts or ends beside the screen ends on its edge.
TEST_F(ScreenWindowsTest, PlacedUnitsTakeTheirRectangleOrASizeAndStayOnTheScreen)
{
    Click(Item(0));
    CPic* screen = nullptr;
    CPicView* view = OpenSmallFirstScreen(*frame, screen);
    ASSERT_NE(view, nullptr);
    // A template unit opens its property sheet once placed: closed at once.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    closer.start(20);

    struct SCase
    {
        const char* what;
        unsigned tool;
        QPoint press, release;
        QRect expected; // empty: any size, but not empty and on the screen
    };
    const SCase cases[] = {
        {"time trend dragged", 32900, {40, 30}, {240, 190}, {40, 30, 200, 160}},
        {"time trend dragged up and left", 32900, {250, 200}, {50, 40}, {50, 40, 200, 160}},
        {"time trend clicked at the corner", 32900, {318, 238}, {318, 238}, {}},
        {"trend clicked", 32973, {20, 20}, {20, 20}, {}},
        {"trend clicked at the corner", 32973, {310, 230}, {310, 230}, {}},
        {"XY trend clicked", 32838, {30, 30}, {30, 30}, {}},
        {"table clicked", 32841, {30, 30}, {30, 30}, {}},
        {"alarm bar clicked", 32854, {30, 200}, {30, 200}, {}},
        {"line dragged past the right edge", 32801, {300, 50}, {470, 60}, {}},
        {"line from beside the screen", 32801, {340, 50}, {400, 60}, {}},
        {"rectangle dragged past the corner", 32802, {300, 40}, {470, 300}, {300, 40, 20, 200}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        view->GetDocument()->m_selection.clear();
        view->GetDocument()->m_pFocusUnit = nullptr;
        screen->m_units.clear();
        ASSERT_TRUE(frame->OnCommand(c.tool));
        view->OnMouseMove(view->LogicalToClient(c.press), false);
        view->OnLButtonDown(view->LogicalToClient(c.press), false);
        view->OnMouseMove(view->LogicalToClient((c.press + c.release) / 2), true);
        view->OnMouseMove(view->LogicalToClient(c.release), true);
        view->OnLButtonUp(view->LogicalToClient(c.release));
        QCoreApplication::processEvents();
        ASSERT_EQ(screen->GetUnitCount(), 1);
        const CUnit* unit = screen->m_units.front().get();
        const QRect placed(unit->m_x, unit->m_y, unit->m_width, unit->m_height);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(placed, c.expected);
        }
        EXPECT_GE(std::min(unit->m_x, unit->m_x + unit->m_width), 0) << unit->m_width;
        EXPECT_LE(std::max(unit->m_x, unit->m_x + unit->m_width), screen->m_width) << unit->m_width;
        EXPECT_GE(std::min(unit->m_y, unit->m_y + unit->m_height), 0) << unit->m_height;
        EXPECT_LE(std::max(unit->m_y, unit->m_y + unit->m_height), screen->m_height) << unit->m_height;
        if (c.tool != 32801) {
            EXPECT_GT(unit->m_width, 10);
            EXPECT_GT(unit->m_height, 10);
        }
        EXPECT_EQ(view->GetDocument()->m_nCurTool, CPicDoc::ID_TOOL_ARROW);
    }
    m_messages.Reply(IDNO);
}

// A click with a shape or text tool, where a drag was expected, gives a unit
// of a size a user can see and grab (a line a level one), on the screen also
// when clicked at its far corner; the units save and compile, and the
// screen's compiled body holds them all.
TEST_F(ScreenWindowsTest, ClickedShapesAndTextsTakeAVisibleSizeThatSavesAndCompiles)
{
    Click(Item(0));
    CPic* screen = nullptr;
    CPicView* view = OpenSmallFirstScreen(*frame, screen);
    ASSERT_NE(view, nullptr);
    screen->m_units.clear();
    const struct
    {
        const char* what;
        unsigned tool;
    } tools[] = {
        {"line", 32801},  {"rectangle", 32802}, {"ellipse", 32803},        {"text", 32804},  {"round rectangle", 32809},
        {"arc", 32834},   {"orbit progress", 32916}, {"3D frame", 32920}, {"block", 32939},
    };
    for (const auto& tool : tools)
        for (const QPoint at : {QPoint(30, 30), QPoint(318, 238), QPoint(0, 239)}) {
            SCOPED_TRACE(testing::Message() << tool.what << " at " << at.x() << "," << at.y());
            view->GetDocument()->m_selection.clear();
            view->GetDocument()->m_pFocusUnit = nullptr;
            const int before = screen->GetUnitCount();
            ASSERT_TRUE(frame->OnCommand(tool.tool));
            view->OnMouseMove(view->LogicalToClient(at), false);
            view->OnLButtonDown(view->LogicalToClient(at), false);
            view->OnLButtonUp(view->LogicalToClient(at));
            QCoreApplication::processEvents();
            ASSERT_EQ(screen->GetUnitCount(), before + 1);
            const CUnit* unit = screen->m_units.back().get();
            const int left = std::min(unit->m_x, unit->m_x + unit->m_width);
            const int right = std::max(unit->m_x, unit->m_x + unit->m_width);
            const int top = std::min(unit->m_y, unit->m_y + unit->m_height);
            const int bottom = std::max(unit->m_y, unit->m_y + unit->m_height);
            if (tool.tool == 32801) {
                EXPECT_GE(right - left, 50);
            } else {
                EXPECT_GT(right - left, 10);
                EXPECT_GT(bottom - top, 5);
            }
            EXPECT_GE(left, 0);
            EXPECT_GE(top, 0);
            EXPECT_LE(right, screen->m_width);
            EXPECT_LE(bottom, screen->m_height);
            EXPECT_EQ(view->GetDocument()->m_nCurTool, CPicDoc::ID_TOOL_ARROW);
        }

    // Saved into the project file and read back, then compiled: the
    // screen's compiled body counts every unit placed.
    const int placed = screen->GetUnitCount();
    const uint16_t number = uint16_t(screen->m_number);
    ASSERT_TRUE(frame->OnFileSave());
    std::string error;
    const std::unique_ptr<CProject> saved =
        CProjectFile::Load(ShellState().g_ProjectPath, CurrentProject(), &error);
    ASSERT_NE(saved, nullptr) << error;
    SDownloadImageRequest request;
    request.base = 0x80000;
    request.maxSize = 0x100000;
    request.blockSize = 4096;
    const SDownloadImageResult image = CDownloadImageBuilder::BuildDownloadImage(*saved, request);
    ASSERT_TRUE(image.ok) << image.error;
    CDownloadImageReader reader;
    ASSERT_TRUE(reader.Read(image.image, request.base, false, &error)) << error;
    const CDownloadImageReader::SScreen* compiled = reader.Screen(number);
    ASSERT_NE(compiled, nullptr);
    const size_t colour = size_t(PanelSettings().g_ColorBits + 7) / 8;
    ASSERT_GE(compiled->body.size(), colour + 2);
    EXPECT_EQ(compiled->body[colour] | (compiled->body[colour + 1] << 8), placed);
    m_messages.Reply(IDNO);
}

// What the main window shows of a screen window goes with the last one:
// closing the project leaves no zoom and no mouse position behind.
TEST_F(ScreenWindowsTest, ClosingTheProjectClearsTheZoomAndThePosition)
{
    Click(Item(0));
    CPic* screen = nullptr;
    CPicView* view = OpenFirstScreen(*frame, screen);
    ASSERT_NE(view, nullptr);
    auto* zoom = frame->findChild<QComboBox*>("32865");
    ASSERT_NE(zoom, nullptr);
    const QString startZoom = zoom->currentText();
    view->SetZoomText("200%");
    view->OnMouseMove(view->LogicalToClient(QPoint(17, 23)), false);
    EXPECT_EQ(zoom->currentText(), "200%");
    EXPECT_EQ(frame->StatusPane(5)->text(), "X:  17,Y:  23");
    m_messages.Reply(IDNO);
    ASSERT_TRUE(frame->CloseProject());
    EXPECT_EQ(zoom->currentText(), startZoom);
    EXPECT_FALSE(zoom->isEnabled());
    EXPECT_TRUE(frame->StatusPane(5)->text().isEmpty());
}

// Every drawing tool shows its check mark while it is the current tool,
// the action tools as well.
TEST_F(ScreenWindowsTest, ActionToolsAreCheckedWhileCurrent)
{
    Click(Item(0));
    for (unsigned id : {32901u, 32907u, 32910u, 32911u, 32932u, 32935u, 33025u, 33030u}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(frame->OnCommand(id));
        frame->UpdateCommandUI();
        EXPECT_TRUE(frame->Action(id)->isChecked());
        EXPECT_FALSE(frame->Action(CPicDoc::ID_TOOL_ARROW)->isChecked());
    }
    ASSERT_TRUE(frame->OnCommand(CPicDoc::ID_TOOL_ARROW));
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->Action(33030)->isChecked());
    EXPECT_TRUE(frame->Action(CPicDoc::ID_TOOL_ARROW)->isChecked());
}

// Template tools placed with a click: each template opens its own dialog
// (here pressed OK untouched) at its size, the marquee lamp across the panel;
// the history data table keeps exactly one data store in the PickSave
// screen, on its own link id.
TEST_F(ScreenWindowsTest, PlacedTemplatesOpenTheirDialogAtTheirSizeAndKeepOneDataStore)
{
    Click(Item(0));
    CPic* screen = nullptr;
    CPicView* view = OpenFirstScreen(*frame, screen);
    ASSERT_NE(view, nullptr);
    sheettest::OpeningSheetService sheets;
    CPropertySheetService* const previous = CPropertySheetService::Install(&sheets);
    const std::shared_ptr<void> restore(nullptr, [previous](void*) { CPropertySheetService::Install(previous); });
    const CPic* pickSave = ProjectNodes().PickSaveScreen();
    ASSERT_NE(pickSave, nullptr);
    auto stores = [pickSave] {
        std::vector<const CUnit*> out;
        for (const auto& u : pickSave->m_units)
            if ((u->m_templateCode & 0xFFFF) == 30)
                out.push_back(u.get());
        return out;
    };
    const size_t storesBefore = stores().size();

    for (unsigned tool : {32775u, 32831u}) {
        SCOPED_TRACE(tool);
        sheets.runs.clear();
        const int units = screen->GetUnitCount();
        view->GetDocument()->m_nCurTool = static_cast<int>(tool);
        view->OnLButtonDown(view->LogicalToClient(QPoint(10, 20)), false);
        view->OnLButtonUp(view->LogicalToClient(QPoint(10, 20)));
        ASSERT_EQ(screen->GetUnitCount(), units + 1);
        const CUnit& placed = *screen->m_units.back();
        EXPECT_GT(placed.m_width, 0);
        EXPECT_GT(placed.m_height, 0);
        ASSERT_EQ(sheets.runs.size(), 1u) << "the template's dialog opens";
        EXPECT_TRUE(sheets.runs[0].missing.empty());
        if (tool == 32831) {
            EXPECT_EQ(placed.m_x, 0);
            EXPECT_EQ(placed.m_width, PanelSettings().g_PanelWidth);
            // The lamps spread over the whole width.
            int right = 0;
            for (const auto& lamp : placed.m_subUnits)
                right = std::max(right, lamp->m_x + lamp->m_width);
            EXPECT_GT(right, PanelSettings().g_PanelWidth / 2);
        } else {
            const std::vector<const CUnit*> now = stores();
            ASSERT_EQ(now.size(), storesBefore + 1) << "one data store, no orphan";
            EXPECT_EQ(now.back()->m_linkId, placed.m_linkId);
        }
    }
    m_messages.Reply(IDNO);
}
