/*
 * Tests the system settings command, 32905, from the main frame down to the project data, and the
 * dialog CDlgSysSet on its own. For the command, a function set with
 * CSystemTemplateLibrary::SetDialog stands in for the dialog: it edits the settings block and the
 * ini paths it is handed, and its return value decides whether they are applied. A changed panel
 * path also replaces the system screens and windows and can rescale the user's screens. Results
 * are read from the global project, panel and device settings and from the project tree, so a
 * project must have been created first.
 */
#include "app/AppState.h"
#include "app/NewProjectChoices.h"
#include "app/ShellState.h"
#include "app/SystemSettings.h"
#include "app/ui/KorvinelApp.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MyBar.h"
#include "app/ui/NewProjectWizard.h"
#include "app/ui/SplashWnd.h"
#include "inhouse/SystemTemplateLibrary.h"
#include "inhouse/ui/DlgSysSet.h"
#include "model/DeviceConfig.h"
#include "model/EditorSettings.h"
#include "model/PanelSettings.h"
#include "model/PanelSettingsBlock.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/ScreenTestSupport.h"
#include "model/TreeNode.h"
#include "platform/AppFolders.h"
#include "platform/MessageRecorder.h"
#include "platform/PlatformState.h"
#include "platform/ui/PropertySheet.h"

#include "support/MainFrameFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

class SystemSettingsCommandTest : public MainFrameFixture
{
protected:
    // The installed functions capture locals of the test by reference and are held statically, so
    // they must be gone before another test can run the command.
    void TearDown() override
    {
        CSystemTemplateLibrary::SetDialog(nullptr);
        MainFrameFixture::TearDown();
    }
    // Starts the application and creates a project for the given panel model, which fills the
    // global settings and nodes that the tests read.
    CMainFrame& Start(const QString& model)
    {
        CMainFrame& frame = StartApp();
        EXPECT_TRUE(frame.CreateProject(Choose(model)));
        return frame;
    }
    // Builds a folder with one screen per number, in the order given, so the tests can address
    // children by index. An empty list gives a folder without children.
    static std::unique_ptr<CTreeNode> Folder(std::initializer_list<int> numbers)
    {
        auto folder = std::make_unique<CTreeNode>();
        for (int n : numbers) {
            auto leaf = std::make_unique<CTreeNode>();
            // Every screen has the same name; the tree puts the number before it, as in "60002:
            // sys", and so tells them apart.
            leaf->m_name = "sys";
            leaf->SetScreen(std::make_unique<CPic>());
            leaf->m_pic->m_number = n;
            folder->AddChild(std::move(leaf));
        }
        return folder;
    }
    // Takes the direct children only, in tree order; what lies inside a sub-folder is not listed.
    static std::vector<QString> Texts(const QTreeWidgetItem* item)
    {
        std::vector<QString> out;
        for (int i = 0; i < item->childCount(); ++i)
            out.push_back(item->child(i)->text(0));
        return out;
    }

};

TEST_F(SystemSettingsCommandTest, CancelChangesNothingAndOkAppliesWordsAndTexts)
{
    CMainFrame& frame = Start("TK30-S5");
    frame.UpdateCommandUI();
    ASSERT_TRUE(frame.Action(32905)->isEnabled());
    // A copy, not a reference, so that the comparison after the cancelled call has the old words
    // to compare with.
    const std::vector<uint16_t> table = ProjectSettings().PfwWordTable;
    int calls = 0;
    // Makes the same edits on both calls and returns 0 on the first, which is a cancel, and 1 on
    // the second, which is OK. The return value alone therefore decides whether the block is
    // applied.
    CSystemTemplateLibrary::SetDialog([&](CTreeNode* screens, CTreeNode* windows, SPanelSettingsBlock& block,
                                          QWidget* parent, CSystemTemplateLibrary::SIniPaths& paths) {
        ++calls;
        EXPECT_EQ(screens, ProjectNodes().SystemScreenFolder.get());
        EXPECT_EQ(windows, ProjectNodes().SystemWindowFolder.get());
        EXPECT_EQ(parent, &frame);
        EXPECT_EQ(paths.panel, DeviceConfig().g_Panel.GetIniPath());
        block.sysShortA = 77;
        block.memory.PFW_Number = 300;
        *block.projectName = "Renamed"; // the library edits the texts in place
        return calls == 1 ? 0 : 1;
    });
    frame.OnCommand(32905);
    EXPECT_EQ(calls, 1);
    // The function had already written 77 to the block, so a 0 here shows that the block is a copy
    // which a cancel discards.
    EXPECT_EQ(ProjectSettings().g_SysShortA, 0);
    EXPECT_EQ(ProjectSettings().PfwWordTable, table);

    frame.OnCommand(32905);
    EXPECT_EQ(ProjectSettings().g_SysShortA, 77);
    // The word table follows the count in the block: PFW_Number = 300 gives 300 entries as well as
    // the new layout value.
    EXPECT_EQ(ProjectSettings().PfwWordTable.size(), 300u);
    EXPECT_EQ(ProjectSettings().MemoryLayout.PFW_Number, 300u);
    EXPECT_EQ(frame.TreeBar()->ProjectRoot()->text(0), "Renamed");
    EXPECT_TRUE(m_messages.Calls().empty());
}

