// The upload command of the running program against a simulated panel on a
// pseudo-terminal: the project that comes in is the open project, with all
// that an open project has (Save, Close, Exit, System Settings, Download).

#include "app/ProjectFile.h"
#include "app/ShellState.h"
#include "app/ui/MainFrame.h"
#include "compile/ZipProjectFile.h"
#include "model/EditorSettings.h"
#include "model/ProjectSettings.h"
#include "platform/ByteWriter.h"
#include "platform/CommandIds.h"
#include "transfer/TransferState.h"
#include "transfer/sim/PanelSimulator.h"
#include "transfer/ui/UploadCommand.h"

#include "support/PanelLinkFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

class UploadCommand : public PanelLinkFixture
{
protected:
    // The panel holds the project file `project` as its project source.
    void PanelHolds(const QString& project)
    {
        QString zip;
        ASSERT_TRUE(ZipProjectFile(project, &zip, true));
        QFile z(zip);
        ASSERT_TRUE(z.open(QIODevice::ReadOnly));
        const QByteArray archive = z.readAll();
        CPanelSimulator::Content& content = m_panel.PanelContent();
        content.source.assign(archive.begin(), archive.end());
        CByteWriter info;
        info.U8(1);
        info.U32(1);
        info.U32(static_cast<uint32_t>(archive.size()));
        std::copy(info.Buffer().begin(), info.Buffer().end(), content.sourceInfo.begin());
        ASSERT_TRUE(m_panel.OpenPty()) << m_panel.Error();
        m_panel.Start();
        EditorSettings().g_DefaultComPort = m_panel.PtyPath();
    }
};

// Uploaded, edited: Save asks for a name, Close and Exit ask about the
// changes, System Settings and the download commands are there. It used to
// be shown but not open: every one of them was off or did nothing, and Exit
// quit without a question.
TEST_F(UploadCommand, TheUploadedProjectIsTheOpenProject)
{
    CMainFrame& frame = StartApp();
    std::vector<QString> proposed;
    QString answer;
    frame.askSavePath = [&](const QString& name) {
        proposed.push_back(name);
        return answer;
    };
    // The panel's project: the TK30-S5 template project named "Line 3".
    const QString source = OpenTemplateProject(frame, "Line3.vxp");
    ASSERT_FALSE(HasFailure());
    ProjectSettings().g_ProjectName = "Line 3";
    std::string error;
    ASSERT_TRUE(CProjectFile::Save(QFile::encodeName(source).toStdString(), &error)) << error;
    ASSERT_TRUE(frame.CloseProject());
    ASSERT_FALSE(frame.IsProjectOpen());
    PanelHolds(source);
    m_messages.Clear();

    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        ADD_FAILURE() << "the upload dialog did not end";
        if (QWidget* modal = QApplication::activeModalWidget())
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    guard.start(30000);
    ASSERT_TRUE(frame.OnCommand(33027));
    guard.stop();
    ASSERT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();

    ASSERT_TRUE(frame.IsProjectOpen());
    EXPECT_EQ(ProjectSettings().g_ProjectName, "Line 3");
    EXPECT_EQ(frame.windowTitle(), "Korvinel - Line 3");
    EXPECT_TRUE(ShellState().g_ProjectPath.empty()) << "the upload folder is the program's";
    frame.UpdateCommandUI();
    for (unsigned id : {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_SYSTEM_SETTINGS, ID_DOWNLOAD, ID_DOWNLOAD_AGAIN,
                        ID_DOWNLOAD_FILE, ID_DOWNLOAD_WITH_SOURCE})
        EXPECT_TRUE(frame.Action(id)->isEnabled()) << id;

    // An edit, then Close and Exit: each asks; Cancel keeps the project.
    ProjectSettings().g_ProjectTextB = "edited after the upload";
    m_messages.Reply(IDCANCEL);
    ASSERT_TRUE(frame.OnCommand(ID_FILE_CLOSE));
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_EQ(m_messages.Calls()[0].type & MB_YESNOCANCEL, unsigned(MB_YESNOCANCEL));
    EXPECT_TRUE(frame.IsProjectOpen());
    m_messages.Reply(IDCANCEL);
    EXPECT_FALSE(frame.close());
    ASSERT_EQ(m_messages.Calls().size(), 2u);
    EXPECT_TRUE(frame.IsProjectOpen());

    // Save asks where the project goes; it goes there, not into the upload folder.
    const QString vexa = m_data.filePath("UpLoad/Vexa.vxp");
    const QByteArray uploadFile = [&] {
        QFile f(vexa);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(uploadFile.isEmpty());
    answer = m_data.filePath("Mine.vxp");
    ASSERT_TRUE(frame.OnCommand(ID_FILE_SAVE));
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_TRUE(proposed[0].endsWith("/Line 3")) << proposed[0].toStdString();
    EXPECT_EQ(ShellState().g_ProjectPath, QFile::encodeName(answer).toStdString());
    EXPECT_EQ(frame.windowTitle(), "Korvinel - Mine");
    QFile v(vexa);
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), uploadFile);
    const std::unique_ptr<CProject> back =
        CProjectFile::Load(QFile::encodeName(answer).toStdString(), CurrentProject(), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->settings.g_ProjectTextB, "edited after the upload");

    // Edited and saved again: Save writes that file without asking; an edit
    // after that makes Exit ask again, and Cancel keeps the project open.
    ProjectSettings().g_ProjectTextB = "edited again";
    ASSERT_TRUE(frame.OnCommand(ID_FILE_SAVE));
    EXPECT_EQ(proposed.size(), 1u);
    const std::unique_ptr<CProject> again =
        CProjectFile::Load(QFile::encodeName(answer).toStdString(), CurrentProject(), &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->settings.g_ProjectTextB, "edited again");
    ProjectSettings().g_ProjectTextB = "not saved yet";
    m_messages.Clear();
    m_messages.Reply(IDCANCEL);
    EXPECT_FALSE(frame.close());
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_TRUE(frame.IsProjectOpen());
    ASSERT_TRUE(frame.OnCommand(ID_FILE_SAVE));
    EXPECT_EQ(proposed.size(), 1u);

    // Saved and unchanged: Exit asks nothing.
    m_messages.Clear();
    EXPECT_TRUE(frame.close());
    EXPECT_TRUE(m_messages.Calls().empty());
}

} // namespace
