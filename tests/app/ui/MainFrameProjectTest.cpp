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
#include "platform/CommandIds.h"
#include "platform/IniStore.h"
#include "platform/MessageRecorder.h"
#include "platform/PlatformState.h"
#include "platform/ui/PropertySheet.h"

#include "app/ui/MainFrameTest.h"
#include "support/MainFrameFixture.h"
#include "support/StatusBarPanes.h"
#include "support/OpeningSheetService.h"
#include "support/RawFiles.h"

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
#include <QMdiArea>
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
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>

#include <cstring>
#include <functional>
#include <memory>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST_F(MainFrameTest, CloseAsksCancelKeepsSaveThenOpenGivesTheSameProject)
{
    CMainFrame& frame = Start();
    // Changed: screen 7 added.
    ASSERT_TRUE(NewChangedProject(frame));

    // Close: the project was never saved, so the question is asked; Cancel keeps it.
    m_messages.Reply(IDCANCEL);
    EXPECT_FALSE(frame.CloseProject());
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_EQ(m_messages.Calls()[0].caption, m_app->Language().String(57868));
    EXPECT_EQ(m_messages.Calls()[0].type & MB_TYPEMASK, MB_YESNOCANCEL);
    EXPECT_EQ(ShellState().g_CloseCancelled, 1);
    EXPECT_TRUE(frame.IsProjectOpen());
    EXPECT_NE(ProjectNodes().ScreenFolder, nullptr);

    // Save asks for a path; ".vxp" is added.
    m_savePath = m_files.path() + "/line";
    ASSERT_TRUE(frame.OnFileSave());
    const std::string saved = (m_files.path() + "/line.vxp").toStdString();
    EXPECT_EQ(ShellState().g_ProjectPath, saved);
    EXPECT_EQ(frame.windowTitle(), "Korvinel - line");

    // Closing the unchanged project asks nothing.
    m_messages.Clear();
    EXPECT_TRUE(frame.CloseProject());
    EXPECT_TRUE(m_messages.Calls().empty());
    EXPECT_FALSE(frame.IsProjectOpen());
    EXPECT_EQ(ProjectNodes().ScreenFolder, nullptr);
    EXPECT_EQ(frame.windowTitle(), "Korvinel");
    EXPECT_FALSE(MenuHas(frame, 57603));

    // Open brings the same project back.
    m_openPath = QString::fromStdString(saved);
    frame.OnFileOpen();
    ASSERT_TRUE(frame.IsProjectOpen());
    EXPECT_EQ(ShellState().g_ProjectPath, saved);
    EXPECT_EQ(ProjectSettings().g_ProjectName, m_app->Language().String(3).toStdString());
    // The template's screen 1, then the one added.
    ASSERT_EQ(ProjectNodes().ScreenFolder->m_children.size(), 2u);
    EXPECT_EQ(ProjectNodes().ScreenFolder->m_children[0]->m_pic->m_number, 1);
    EXPECT_EQ(ProjectNodes().ScreenFolder->m_children[1]->m_pic->m_number, 7);
    EXPECT_EQ(frame.TreeBar()->ScreensRoot()->childCount(), 2);
    EXPECT_EQ(frame.TreeBar()->ScreensRoot()->child(1)->text(0), "7: screen");
}

// A project closed and opened again, round after round, from the File menu
// with its first screen opened as the program opens it, leaves nothing of
// the rounds before: the menus the frame shows in turn (no project, a
// project, a screen window) are made once, not again at every switch with
// the ones before waiting for the event loop to delete them.
TEST_F(MainFrameTest, ReopeningAProjectLeavesNothingOfTheRoundsBefore)
{
    CMainFrame& frame = Start();
    m_openPath = OpenTemplateProject(frame);
    auto round = [&] {
        frame.OnCommand(ID_FILE_CLOSE);
        EXPECT_FALSE(frame.IsProjectOpen());
        frame.OnCommand(ID_FILE_OPEN);
        EXPECT_TRUE(frame.IsProjectOpen());
        // The start screen opens once the events pending now are handled.
        QCoreApplication::processEvents();
        EXPECT_EQ(frame.DocTemplate()->Client()->subWindowList().size(), 1);
    };
    round();
    const qsizetype widgets = QApplication::allWidgets().size();
    const qsizetype actions = frame.findChildren<QAction*>().size();
    const QStringList menus = MenuTitles(frame);
    for (int i = 0; i < 4; ++i)
        round();
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
    EXPECT_EQ(frame.findChildren<QAction*>().size(), actions);
    EXPECT_EQ(MenuTitles(frame), menus);
    EXPECT_TRUE(MenuHas(frame, ID_FILE_SAVE));
    EXPECT_TRUE(m_messages.Calls().empty());
}

