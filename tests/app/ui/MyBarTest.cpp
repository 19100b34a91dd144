/*
 * These tests drive a project tree widget by command numbers and check both the tree's captions
 * and the project model behind it. The fixture fills the shared project nodes with a few screens
 * and replaces the screen property library's dialog with a lambda. A test sets m_nextNumber, sends
 * a command, and the lambda writes that number into the node or cancels. It also records the
 * numbers it was given as used. Build has to run before a test reads the root items, and steps
 * within a test build on what earlier steps left in the folders.
 */
#include "app/AppState.h"
#include "app/DisplayApp.h"
#include "app/ShellState.h"
#include "app/ui/MyBar.h"
#include "app/ui/MyTree.h"
#include "inhouse/ScreenPropertyLibrary.h"
#include "model/EditorSettings.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/TreeNode.h"
#include "platform/PlatformState.h"
#include "support/CurrentEnglish.h"
#include "support/ProgramState.h"
#include "support/ScreenNodes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFocusEvent>
#include <QTemporaryDir>

using screennodes::Leaf;
using screennodes::Numbers;

namespace {

class MyBarTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_english.Loaded()) << m_english.Error();
        // A panel whose ini names the screen property library.
        QFile hmi(m_panel.path() + "/hmi.ini");
        ASSERT_TRUE(hmi.open(QIODevice::WriteOnly));
        hmi.write("[TempDLL]\nScreenProperty=\\ScreenProp.dll\n[Panel]\nSupport_Macro=0\n");
        hmi.close();
        const std::string path = (m_panel.path() + "/hmi.ini").toStdString();
        // The lambda holds its own copy of the path, because the local string is gone once SetUp
        // returns.
        DisplayAppState().panelIniPath = [path] { return path; };
        // The library's dialog: takes the number it is told, or cancels.
        CScreenPropertyLibrary::SetDialog([this](CTreeNode& node, const std::vector<uint32_t>& used, int, QWidget*) {
            // Recorded before the cancel check, so m_used is up to date after a cancelled call
            // too.
            m_used = used;
            if (m_nextNumber < 0)
                return 2;
            // Number and name are written only on the accepting path, which returns 1; a cancel
            // returns 2 with the node untouched.
            node.m_pic->m_number = m_nextNumber;
            node.m_name = "new";
            return 1;
        });
        SProjectNodes& nodes = ProjectNodes();
        for (auto* f : {&nodes.ScreenFolder, &nodes.WindowFolder, &nodes.SystemScreenFolder, &nodes.SystemWindowFolder,
                        &nodes.AlarmWindowFolder, &nodes.PrintWindowFolder, &nodes.CommonLayerNode})
            *f = std::make_unique<CTreeNode>();
        // In decimal these are 65534, 65532 and 65533, the numbers the captions in user mode start
        // with.
        for (auto [node, number] : {std::pair{&nodes.AlarmNode, 0xfffe}, {&nodes.PickSaveNode, 0xfffc},
                                    {&nodes.PrintNode, 0xfffd}}) {
            *node = std::make_unique<CTreeNode>();
            (*node)->m_name = "special";
            auto pic = std::make_unique<CPic>();
            pic->m_number = number;
            (*node)->SetScreen(std::move(pic));
        }
        // The gaps between 1, 3 and 8 leave room for a new screen to land in the middle as well as
        // at the end.
        for (int n : {1, 3, 8})
            nodes.ScreenFolder->AddChild(Leaf(n));
        nodes.SystemScreenFolder->AddChild(Leaf(60005));
        ProjectSettings().g_ProjectName = "Plant";
    }
    void TearDown() override
    {
        // The dialog lambda captures this fixture, so it must be gone before the fixture is
        // destroyed.
        CScreenPropertyLibrary::SetDialog(nullptr);
        CProgramStateTest::TearDown();
    }
    // Captions of the direct children in tree order; deeper levels are not visited.
    static std::vector<QString> Texts(const QTreeWidgetItem* item)
    {
        std::vector<QString> out;
        for (int i = 0; i < item->childCount(); ++i)
            out.push_back(item->child(i)->text(0));
        return out;
    }
    void Build(CMyBar& bar, bool userMode = false)
    {
        bar.CreateRootItems();
        bar.FillFromProject(userMode);
    }

    QTemporaryDir m_panel;
    CCurrentEnglish m_english;
    // Any negative number makes the dialog cancel, which is also what a test gets if it sets
    // nothing.
    int m_nextNumber = -1;
    std::vector<uint32_t> m_used;
};

