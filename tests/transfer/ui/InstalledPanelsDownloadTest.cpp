// Every installed panel model takes a download of its own new project from
// the main window's Download command, with the simulated panel tool started
// as a user starts it: `panelsim --model <model>`, nothing else. A refused
// panel says which panel it is and what the installation needs.

#include "app/ProjectFile.h"
#include "app/ShellState.h"
#include "app/ui/MainFrame.h"
#include "transfer/UploadWorker.h"
#include "transfer/ui/DlgDownOption.h"
#include "transfer/ui/DlgUpLoad.h"
#include "model/EditorSettings.h"
#include "model/PanelFamily.h"
#include "platform/CommandIds.h"
#include "platform/IniStore.h"
#include "platform/OptionFile.h"
#include "transfer/TransferState.h"
#include "transfer/ui/DlgDown.h"

#include "support/MainFrameFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The tool is a process of its own, built with the sanitizers: on a busy
// machine it can take a few hundred milliseconds to answer, so the links
// wait a quarter of what a real panel is given rather than less.
const STransferTiming kToolTiming = STransferTiming{}.Scaled(1, 4);


struct SModel
{
    QString series;
    QString name;

    // The installation's template project of the model.
    QString TemplateProject() const
    {
        return QString(KORVINEL_SOURCE_INSTALL_DIR) + "/English/Panel/" + series + "/" + name + "/Project.vxp";
    }
};

// The installation's models: Panel/<series>/<model> with an hmi.ini.
std::vector<SModel> InstalledModels()
{
    std::vector<SModel> models;
    const QDir panels(QString(KORVINEL_SOURCE_INSTALL_DIR) + "/Panel");
    for (const QString& series : panels.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        for (const QString& model : QDir(panels.filePath(series)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            if (QFileInfo::exists(panels.filePath(series + "/" + model + "/hmi.ini")))
                models.push_back({series, model});
    return models;
}

class InstalledPanelsDownload : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        m_program = QString(KORVINEL_BINARY_DIR) + "/panelsim";
        ASSERT_TRUE(QFileInfo(m_program).isExecutable()) << m_program.toStdString();
    }

    void TearDown() override
    {
        StopTool();
        MainFrameFixture::TearDown();
    }

    // Starts the tool; the lines it prints first (where the panel is, what it answers as).
    QStringList StartTool(const QStringList& arguments)
    {
        m_tool.setProgram(m_program);
        m_tool.setArguments(arguments);
        m_tool.start();
        QStringList lines;
        if (!m_tool.waitForStarted(30000))
            return lines;
        while (lines.size() < 2) {
            while (!m_tool.canReadLine())
                if (!m_tool.waitForReadyRead(30000))
                    return lines;
            lines << QString::fromUtf8(m_tool.readLine()).trimmed();
        }
        return lines;
    }

    void StopTool()
    {
        if (m_tool.state() != QProcess::NotRunning) {
            m_tool.terminate();
            if (!m_tool.waitForFinished(30000))
                m_tool.kill();
        }
    }

    // The link the user's option file names for the panel the tool printed
    // (section "Link": a further serial device, the Windows CE panel's
    // device, or a simulated USB panel's socket).
    // Discovery tries the port that answered last before the listed ones,
    // even when the list no longer holds it. A real panel switched off and
    // on stays on its cable; the tool started again gets a new
    // pseudo-terminal, and the number of the old one may meanwhile belong to
    // another program's simulated panel, which would answer in its stead
    // (holding no project source, or taking the download). The remembered
    // port is the panel's own serial port, or none.
    static void UseLinkOf(const QString& where, bool cePanel)
    {
        const std::string option = COptionFile::Path();
        const char* key = where.startsWith("usb socket") ? "UsbSocket" : cePanel ? "CeDevice" : "SerialPorts";
        const std::string path = where.section(": ", 1).toStdString();
        for (const char* k : {"UsbSocket", "CeDevice", "SerialPorts"})
            ASSERT_TRUE(CIniStore::WriteString(option, "Link", k, std::string(k) == key ? path : std::string()));
        EditorSettings().g_DefaultComPort = std::string(key) == "SerialPorts" ? path : std::string();
    }

    // The main window's Download; the status the dialog ends with, after which Close is pressed.
    static QString Download(CMainFrame& frame)
    {
        QString status;
        bool closed = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<CDlgDown*>(QApplication::activeModalWidget());
            if (!dialog || closed)
                return;
            auto* button = dialog->findChild<QPushButton*>(QString::number(CDlgDown::kCancelId));
            if (!button || button->text() != "Close" || !button->isEnabled())
                return;
            status = dialog->findChild<QLabel*>(QString::number(CDlgDown::kStatusId))->text();
            closed = true;
            button->click();
        });
        driver.start(20);
        EXPECT_TRUE(frame.OnCommand(ID_DOWNLOAD));
        driver.stop();
        EXPECT_TRUE(closed);
        return status;
    }

    // Starts the tool with `arguments`, which make it answer as `model`, and
    // downloads the open project to it from the main window.
    void DownloadToTool(CMainFrame& frame, const SModel& model, const QStringList& arguments, bool cePanel)
    {
        const QStringList lines = StartTool(arguments);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[1].startsWith("panel: " + model.name + " (model code ")) << lines[1].toStdString();
        UseLinkOf(lines[0], cePanel);
        // This machine's own serial ports stay out of the search.
        Transfer().settings.deviceDir = m_noDevices.path().toStdString();
        Transfer().timing = kToolTiming;

        const QString status = Download(frame);
        EXPECT_EQ(status, "Transfer complete.") << status.toStdString();
        StopTool();
    }

    QString m_program;
    QProcess m_tool;
    QTemporaryDir m_noDevices;
};