TEST_F(MainFrameTest, RecentFilesFollowOpenAndSaveAsAndOpenFromTheFileMenu)
{
    // A program name of its own keeps the list apart from other runs and tests.
    const QString program = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("KorvinelRecentTest%1").arg(QCoreApplication::applicationPid()));
    // Read from the file itself at each call.
    auto stored = [] {
        const CSettingsFile settings(CRecentFileList::kOrganisation, QCoreApplication::applicationName());
        QStringList files;
        for (const char* key : {"File1", "File2", "File3", "File4"})
            files << settings.Value(QString(CRecentFileList::kGroup) + "/" + key).toString();
        return files;
    };
    {
        QSettings settings(CRecentFileList::kOrganisation, QCoreApplication::applicationName());
        settings.clear();
    }

    CMainFrame& frame = Start();
    QAction* first = frame.Action(CMainFrame::kFirstRecentFileId);
    QAction* second = frame.Action(CMainFrame::kFirstRecentFileId + 1);
    EXPECT_TRUE(MenuHas(frame, CMainFrame::kFirstRecentFileId));
    EXPECT_TRUE(MenuHas(frame, CMainFrame::kFirstRecentFileId + 3));
    EXPECT_EQ(first->text(), "Recent File");
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(second->isVisible());

    ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
    const QString a = m_files.path() + "/a.vxp";
    const QString b = m_files.path() + "/b.vxp";
    m_savePath = a;
    ASSERT_TRUE(frame.OnFileSave());
    m_savePath = b;
    ASSERT_TRUE(frame.OnFileSaveAs());
    EXPECT_TRUE(MenuHas(frame, CMainFrame::kFirstRecentFileId + 1));
    EXPECT_EQ(first->text(), "&1 " + b);
    EXPECT_EQ(second->text(), "&2 " + a);
    EXPECT_TRUE(second->isEnabled() && second->isVisible());
    EXPECT_EQ(stored(), (QStringList{b, a, "", ""}));

    // Choosing the second entry opens it through the open path; it moves up.
    ASSERT_TRUE(frame.CloseProject());
    second->trigger();
    ASSERT_TRUE(frame.IsProjectOpen());
    EXPECT_EQ(ShellState().g_ProjectPath, a.toStdString());
    EXPECT_EQ(frame.RecentFiles().Files(), (QStringList{a, b}));

    // A declined question to save keeps the entry.
    auto node = std::make_unique<CTreeNode>();
    node->m_name = "screen";
    node->SetScreen(std::make_unique<CPic>());
    ProjectNodes().ScreenFolder->AddChild(std::move(node));
    m_messages.Clear();
    m_messages.Reply(IDCANCEL);
    EXPECT_FALSE(frame.OpenRecentFile(1));
    EXPECT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_EQ(frame.RecentFiles().Files(), (QStringList{a, b}));

    // A file that no longer opens is told and leaves the list.
    m_messages.Clear();
    ASSERT_TRUE(QFile::remove(b));
    EXPECT_FALSE(frame.OpenRecentFile(1));
    EXPECT_FALSE(m_messages.Calls().empty());
    EXPECT_EQ(frame.RecentFiles().Files(), (QStringList{a}));
    EXPECT_EQ(stored(), (QStringList{a, "", "", ""}));
    EXPECT_TRUE(frame.IsProjectOpen());

    {
        QSettings settings(CRecentFileList::kOrganisation, QCoreApplication::applicationName());
        settings.clear();
    }
    QCoreApplication::setApplicationName(program);
}

