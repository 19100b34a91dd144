/*
 * Drives the macro function tree through its bar: commands go in as numeric ids to OnCommand and
 * act on the item that is current in the tree, so the tests set the current item first. Results
 * are read back from three places that have to agree: the shared macro manager, the folder's child
 * items and the selection. The dialogs, the file chooser and the code editor are replaced by
 * callbacks that answer at once and record what they were given. The manager, the build tool, the
 * editor callbacks and the clipboard are shared by the whole process, so the fixture resets them
 * around each test.
 */
#include "app/DisplayApp.h"
#include "app/ui/MyBar.h"
#include "app/ui/MyTree.h"
#include "macros/MacroBuildTool.h"
#include "macros/MacroComFunc.h"
#include "macros/MacroEditors.h"
#include "macros/MacroFunc.h"
#include "macros/MacroManager.h"
#include "macros/ui/MacroTreeCommands.h"
#include "model/EditorSettings.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/TreeNode.h"
#include "platform/MessageRecorder.h"
#include "platform/PlatformState.h"
#include "support/CurrentEnglish.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include <string>
#include <vector>

namespace {

class MacroTreeTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_english.Loaded()) << m_english.Error();
        QFile hmi(m_dir.path() + "/hmi.ini");
        ASSERT_TRUE(hmi.open(QIODevice::WriteOnly));
        // The export and import test also offers this same file for import, as one that is not a
        // macro function file.
        hmi.write("[Panel]\nSupport_Macro=1\n");
        hmi.close();
        const std::string path = (m_dir.path() + "/hmi.ini").toStdString();
        // The path is captured by value, so the callback stays valid after SetUp returns.
        DisplayAppState().panelIniPath = [path] { return path; };
        SProjectNodes& nodes = ProjectNodes();
        for (auto* f : {&nodes.ScreenFolder, &nodes.WindowFolder, &nodes.SystemScreenFolder, &nodes.SystemWindowFolder,
                        &nodes.AlarmWindowFolder, &nodes.PrintWindowFolder})
            *f = std::make_unique<CTreeNode>();
        GetMacroManager()->RemoveAll();
        m_messages.Install();
        // The compile test counts on this folder holding no compiler: its one expected message
        // says that the compiler was not found.
        GetMacroBuildTool()->SetToolFolder(m_dir.path().toStdString()); // no tool chain here
        GetMacroBuildTool()->SetWorkFolder((m_dir.path() + "/work").toStdString());
        GetMacroBuildTool()->deviceHeader = [] { return std::string(); };
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        GetMacroBuildTool()->SetToolFolder("");
        GetMacroBuildTool()->SetWorkFolder("");
        // The callbacks set by the tests capture the fixture or locals of a test body, so they
        // must not outlive the test.
        MacroEditors() = SMacroEditors{};
        GetMacroManager()->RemoveAll();
        CProgramStateTest::TearDown();
    }
    // Functions put into the manager before this call get their items here; one added directly to
    // the manager later needs InsertTreeItem, as in the compile test.
    void Build(CMyBar& bar)
    {
        bar.CreateRootItems();
        bar.FillFromProject(false);
    }
    static std::vector<QString> Texts(const QTreeWidgetItem* item)
    {
        std::vector<QString> out;
        for (int i = 0; i < item->childCount(); ++i)
            out.push_back(item->child(i)->text(0));
        return out;
    }
    // Names in the manager's order. The common code is not among them, so a tree with only "Common
    // code" goes with an empty list.
    static std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        for (int i = 0; i < GetMacroManager()->GetCount(); ++i)
            out.push_back(GetMacroManager()->GetAt(i)->GetName());
        return out;
    }
    // The properties dialog answers with the name it is given, or `typed`.
    void AnswerProperties(bool ok, const std::string& typed = {})
    {
        MacroEditors().propertiesDialog = [this, ok, typed](SMacroFuncProps& p) {
            // Recorded before the name is overwritten, so m_shown holds what the dialog was
            // offered, not what was typed. It grows over the whole test, cancelled dialogs
            // included.
            m_shown.push_back(p);
            if (!typed.empty())
                p.name = typed;
            return ok;
        };
    }

    QTemporaryDir m_dir;
    CCurrentEnglish m_english;
    CMessageRecorder m_messages;
    std::vector<SMacroFuncProps> m_shown;
};

TEST_F(MacroTreeTest, ItemsFollowTheManagerAndKinds)
{
    CMacroManager* manager = GetMacroManager();
    manager->AddFunc(manager->CreateFunc("Start", "1", "", "", 0));
    manager->AddFunc(manager->CreateFunc("Stop", "1", "", "", 0));
    CMyBar bar;
    Build(bar);
    QTreeWidgetItem* folder = bar.MacroRoot();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->text(0), "Macro functions");
    EXPECT_EQ(Texts(folder), (std::vector<QString>{"Common code", "Start", "Stop"}));
    EXPECT_EQ(bar.GetItemType(folder->child(0)), CommonCodeItem);
    EXPECT_EQ(bar.GetItemType(folder->child(2)), MacroFunctionItem);
    // The common code takes child 0, so the manager's function i is child i + 1: child 2 is
    // GetAt(1), "Stop".
    EXPECT_EQ(CMacroTreeCommands::FuncOf(folder->child(2)), manager->GetAt(1));
    EXPECT_EQ(CMacroTreeCommands::FuncOf(folder->child(0)), nullptr);
}

