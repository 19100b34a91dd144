#include "app/ProjectFile.h"
#include "app/RecentFileList.h"
#include "app/ShellState.h"
#include "macros/MacroComFunc.h"
#include "macros/MacroManager.h"
#include "model/ProjectSettings.h"
#include "platform/CommandIds.h"
#include "platform/FileWriter.h"
#include "platform/SettingsFile.h"
#include "platform/ui/StatusPane.h"

#include "support/MainFrameFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include "support/RawFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Saving a project through the program's own commands when the disk is full
// (or fails) at some step, and under names that are not UTF-8: the file on
// disk is always either the old one or the whole new one, and the user is
// told what went wrong and where.

namespace {

using EStep = CFileWriter::EStep;

using rawfiles::Bytes;
using rawfiles::Names;

// Removes what a folder holds, whatever the names' bytes (Qt's removal does
// not see names that are not UTF-8).
void Empty(const std::string& folder)
{
    for (const std::string& name : Names(folder)) {
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            Empty(path);
            ::rmdir(path.c_str());
        } else {
            ::unlink(path.c_str());
        }
    }
}

std::string ProjectBytes()
{
    const std::vector<uint8_t> bytes = CProjectFile::ToBytes();
    return std::string(bytes.begin(), bytes.end());
}

class ProjectSaveFailureTest : public MainFrameFixture
{
protected:
    void TearDown() override
    {
        CFileWriter::InstallFault({});
        Empty(Folder());
        MainFrameFixture::TearDown();
    }

    CMainFrame& Start(int argc = 0, const char* const* argv = nullptr)
    {
        if (argc == 0) {
            StartApp();
        } else {
            m_app = std::make_unique<CKorvinelApp>();
            std::string error;
            EXPECT_TRUE(m_app->InitInstance(argc, argv, &error)) << error;
        }
        CMainFrame& frame = *m_app->MainFrame();
        frame.askSavePath = [this](const QString&) { return m_savePath; };
        return frame;
    }

    std::string Folder() const { return m_files.path().toStdString(); }

    QTemporaryDir m_files;
    QString m_savePath;
};

