/*
 * Drives the project tree's node commands through the real bar and the application clipboard:
 * copy, cut, paste, delete and writing screen templates. Each test selects a tree item, sends a
 * command, then compares the project folders, the tree items, the clipboard formats and the
 * recorded messages. The project nodes and the clipboard are shared by all tests, so the fixture
 * refills the first and empties the second. Tests that add nodes directly to the folders must
 * rebuild the tree before selecting anything, since the items are made from the folders.
 */
#include "app/DisplayApp.h"
#include "app/ui/MyBar.h"
#include "app/ui/MyTree.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/ScreenTestSupport.h"
#include "model/TreeNode.h"
#include "model/UnitAct.h"
#include "platform/MessageRecorder.h"
#include "support/CurrentEnglish.h"
#include "support/ScreenNodes.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

using namespace screentest;

using screennodes::Leaf;
using screennodes::Numbers;

namespace {

// Supplies screens 5, 6 and 8, two system screens, one system window and no alarm node. The gap at
// 7 is what the paste test fills.
class TreeNodeClipboardTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_TRUE(m_english.Loaded()) << m_english.Error();
        m_messages.Install();
        QGuiApplication::clipboard()->clear();
        SProjectNodes& nodes = ProjectNodes();
        for (auto* f : {&nodes.ScreenFolder, &nodes.WindowFolder, &nodes.SystemScreenFolder, &nodes.SystemWindowFolder,
                        &nodes.AlarmWindowFolder, &nodes.PrintWindowFolder})
            *f = std::make_unique<CTreeNode>();
        // PickSaveScreen() is used a few lines below to add the data object, so its node has to
        // exist by then.
        nodes.PickSaveNode = Leaf(0xfffc);
        for (int n : {5, 6, 8})
            nodes.ScreenFolder->AddChild(Leaf(n));
        nodes.SystemScreenFolder->AddChild(Leaf(60005));
        nodes.SystemScreenFolder->AddChild(Leaf(60007));
        nodes.SystemWindowFolder->AddChild(Leaf(60003));
        // Screen 5 holds a unit with a data object in the PickSave screen.
        nodes.ScreenFolder->m_children[0]->m_pic->AddUnit(Rect(1, 1, 5, 5, 68, 3));
        // Type 69 with link id 3 matches the type 68 unit on screen 5; the shared id is what pairs
        // them.
        nodes.PickSaveScreen()->AddUnit(Rect(200, 0, 1, 1, 69, 3));
        // Recording the node instead of opening a view lets a test check which screen a paste
        // opens.
        m_bar.openScreen = [this](CTreeNode& node, QTreeWidgetItem*) { m_opened.push_back(&node); };
        m_bar.CreateRootItems();
        m_bar.FillFromProject(false);
    }
    void TearDown() override
    {
        // The bar's items stand for project nodes, so they are dropped before the base fixture's
        // teardown runs.
        m_bar.Clear();
        // The clipboard belongs to the application, so a copied node would otherwise still be
        // there for the next test.
        QGuiApplication::clipboard()->clear();
        ScreenTest::TearDown();
    }
    // Gives the texts in tree order, which can differ from the order of the nodes in their
    // folders.
    std::vector<QString> ScreenTexts() const
    {
        std::vector<QString> out;
        for (int i = 0; i < m_bar.ScreensRoot()->childCount(); ++i)
            out.push_back(m_bar.ScreensRoot()->child(i)->text(0));
        return out;
    }
    // Commands and PasteNode() work on the current item, so every step starts by setting it.
    void Select(QTreeWidgetItem* item) { m_bar.Tree()->setCurrentItem(item); }
    static bool ClipboardHas(const char* format)
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // A null mimeData() counts as not having the format.
        return data && data->hasFormat(QString("application/x-korvinel-") + format);
    }

    CCurrentEnglish m_english;
    CMessageRecorder m_messages;
    CMyBar m_bar;
    std::vector<CTreeNode*> m_opened;
};