// A project not saved yet is titled with its name: a new name given in the
// system settings shows in the window title at once.
TEST_F(SystemSettingsCommandTest, RenameShowsInTheWindowTitle)
{
    CMainFrame& frame = Start("TK30-S5");
    ASSERT_TRUE(ShellState().g_ProjectPath.empty());
    // Kept to prove that the title really changes, not merely that it ends up with the expected
    // text.
    const QString before = frame.windowTitle();
    CSystemTemplateLibrary::SetDialog([&](CTreeNode*, CTreeNode*, SPanelSettingsBlock& block, QWidget*,
                                          CSystemTemplateLibrary::SIniPaths&) {
        *block.projectName = "Line 2";
        return 1;
    });
    frame.OnCommand(32905);
    EXPECT_NE(frame.windowTitle(), before);
    EXPECT_EQ(frame.windowTitle(), "Korvinel - Line 2");
    EXPECT_EQ(frame.TreeBar()->ProjectRoot()->text(0), "Line 2");
}

TEST_F(SystemSettingsCommandTest, PanelChangeReplacesSystemFoldersAndRescalesScreens)
{
    CMainFrame& frame = Start("TK30-S5"); // 320 x 240
    EditorSettings().g_UserMode = 1;
    SProjectNodes& nodes = ProjectNodes();
    // Without the template's screen 1: the screens below are the test's own.
    frame.TreeBar()->Clear();
    nodes.ScreenFolder->m_children.clear();
    // The second screen, 0xffff (65535), is the one whose units are carried over to the new panel;
    // 60001 is simply replaced.
    nodes.SystemScreenFolder = Folder({60001, 0xffff});
    nodes.SystemScreenFolder->m_children[1]->m_pic->AddUnit(screentest::Rect(40, 40, 8, 8));
    // This empty folder takes index 0 among the user's screens, which is why screen 3 is found at
    // index 1 further down.
    nodes.ScreenFolder->AddChild(Folder({})); // a sub-folder, stepped over by the scaling
    // The folder serves only to build the screen; its leaf is moved out below and the emptied
    // holder is dropped.
    auto screen = Folder({3});
    screen->m_children[0]->m_pic->m_width = 320;
    nodes.ScreenFolder->AddChild(std::move(screen->m_children[0]));
    // The nodes were changed directly, without the tree knowing, so its root items and their
    // contents are built again before the texts are noted.
    frame.TreeBar()->CreateRootItems();
    frame.TreeBar()->FillFromProject(true);
    const std::vector<QString> before = Texts(frame.TreeBar()->ScreensRoot());

    std::string asked;
    // Takes the place of reading the template project: it notes the path asked for and hands back
    // known folders. It returns two system screens, as many as before, so the tree must keep its
    // number of rows. Its screen 0xffff has no units, so a unit found there later can only have
    // come from the old screen.
    frame.systemFolderReader = [&](const std::string& path, std::unique_ptr<CTreeNode>& screens,
                                   std::unique_ptr<CTreeNode>& windows) {
        asked = path;
        screens = Folder({60002, 0xffff});
        windows = Folder({60010});
        return true;
    };
    const std::string x8 = std::string(KORVINEL_SOURCE_INSTALL_DIR) + "/Panel/TK30/TK30-X8/hmi.ini";
    CSystemTemplateLibrary::SetDialog([&](CTreeNode*, CTreeNode*, SPanelSettingsBlock& block, QWidget*,
                                          CSystemTemplateLibrary::SIniPaths& paths) {
        // The new path is what makes this a panel change; the scaling mode asks for the user's
        // screens to be rescaled with it.
        paths.panel = x8;
        block.scalingMode = 1;
        return 1;
    });
    frame.OnCommand(32905);
    EXPECT_EQ(DeviceConfig().g_Panel.GetName(), "\\Panel\\TK30\\TK30-X8");
    EXPECT_EQ(PanelSettings().g_PanelWidth, 640);
    // The path must lead to the template of the new panel, not to that of the panel being left.
    EXPECT_NE(asked.find("TK30-X8"), std::string::npos);
    EXPECT_NE(asked.find("Project.vxp"), std::string::npos);
    EXPECT_EQ(nodes.SystemScreenFolder->m_children[0]->m_pic->m_number, 60002);
    // The user's unit of screen 0xffff moved to the new one, at (10, 10).
    const CPic& comm = *nodes.SystemScreenFolder->m_children[1]->m_pic;
    ASSERT_EQ(comm.m_units.size(), 1u);
    // The unit stood at x = 40 on the old screen, so 10 shows that it was placed anew and not just
    // copied.
    EXPECT_EQ(comm.m_units[0]->m_x, 10);
    // The tree shows the new system screens where the old ones were.
    std::vector<QString> after = Texts(frame.TreeBar()->ScreensRoot());
    // Row 0 is the empty sub-folder, row 1 the user's screen 3, rows 2 and 3 the system screens,
    // and the special screens follow from row 4.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[1], "3: sys");
    EXPECT_EQ(after[2], "60002: sys");
    EXPECT_EQ(after[3], "65535: sys");
    EXPECT_EQ(after[4], before[4]); // the special screens stay after them
    EXPECT_EQ(Texts(frame.TreeBar()->WindowsRoot()), std::vector<QString>{"60010: sys"});
    // Screens rescaled by the factor 2.
    EXPECT_EQ(nodes.ScreenFolder->m_children[1]->m_pic->m_width, 640);

    // The same panel again in other letters: no change.
    frame.systemFolderReader = nullptr;
    // Every letter of the current path is turned into a capital, so "hmi.ini" becomes "HMI.INI"
    // while the path still means the same panel.
    std::string upper = DeviceConfig().g_Panel.GetIniPath();
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    CSystemTemplateLibrary::SetDialog([&](CTreeNode*, CTreeNode*, SPanelSettingsBlock&, QWidget*,
                                          CSystemTemplateLibrary::SIniPaths& paths) {
        paths.panel = upper;
        return 1;
    });
    frame.OnCommand(32905);
    // With no reader set, a panel change would read the installed template, which has a single
    // system screen for this panel. Two screens therefore mean that no change took place, and the
    // width of 640 that nothing was scaled a second time.
    EXPECT_EQ(nodes.SystemScreenFolder->m_children.size(), 2u);
    EXPECT_EQ(nodes.ScreenFolder->m_children[1]->m_pic->m_width, 640);
}

