#include "app/ProjectTestSupport.h"

#include "model/Project.h"
#include "app/ProjectLifecycle.h"
#include "app/ShellState.h"
#include "platform/MessageRecorder.h"
#include "platform/MessageService.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <functional>
#include <QTemporaryDir>

using namespace projtest;

namespace {

using Bytes = std::vector<uint8_t>;

class ProjectLifecycle : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_messages.Install();
        m_lifecycle.hooks.closing = [this] { ++m_closings; };
        m_lifecycle.hooks.opened = [this](const QString& title) { m_titles.push_back(title); };
    }

    // Writes the open project to `name` in the test folder.
    std::string SaveAs(const char* name)
    {
        const std::string path = m_dir.filePath(name).toStdString();
        std::string error;
        EXPECT_TRUE(CProjectFile::Save(path, &error)) << error;
        return path;
    }
    std::string Write(const char* name, const Bytes& bytes)
    {
        const std::string path = m_dir.filePath(name).toStdString();
        QFile f(QString::fromStdString(path));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return path;
    }
    static Bytes ReadFile(const std::string& path)
    {
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray data = f.readAll();
        return Bytes(data.begin(), data.end());
    }

    CProjectInstall m_install;
    QTemporaryDir m_dir;
    CMessageRecorder m_messages;
    CProjectLifecycle m_lifecycle;
    int m_closings = 0;
    std::vector<QString> m_titles;
};

} // namespace