// Ctrl+S, Save As, Close with Yes and the autosave on a disk that is full
// at the write, the sync or the rename: a small project (whose bytes a
// buffered writer held until its commit) and a large one.
TEST_F(ProjectSaveFailureTest, AFullDiskKeepsTheFileAndTellsWhatAndWhere)
{
    CMainFrame& frame = Start();
    ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
    const std::string path = Folder() + "/kept.vxp";
    m_savePath = QString::fromStdString(path);
    ASSERT_TRUE(frame.OnFileSave());
    const QString title = frame.windowTitle();
    const QStringList recent = frame.RecentFiles().Files();

    const struct
    {
        const char* name;
        size_t codeSize; // a common macro text that makes the file large
    } projects[] = {{"small", 0}, {"large", 40000}};
    for (const auto& project : projects) {
        GetMacroManager()->GetCommonCode()->SetCode(std::string(project.codeSize, 'x'));
        ProjectSettings().g_ProjectName = project.name;
        ASSERT_TRUE(frame.OnFileSave());
        const std::string old = Bytes(path);
        if (project.codeSize == 0)
            ASSERT_LT(old.size(), 16384u); // below the buffer of Qt's file device
        else
            ASSERT_GT(old.size(), 32768u);
        ProjectSettings().g_ProjectName = std::string(project.name) + " changed";
        ASSERT_NE(ProjectBytes(), old);

        for (const EStep step : {EStep::Write, EStep::Sync, EStep::Rename}) {
            SCOPED_TRACE(testing::Message() << project.name << " project, fault at step " << int(step));
            CFileWriter::InstallFault([step](EStep at, const std::string&) { return at == step ? ENOSPC : 0; });
            const std::string reason =
                (step == EStep::Rename ? "cannot replace " : "cannot write ") + path + ": No space left on device";

            m_messages.Clear();
            EXPECT_FALSE(frame.OnFileSave());
            ASSERT_EQ(m_messages.Calls().size(), 1u);
            const QString text = m_messages.Calls()[0].text;
            EXPECT_TRUE(text.startsWith("The project could not be saved")) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromStdString(reason))) << text.toStdString();
            EXPECT_TRUE(text.contains("the file on disk was not changed")) << text.toStdString();
            EXPECT_EQ(Bytes(path), old);
            EXPECT_EQ(frame.windowTitle(), title);

            // Save As to a new name: no file appears, the project keeps its
            // file, the title and the recent files do not name the new one.
            const std::string other = Folder() + "/other.vxp";
            m_savePath = QString::fromStdString(other);
            m_messages.Clear();
            EXPECT_FALSE(frame.OnFileSaveAs());
            ASSERT_EQ(m_messages.Calls().size(), 1u);
            EXPECT_TRUE(m_messages.Calls()[0].text.contains(QString::fromStdString(other) + ": No space left on device"))
                << m_messages.Calls()[0].text.toStdString();
            // There was no file to keep: nothing was written.
            EXPECT_TRUE(m_messages.Calls()[0].text.endsWith("nothing was written."))
                << m_messages.Calls()[0].text.toStdString();
            EXPECT_FALSE(m_messages.Calls()[0].text.contains("not changed"));
            EXPECT_EQ(ShellState().g_ProjectPath, path);
            EXPECT_EQ(frame.windowTitle(), title);
            EXPECT_EQ(frame.RecentFiles().Files(), recent);
            m_savePath = QString::fromStdString(path);

            // The autosave says so in the status bar: the whole reason, with
            // the file, stays there (and in the pane's tool tip where the bar
            // cuts it) whatever else the bar shows meanwhile.
            frame.Autosave();
            CStatusPane* pane = frame.AutosavePane();
            ASSERT_NE(pane, nullptr);
            EXPECT_FALSE(pane->isHidden());
            EXPECT_TRUE(pane->text().contains(QString::fromStdString(reason))) << pane->text().toStdString();
            EXPECT_TRUE(pane->toolTip().startsWith(pane->text())) << pane->toolTip().toStdString();
            frame.statusBar()->showMessage("a menu's tip", 10);
            frame.statusBar()->clearMessage();
            QCoreApplication::processEvents();
            EXPECT_FALSE(pane->isHidden());
            EXPECT_TRUE(pane->text().contains(QString::fromStdString(reason)));
            // A click puts it away; the next failure shows it again.
            QTest::mouseClick(pane, Qt::LeftButton);
            EXPECT_TRUE(pane->isHidden());
            frame.Autosave();
            EXPECT_FALSE(pane->isHidden());

            // Close, Yes: the project stays open.
            m_messages.Clear();
            m_messages.Reply(IDYES);
            EXPECT_FALSE(frame.CloseProject());
            EXPECT_TRUE(frame.IsProjectOpen());
            ASSERT_EQ(m_messages.Calls().size(), 2u);
            EXPECT_TRUE(m_messages.Calls()[1].text.contains(QString::fromStdString(reason)));

            EXPECT_EQ(Bytes(path), old);
            EXPECT_EQ(Names(Folder()), std::set<std::string>{"kept.vxp"});
            CFileWriter::InstallFault({});
        }
        // With room again the save goes through and the file reads back;
        // the autosave's failure is no longer shown.
        ASSERT_FALSE(frame.AutosavePane()->isHidden());
        m_messages.Clear();
        ASSERT_TRUE(frame.OnFileSave());
        EXPECT_TRUE(m_messages.Calls().empty());
        EXPECT_TRUE(frame.AutosavePane()->isHidden());
        EXPECT_EQ(Bytes(path), ProjectBytes());
        uint16_t version = 0;
        std::string software;
        EXPECT_TRUE(CProjectFile::PeekVersion(path, version, software));
    }
}

// A failed autosave in a window 1280 pixels wide, of a project in a folder
// deep enough that the whole text does not fit: the pane shortens the path
// and shows the reason whole; the tool tip keeps the whole text.
TEST_F(ProjectSaveFailureTest, TheAutosavePaneShortensThePathAndShowsTheReason)
{
    CMainFrame& frame = Start();
    frame.showNormal();
    frame.resize(1280, 860);
    ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
    std::string folder = Folder();
    for (const char* part : {"/line three", "/filling station", "/recipes for the summer season", "/kept projects"})
        folder += part;
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const std::string path = folder + "/good.vxp";
    m_savePath = QString::fromStdString(path);
    ASSERT_TRUE(frame.OnFileSave());
    ProjectSettings().g_ProjectName = "changed";

    CFileWriter::InstallFault([](EStep at, const std::string&) { return at == EStep::Write ? ENOSPC : 0; });
    frame.Autosave();
    CFileWriter::InstallFault({});
    QCoreApplication::processEvents();
    CStatusPane* pane = frame.AutosavePane();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->isVisible());
    const QString whole = "Autosave failed: cannot write " + QString::fromStdString(path) + ": No space left on device.";
    EXPECT_EQ(pane->text(), whole);
    ASSERT_TRUE(pane->TextElided()) << "the folder is deep enough that the whole text does not fit";
    const QString shown = pane->ShownText();
    EXPECT_TRUE(shown.startsWith("Autosave failed: cannot write ")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("/good.vxp: No space left on device.")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    // The panel's and the devices' names give way to it meanwhile.
    EXPECT_GE(pane->width(), pane->minimumSizeHint().width());
    EXPECT_TRUE(pane->toolTip().startsWith(whole)) << pane->toolTip().toStdString();
}