TEST_F(SystemSettingsCommandTest, TemplateThatCannotBeReadLeavesEmptySystemFolders)
{
    CMainFrame& frame = Start("TK30-S5");
    // Starts with a screen in the folder, so that the emptiness checked at the end is the result
    // of the call.
    ProjectNodes().SystemScreenFolder = Folder({60001});
    // Fails without touching the two folders, so whatever stands there afterwards was put there by
    // ReplaceSystemFolders itself.
    frame.systemFolderReader = [](const std::string&, std::unique_ptr<CTreeNode>&, std::unique_ptr<CTreeNode>&) {
        return false;
    };
    frame.ReplaceSystemFolders("/nowhere/Project.vxp");
    // The folders must exist even after a failure: empty, but not null, since other code reaches
    // through these pointers without a check, as the tests here do.
    ASSERT_NE(ProjectNodes().SystemScreenFolder, nullptr);
    ASSERT_NE(ProjectNodes().SystemWindowFolder, nullptr);
    EXPECT_TRUE(ProjectNodes().SystemScreenFolder->m_children.empty());
}

// What the project file or the panel cannot keep is refused on OK with the
// field named, and nothing of the block changes; a name longer than 254
// characters, or of more bytes, is refused as typed, not cut.
TEST_F(SystemSettingsCommandTest, DialogRefusesWhatTheProjectCannotKeep)
{
    Start("TK30-S5");
    // A recorder of the test's own, cleared before each attempt, so that the messages of one
    // attempt can be counted alone.
    CMessageRecorder messages;
    messages.Install();
    const std::string name = ProjectSettings().g_ProjectName;
    // The block refers to the project's name itself, while its numbers are copies. The dialog
    // writes to the block and the paths it was given, so both are declared before it and outlive
    // it.
    SPanelSettingsBlock block = CSystemSettings::FillBlock(2);
    CSystemTemplateLibrary::SIniPaths paths = CSystemSettings::CurrentIniPaths();
    CDlgSysSet dialog(block, paths);
    auto* nameEdit = dialog.findChild<QLineEdit*>("ProjectName");
    // Each row names a control, a text it must refuse and the start of the message expected. The
    // limit on the name is in bytes: 200 characters of two bytes each make 400 and are refused,
    // although 200 is below 254. 70000 is above 65535, and 4294967296 is one more than 32 bits
    // hold. Param3 is reported as "Parameter 4" because the controls count from 0 and the messages
    // from 1.
    const struct
    {
        const char* control;
        QString typed;
        const char* message;
    } refused[] = {
        {"ProjectName", QString(300, QChar('n')), "Project name: At most 254 bytes; this text has 300."},
        {"ProjectName", QString(200, QChar(0x6C34)), "Project name: At most 254 bytes; this text has 400."},
        {"MultiPanelStations", "1,2,300", "Stations: "},
        {"ShortA", "70000", "Short word A: "},
        {"Param3", "4294967296", "Parameter 4: "},
        // The panel keeps the head word in 16 bits; a word is a whole number.
        {"HeadWord", "65536", "Head word: "},
        {"HeadWord", "4294967295", "Head word: "},
        {"HeadWord", "", "Head word: "},
        {"ShortB", "", "Short word B: "},
    };
    // Every round puts the old text back at its end, so just one field is wrong at a time and
    // exactly one message is due.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.control);
        auto* edit = dialog.findChild<QLineEdit*>(r.control);
        ASSERT_NE(edit, nullptr);
        const QString before = edit->text();
        edit->setText(r.typed);
        messages.Clear();
        // Resets the result, so the check below sees what this accept() did and not a value left
        // from earlier.
        dialog.setResult(0);
        dialog.accept();
        EXPECT_NE(dialog.result(), int(QDialog::Accepted));
        ASSERT_EQ(messages.Calls().size(), 1u);
        EXPECT_TRUE(messages.Calls()[0].text.startsWith(r.message)) << messages.Calls()[0].text.toStdString();
        // Checked for every row, because the name is edited in place: a refusal over another field
        // must not have stored it already.
        EXPECT_EQ(ProjectSettings().g_ProjectName, name);
        EXPECT_EQ(edit->text(), r.typed); // kept as typed for the user to change
        edit->setText(before);
    }
    // The largest name that fits: 127 characters of two bytes are exactly 254 bytes. The size
    // checked below counts the stored bytes, not the characters.
    nameEdit->setText(QString(127, QChar(0x6C34)));
    messages.Clear();
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_TRUE(messages.Calls().empty());
    EXPECT_EQ(ProjectSettings().g_ProjectName.size(), 254u);
}

} // namespace

