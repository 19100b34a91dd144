/*
 * Tests the window properties dialog, both called directly and through the project tree bar's
 * command for a new window. The fixture fills the global project tree with numbered windows and
 * sets the panel size that the dialog checks against. WhenShown queues a test's steps before the
 * call that opens the modal dialog; the steps fill in the fields and close it, and the test then
 * reads the values from the node. A last test starts the whole application to see that its tree
 * bar has a dialog attached.
 */
#include "app/AppState.h"
#include "app/DisplayApp.h"
#include "app/ShellState.h"
#include "app/ui/KorvinelApp.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MyBar.h"
#include "app/ui/MyTree.h"
#include "app/ui/SplashWnd.h"
#include "editor/ui/DlgWin.h"
#include "inhouse/LanguageLibrary.h"
#include "model/DeviceConfig.h"
#include "model/EditorSettings.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/TreeNode.h"
#include "platform/AppFolders.h"
#include "platform/MessageRecorder.h"
#include "platform/PlatformState.h"

#include "support/ChildWidget.h"
#include "support/CurrentEnglish.h"
#include "support/MainFrameFixture.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

class DlgWinTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_english.Loaded()) << m_english.Error();
        m_messages.Install();
        // The panel size bounds a window's size: with a width of 800, a window 801 wide is refused
        // and one of 800 is accepted.
        PanelSettings().g_PanelWidth = 800;
        PanelSettings().g_PanelHeight = 480;
        SProjectNodes& nodes = ProjectNodes();
        for (auto* f : {&nodes.ScreenFolder, &nodes.WindowFolder, &nodes.SystemScreenFolder,
                        &nodes.SystemWindowFolder, &nodes.AlarmWindowFolder, &nodes.PrintWindowFolder})
            *f = std::make_unique<CTreeNode>();
        // The gap at 3 gives new windows a free number between taken ones, and 4 serves as the
        // taken number.
        for (int n : {1, 2, 4})
            nodes.WindowFolder->AddChild(Leaf(n));
        // A system window holds the first number of the upper range, so a new window there has to
        // move on to 60002.
        nodes.SystemWindowFolder->AddChild(Leaf(60001));
    }
    // Builds a window node with a name such as "w2" and a size of 100 by 80, well inside the
    // panel.
    static std::unique_ptr<CTreeNode> Leaf(int number)
    {
        auto node = std::make_unique<CTreeNode>();
        node->m_name = "w" + std::to_string(number);
        auto pic = std::make_unique<CPic>();
        pic->m_number = number;
        pic->m_width = 100;
        pic->m_height = 80;
        node->SetScreen(std::move(pic));
        return node;
    }
    // Runs `steps` on the dialog once its modal loop runs.
    static void WhenShown(std::function<void(CDlgWin&)> steps)
    {
        // The steps are captured by value because WhenShown returns before the timer fires. It
        // must be called before the dialog opens, as the opening call blocks.
        QTimer::singleShot(0, [steps] {
            auto* dialog = dynamic_cast<CDlgWin*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            steps(*dialog);
        });
    }

    CMessageRecorder m_messages;
    CCurrentEnglish m_english;
};

TEST_F(DlgWinTest, NewWindowFromTheTreeGetsTheDialogsNumberNameAndSize)
{
    CMyBar bar;
    // The bar opens its window dialog through this hook, so the test connects it by hand.
    bar.windowDialog = &CDlgWin::EditWindowNode;
    // The root items come first, then the project's windows are filled in; the windows root can be
    // selected after that.
    bar.CreateRootItems();
    bar.FillFromProject(false);
    bar.Tree()->setCurrentItem(bar.WindowsRoot());

    WhenShown([this](CDlgWin& dialog) {
        // Numbered from 1: past the windows 1 and 2.
        EXPECT_EQ(Child<QSpinBox>(dialog, "1323")->value(), 3);
        EXPECT_TRUE(Child<QSpinBox>(dialog, "1323")->isEnabled());
        EXPECT_EQ(Child<QLineEdit>(dialog, "1000")->text(), "Window 3");
        // Taken number: refused with the dialog left open.
        Child<QSpinBox>(dialog, "1323")->setValue(4);
        Child<QPushButton>(dialog, "1")->click();
        ASSERT_EQ(m_messages.Calls().size(), 1u);
        EXPECT_EQ(m_messages.Calls()[0].text, CLanguageLibrary::LoadString(57707));
        EXPECT_EQ(m_messages.Calls()[0].caption, CLanguageLibrary::LoadString(57693));
        // Being refused does not close the dialog, so the steps can put the free number back and
        // press OK once more.
        EXPECT_TRUE(dialog.isVisible());
        Child<QSpinBox>(dialog, "1323")->setValue(3);
        Child<QSpinBox>(dialog, "1233")->setValue(320);
        Child<QSpinBox>(dialog, "1234")->setValue(240);
        Child<QLineEdit>(dialog, "1097")->setText("pop-up");
        Child<QComboBox>(dialog, "17011")->setCurrentIndex(0);
        Child<QPushButton>(dialog, "1")->click();
    });
    // Blocks while the queued steps run, and returns once the second OK has closed the dialog.
    ASSERT_TRUE(bar.OnCommand(32879));

    const CTreeNode& folder = *ProjectNodes().WindowFolder;
    ASSERT_EQ(folder.m_children.size(), 4u);
    // Window 3 was made last but stands at index 2, after 1 and 2 and before 4.
    const CTreeNode& made = *folder.m_children[2]; // sorted between 2 and 4
    ASSERT_TRUE(made.m_pic);
    EXPECT_EQ(made.m_pic->m_number, 3);
    EXPECT_EQ(made.m_pic->m_width, 320);
    EXPECT_EQ(made.m_pic->m_height, 240);
    EXPECT_EQ(made.m_pic->m_display, 0);
    EXPECT_EQ(made.m_name, "Window 3");
    EXPECT_EQ(made.m_text2, "pop-up");
    // The tree shows the number and the name together, in the same sorted place as the node in the
    // folder.
    EXPECT_EQ(bar.WindowsRoot()->child(2)->text(0), "3: Window 3");
}