TEST_F(MacroTreeTest, NewPropertiesAndDelete)
{
    CMyBar bar;
    Build(bar);
    QTreeWidgetItem* folder = bar.MacroRoot();
    bar.Tree()->setCurrentItem(folder);
    AnswerProperties(false);
    // Command 32999 makes a new function. It counts as handled even when its dialog is cancelled.
    EXPECT_TRUE(bar.OnCommand(32999));
    EXPECT_TRUE(Names().empty()) << "Cancel makes nothing";
    AnswerProperties(true);
    bar.OnCommand(32999);
    // One entry is from the cancelled dialog and one from the accepted; "Func1" is offered in the
    // second because the first made nothing.
    ASSERT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(m_shown[1].name, "Func1");
    EXPECT_EQ(m_shown[1].version, "1.0.0");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Func1"}));
    EXPECT_EQ(bar.Selected(), folder->child(1));
    // A new function under a taken name gets the next unique one.
    bar.Tree()->setCurrentItem(folder);
    // Differs from the existing "Func1" only in case, which is enough to count as taken, so the
    // function becomes "Func2".
    AnswerProperties(true, "FUNC1");
    bar.OnCommand(32999);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Func1", "Func2"}));
    EXPECT_EQ(Texts(folder), (std::vector<QString>{"Common code", "Func1", "Func2"}));

    // Properties: a free name is taken and shown, a taken one is not.
    bar.Tree()->setCurrentItem(folder->child(2));
    AnswerProperties(true, "Mixer");
    bar.OnCommand(32998);
    EXPECT_EQ(folder->child(2)->text(0), "Mixer");
    // Again a match with "Func1" apart from case. For an existing function the refused name leaves
    // the old one, "Mixer", instead of giving a new unique one.
    AnswerProperties(true, "func1");
    bar.OnCommand(32998);
    EXPECT_EQ(folder->child(2)->text(0), "Mixer");

    // Delete: the function leaves the list, the folder is selected.
    bar.OnCommand(33036);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Func1"}));
    EXPECT_EQ(Texts(folder), (std::vector<QString>{"Common code", "Func1"}));
    EXPECT_EQ(bar.Selected(), folder);
    // Function commands on the folder or the common code do nothing.
    bar.OnCommand(33036);
    bar.Tree()->setCurrentItem(folder->child(0));
    bar.OnCommand(33036);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Func1"}));
}

TEST_F(MacroTreeTest, CopyCutAndPasteThroughTheClipboard)
{
    CMacroManager* manager = GetMacroManager();
    CMacroFunc* pump = manager->AddFunc(manager->CreateFunc("Pump", "2.1", "n2", "n1", 99));
    pump->SetCode("x = 1;");
    CMyBar bar;
    Build(bar);
    QTreeWidgetItem* folder = bar.MacroRoot();
    bar.Tree()->setCurrentItem(folder->child(1));
    bar.OnCommand(33033);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasFormat("application/x-korvinel-MACRO_COPY_FLAG"));
    // Copied out now, because the clipboard owns the mime data and later commands replace it.
    const QByteArray bytes = data->data("application/x-korvinel-MACRO_COPY_FLAG");
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), pump->ToRecord());

    bar.Tree()->setCurrentItem(folder);
    bar.OnCommand(33031);
    // "Pump" is still in the project, so the pasted copy is named "Func1"; its code and version
    // come over unchanged.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Pump", "Func1"}));
    EXPECT_EQ(manager->GetAt(1)->GetCode(), "x = 1;");
    EXPECT_EQ(manager->GetAt(1)->GetVersion(), "2.1");
    EXPECT_EQ(bar.Selected(), folder->child(2));

    // Cut: on the clipboard, out of the project; paste brings it back.
    bar.Tree()->setCurrentItem(folder->child(1));
    bar.OnCommand(33037);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Func1"}));
    bar.Tree()->setCurrentItem(folder);
    bar.OnCommand(33031);
    // The cut freed the name, so this paste keeps "Pump". It is added at the end, behind "Func1",
    // not at its old place.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Func1", "Pump"}));
    EXPECT_EQ(Texts(folder), (std::vector<QString>{"Common code", "Func1", "Pump"}));

    // The tree's copy (the main frame's Copy while the tree has the focus).
    bar.Tree()->setCurrentItem(folder->child(1));
    // Emptied first, so that the format found below can only come from CopyNode.
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(bar.CopyNode());
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("application/x-korvinel-MACRO_COPY_FLAG"));

    // A damaged block adds nothing and says why.
    auto* damaged = new QMimeData;
    // The length is given because the data starts with zero bytes; read as a C string it would be
    // empty. The clipboard takes ownership of the object.
    damaged->setData("application/x-korvinel-MACRO_COPY_FLAG", QByteArray("\0\0\x40", 3));
    QGuiApplication::clipboard()->setMimeData(damaged);
    bar.Tree()->setCurrentItem(folder);
    bar.OnCommand(33031);
    EXPECT_EQ(Names().size(), 2u);
    // The recorder counts from the start of the test, so this also shows that the copies, the cut
    // and the good pastes raised no message.
    EXPECT_EQ(m_messages.Calls().size(), 1u);
}