namespace {

TEST_F(SystemSettingsCommandTest, PanelChangeReadsTheNewPanelsTemplateProject)
{
    CMainFrame& frame = Start("TK30-S5");
    // A system screen the template does not have; the count of 1 below shows that it was removed
    // and not kept beside the new one.
    ProjectNodes().SystemScreenFolder = Folder({60001});
    const std::string x8 = std::string(KORVINEL_SOURCE_INSTALL_DIR) + "/Panel/TK30/TK30-X8/hmi.ini";
    // No systemFolderReader is set in this test, so the command reads the template project from
    // the installation, unlike the tests that supply folders of their own.
    CSystemTemplateLibrary::SetDialog([&](CTreeNode*, CTreeNode*, SPanelSettingsBlock&, QWidget*,
                                          CSystemTemplateLibrary::SIniPaths& paths) {
        paths.panel = x8;
        return 1;
    });
    frame.OnCommand(32905);
    EXPECT_EQ(DeviceConfig().g_Panel.GetName(), "\\Panel\\TK30\\TK30-X8");
    // The installation's template project brings its system screen 65535
    // (with its "Call_Commu_NG_Window" unit) and window 60001 in place of
    // the old system screens.
    ASSERT_NE(ProjectNodes().SystemScreenFolder, nullptr);
    ASSERT_EQ(ProjectNodes().SystemScreenFolder->m_children.size(), 1u);
    const CPic* system = ProjectNodes().SystemScreenFolder->m_children[0]->m_pic.get();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->m_number, 0xFFFF);
    ASSERT_EQ(system->GetUnitCount(), 1);
    EXPECT_EQ(system->m_units.front()->m_name, CSystemSettings::kCommWindowUnit);
    // Windows are kept in a folder apart from the screens, so the window is looked up there by its
    // number.
    EXPECT_NE(ProjectNodes().SystemWindowFolder->FindScreen(60001), nullptr);
    EXPECT_TRUE(m_messages.Calls().empty());
}


} // namespace