TEST_F(DlgWinTest, CancelMakesNoWindow)
{
    CMyBar bar;
    bar.windowDialog = &CDlgWin::EditWindowNode;
    bar.CreateRootItems();
    bar.FillFromProject(false);
    WhenShown([](CDlgWin& dialog) { Child<QPushButton>(dialog, "2")->click(); });
    bar.OnCommand(32879);
    // The three windows from SetUp and no more: the node begun for the new window is not left in
    // the folder.
    EXPECT_EQ(ProjectNodes().WindowFolder->m_children.size(), 3u);
}

TEST_F(DlgWinTest, PropertiesOfAWindowKeepItsNumberAndCheckOnlyTheSize)
{
    // Index 1 is window 2.
    CTreeNode& node = *ProjectNodes().WindowFolder->m_children[1];
    node.m_pic->m_display = 7; // a byte the list does not offer survives
    WhenShown([this](CDlgWin& dialog) {
        auto* number = Child<QSpinBox>(dialog, "1323");
        EXPECT_FALSE(number->isEnabled());
        EXPECT_EQ(number->value(), 2);
        EXPECT_EQ(Child<QLineEdit>(dialog, "1000")->text(), "w2");
        // One more than the panel's width of 800, the smallest width that is refused.
        Child<QSpinBox>(dialog, "1233")->setValue(801);
        Child<QPushButton>(dialog, "1")->click();
        ASSERT_EQ(m_messages.Calls().size(), 1u);
        EXPECT_EQ(m_messages.Calls()[0].text, CLanguageLibrary::LoadString(57708));
        Child<QSpinBox>(dialog, "1233")->setValue(800);
        Child<QLineEdit>(dialog, "1000")->setText("Pumps");
        Child<QPushButton>(dialog, "1")->click();
    });
    // The false marks an existing window: its number is locked, and its own number 2 is not
    // reported as taken.
    ASSERT_TRUE(CDlgWin::EditWindowNode(node, false, nullptr));
    EXPECT_EQ(node.m_pic->m_number, 2);
    EXPECT_EQ(node.m_pic->m_width, 800);
    // The steps did not touch the display list, so OK must not write a listed value over the 7.
    EXPECT_EQ(node.m_pic->m_display, 7);
    EXPECT_EQ(node.m_name, "Pumps");
}

TEST_F(DlgWinTest, NewWindowAboveTheOrdinaryRangeSkipsTheSystemWindows)
{
    // This node is in no folder. Its number 60001 tells the dialog where to start counting, and as
    // the system window from SetUp has that number, the next free one is 60002.
    CTreeNode node;
    auto pic = std::make_unique<CPic>();
    pic->m_number = 60001;
    node.SetScreen(std::move(pic));
    WhenShown([](CDlgWin& dialog) {
        EXPECT_EQ(Child<QSpinBox>(dialog, "1323")->value(), 60002);
        EXPECT_EQ(Child<QLineEdit>(dialog, "1000")->text(), "Window 60002");
        Child<QPushButton>(dialog, "1")->click();
    });
    // The true marks a new window, for which the dialog proposes a number and a name.
    ASSERT_TRUE(CDlgWin::EditWindowNode(node, true, nullptr));
    EXPECT_EQ(node.m_pic->m_number, 60002);
}

// Has a fixture of its own because it needs the started application instead of the hand-made
// project tree.
class MainFrameWindowDialogTest : public MainFrameFixture
{
};

TEST_F(MainFrameWindowDialogTest, TheTreeBarOpensTheWindowDialog)
{
    // Shows that a handler is attached, not which one; the tests above attach theirs by hand and
    // would not notice if the application left it out.
    EXPECT_TRUE(static_cast<bool>(StartApp().TreeBar()->windowDialog));
}

} // namespace