// Yes to "save changes?" on Close, Exit and the opening of another project,
// on a disk that is full at the write, the sync or the rename: the project
// is made once (the bytes Close compared are those it writes), the file keeps
// its old bytes, the user is told why, and the project stays open. With room
// again the same answer saves it.
TEST_F(ProjectSaveFailureTest, SavingOnCloseOnAFullDiskMakesTheProjectOnceAndKeepsTheFile)
{
    CMainFrame& frame = Start();
    QString openPath;
    frame.askOpenPath = [&openPath] { return openPath; };
    ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
    // Several parts, changed in the last: the parts that match the file are
    // taken from it before the fault.
    ProjectSettings().g_ProjectTextC = std::string(size_t(3) << 20, 'c');
    const std::string path = Folder() + "/kept.vxp";
    const std::string other = Folder() + "/other.vxp";
    m_savePath = QString::fromStdString(other);
    ASSERT_TRUE(frame.OnFileSave());
    m_savePath = QString::fromStdString(path);
    ASSERT_TRUE(frame.OnFileSaveAs());
    openPath = QString::fromStdString(other);
    const std::string old = Bytes(path);
    ProjectSettings().g_MultiPanelStations = "1,2";
    const std::string changed = ProjectBytes();
    ASSERT_EQ(changed.size(), old.size() + 3);

    const struct
    {
        const char* name;
        std::function<void()> command;
    } commands[] = {
        {"Close", [&] { frame.OnCommand(ID_FILE_CLOSE); }},
        {"Exit", [&] { frame.OnCommand(ID_APP_EXIT); }},
        {"Open", [&] { frame.OnFileOpen(); }},
    };
    for (const EStep step : {EStep::Write, EStep::Sync, EStep::Rename}) {
        for (const auto& command : commands) {
            SCOPED_TRACE(testing::Message() << command.name << ", fault at step " << int(step));
            CFileWriter::InstallFault([step](EStep at, const std::string&) { return at == step ? ENOSPC : 0; });
            m_messages.Clear();
            m_messages.Reply(IDYES);
            const uint64_t writes = CProjectFile::WriteCount();
            command.command();
            EXPECT_EQ(CProjectFile::WriteCount() - writes, 1u);
            ASSERT_TRUE(frame.IsProjectOpen());
            EXPECT_EQ(ShellState().g_CloseCancelled, 1);
            EXPECT_EQ(ShellState().g_ProjectPath, path);
            ASSERT_EQ(m_messages.Calls().size(), 2u);
            EXPECT_TRUE(m_messages.Calls()[1].text.contains(QString::fromStdString(path) + ": No space left on device"))
                << m_messages.Calls()[1].text.toStdString();
            EXPECT_TRUE(m_messages.Calls()[1].text.contains("the file on disk was not changed"));
            EXPECT_EQ(Bytes(path), old);
            EXPECT_EQ(Names(Folder()), (std::set<std::string>{"kept.vxp", "other.vxp"}));
            CFileWriter::InstallFault({});
        }
    }
    m_messages.Clear();
    m_messages.Reply(IDYES);
    const uint64_t writes = CProjectFile::WriteCount();
    frame.OnCommand(ID_FILE_CLOSE);
    EXPECT_EQ(CProjectFile::WriteCount() - writes, 1u);
    EXPECT_FALSE(frame.IsProjectOpen());
    EXPECT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_EQ(Bytes(path), changed);
}