namespace {

TEST_F(SystemSettingsCommandTest, DialogShowsTheBlockAndWritesBackWhatChanged)
{
    Start("TK30-S5");
    SPanelSettingsBlock block = CSystemSettings::FillBlock(2);
    CSystemTemplateLibrary::SIniPaths paths = CSystemSettings::CurrentIniPaths();
    // A copy, because the dialog writes the user's choices to the paths it was given.
    const CSystemTemplateLibrary::SIniPaths before = paths;
    CDlgSysSet dialog(block, paths);
    auto* panel = dialog.findChild<QComboBox*>("PanelModel");
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->currentText(), "");
    // The list shows the mode passed to FillBlock above, so the block's value reached the control.
    EXPECT_EQ(dialog.findChild<QComboBox*>("ScalingMode")->currentIndex(), 2);
    auto* pfw = dialog.findChild<QSpinBox*>("PFW_Number");
    EXPECT_EQ(uint32_t(pfw->value()), ProjectSettings().MemoryLayout.PFW_Number);
    pfw->setValue(700);
    dialog.findChild<QLineEdit*>("ProjectName")->setText("Plant 2");
    // Larger than a signed 32-bit number can be (2147483647) but within the unsigned range up to
    // 4294967295, so the value must be handled as unsigned all the way.
    dialog.findChild<QLineEdit*>("Param8")->setText("4000000000");
    // The largest head word the dialog takes; 65536 is refused in the test above.
    dialog.findChild<QLineEdit*>("HeadWord")->setText("65535");
    auto* slave = dialog.findChild<QComboBox*>("SlaveDevice");
    // Another device can only be chosen if the list has at least two entries.
    ASSERT_GT(slave->count(), 1);
    // Picks an entry that is sure to differ from the current one. From index 1 it goes to 2, or to
    // 0 when there are just two entries (2 % 2 = 0); from any other index it goes to 1.
    slave->setCurrentIndex(slave->currentIndex() == 1 ? 2 % slave->count() : 1);
    dialog.accept();
    EXPECT_EQ(block.memory.PFW_Number, 700u);
    EXPECT_EQ(block.sysParamWords[8], 4000000000u);
    EXPECT_EQ(block.sysHeadWord, 65535u);
    EXPECT_EQ(ProjectSettings().g_ProjectName, "Plant 2"); // edited in place
    EXPECT_EQ(paths.panel, before.panel);                 // unchanged choices keep their spelling
    EXPECT_EQ(paths.mainDevice, before.mainDevice);
    EXPECT_NE(paths.slaveDevice, before.slaveDevice);
}


} // namespace

namespace {

// A head word a project file holds past the panel's 16 bits goes back as it
// was read while the user leaves it; typed again, it is checked.
TEST_F(SystemSettingsCommandTest, HeadWordReadPastSixteenBitsIsKeptUntilTyped)
{
    Start("TK30-S5");
    CMessageRecorder messages;
    messages.Install();
    SPanelSettingsBlock block = CSystemSettings::FillBlock(2);
    // Written straight to the block, as a value read from a file would be, and so not checked by
    // the dialog.
    block.sysHeadWord = 70000;
    CSystemTemplateLibrary::SIniPaths paths = CSystemSettings::CurrentIniPaths();
    CDlgSysSet dialog(block, paths);
    auto* head = dialog.findChild<QLineEdit*>("HeadWord");
    EXPECT_EQ(head->text(), "70000");
    // Accepted with the field untouched: the range applies to what the user enters, so an old
    // value does not block the other settings.
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_TRUE(messages.Calls().empty());
    EXPECT_EQ(block.sysHeadWord, 70000u);

    // A second dialog on the same block, which still holds 70000, so the field again starts from
    // the value out of range.
    CDlgSysSet again(block, paths);
    // Any text other than the one first shown counts as entered, so 70001 is held to the range
    // though 70000 was let through.
    again.findChild<QLineEdit*>("HeadWord")->setText("70001");
    again.accept();
    EXPECT_NE(again.result(), int(QDialog::Accepted));
    ASSERT_EQ(messages.Calls().size(), 1u);
    EXPECT_TRUE(messages.Calls()[0].text.endsWith("! [0 - 65535]")) << messages.Calls()[0].text.toStdString();
    // The refused entry leaves the block alone: it keeps 70000, neither taking 70001 nor being cut
    // to 16 bits.
    EXPECT_EQ(block.sysHeadWord, 70000u);
}

} // namespace
