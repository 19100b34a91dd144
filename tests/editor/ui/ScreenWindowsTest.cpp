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
#include "model/DeviceConfig.h"
#include "model/EditorSettings.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/PreviewState.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/TreeNode.h"
#include "model/UnitNop.h"
#include "platform/AppFolders.h"
#include "platform/MessageRecorder.h"
#include "platform/PlatformState.h"

#include "support/MainFrameFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QFile>
#include <QMdiArea>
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
        const QString project = m_data.filePath("p.vxp");
        ASSERT_TRUE(QFile::copy(QString(KORVINEL_SOURCE_INSTALL_DIR) + "/English/Panel/TK30/TK30-S5/Project.vxp",
                                project));
        ASSERT_TRUE(frame->OpenProjectFile(QFile::encodeName(project).toStdString()));
        for (int number : {1, 2}) {
            auto node = std::make_unique<CTreeNode>();
            node->m_name = "screen " + std::to_string(number);
            node->SetScreen(std::make_unique<CPic>());
            node->m_pic->m_number = number;
            ProjectNodes().ScreenFolder->AddChild(std::move(node));
        }
        bar = frame->TreeBar();
        bar->CreateRootItems();
        bar->FillFromProject(false);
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
    EXPECT_EQ(Client()->subWindowList()[0]->windowTitle(), "screen 1");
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
    EXPECT_FALSE(frame->Action(32837)->isEnabled()); // picture: not built yet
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