TEST_F(MainFrameTest, FailedSavesKeepTheFileAndTheProject)
{
    CMainFrame& frame = Start();
    ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
    m_savePath = m_files.path() + "/kept.vxp";
    ASSERT_TRUE(frame.OnFileSave());
    const QString path = m_files.path() + "/kept.vxp";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // A project name longer than its length byte cannot be written.
    ProjectSettings().g_ProjectName = std::string(300, 'x');
    m_messages.Clear();
    EXPECT_FALSE(frame.OnFileSave());
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_NE(m_messages.Calls()[0].text.indexOf("could not be saved"), -1);
    EXPECT_TRUE(frame.IsProjectOpen());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    // Close with Yes while writing fails: the question is asked (nothing to
    // compare with), the save fails, the project stays open.
    m_messages.Clear();
    m_messages.Reply(IDYES);
    EXPECT_FALSE(frame.CloseProject());
    EXPECT_TRUE(frame.IsProjectOpen());
    EXPECT_EQ(ShellState().g_CloseCancelled, 1);
    ASSERT_EQ(m_messages.Calls().size(), 2u);
    EXPECT_NE(m_messages.Calls()[1].text.indexOf("could not be saved"), -1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    // Save As to a name taken by a folder: nothing replaced, the path stays.
    ProjectSettings().g_ProjectName = "short";
    QDir(m_files.path()).mkdir("taken.vxp");
    m_savePath = m_files.path() + "/taken.vxp";
    m_messages.Clear();
    EXPECT_FALSE(frame.OnFileSaveAs());
    EXPECT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_EQ(ShellState().g_ProjectPath, path.toStdString());
    EXPECT_TRUE(QFileInfo(m_files.path() + "/taken.vxp").isDir());

    // And the project still closes normally afterwards.
    m_messages.Clear();
    m_messages.Reply(IDNO);
    EXPECT_TRUE(frame.CloseProject());
}

TEST_F(MainFrameTest, AutosaveWritesOnlyWhenThereIsAFileAndSomethingChanged)
{
    QFile option(m_data.path() + "/option.dat");
    ASSERT_TRUE(option.open(QIODevice::WriteOnly));
    option.write("[software]\nSavePeriod=50\n");
    option.close();
    CMainFrame& frame = Start();
    ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
    EXPECT_TRUE(frame.AutosaveTimer()->isActive());
    EXPECT_EQ(frame.AutosaveTimer()->interval(), 50);

    // A project without a file is not written anywhere.
    frame.Autosave();
    EXPECT_TRUE(ShellState().g_ProjectPath.empty());
    EXPECT_TRUE(QDir(m_files.path()).isEmpty());

    m_savePath = m_files.path() + "/auto.vxp";
    ASSERT_TRUE(frame.OnFileSave());
    const std::string path = ShellState().g_ProjectPath;
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    // Several ticks of an unchanged project: the file stays as it is, inode and all.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 400)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    // Changed: a tick writes it.
    ProjectSettings().g_ProjectName = "renamed";
    clock.restart();
    bool written = false;
    while (!written && clock.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QFile f(QString::fromStdString(path));
        written = f.open(QIODevice::ReadOnly) && f.readAll().contains("renamed");
    }
    EXPECT_TRUE(written);

    m_messages.Reply(IDNO);
    EXPECT_TRUE(frame.CloseProject());
    EXPECT_FALSE(frame.AutosaveTimer()->isActive());
}

// An autosave makes the project's bytes once, whether it then writes them
// or finds that the file holds them already: a project large enough to reach
// the file in several parts, changed in its last part, in its first, in its
// length, and not at all.
TEST_F(MainFrameTest, AnAutosaveMakesTheProjectsBytesOnce)
{
    // An hour's period: the test gives the timer's ticks itself.
    QFile option(m_data.path() + "/option.dat");
    ASSERT_TRUE(option.open(QIODevice::WriteOnly));
    option.write("[software]\nSavePeriod=3600000\n");
    option.close();
    CMainFrame& frame = Start();
    ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
    ASSERT_TRUE(frame.AutosaveTimer()->isActive());
    ProjectSettings().g_ProjectTextC = std::string(size_t(3) << 20, 'c');
    m_savePath = m_files.path() + "/parts.vxp";
    ASSERT_TRUE(frame.OnFileSave());
    const std::string path = ShellState().g_ProjectPath;
    const auto fileBytes = [&] {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const struct
    {
        const char* what;
        std::function<void()> change; // none: the project stays as saved
    } steps[] = {
        {"unchanged", {}},
        {"the last part", [] { ProjectSettings().g_MultiPanelStations = "1,2,3"; }},
        {"unchanged after an autosave", {}},
        {"the first part", [] { ProjectSettings().g_ProjectTextC[10] = 'd'; }},
        {"shorter", [] { ProjectSettings().g_ProjectTextC.resize(size_t(2) << 20); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        if (step.change)
            step.change();
        const uint64_t writes = CProjectFile::WriteCount();
        ASSERT_TRUE(QMetaObject::invokeMethod(frame.AutosaveTimer(), "timeout"));
        EXPECT_EQ(CProjectFile::WriteCount() - writes, 1u);
        EXPECT_TRUE(frame.AutosavePane()->isHidden());
        const std::vector<uint8_t> project = CProjectFile::ToBytes();
        ASSERT_GT(project.size(), size_t(2) << 20);
        EXPECT_TRUE(fileBytes() == QByteArray(reinterpret_cast<const char*>(project.data()), qsizetype(project.size())));
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        // An unchanged file is not touched; a changed one is replaced whole.
        EXPECT_EQ(after.st_ino == before.st_ino, !step.change);
        if (!step.change) {
            EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
            EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        }
        EXPECT_EQ(QDir(m_files.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"parts.vxp"});
    }
    // Saved: Close asks nothing.
    m_messages.Clear();
    EXPECT_TRUE(frame.CloseProject());
    EXPECT_TRUE(m_messages.Calls().empty());
}

// Yes to "save changes?" on Close, on opening another project and on Exit
// writes the bytes made to compare the project with its file: the project is
// made once. A file that holds those bytes already is left alone.
TEST_F(MainFrameTest, SavingOnCloseMakesTheProjectsBytesOnce)
{
    CMainFrame& frame = Start();
    const auto file = [this](const char* name) { return (m_files.path() + "/" + name).toStdString(); };
    const auto bytesOf = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };

    // Never saved; the file chosen holds the project already, from long ago.
    ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
    ProjectSettings().g_ProjectName = "same";
    const std::string same = file("same.vxp");
    {
        const std::vector<uint8_t> bytes = CProjectFile::ToBytes();
        QFile f(QString::fromStdString(same));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, same.c_str(), old, 0), 0);
    struct stat before {};
    ASSERT_EQ(::stat(same.c_str(), &before), 0);
    m_savePath = QString::fromStdString(same);
    m_messages.Reply(IDYES);
    uint64_t writes = CProjectFile::WriteCount();
    ASSERT_TRUE(frame.OnCommand(ID_FILE_CLOSE));
    EXPECT_EQ(CProjectFile::WriteCount() - writes, 1u);
    EXPECT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_FALSE(frame.IsProjectOpen());
    struct stat after {};
    ASSERT_EQ(::stat(same.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, old[0].tv_sec);

    // A project large enough to reach its file in several parts, saved as
    // two files; changed, then another one opened.
    ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
    ProjectSettings().g_ProjectTextC = std::string(size_t(3) << 20, 'c');
    const std::string a = file("a.vxp");
    const std::string b = file("b.vxp");
    m_savePath = QString::fromStdString(b);
    ASSERT_TRUE(frame.OnFileSave());
    m_savePath = QString::fromStdString(a);
    ASSERT_TRUE(frame.OnFileSaveAs());
    ProjectSettings().g_MultiPanelStations = "1,2";
    std::string expected = bytesOf(CProjectFile::ToBytes());
    ASSERT_NE(rawfiles::Bytes(a), expected);
    m_messages.Clear();
    m_messages.Reply(IDYES);
    m_openPath = QString::fromStdString(b);
    writes = CProjectFile::WriteCount();
    frame.OnFileOpen();
    EXPECT_EQ(CProjectFile::WriteCount() - writes, 1u);
    EXPECT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_EQ(rawfiles::Bytes(a), expected);
    ASSERT_TRUE(frame.IsProjectOpen());
    EXPECT_EQ(ShellState().g_ProjectPath, b);
    EXPECT_EQ(ProjectSettings().g_MultiPanelStations, "");

    // Exit.
    ProjectSettings().g_MultiPanelStations = "3";
    expected = bytesOf(CProjectFile::ToBytes());
    m_messages.Clear();
    m_messages.Reply(IDYES);
    writes = CProjectFile::WriteCount();
    ASSERT_TRUE(frame.OnCommand(ID_APP_EXIT));
    EXPECT_EQ(CProjectFile::WriteCount() - writes, 1u);
    EXPECT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_FALSE(frame.IsProjectOpen());
    EXPECT_EQ(rawfiles::Bytes(b), expected);
    EXPECT_EQ(QDir(m_files.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"a.vxp", "b.vxp", "same.vxp"}));
}

TEST_F(MainFrameTest, OlderFilesAreCopiedAsideBeforeTheyAreOverwritten)
{
    CMainFrame& frame = Start();
    ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
    ProjectSettings().g_ProjectName = "old";
    std::vector<uint8_t> bytes = CProjectFile::ToBytes();
    ASSERT_GT(bytes.size(), 21u);
    // The same project as a version-49 file (nothing of the layout changed
    // between 46 and 50).
    bytes[19] = 49;
    bytes[20] = 0;
    const QString old = m_files.path() + "/old.vxp";
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    m_messages.Reply(IDNO); // closing the new project: do not save
    ASSERT_TRUE(frame.CloseProject());
    m_openPath = old;
    // Cancel on the question: nothing happens.
    m_messages.Clear();
    m_messages.Reply(IDCANCEL);
    frame.OnFileOpen();
    EXPECT_FALSE(frame.IsProjectOpen());
    EXPECT_FALSE(QFile::exists(m_files.path() + "/old_V2.C6m.vxp"));
    // OK: the copy is made, the user told, the project opened.
    m_messages.Clear();
    m_messages.Reply(IDOK);
    frame.OnFileOpen();
    EXPECT_TRUE(QFile::exists(m_files.path() + "/old_V2.C6m.vxp"));
    ASSERT_EQ(m_messages.Calls().size(), 2u);
    EXPECT_NE(m_messages.Calls()[1].text.indexOf("old_V2.C6m.vxp"), -1);
    ASSERT_TRUE(frame.IsProjectOpen());
    EXPECT_EQ(ProjectSettings().g_ProjectName, "old");
    EXPECT_EQ(frame.windowTitle(), "Korvinel - old");
    // Closing right after opening an older file asks: it would now be written as version 50.
    m_messages.Clear();
    m_messages.Reply(IDNO);
    EXPECT_TRUE(frame.CloseProject());
    EXPECT_EQ(m_messages.Calls().size(), 1u);
}

TEST_F(MainFrameTest, StartScreenIsScreenOneDirectlyInTheScreensFolder)
{
    CMainFrame& frame = Start();
    ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
    // A new project brings the template's screen 1, directly in the folder.
    ASSERT_EQ(ProjectNodes().ScreenFolder->m_children.size(), 1u);
    EXPECT_EQ(ProjectNodes().ScreenFolder->m_children[0]->m_pic->m_number, 1);
    EXPECT_EQ(ProjectNodes().ScreenFolder->m_children[0]->m_name, "Screen 1");
    CPic* first = ProjectNodes().ScreenFolder->m_children[0]->m_pic.get();
    EXPECT_EQ(first->m_width, PanelSettings().g_PanelWidth);
    // ... and the new project opens on it.
    frame.OpenStartScreen();
    EXPECT_NE(frame.DocTemplate()->FindDocument(first), nullptr);
    frame.DocTemplate()->CloseAllDocuments();
    frame.TreeBar()->Clear();
    ProjectNodes().ScreenFolder->m_children.clear();
    auto leaf = [](int number) {
        auto node = std::make_unique<CTreeNode>();
        node->m_name = "s";
        auto pic = std::make_unique<CPic>();
        pic->m_number = number;
        node->SetScreen(std::move(pic));
        return node;
    };
    // Screen 1 inside a sub-folder only: nothing opens.
    auto sub = std::make_unique<CTreeNode>();
    sub->m_name = "group";
    sub->AddChild(leaf(1));
    ProjectNodes().ScreenFolder->AddChild(std::move(sub));
    std::vector<int> opened;
    frame.TreeBar()->openScreen = [&](CTreeNode& node, QTreeWidgetItem* item) {
        opened.push_back(node.m_pic->m_number);
        EXPECT_EQ(item->text(0), "1: s");
    };
    frame.TreeBar()->Clear();
    frame.TreeBar()->CreateRootItems();
    frame.TreeBar()->FillFromProject(false);
    frame.OpenStartScreen();
    EXPECT_TRUE(opened.empty());
    // Directly in the folder: opened.
    ProjectNodes().ScreenFolder->AddChild(leaf(1));
    frame.TreeBar()->Clear();
    frame.TreeBar()->CreateRootItems();
    frame.TreeBar()->FillFromProject(false);
    frame.OpenStartScreen();
    EXPECT_EQ(opened, std::vector<int>{1});
    m_messages.Reply(IDNO);
}

// New reads the panel's template project: its screens and system settings
// come into the new project, the tree shows them, and a damaged template is
// told and left out.
TEST_F(MainFrameTest, NewProjectTakesThePanelsTemplateProject)
{
    // A copy of the installation whose TK30-S5 template has a screen.
    QTemporaryDir program;
    QDirIterator it(KORVINEL_SOURCE_INSTALL_DIR, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = program.path() + from.mid(QString(KORVINEL_SOURCE_INSTALL_DIR).size());
        QDir().mkpath(QFileInfo(to).path());
        ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
    }
    CAppFolders::SetProgramDir(program.path().toStdString());
    CMainFrame& frame = Start();
    ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
    const std::string templ = CMainFrame::ProjectTemplateFile();
    ASSERT_FALSE(templ.empty());
    // The installation's template brings screen 1; this one is renamed.
    ASSERT_EQ(ProjectNodes().ScreenFolder->m_children.size(), 1u);
    ProjectNodes().ScreenFolder->m_children[0]->m_name = "Start";
    ProjectSettings().g_SysHeadWord = 0xBEEF;
    std::string error;
    ASSERT_TRUE(CProjectFile::Save(templ, &error)) << error;

    m_messages.Reply(IDNO);
    ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
    EXPECT_EQ(ProjectSettings().g_SysHeadWord, 0xBEEFu);
    ASSERT_EQ(frame.TreeBar()->ScreensRoot()->childCount(), 1);
    EXPECT_EQ(frame.TreeBar()->ScreensRoot()->child(0)->text(0), "1: Start");
    EXPECT_EQ(ProjectNodes().AlarmNode->m_name, "Alarm");

    // A damaged template: the project is made without it, and the user is told.
    QFile file(QFile::decodeName(templ.c_str()));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.resize(file.size() / 2);
    file.close();
    m_messages.Clear();
    m_messages.Reply(IDNO);
    ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
    EXPECT_EQ(ProjectSettings().g_SysHeadWord, 0u);
    EXPECT_EQ(frame.TreeBar()->ScreensRoot()->childCount(), 1); // screen 1 of a new project
    ASSERT_FALSE(m_messages.Calls().empty());
    EXPECT_NE(m_messages.Calls().back().text.indexOf("template project"), -1);
    EXPECT_TRUE(frame.IsProjectOpen());
    m_messages.Reply(IDNO);
}

// A new project made with the wizard holds its panel template's system
// screen 65535, whose "Call_Commu_NG_Window" unit opens the communication
// error window 60001, and that window; it compiles with them.
TEST_F(MainFrameTest, NewProjectHoldsTheSystemScreenAndWindowOnEveryPanel)
{
    CMainFrame& frame = Start();
    for (const char* model : {"TK30-S5", "TK30-X8", "RF85-T10", "KV85-C7"}) {
        SCOPED_TRACE(model);
        m_messages.Reply(IDNO);
        ASSERT_TRUE(frame.CreateProject(Choose(model)));
        const SProjectNodes& nodes = ProjectNodes();
        CPic* system = nodes.SystemScreenFolder->FindScreen(SystemScreens::kBackgroundScreen);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->m_width, PanelSettings().g_PanelWidth);
        EXPECT_EQ(system->m_height, PanelSettings().g_PanelHeight);
        ASSERT_EQ(system->GetUnitCount(), 1);
        CUnit& caller = *system->m_units.front();
        EXPECT_EQ(caller.m_name, CSystemSettings::kCommWindowUnit);
        std::vector<uint16_t> opened;
        caller.GatherWindowNumbers(opened);
        EXPECT_EQ(opened, std::vector<uint16_t>{uint16_t(SystemScreens::kCommErrorWindow)});

        CPic* window = nodes.SystemWindowFolder->FindScreen(SystemScreens::kCommErrorWindow);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(DisplayApp().FindWindowPic(SystemScreens::kCommErrorWindow), window);
        EXPECT_GT(window->GetUnitCount(), 0);
        EXPECT_LE(window->m_width, PanelSettings().g_PanelWidth);
        // Screen 1 stays the only one the tree shows outside user mode.
        EXPECT_EQ(frame.TreeBar()->ScreensRoot()->childCount(), 1);

        SDownloadImageRequest request;
        request.base = 0x80000;
        request.maxSize = 0x400000;
        request.withDownloadLibraries = false;
        const SDownloadImageResult result = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), request);
        EXPECT_TRUE(result.ok) << result.error;
    }
}

} // namespace