// Opening a file that cannot be read leaves the open project open and
// unchanged: the file is read whole before the open project is asked about
// or closed.
TEST_F(ProjectLifecycle, DamagedFileLeavesTheOpenProjectOpen)
{
    MakeEmptyProject();
    ProjectSettings().g_ProjectName = "first";
    const std::string first = SaveAs("First.vxp");
    ProjectSettings().g_ProjectName = "second";
    const Bytes good = CProjectFile::ToBytes();
    ResetProjectState(); // on purpose: the file opens into a program without a project
    ASSERT_TRUE(m_lifecycle.OpenFile(first));
    ASSERT_TRUE(m_lifecycle.IsOpen());
    EXPECT_EQ(ProjectSettings().g_ProjectName, "first");
    // A change, so that closing would ask to save.
    ProjectSettings().g_ProjectTextB = "changed";
    const Bytes open = CProjectFile::ToBytes();
    const CProject* openProject = &CurrentProject();

    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    Bytes truncated(good.begin(), good.begin() + good.size() / 2);
    Bytes newer = good;
    newer[19] = 99;
    Bytes badPanel = good;
    const std::string panel = "\\Panel\\S\\P1";
    const auto at = std::search(badPanel.begin(), badPanel.end(), panel.begin(), panel.end());
    ASSERT_NE(at, badPanel.end());
    *(at + 9) = 'X'; // "\Panel\S\X1": no such panel
    const Case cases[] = {{"cut short", truncated}, {"newer version", newer}, {"unknown panel", badPanel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.Clear();
        m_closings = 0;
        const std::string path = Write("Damaged.vxp", c.bytes);
        EXPECT_FALSE(m_lifecycle.OpenFile(path));
        // One message, the reason; no question about saving the open project.
        ASSERT_EQ(m_messages.Calls().size(), 1u);
        EXPECT_EQ(m_messages.Calls()[0].type & MB_ICONSTOP, unsigned(MB_ICONSTOP));
        EXPECT_EQ(m_closings, 0);
        EXPECT_TRUE(m_lifecycle.IsOpen());
        EXPECT_EQ(&CurrentProject(), openProject);
        EXPECT_EQ(CProjectFile::ToBytes(), open);
        EXPECT_EQ(ShellState().g_ProjectPath, first);
    }
    // A sound file: the question about the changed project, then the switch.
    const std::string second = Write("Second.vxp", good);
    m_messages.Clear();
    m_messages.Reply(IDNO);
    ASSERT_TRUE(m_lifecycle.OpenFile(second));
    EXPECT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_EQ(m_closings, 1);
    EXPECT_EQ(ProjectSettings().g_ProjectName, "second");
    EXPECT_EQ(ShellState().g_ProjectPath, second);
    EXPECT_EQ(m_titles.back(), "Second");
}

namespace {

// Bytes this process has read through read() so far (/proc/self/io).
uint64_t ProcessBytesRead()
{
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar: "))
            return line.mid(7).toULongLong();
    return 0;
}

} // namespace

// A file of gigabytes (sparse here, so that it costs no disk) whose size
// already says it is larger than a project file can be is refused from its
// size: nothing of it is read, no memory is set aside for it, and the open
// project stays open. It used to be read up to the 256 MiB limit first.
TEST_F(ProjectLifecycle, FileLargerThanAProjectIsRefusedFromItsSize)
{
    MakeEmptyProject();
    const std::string first = SaveAs("First.vxp");
    ASSERT_TRUE(m_lifecycle.OpenFile(first));
    const Bytes good = CProjectFile::ToBytes();
    for (const qint64 size : {qint64(2) << 30, qint64(3) << 30, (qint64(4) << 30) - 1}) {
        SCOPED_TRACE(size);
        const std::string path = Write("Huge.vxp", good);
        ASSERT_TRUE(QFile::resize(QString::fromStdString(path), size));
        m_messages.Clear();
        const uint64_t before = ProcessBytesRead();
        EXPECT_FALSE(m_lifecycle.OpenFile(path));
        EXPECT_LT(ProcessBytesRead() - before, uint64_t(1) << 20) << "read before it was refused";
        ASSERT_EQ(m_messages.Calls().size(), 1u);
        EXPECT_TRUE(m_messages.Calls()[0].text.contains("larger than a project file can be"))
            << m_messages.Calls()[0].text.toStdString();
        EXPECT_TRUE(m_lifecycle.IsOpen());
        EXPECT_EQ(ShellState().g_ProjectPath, first);
        QFile::remove(QString::fromStdString(path));
    }
}

// Cancel on the question keeps the open project; the file read meanwhile is
// dropped. An unchanged project is closed without a question.
TEST_F(ProjectLifecycle, OpenAsksAboutTheOpenProjectOnlyAfterTheFileWasRead)
{
    MakeEmptyProject();
    ProjectSettings().g_ProjectName = "first";
    const std::string first = SaveAs("First.vxp");
    ProjectSettings().g_ProjectName = "second";
    const std::string second = SaveAs("Second.vxp");
    ResetProjectState(); // on purpose: the file opens into a program without a project
    ASSERT_TRUE(m_lifecycle.OpenFile(first));
    ProjectSettings().g_ProjectTextB = "changed";
    m_messages.Clear();
    m_messages.Reply(IDCANCEL);
    EXPECT_FALSE(m_lifecycle.OpenFile(second));
    EXPECT_EQ(ShellState().g_CloseCancelled, 1);
    EXPECT_EQ(m_closings, 0);
    EXPECT_EQ(ProjectSettings().g_ProjectName, "first");
    EXPECT_EQ(ProjectSettings().g_ProjectTextB, "changed");
    m_messages.Reply(IDCANCEL);
    EXPECT_EQ(m_lifecycle.OpenChosen(second), CProjectLifecycle::EOpenResult::Declined);

    ProjectSettings().g_ProjectTextB.clear();
    m_messages.Clear();
    EXPECT_EQ(m_lifecycle.OpenChosen(second), CProjectLifecycle::EOpenResult::Opened);
    EXPECT_TRUE(m_messages.Calls().empty());
    EXPECT_EQ(ProjectSettings().g_ProjectName, "second");
}

// Save and autosave write the open project to its file; close empties it.
TEST_F(ProjectLifecycle, SaveAutosaveAndClose)
{
    MakeEmptyProject();
    const std::string path = SaveAs("Project.vxp");
    ResetProjectState(); // on purpose: the file opens into a program without a project
    ASSERT_TRUE(m_lifecycle.OpenFile(path));
    ProjectSettings().g_ProjectName = "saved";
    m_lifecycle.Autosave();
    std::string error;
    std::unique_ptr<CProject> back = CProjectFile::Load(path, CurrentProject(), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->settings.g_ProjectName, "saved");
    ProjectSettings().g_ProjectName = "again";
    ASSERT_TRUE(m_lifecycle.Save());
    back = CProjectFile::Load(path, CurrentProject(), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->settings.g_ProjectName, "again");
    m_messages.Clear();
    ASSERT_TRUE(m_lifecycle.Close());
    EXPECT_TRUE(m_messages.Calls().empty()) << "unchanged since the save";
    EXPECT_FALSE(m_lifecycle.IsOpen());
    EXPECT_FALSE(ProjectNodes().ScreenFolder);
    EXPECT_TRUE(ShellState().g_ProjectPath.empty());
}

// A project that came from a panel opens as any project file does, but it
// has no file of its own: the upload folder is the program's. A file that
// does not read whole leaves the open project open and unchanged; the user
// is asked about the open project only for a project that reads whole, and
// may keep it.
TEST_F(ProjectLifecycle, AnUploadedProjectOpensWholeOrNotAtAllAndHasNoFile)
{
    MakeEmptyProject();
    ProjectSettings().g_ProjectName = "Uploaded";
    const Bytes uploaded = CProjectFile::ToBytes();
    ProjectSettings().g_ProjectName = "Open";
    const std::string openPath = SaveAs("Open.vxp");
    ResetProjectState(); // on purpose: the file opens into a program without a project

    struct Case
    {
        const char* name;
        std::function<std::string()> file;
        int closeAnswer; // 0: no question expected
        bool opened;
        size_t failures;
    };
    const std::string vexa = m_dir.filePath("UpLoad/Vexa.vxp").toStdString();
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("UpLoad"));
    const auto upload = [&](const Bytes& bytes) {
        return [&, bytes] {
            Write("UpLoad/Vexa.vxp", bytes);
            return vexa;
        };
    };
    const Case cases[] = {
        {"project that reads whole", upload(uploaded), IDNO, true, 0},
        {"user keeps the open project", upload(uploaded), IDCANCEL, false, 0},
        {"damaged image", upload(Bytes(uploaded.begin(), uploaded.begin() + uploaded.size() / 2)), 0, false, 1},
        {"not a project", upload(Bytes(500, 0x42)), 0, false, 1},
        {"file gone", [&] { return m_dir.filePath("UpLoad/none.vxp").toStdString(); }, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_lifecycle.OpenFile(openPath));
        ASSERT_EQ(ShellState().g_ProjectPath, openPath);
        // A change, so that closing it asks.
        ProjectSettings().g_ProjectTextB = "changed";
        const Bytes open = CProjectFile::ToBytes();
        const std::string path = c.file();
        m_messages.Clear();
        m_titles.clear();
        if (c.closeAnswer)
            m_messages.Reply(c.closeAnswer);

        EXPECT_EQ(m_lifecycle.OpenUploaded(path), c.opened);

        ASSERT_EQ(m_messages.Calls().size(), c.failures + (c.closeAnswer ? 1 : 0));
        if (c.failures) {
            EXPECT_EQ(m_messages.Calls()[0].type & MB_ICONSTOP, unsigned(MB_ICONSTOP));
        }
        EXPECT_TRUE(m_lifecycle.IsOpen());
        if (c.opened) {
            EXPECT_EQ(CProjectFile::ToBytes(), uploaded);
            EXPECT_EQ(m_titles, std::vector<QString>{"Uploaded"});
            // It came from a panel: Save asks where it goes.
            EXPECT_TRUE(ShellState().g_ProjectPath.empty());
        } else {
            EXPECT_EQ(CProjectFile::ToBytes(), open);
            EXPECT_TRUE(m_titles.empty());
            EXPECT_EQ(ShellState().g_ProjectPath, openPath);
        }
        // Back to the open project without its change for the next case.
        ProjectSettings().g_ProjectTextB.clear();
        m_messages.Reply(IDNO);
        ASSERT_TRUE(m_lifecycle.Close());
    }
}