TEST_F(MyBarTest, RootItemsKindsAndUserModeContents)
{
    CMyBar bar;
    Build(bar);
    EXPECT_EQ(bar.Selected(), nullptr);
    EXPECT_EQ(bar.ProjectRoot()->text(0), "Plant");
    EXPECT_EQ(bar.ProjectRoot()->childCount(), 4); // no macros on this panel
    EXPECT_EQ(bar.GetItemType(bar.ScreensRoot()), ScreensFolderItem);
    EXPECT_EQ(bar.GetItemType(bar.PrintWindowsRoot()), PrintWindowsFolderItem);
    EXPECT_EQ(bar.GetItemType(bar.ScreensRoot()->child(0)), ScreenItem);
    EXPECT_EQ(bar.GetItemType(bar.ProjectRoot()), ProjectItem);
    EXPECT_EQ(Texts(bar.ScreensRoot()), (std::vector<QString>{"1: s1", "3: s3", "8: s8"}));

    // User mode: the system screen, then PickSave, Print and Alarm.
    CMyBar user;
    Build(user, true);
    const std::vector<QString> texts = Texts(user.ScreensRoot());
    // Three screens, one system screen and three special nodes. The assert stops the test before
    // the indexing below could run past the end.
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[3], "60005: s60005");
    EXPECT_EQ(texts[4], "65532: special");
    EXPECT_EQ(texts[5], "65533: special");
    EXPECT_EQ(texts[6], "65534: special");
}

TEST_F(MyBarTest, NewScreensLandInNumberOrderAndSystemScreensAtTheEnd)
{
    CMyBar bar;
    Build(bar);
    struct SCase
    {
        int number;
        std::vector<int> folder;
    };
    // The cases build on each other, so their order matters: 5 goes between 3 and 8, 10 after 8,
    // then 2 between 1 and 3, and each expected list contains the earlier additions.
    const SCase cases[] = {{5, {1, 3, 5, 8}}, {10, {1, 3, 5, 8, 10}}, {0 + 2, {1, 2, 3, 5, 8, 10}}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.number);
        m_nextNumber = c.number;
        // Each new screen becomes the current item, so the screens item is selected again for
        // every case.
        bar.Tree()->setCurrentItem(bar.ScreensRoot());
        EXPECT_TRUE(bar.OnCommand(32913));
        EXPECT_EQ(Numbers(*ProjectNodes().ScreenFolder), c.folder);
        std::vector<QString> expected;
        for (int n : c.folder)
            expected.push_back(QString("%1: %2").arg(n).arg(n == c.number || n == 5 || n == 10 || n == 2 ? "new" : "s" + QString::number(n)));
        EXPECT_EQ(Texts(bar.ScreensRoot()), expected);
        EXPECT_EQ(bar.Tree()->currentItem()->text(0), QString("%1: new").arg(c.number));
    }
    // The library was told the numbers in use, system screens included.
    EXPECT_NE(std::find(m_used.begin(), m_used.end(), 60005u), m_used.end());

    // Above 60000: the system screen folder, appended below the screens item.
    m_nextNumber = 60001;
    EXPECT_TRUE(bar.OnCommand(32913));
    // 60001 stands after 60005: system screens are appended, not sorted by number.
    EXPECT_EQ(Numbers(*ProjectNodes().SystemScreenFolder), (std::vector<int>{60005, 60001}));
    EXPECT_EQ(Texts(bar.ScreensRoot()).back(), "60001: new");

    // Cancel in the library's dialog makes nothing.
    m_nextNumber = -1;
    // The command still returns true on a cancel; only the folder's size, 3 + 3 = 6, shows that
    // nothing was made.
    EXPECT_TRUE(bar.OnCommand(32913));
    EXPECT_EQ(ProjectNodes().ScreenFolder->m_children.size(), 6u);

    // With nothing selected, new item makes a screen too.
    m_nextNumber = 4;
    // Clearing the selection does not reset Qt's current item, so Selected() has to go by the
    // selection.
    bar.Tree()->clearSelection();
    EXPECT_EQ(bar.Selected(), nullptr);
    EXPECT_TRUE(bar.OnCommand(32913));
    EXPECT_EQ(ProjectNodes().ScreenFolder->m_children.size(), 7u);

    // The project item is in no folder: new item does nothing.
    m_nextNumber = 77;
    bar.Tree()->setCurrentItem(bar.ProjectRoot());
    EXPECT_TRUE(bar.OnCommand(32913));
    EXPECT_EQ(ProjectNodes().ScreenFolder->m_children.size(), 7u);
}