TEST_F(InstalledPanelsDownload, EachModelTakesItsProjectFromTheToolAsItComes)
{
    const std::vector<SModel> models = InstalledModels();
    ASSERT_GE(models.size(), 3u);
    CMainFrame& frame = StartApp();
    for (const SModel& model : models) {
        SCOPED_TRACE(model.name.toStdString());
        const QString project = m_data.filePath(model.name + ".vxp");
        ASSERT_TRUE(QFile::copy(model.TemplateProject(), project));
        ASSERT_TRUE(frame.OpenProjectFile(QFile::encodeName(project).toStdString()));

        const std::string stored = ("\\Panel\\" + model.series + "\\" + model.name).toStdString();
        QStringList arguments{"--model", model.name};
        if (IsUsbPanelName(stored))
            arguments << "--usb-socket" << m_noDevices.filePath(model.name + ".usb");
        DownloadToTool(frame, model, arguments, IsCePanelName(stored));
    }
    EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();
}

// The tool started without --model, as a newcomer starts it, for the links
// that one installed model fits (the USB link, a Windows CE panel's link):
// it answers as that model, and the model's own project downloads to it.
TEST_F(InstalledPanelsDownload, TheOneModelOfItsLinkTakesItsProjectWithoutAModelNamed)
{
    CMainFrame& frame = StartApp();
    const struct
    {
        QString model;
        QStringList arguments;
    } cases[] = {
        {"RF85-T10", {"--usb-socket", m_noDevices.filePath("panel.usb")}},
        {"KV85-C7", {"--ce"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model.toStdString());
        SModel model;
        for (const SModel& m : InstalledModels())
            if (m.name == c.model)
                model = m;
        ASSERT_FALSE(model.name.isEmpty());
        const QString project = m_data.filePath(model.name + "-unnamed.vxp");
        ASSERT_TRUE(QFile::copy(model.TemplateProject(), project));
        ASSERT_TRUE(frame.OpenProjectFile(QFile::encodeName(project).toStdString()));
        DownloadToTool(frame, model, c.arguments, c.arguments.contains("--ce"));
    }
    EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();
}

// The same tool told to report hardware the installation's firmware does not
// take: the refusal names the port, the panel with its versions and what the
// installation needs, in one sentence after the panel's version.
TEST_F(InstalledPanelsDownload, ARefusalNamesThePanelAndWhatTheInstallationNeeds)
{
    CMainFrame& frame = StartApp();
    OpenTemplateProject(frame);
    ASSERT_FALSE(HasFailure());
    const QStringList lines = StartTool({"--model", "31", "--version", "21", "--hardware", "0", "--text", ""});
    ASSERT_EQ(lines.size(), 2);
    UseLinkOf(lines[0], false);
    Transfer().settings.deviceDir = m_noDevices.path().toStdString();
    Transfer().timing = kToolTiming;

    const QString status = Download(frame);
    const QString port = lines[0].section(": ", 1);
    EXPECT_EQ(status, "Panel version 21 is not compatible with this project. The panel on " + port
                          + " is a TK30-S5 (model code 31), panel version 21 with hardware versions 0 to 1; this "
                            "installation's TK30-S5 firmware needs hardware versions 1 to 9. Please update the "
                            "panel's firmware.")
        << status.toStdString();
}

// A download with the project source from the main window to the tool, the
// tool ended and started again on the same memory folder, and the main
// window's Upload from it: the project that comes back is the one sent, on a
// serial and on a USB panel. A Windows CE panel takes no source: both
// commands say so instead of reporting a download with source or waiting for
// replies the panel never sends.
TEST_F(InstalledPanelsDownload, AProjectDownloadedWithItsSourceUploadsAgainFromTheTool)
{
    CMainFrame& frame = StartApp();
    QTemporaryDir memory;
    ASSERT_TRUE(memory.isValid());
    // Answers the password question and closes a dialog that ended (its
    // button reads Close); the last status of each dialog.
    QString downloadStatus;
    QString uploadStatus;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* option = dynamic_cast<CDlgDownOption*>(modal)) {
            option->accept();
            return;
        }
        auto* down = qobject_cast<CDlgDown*>(modal);
        auto* up = dynamic_cast<CDlgUpLoad*>(modal);
        if (!down && !up)
            return;
        auto* button = modal->findChild<QPushButton*>(down ? QString::number(CDlgDown::kCancelId) : "1121");
        if (!button || button->text() != "Close" || !button->isEnabled())
            return;
        (down ? downloadStatus : uploadStatus)
            = modal->findChild<QLabel*>(down ? QString::number(CDlgDown::kStatusId) : "9416")->text();
        button->click();
    });
    driver.start(20);
    for (const SModel& model : InstalledModels()) {
        SCOPED_TRACE(model.name.toStdString());
        const QString project = m_data.filePath(model.name + "-sent.vxp");
        ASSERT_TRUE(QFile::copy(model.TemplateProject(), project));
        ASSERT_TRUE(frame.OpenProjectFile(QFile::encodeName(project).toStdString()));
        std::string error;
        ASSERT_TRUE(CProjectFile::Save(QFile::encodeName(project).toStdString(), &error)) << error;
        QFile saved(project);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray sent = saved.readAll();

        const std::string stored = ("\\Panel\\" + model.series + "\\" + model.name).toStdString();
        const bool ce = IsCePanelName(stored);
        QStringList arguments{"--model", model.name, "--memory", memory.filePath(model.name)};
        if (IsUsbPanelName(stored))
            arguments << "--usb-socket" << m_noDevices.filePath(model.name + ".usb");
        QStringList lines = StartTool(arguments);
        ASSERT_EQ(lines.size(), 2);
        UseLinkOf(lines[0], ce);
        Transfer().settings.deviceDir = m_noDevices.path().toStdString();
        Transfer().timing = kToolTiming;

        m_messages.Clear();
        downloadStatus.clear();
        ASSERT_TRUE(frame.OnCommand(ID_DOWNLOAD_WITH_SOURCE));
        if (ce) {
            ASSERT_EQ(m_messages.Calls().size(), 1u);
            EXPECT_EQ(m_messages.Calls()[0].text, QString::fromLatin1(CUploadWorker::kCeTakesNoSource));
            EXPECT_TRUE(downloadStatus.isEmpty()) << "no download ran";
        } else {
            EXPECT_EQ(downloadStatus, "Transfer complete.") << downloadStatus.toStdString();
            EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();
        }
        // The panel is switched off and on: its memory stays.
        StopTool();
        lines = StartTool(arguments);
        ASSERT_EQ(lines.size(), 2);
        UseLinkOf(lines[0], ce);

        uploadStatus.clear();
        m_messages.Clear();
        QFile::remove(m_data.filePath("UpLoad/Vexa.vxp"));
        ASSERT_TRUE(frame.OnCommand(33027));
        EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();
        QFile uploaded(m_data.filePath("UpLoad/Vexa.vxp"));
        if (ce) {
            EXPECT_TRUE(uploadStatus.contains("is a Windows CE panel: a Windows CE panel keeps no project source"))
                << uploadStatus.toStdString();
            EXPECT_FALSE(uploaded.exists());
            EXPECT_EQ(ShellState().g_ProjectPath, QFile::encodeName(project).toStdString()) << "still open";
        } else {
            // The dialog ends by itself; the driver may still catch its Close
            // in the moment the result shows, which keeps the project too.
            EXPECT_TRUE(uploadStatus.isEmpty() || uploadStatus == "The project has been uploaded.")
                << uploadStatus.toStdString();
            ASSERT_TRUE(uploaded.open(QIODevice::ReadOnly));
            EXPECT_TRUE(uploaded.readAll() == sent) << "the project that came back is not the one sent";
            EXPECT_TRUE(frame.IsProjectOpen());
            EXPECT_TRUE(ShellState().g_ProjectPath.empty()) << "the uploaded project is the open one";
        }
        StopTool();
    }
}

} // namespace