// The same on a real file system that is full: a small tmpfs, where the
// machine lets the test mount one (the faults above stand in elsewhere).
TEST_F(ProjectSaveFailureTest, CtrlSOnARealFullFileSystemKeepsTheFile)
{
    const std::string mount = Folder() + "/full";
    ASSERT_EQ(::mkdir(mount.c_str(), 0755), 0);
    const rawfiles::CTmpfsScope tmpfs(mount);
    if (!tmpfs.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (" << tmpfs.Error() << ")";

    CMainFrame& frame = Start();
    ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
    const std::string path = mount + "/kept.vxp";
    m_savePath = QString::fromStdString(path);
    ASSERT_TRUE(frame.OnFileSave());
    const std::string old = Bytes(path);
    ASSERT_LT(old.size(), 16384u);
    tmpfs.Fill();
    const QString title = frame.windowTitle();
    ProjectSettings().g_ProjectName = "changed on a full disk";
    m_messages.Clear();
    EXPECT_FALSE(frame.OnFileSave());
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_TRUE(m_messages.Calls()[0].text.contains(QString::fromStdString(path) + ": No space left on device"))
        << m_messages.Calls()[0].text.toStdString();
    EXPECT_EQ(Bytes(path), old);
    EXPECT_EQ(frame.windowTitle(), title);
    EXPECT_EQ(Names(mount), (std::set<std::string>{"kept.vxp", "filler"}));
}

// The recent-file list lives in the user's settings file (where Qt's
// settings class keeps it). Save As while that file's file system is full:
// the project is saved (it lies elsewhere), the settings file keeps every
// byte, and the user is told, once until the list can be kept again.
TEST_F(ProjectSaveFailureTest, ARecentFileListThatCannotBeKeptLeavesItsFileAndIsTold)
{
    const std::string mount = Folder() + "/config";
    ASSERT_EQ(::mkdir(mount.c_str(), 0755), 0);
    const rawfiles::CTmpfsScope tmpfs(mount);
    if (!tmpfs.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (" << tmpfs.Error() << ")";
    // The user's settings go to the tmpfs for the length of the test.
    const rawfiles::CUserSettingsFolderScope userPath(QString::fromStdString(mount));
    const std::string conf =
        CSettingsFile(CRecentFileList::kOrganisation, QCoreApplication::applicationName()).Path();
    ASSERT_EQ(conf.rfind(mount + "/", 0), 0u) << conf;

    CMainFrame& frame = Start();
    ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
    const auto saveAs = [&](const char* name) {
        m_savePath = QString::fromStdString(Folder() + "/" + name);
        m_messages.Clear();
        EXPECT_TRUE(frame.OnFileSaveAs());
        EXPECT_EQ(Bytes(Folder() + "/" + name), ProjectBytes());
    };
    saveAs("a.vxp");
    EXPECT_TRUE(m_messages.Calls().empty());
    {
        // A file larger than the page left free below (where Qt's settings
        // class puts its lock file, then loses the file without a word).
        CSettingsFile other(conf);
        other.SetValue("Other/Long", QString(5000, u'x'));
        std::string error;
        ASSERT_TRUE(other.Write(&error)) << error;
    }
    const std::string old = Bytes(conf);
    ASSERT_GT(old.size(), 5000u);
    tmpfs.Fill("filler", 4096);

    saveAs("b.vxp");
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    const QString text = m_messages.Calls()[0].text;
    EXPECT_TRUE(text.contains("recent-file list")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString("cannot write " + conf + ": No space left on device")))
        << text.toStdString();
    EXPECT_EQ(Bytes(conf), old);
    EXPECT_EQ(Names(mount + "/" + CRecentFileList::kOrganisation),
              std::set<std::string>{conf.substr(conf.rfind('/') + 1)});
    // The menu keeps the list all the same.
    const QString a = QString::fromStdString(Folder() + "/a.vxp");
    const QString b = QString::fromStdString(Folder() + "/b.vxp");
    EXPECT_EQ(frame.RecentFiles().Files(), (QStringList{b, a}));

    // Told once: the same failure again says nothing more.
    saveAs("c.vxp");
    EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();
    EXPECT_EQ(Bytes(conf), old);

    // With room again the whole list is kept.
    ASSERT_EQ(::unlink((mount + "/filler").c_str()), 0);
    saveAs("d.vxp");
    EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();
    CRecentFileList kept;
    kept.Read(CSettingsFile(conf));
    const QString c = QString::fromStdString(Folder() + "/c.vxp");
    const QString d = QString::fromStdString(Folder() + "/d.vxp");
    EXPECT_EQ(kept.Files(), (QStringList{d, c, b, a}));
}

// A name that is not UTF-8 (a Latin-1 letter) from the command line: that
// file opens, Ctrl+S writes that file, and nothing is written under the
// name Qt would make of it (U+FFFD, "\xEF\xBF\xBD").
TEST_F(ProjectSaveFailureTest, ANameThatIsNotUtf8IsOpenedAndSavedAsItIs)
{
    const std::string latin1 = Folder() + "/caf\xe9.vxp";
    const std::string decoy = Folder() + "/caf\xef\xbf\xbd.vxp";
    {
        CMainFrame& frame = Start();
        ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
        ProjectSettings().g_ProjectName = "the other file";
        std::string error;
        ASSERT_TRUE(CFileWriter::Save(decoy, ProjectBytes(), &error)) << error;
        ProjectSettings().g_ProjectName = "latin-1";
        ASSERT_TRUE(CFileWriter::Save(latin1, ProjectBytes(), &error)) << error;
        m_app.reset();
    }
    const std::string decoyBytes = Bytes(decoy);

    const char* argv[] = {"korvinel", "-nologo", latin1.c_str()};
    CMainFrame& frame = Start(3, argv);
    ASSERT_TRUE(frame.IsProjectOpen());
    EXPECT_EQ(ShellState().g_ProjectPath, latin1);
    EXPECT_EQ(ProjectSettings().g_ProjectName, "latin-1");
    EXPECT_TRUE(frame.windowTitle().endsWith(QString("caf") + QChar(0xFFFD))) << frame.windowTitle().toStdString();

    ProjectSettings().g_ProjectName = "latin-1 saved";
    m_messages.Clear();
    ASSERT_TRUE(frame.OnFileSave());
    EXPECT_TRUE(m_messages.Calls().empty());
    EXPECT_EQ(Bytes(latin1), ProjectBytes());
    EXPECT_EQ(Bytes(decoy), decoyBytes);
    EXPECT_EQ(Names(Folder()), (std::set<std::string>{"caf\xe9.vxp", "caf\xef\xbf\xbd.vxp"}));

    // Reopened by that name.
    ASSERT_TRUE(frame.CloseProject());
    ASSERT_TRUE(frame.OpenProjectFile(latin1));
    EXPECT_EQ(ProjectSettings().g_ProjectName, "latin-1 saved");
}

// Save As into a folder whose name is not UTF-8: the dialog can only give
// the name as Qt shows it; the folder's real name is used, the recent-file
// list keeps the bytes across a restart, and opens that file again.
TEST_F(ProjectSaveFailureTest, SaveAsIntoAFolderThatIsNotUtf8KeepsItsBytes)
{
    const QString program = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("KorvinelBytesTest%1").arg(QCoreApplication::applicationPid()));
    auto clearSettings = [] {
        QSettings settings(CRecentFileList::kOrganisation, QCoreApplication::applicationName());
        settings.clear();
    };
    clearSettings();

    const std::string folder = Folder() + "/d\xe9p\xf4t";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/saved.vxp";
    {
        CMainFrame& frame = Start();
        ASSERT_TRUE(frame.CreateProject(Choose("TK30-S5")));
        ProjectSettings().g_ProjectName = "in the folder";
        m_savePath = QFile::decodeName(path.c_str());
        ASSERT_TRUE(m_savePath.contains(QChar(0xFFFD)));
        m_messages.Clear();
        ASSERT_TRUE(frame.OnFileSaveAs());
        EXPECT_TRUE(m_messages.Calls().empty());
        EXPECT_EQ(ShellState().g_ProjectPath, path);
        EXPECT_EQ(Bytes(path), ProjectBytes());
        EXPECT_EQ(Names(Folder()), std::set<std::string>{"d\xe9p\xf4t"});
        EXPECT_EQ(frame.RecentFiles().Path(0), path);

        // A shown name that stands for no folder is refused, not created.
        m_savePath = QString::fromStdString(Folder()) + "/x" + QChar(0xFFFD) + "/new.vxp";
        m_messages.Clear();
        EXPECT_FALSE(frame.OnFileSaveAs());
        ASSERT_EQ(m_messages.Calls().size(), 1u);
        EXPECT_TRUE(m_messages.Calls()[0].text.contains("names no file there")) << m_messages.Calls()[0].text.toStdString();
        EXPECT_EQ(ShellState().g_ProjectPath, path);
        m_app.reset();
    }

    // The next start reads the list back and opens the file from it.
    CMainFrame& frame = Start();
    ASSERT_EQ(frame.RecentFiles().Size(), 1);
    EXPECT_EQ(frame.RecentFiles().Path(0), path);
    ASSERT_TRUE(frame.OpenRecentFile(0));
    EXPECT_EQ(ShellState().g_ProjectPath, path);
    EXPECT_EQ(ProjectSettings().g_ProjectName, "in the folder");

    clearSettings();
    QCoreApplication::setApplicationName(program);
}

} // namespace