TEST_F(MacroTreeTest, ExportAppendsTheExtensionAndImportAddsTheFunction)
{
    CMacroManager* manager = GetMacroManager();
    manager->AddFunc(manager->CreateFunc("Pump", "2.1", "n2", "n1", 99))->SetCode("a;");
    CMyBar bar;
    Build(bar);
    QTreeWidgetItem* folder = bar.MacroRoot();
    QString answer;
    QString proposed;
    // Serves both export and import, as the flag is ignored. The answer is captured by reference:
    // assigning to it sets the next reply, and an empty one stands for Cancel.
    bar.MacroCommands().askFile = [&](bool, const QString& p) {
        proposed = p;
        return answer;
    };
    struct SCase
    {
        QString chosen;
        QString written;
    };
    // An extension that matches apart from case is left as typed, so "def.fcx" stays. Another
    // extension is kept and added to, not replaced: "g.txt" gives "g.txt.FCX".
    for (const SCase& c : {SCase{"abc", "abc.FCX"}, SCase{"def.fcx", "def.fcx"}, SCase{"g.txt", "g.txt.FCX"}}) {
        SCOPED_TRACE(c.chosen.toStdString());
        bar.Tree()->setCurrentItem(folder->child(1));
        answer = m_dir.path() + "/" + c.chosen;
        bar.OnCommand(33034);
        EXPECT_EQ(proposed, "Pump");
        EXPECT_TRUE(QFileInfo::exists(m_dir.path() + "/" + c.written));
        EXPECT_EQ(bar.Selected(), folder->child(1));
    }
    answer.clear();
    bar.OnCommand(33034); // Cancel writes nothing

    bar.Tree()->setCurrentItem(folder);
    // The file written by the first case above. "Pump" is taken, so the import gets the name
    // "Func1" and keeps the code.
    answer = m_dir.path() + "/abc.FCX";
    bar.OnCommand(33035);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Pump", "Func1"}));
    EXPECT_EQ(manager->GetAt(1)->GetCode(), "a;");
    EXPECT_EQ(bar.Selected(), folder->child(2));
    // A file that is not a macro function file adds nothing.
    answer = m_dir.path() + "/hmi.ini";
    bar.Tree()->setCurrentItem(folder);
    bar.OnCommand(33035);
    EXPECT_EQ(Names().size(), 2u);
    EXPECT_EQ(bar.Selected(), folder);
    // Unlike the damaged clipboard block, the refused file raises no message.
    EXPECT_TRUE(m_messages.Calls().empty());
}

TEST_F(MacroTreeTest, CheckCompileAllAndDoubleClickEdit)
{
    CMyBar bar;
    Build(bar);
    QTreeWidgetItem* folder = bar.MacroRoot();
    bar.Tree()->setCurrentItem(folder);
    bar.OnCommand(33032);
    EXPECT_TRUE(m_messages.Calls().empty()) << "nothing to compile";
    GetMacroManager()->AddFunc(GetMacroManager()->CreateFunc("Pump", "1", "", "", 0));
    bar.OnCommand(33032);
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_TRUE(m_messages.Calls()[0].text.contains("compiler was not found"));

    std::vector<CMacroComFunc*> edited;
    MacroEditors().editCode = [&](CMacroComFunc& code) { edited.push_back(&code); };
    // The function went straight into the manager after the tree was filled, so its item is
    // inserted by hand; without it the folder would have no child 1 to double-click.
    CMacroTreeCommands::InsertTreeItem(folder, GetMacroManager()->GetAt(0));
    // The signal is emitted directly, so no window or mouse event is needed.
    Q_EMIT bar.Tree()->itemDoubleClicked(folder->child(0), 0);
    Q_EMIT bar.Tree()->itemDoubleClicked(folder->child(1), 0);
    Q_EMIT bar.Tree()->itemDoubleClicked(folder, 0);
    // Two entries for three double clicks: the folder opens no editor. The common code and a
    // function reach the same callback through their shared type.
    EXPECT_EQ(edited, (std::vector<CMacroComFunc*>{GetMacroManager()->GetCommonCode(), GetMacroManager()->GetAt(0)}));
    EXPECT_EQ(bar.Selected(), folder->child(1));
}

} // namespace