TEST_F(TreeNodeClipboardTest, CopiedScreenPastesUnderTheNextFreeNumberWithItsOwnDataObject)
{
    Select(m_bar.ScreensRoot()->child(0)); // screen 5
    ASSERT_TRUE(m_bar.OnCommand(32868));
    EXPECT_TRUE(ClipboardHas("PicNodeCopy"));
    EXPECT_FALSE(ClipboardHas("WinNodeCopy"));

    // Only the folder items take a paste; windows need "WinNodeCopy".
    Select(m_bar.ScreensRoot()->child(1));
    EXPECT_FALSE(m_bar.PasteNode());
    Select(m_bar.WindowsRoot());
    EXPECT_FALSE(m_bar.PasteNode());

    Select(m_bar.ScreensRoot());
    ASSERT_TRUE(m_bar.OnCommand(32914));
    // The search starts at the copied number: 5 and 6 are taken, so the copy becomes 7 and is
    // sorted in before 8. It keeps the source's name, hence "7: s5".
    EXPECT_EQ(Numbers(*ProjectNodes().ScreenFolder), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(ScreenTexts(), (std::vector<QString>{"5: s5", "6: s6", "7: s5", "8: s8"}));
    EXPECT_EQ(m_bar.Selected(), m_bar.ScreensRoot()->child(2));
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0], ProjectNodes().ScreenFolder->m_children[2].get());

    // The copy is paired with a new data object only.
    const CPic& pickSave = *ProjectNodes().PickSaveScreen();
    ASSERT_EQ(pickSave.m_units.size(), 2u);
    // Link id 3 stays with the original pair, so the new 68 and its new 69 both get 4.
    EXPECT_EQ(pickSave.m_units[1]->m_linkId, 4);
    EXPECT_EQ(ProjectNodes().ScreenFolder->m_children[2]->m_pic->m_units[0]->m_linkId, 4);
    EXPECT_EQ(ProjectNodes().ScreenFolder->m_children[0]->m_pic->m_units[0]->m_linkId, 3);
    EXPECT_TRUE(m_messages.Calls().empty());
}

TEST_F(TreeNodeClipboardTest, CutRemovesScreenAndDataObjectAndPasteRestoresBoth)
{
    Select(m_bar.ScreensRoot()->child(0));
    ASSERT_TRUE(m_bar.OnCommand(32870));
    EXPECT_EQ(Numbers(*ProjectNodes().ScreenFolder), (std::vector<int>{6, 8}));
    EXPECT_TRUE(ProjectNodes().PickSaveScreen()->m_units.empty());
    Select(m_bar.ScreensRoot());
    ASSERT_TRUE(m_bar.PasteNode());
    // The cut freed number 5, so the screen gets its old number back, at its old place.
    EXPECT_EQ(Numbers(*ProjectNodes().ScreenFolder), (std::vector<int>{5, 6, 8}));
    ASSERT_EQ(ProjectNodes().PickSaveScreen()->m_units.size(), 1u);
    EXPECT_EQ(ProjectNodes().PickSaveScreen()->m_units[0]->m_linkId, 0); // the only 69: number 0
    EXPECT_EQ(ProjectNodes().ScreenFolder->m_children[0]->m_pic->m_units[0]->m_linkId, 0);
}

TEST_F(TreeNodeClipboardTest, CutThatCannotCopyKeepsTheScreen)
{
    // A 68 unit whose data object is gone cannot be copied in step: the
    // cut must not delete what never reached the clipboard.
    ProjectNodes().PickSaveScreen()->DeleteAllUnits();
    Select(m_bar.ScreensRoot()->child(0));
    m_bar.OnCommand(32870);
    EXPECT_EQ(Numbers(*ProjectNodes().ScreenFolder), (std::vector<int>{5, 6, 8}));
    EXPECT_FALSE(ClipboardHas("PicNodeCopy"));
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    // The mask leaves only the icon bits, so the check doesn't depend on the message's buttons.
    EXPECT_EQ(m_messages.Calls()[0].type & MB_ICONMASK, MB_ICONSTOP);
}

TEST_F(TreeNodeClipboardTest, NumbersAbove60000GoToTheSystemFolderAndTheEndOfTheItems)
{
    ProjectNodes().ScreenFolder->AddChild(Leaf(60000));
    m_bar.CreateRootItems();
    m_bar.FillFromProject(false);
    Select(m_bar.ScreensRoot()->child(3));
    ASSERT_TRUE(m_bar.CopyNode());
    Select(m_bar.ScreensRoot());
    ASSERT_TRUE(m_bar.PasteNode());
    // 60000 is taken, so the copy becomes 60001. It is appended after 60007 rather than sorted in,
    // and its item still appears under the ordinary screens' root.
    EXPECT_EQ(Numbers(*ProjectNodes().SystemScreenFolder), (std::vector<int>{60005, 60007, 60001}));
    EXPECT_EQ(ScreenTexts().back(), "60001: s60000");
}