// The uploaded project is the open project: Save asks where it goes (never
// into the upload folder), Close asks to save it, and once saved it is the
// project of the chosen file.
TEST_F(ProjectLifecycle, SavingAnUploadedProjectAsksWhereItGoes)
{
    MakeEmptyProject();
    ProjectSettings().g_ProjectName = "Uploaded";
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("UpLoad"));
    const std::string vexa = SaveAs("UpLoad/Vexa.vxp");
    const Bytes uploadFile = CProjectFile::ToBytes();
    ResetProjectState(); // on purpose: the upload opens into a program without a project
    std::vector<QString> proposed;
    QString answer;
    m_lifecycle.hooks.askSavePath = [&](const QString& name) {
        proposed.push_back(name);
        return answer;
    };
    std::vector<std::pair<std::string, bool>> files;
    m_lifecycle.hooks.fileChanged = [&](const std::string& path, bool isNew) { files.emplace_back(path, isNew); };

    ASSERT_TRUE(m_lifecycle.OpenUploaded(vexa));
    EXPECT_TRUE(files.empty()) << "the upload folder's file is no recent file";
    ProjectSettings().g_ProjectTextB = "edited";

    // Close asks; Cancel keeps it.
    m_messages.Reply(IDCANCEL);
    EXPECT_FALSE(m_lifecycle.Close());
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_TRUE(m_lifecycle.IsOpen());
    // Save asks for a name; Cancel writes nothing.
    EXPECT_FALSE(m_lifecycle.Save());
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_TRUE(proposed[0].endsWith("/Uploaded")) << proposed[0].toStdString();
    EXPECT_FALSE(proposed[0].contains("UpLoad")) << proposed[0].toStdString();
    EXPECT_EQ(ReadFile(vexa), uploadFile);
    // A name: the project is saved there and is the project of that file.
    answer = m_dir.filePath("Mine");
    ASSERT_TRUE(m_lifecycle.Save());
    const std::string mine = m_dir.filePath("Mine.vxp").toStdString();
    EXPECT_EQ(ShellState().g_ProjectPath, mine);
    EXPECT_EQ(files, (std::vector<std::pair<std::string, bool>>{{mine, true}}));
    EXPECT_EQ(ReadFile(vexa), uploadFile);
    std::string error;
    const std::unique_ptr<CProject> back = CProjectFile::Load(mine, CurrentProject(), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->settings.g_ProjectTextB, "edited");
    m_messages.Clear();
    EXPECT_TRUE(m_lifecycle.Close());
    EXPECT_TRUE(m_messages.Calls().empty()) << "unchanged since the save";
}