TEST_F(MyBarTest, DeleteRemovesScreensButNeverFoldersOrSpecialNodes)
{
    CMyBar bar;
    Build(bar, true);
    // Folder items and the project item: nothing.
    for (QTreeWidgetItem* item : {bar.ScreensRoot(), bar.ProjectRoot(), bar.WindowsRoot()}) {
        bar.Tree()->setCurrentItem(item);
        bar.OnCommand(32876);
    }
    EXPECT_EQ(ProjectNodes().ScreenFolder->m_children.size(), 3u);
    // A special node: nothing.
    bar.Tree()->setCurrentItem(bar.ScreensRoot()->child(4)); // PickSave
    bar.OnCommand(32876);
    EXPECT_NE(ProjectNodes().PickSaveNode, nullptr);
    EXPECT_EQ(bar.ScreensRoot()->childCount(), 7);
    // Screen 3 and the system screen go, from their folders and the tree.
    bar.Tree()->setCurrentItem(bar.ScreensRoot()->child(1));
    bar.OnCommand(32876);
    EXPECT_EQ(Numbers(*ProjectNodes().ScreenFolder), (std::vector<int>{1, 8}));
    // With screen 3 gone the children are 1, 8, 60005 and the special nodes, so the system screen
    // has moved from index 3 to 2.
    bar.Tree()->setCurrentItem(bar.ScreensRoot()->child(2)); // 60005
    bar.OnCommand(32876);
    EXPECT_TRUE(ProjectNodes().SystemScreenFolder->m_children.empty());
    EXPECT_EQ(bar.ScreensRoot()->childCount(), 5);
}

TEST_F(MyBarTest, PropertiesRenumberTheScreenAndItsItem)
{
    CMyBar bar;
    Build(bar);
    // Index 2 is screen 8, which becomes 9 and keeps its place.
    bar.Tree()->setCurrentItem(bar.ScreensRoot()->child(2));
    m_nextNumber = 9;
    EXPECT_TRUE(bar.OnCommand(32871));
    EXPECT_EQ(bar.ScreensRoot()->child(2)->text(0), "9: new");
    // Only the screen folder's numbers count for properties.
    EXPECT_EQ(std::find(m_used.begin(), m_used.end(), 60005u), m_used.end());
    // Cancel changes nothing.
    m_nextNumber = -1;
    bar.OnCommand(32871);
    EXPECT_EQ(bar.ScreensRoot()->child(2)->text(0), "9: new");
}

TEST_F(MyBarTest, FocusFlagFollowsTheTree)
{
    CMyBar bar;
    bar.show();
    bar.Tree()->setFocus();
    QFocusEvent in(QEvent::FocusIn);
    // The event is sent straight to the tree, so the check does not depend on the window system
    // granting focus.
    QCoreApplication::sendEvent(bar.Tree(), &in);
    // Masking with 2 tests this one bit and ignores whatever else the focus owner value holds.
    EXPECT_EQ(ShellState().g_FocusOwner & 2, 2);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(bar.Tree(), &out);
    EXPECT_EQ(ShellState().g_FocusOwner & 2, 0);
}

} // namespace