// An alarm window pastes on the alarm windows folder only where the project
// can give it an entry (here it has no alarm screen: refused with a message);
// damaged data pastes nowhere.
TEST_F(TreeNodeClipboardTest, AlarmWindowsWithoutAnAlarmScreenAndDamagedDataAreNotPasted)
{
    ProjectNodes().AlarmWindowFolder->AddChild(Leaf(61001));
    m_bar.CreateRootItems();
    m_bar.FillFromProject(false);
    Select(m_bar.AlarmWindowsRoot()->child(0));
    ASSERT_TRUE(m_bar.CopyNode());
    EXPECT_TRUE(ClipboardHas("WarnNodeCopy"));
    Select(m_bar.AlarmWindowsRoot());
    EXPECT_FALSE(m_bar.PasteNode());
    EXPECT_EQ(ProjectNodes().AlarmWindowFolder->m_children.size(), 1u);
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_NE(m_messages.Calls()[0].text.indexOf("alarm screen"), -1);
    // Cleared so that the count at the end covers the damaged data alone.
    m_messages.Clear();

    auto* data = new QMimeData;
    // The format is the one the windows folder accepts, so only the content can cause the refusal.
    // The explicit length keeps the bytes after the embedded zero.
    data->setData("application/x-korvinel-WinNodeCopy", QByteArray("\x32\x00\x05", 3));
    // The clipboard takes ownership of the data object.
    QGuiApplication::clipboard()->setMimeData(data);
    Select(m_bar.WindowsRoot());
    EXPECT_FALSE(m_bar.PasteNode());
    EXPECT_TRUE(ProjectNodes().WindowFolder->m_children.empty());
    EXPECT_EQ(m_messages.Calls().size(), 1u);
}

TEST_F(TreeNodeClipboardTest, ScreenTemplatesAreWrittenOneOrAllSystemScreens)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("one.stp");
    m_bar.askScreenTemplate = [&](QString& path, int& number) {
        path = file;
        number = 7;
        return true;
    };
    Select(m_bar.ScreensRoot()->child(1)); // screen 6
    m_bar.OnCommand(32945);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    ASSERT_GT(bytes.size(), 20);
    // Fifteen characters and the written zero make up the 16 bytes.
    EXPECT_EQ(bytes.left(16), QByteArray("dorvaScreenTemp\0", 16));
    // The number chosen in the dialog, 7, follows the signature with its low byte first.
    EXPECT_EQ(bytes.mid(16, 4), QByteArray("\x07\x00\x32\x00", 4));
    const std::vector<uint8_t> all(bytes.begin(), bytes.end());
    CPic back;
    ASSERT_TRUE(back.LoadTemplateBytes(all));
    // The chosen 7 stands in the header only; the screen inside the template keeps its own number,
    // 6.
    EXPECT_EQ(back.m_number, 6);

    m_bar.askSystemTemplateFile = [&] { return dir.filePath("SysTemp.stp"); };
    Select(m_bar.ProjectRoot());
    m_bar.OnCommand(32814);
    QStringList names = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    // Only the folder of the answered path is used: no SysTemp.stp appears, and each system screen
    // and window gets a file named by its number. The sort is case-sensitive, so one.stp comes
    // last.
    EXPECT_EQ(names, (QStringList{"Screen60005.stp", "Screen60007.stp", "Window60003.stp", "one.stp"}));
}

// A concrete action whose operand can carry a window number.
class NumberAction final : public CUnitAct
{
public:
    uint32_t GetTypeKey() const override { return 5300; }
    std::string GetTypeName() const override { return "Act"; }
};

TEST_F(TreeNodeClipboardTest, DeletingAnAlarmWindowDeletesItsEntryUnit)
{
    SProjectNodes& nodes = ProjectNodes();
    nodes.AlarmNode = Leaf(0xfffe);
    for (int number : {61001, 61002}) {
        nodes.AlarmWindowFolder->AddChild(Leaf(number));
        auto entry = Rect(0, 0, 10, 10);
        auto action = std::make_unique<NumberAction>();
        // The operand ties the entry to its window: deleting window 61001 must find the entry
        // holding 61001 and leave the one holding 61002.
        action->m_operand = number;
        entry->AddSubUnit(std::move(action));
        nodes.AlarmNode->m_pic->AddUnit(std::move(entry));
    }
    m_bar.CreateRootItems();
    m_bar.FillFromProject(false);
    Select(m_bar.AlarmWindowsRoot()->child(0));
    m_bar.OnCommand(32876);
    EXPECT_EQ(Numbers(*nodes.AlarmWindowFolder), std::vector<int>{61002});
    ASSERT_EQ(nodes.AlarmNode->m_pic->m_units.size(), 1u);
    // The cast holds because the entry's only subunit is the NumberAction added above.
    EXPECT_EQ(static_cast<CUnitAct&>(*nodes.AlarmNode->m_pic->m_units[0]->m_subUnits[0]).m_operand, 61002);
    EXPECT_EQ(m_bar.AlarmWindowsRoot()->childCount(), 1);
}

} // namespace
