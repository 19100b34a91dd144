// Every installed panel model takes a download of its own new project from
// the main window's Download command, with the simulated panel tool started
// as a user starts it: `panelsim --model <model>`, nothing else. A refused
// panel says which panel it is and what the installation needs.

#include "app/ProjectFile.h"
#include "app/ShellState.h"
#include "app/ui/MainFrame.h"
#include "macros/MacroFunc.h"
#include "macros/MacroManager.h"
#include "model/Unit.h"
#include "transfer/PanelFrame.h"
#include "transfer/UploadWorker.h"
#include "transfer/ui/DlgDownOption.h"
#include "transfer/ui/DlgUpLoad.h"
#include "model/EditorSettings.h"
#include "model/PanelFamily.h"
#include "model/ProjectNodes.h"
#include "platform/CommandIds.h"
#include "platform/IniStore.h"
#include "platform/OptionFile.h"
#include "transfer/TransferState.h"
#include "transfer/sim/PanelMemory.h"
#include "transfer/ui/DlgDown.h"
#include "units/actions/UnitActCode.h"

#include "support/PanelLinkFixture.h"
#include "support/PlacedUnit.h"
#include "support/ScreenTreeFixture.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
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

// A download or upload dialog that ended: its button reads Close.
struct SEndedTransfer
{
    bool download = false;
    QString status;               // the dialog's last status
    QPushButton* close = nullptr; // null while the dialog runs, or for another dialog
};

SEndedTransfer EndedTransfer(QWidget* modal)
{
    auto* down = qobject_cast<CDlgDown*>(modal);
    auto* up = dynamic_cast<CDlgUpLoad*>(modal);
    if (!down && !up)
        return {};
    auto* button = modal->findChild<QPushButton*>(down ? QString::number(CDlgDown::kCancelId) : "1121");
    if (!button || button->text() != "Close" || !button->isEnabled())
        return {};
    return {down != nullptr, modal->findChild<QLabel*>(down ? QString::number(CDlgDown::kStatusId) : "9416")->text(), button};
}

class InstalledPanelsDownload : public ScreenTreeFixture
{
protected:
    void SetUp() override
    {
        ScreenTreeFixture::SetUp();
        m_program = QString(KORVINEL_BINARY_DIR) + "/panelsim";
        ASSERT_TRUE(QFileInfo(m_program).isExecutable()) << m_program.toStdString();
    }

    void TearDown() override
    {
        StopTool();
        ScreenTreeFixture::TearDown();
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
            const SEndedTransfer ended = EndedTransfer(QApplication::activeModalWidget());
            if (!ended.download || !ended.close || closed)
                return;
            status = ended.status;
            closed = true;
            ended.close->click();
        });
        driver.start(20);
        EXPECT_TRUE(frame.OnCommand(ID_DOWNLOAD));
        driver.stop();
        EXPECT_TRUE(closed);
        return status;
    }

    // What the tool printed since it was last asked.
    QStringList ToolLines()
    {
        QStringList lines;
        m_tool.waitForReadyRead(100);
        while (m_tool.canReadLine())
            lines << QString::fromUtf8(m_tool.readLine()).trimmed();
        return lines;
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

// A Windows CE project whose C-code library does not link sends nothing:
// the tool, a KV85-C7 that keeps its files in a folder, first takes a
// project whose action links (its run data and library arrive), then the
// project with a second action that calls what no library defines. The
// download ends naming the action and the symbol, no file is begun, and the
// panel keeps the run data and the library it had, byte for byte.
TEST_F(InstalledPanelsDownload, ACeLibraryThatDoesNotLinkSendsNothing)
{
    CMainFrame& frame = StartApp();
    const SModel model{"KV85", "KV85-C7"};
    const QString project = m_data.filePath("ce.vxp");
    ASSERT_TRUE(QFile::copy(model.TemplateProject(), project));
    ASSERT_TRUE(frame.OpenProjectFile(QFile::encodeName(project).toStdString()));
    ASSERT_FALSE(ProjectNodes().ScreenFolder->m_children.empty());
    CPic& screen = *ProjectNodes().ScreenFolder->m_children[0]->m_pic;
    auto length = PlacedUnit<CUnitActCode>(10, 20, 40, 16);
    length->m_title = "Length";
    length->m_code = "PSW(1) = strlen(\"abc\");";
    screen.AddUnit(std::move(length));

    QTemporaryDir memory;
    ASSERT_TRUE(memory.isValid());
    const QStringList lines = StartTool({"--model", model.name, "--memory", memory.path()});
    ASSERT_EQ(lines.size(), 2);
    UseLinkOf(lines[0], true);
    Transfer().settings.deviceDir = m_noDevices.path().toStdString();
    Transfer().timing = kToolTiming;
    auto kept = [&](const char* name) {
        QFile file(memory.filePath(QString("CeFiles/") + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    QString status = Download(frame);
    ASSERT_EQ(status, "Transfer complete.") << status.toStdString();
    const QByteArray runData = kept("RunData.dvm");
    const QByteArray library = kept("StdCpp.dll");
    ASSERT_FALSE(runData.isEmpty());
    ASSERT_TRUE(library.startsWith("MZ"));
    ToolLines();

    auto beep = PlacedUnit<CUnitActCode>(10, 40, 40, 16);
    beep->m_title = "Beep";
    beep->m_code = "int PanelBeep(int);\r\nPSW(2) = PanelBeep(1);";
    screen.AddUnit(std::move(beep));
    status = Download(frame);
    EXPECT_TRUE(status.contains("nothing was sent")) << status.toStdString();
    EXPECT_TRUE(status.contains("C Code at (10, 40) \"Beep\" (function f2) calls PanelBeep, "))
        << status.toStdString();
    EXPECT_FALSE(status.contains("Length")) << status.toStdString();
    for (const QString& line : ToolLines())
        EXPECT_FALSE(line.startsWith("<- 13") || line.startsWith("panel file kept")) << line.toStdString();
    EXPECT_TRUE(kept("RunData.dvm") == runData) << "the panel's run data changed";
    EXPECT_TRUE(kept("StdCpp.dll") == library) << "the panel's library changed";
    EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();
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
        const SEndedTransfer ended = EndedTransfer(modal);
        if (!ended.close)
            return;
        (ended.download ? downloadStatus : uploadStatus) = ended.status;
        ended.close->click();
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

// A download with the project source (password 1234), a change in System
// Settings, download again, and an upload, all from the main window, with
// the tool as the panel. Download again compiles the changed project anew
// and sends it with its source, as the kept download had it: the panel's
// image carries the source block (flags 0x3) and the upload gives back the
// project that was downloaded. Download again used to compile anew without
// the source (flags 0x2: "The panel holds no project source."), and after a
// change of devices it sent the kept compile as it was, with the old devices.
TEST_F(InstalledPanelsDownload, DownloadAgainAfterASettingsChangeKeepsTheProjectSource)
{
    struct SChange
    {
        const char* name;
        // Applied in the System Settings dialog before its OK; empty: the
        // dialog is not opened.
        std::function<void(QDialog&)> apply;
    };
    const auto combo = [](QDialog& d, const char* name) { return d.findChild<QComboBox*>(name); };
    const SChange changes[] = {
        {"nothing changed", {}},
        {"a system word",
         [](QDialog& d) {
             auto* param = d.findChild<QLineEdit*>("Param3");
             ASSERT_NE(param, nullptr);
             ASSERT_NE(param->text(), "4321");
             param->setText("4321");
         }},
        {"the main device",
         [&](QDialog& d) {
             QComboBox* main = combo(d, "MainDevice");
             ASSERT_NE(main, nullptr);
             ASSERT_GT(main->count(), 1);
             main->setCurrentIndex((main->currentIndex() + 1) % main->count());
         }},
        {"a slave device added",
         [&](QDialog& d) {
             QComboBox* slave = combo(d, "SlaveDevice");
             ASSERT_NE(slave, nullptr);
             ASSERT_EQ(slave->currentIndex(), 0) << "the template project has no slave device";
             ASSERT_GT(slave->count(), 1);
             slave->setCurrentIndex(1);
         }},
    };

    CMainFrame& frame = StartApp();
    QTemporaryDir memory;
    ASSERT_TRUE(memory.isValid());
    const SChange* change = nullptr;
    QString downloadStatus;
    QString downloadNote;
    QString uploadStatus;
    int passwordQuestions = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        const QString name = modal->objectName();
        if (auto* option = dynamic_cast<CDlgDownOption*>(modal)) {
            option->findChild<QCheckBox*>("1254")->setChecked(true);
            option->findChild<QLineEdit*>("9338")->setText("1234");
            option->findChild<QLineEdit*>("PasswordConfirm")->setText("1234");
            option->accept();
            return;
        }
        if (name == "SysSet") {
            auto* dialog = static_cast<QDialog*>(modal);
            if (change && change->apply)
                change->apply(*dialog);
            dialog->accept();
            return;
        }
        if (name == "9083") { // the upload's password question
            ++passwordQuestions;
            modal->findChild<QLineEdit*>("9338")->setText("1234");
            static_cast<QDialog*>(modal)->accept();
            return;
        }
        const SEndedTransfer ended = EndedTransfer(modal);
        if (!ended.close)
            return;
        (ended.download ? downloadStatus : uploadStatus) = ended.status;
        if (ended.download) {
            auto* note = modal->findChild<QLabel*>(CDlgDown::kNoteName);
            downloadNote = note && !note->isHidden() ? note->text() : QString();
        }
        ended.close->click();
    });
    driver.start(20);

    const QStringList lines = StartTool({"--model", "TK30-S5", "--memory", memory.path()});
    ASSERT_EQ(lines.size(), 2);
    UseLinkOf(lines[0], false);
    Transfer().settings.deviceDir = m_noDevices.path().toStdString();
    Transfer().timing = kToolTiming;

    for (const SChange& c : changes) {
        SCOPED_TRACE(c.name);
        change = &c;
        m_messages.Clear();
        const QString project = OpenTemplateProject(frame, QString("again-%1.vxp").arg(&c - changes));
        ASSERT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();
        ASSERT_EQ(ShellState().g_ProjectPath, QFile::encodeName(project).toStdString());

        downloadStatus.clear();
        ASSERT_TRUE(frame.OnCommand(ID_DOWNLOAD_WITH_SOURCE));
        ASSERT_EQ(downloadStatus, "Transfer complete.");

        if (c.apply) {
            ASSERT_TRUE(frame.OnCommand(32905)); // System Settings
        }
        ASSERT_FALSE(HasFatalFailure());
        // What download again is to send: the project as it is now, saved
        // (the upload then opens its project without a question).
        ASSERT_TRUE(frame.OnFileSave());
        QFile saved(project);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray sent = saved.readAll();

        downloadStatus.clear();
        downloadNote.clear();
        ASSERT_TRUE(frame.OnCommand(ID_DOWNLOAD_AGAIN));
        EXPECT_EQ(downloadStatus, "Transfer complete.");
        if (c.apply) {
            EXPECT_TRUE(downloadNote.contains("compiled again for this panel, with its project source"))
                << downloadNote.toStdString();
        } else {
            EXPECT_TRUE(downloadNote.isEmpty()) << "the kept compile is sent: " << downloadNote.toStdString();
        }
        EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();

        // The panel holds the project with its source, protected by the password.
        CPanelSimulator::Content held;
        ASSERT_TRUE(CPanelMemory::Load(memory.path().toStdString(), held));
        EXPECT_EQ(held.sourceInfo[0], 1) << "a project is held";
        EXPECT_EQ(held.sourceInfo[1], 0x3) << "source flags: the source block and the password";
        EXPECT_EQ(held.password, 1234u);

        uploadStatus.clear();
        passwordQuestions = 0;
        QFile::remove(m_data.filePath("UpLoad/Vexa.vxp"));
        ASSERT_TRUE(frame.OnCommand(33027)); // Upload
        EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();
        EXPECT_EQ(passwordQuestions, 1);
        EXPECT_TRUE(uploadStatus.isEmpty() || uploadStatus == "The project has been uploaded.")
            << uploadStatus.toStdString();
        QFile uploaded(m_data.filePath("UpLoad/Vexa.vxp"));
        EXPECT_TRUE(uploaded.open(QIODevice::ReadOnly)) << "no project came back";
        EXPECT_TRUE(uploaded.readAll() == sent) << "the project that came back is not the one downloaded";
        // The uploaded project has no file of its own: closed unsaved.
        m_messages.Reply(IDNO);
        ASSERT_TRUE(frame.CloseProject());
        m_messages.Clear();
    }
    driver.stop();
}

// A download, a change of the open project, and download again, all from the
// main window, with the tool as the panel. Download again sends the kept
// compile whatever became of the screens or the macros since (the tool's
// picture and macro requests are those of the download before), and says so
// when the open project is not what that compile was made from: a unit added
// or moved, a macro's code, another project opened. It used to end with
// "Transfer complete." alone, as if the panel had the project on the screen.
// A save, a move undone, or the same file opened again gives back the
// project the kept compile was made from: nothing is said.
TEST_F(InstalledPanelsDownload, DownloadAgainSaysWhenThePanelGetsTheLastDownloadInsteadOfTheChanges)
{
    frame = &StartApp();
    bar = frame->TreeBar();
    const QStringList lines = StartTool({"--model", "TK30-S5"});
    ASSERT_EQ(lines.size(), 2);
    UseLinkOf(lines[0], false);
    Transfer().settings.deviceDir = m_noDevices.path().toStdString();
    Transfer().timing = kToolTiming;

    // The template's first screen in its editor, as a click in the project tree opens it.
    const auto view = [this]() -> CPicView* {
        return Open(ProjectNodes().ScreenFolder->m_children.at(0)->m_pic->m_number);
    };
    // A rectangle drawn with the tool bar's tool; dragged by its middle.
    const auto draw = [&] {
        CPicView* v = view();
        ASSERT_NE(v, nullptr);
        const size_t units = v->GetDocument()->m_pPic->m_units.size();
        DragTool(*v, 32802, {150, 100}, {190, 130});
        ASSERT_EQ(v->GetDocument()->m_pPic->m_units.size(), units + 1);
    };
    const auto drag = [&] {
        CPicView* v = view();
        ASSERT_NE(v, nullptr);
        CUnit& unit = *v->GetDocument()->m_pPic->m_units.back();
        const int x = unit.m_x;
        const QPoint from(unit.m_x + unit.m_width / 2, unit.m_y + unit.m_height / 2);
        Drag(*v, from, from + QPoint(30, 20));
        ASSERT_NE(unit.m_x, x) << "not moved";
    };
    const auto macro = [](const std::string& code) {
        CMacroFunc* f = GetMacroManager()->GetCount() ? GetMacroManager()->GetAt(0) : nullptr;
        if (!f) {
            auto made = std::make_unique<CMacroFunc>();
            made->SetName("Count");
            f = GetMacroManager()->AddFunc(std::move(made));
            ASSERT_NE(f, nullptr);
        }
        f->SetCode(code);
    };
    QString project;

    struct SCase
    {
        const char* name;
        std::function<void()> before; // before the download
        std::function<void()> change; // between the download and download again
        bool noted;
    };
    const SCase cases[] = {
        {"nothing changed", {}, {}, false},
        {"the project saved", draw, [&] { ASSERT_TRUE(frame->OnFileSave()); }, false},
        {"a unit added on a screen", {}, draw, true},
        {"a unit moved on a screen", draw, drag, true},
        {"a macro's code changed", [&] { macro("PSW[10] = 1;"); }, [&] { macro("PSW[10] = 2;"); }, true},
        {"another project opened",
         {},
         [&] {
             draw();
             const QString other = m_data.filePath("another.vxp");
             std::string error;
             ASSERT_TRUE(CProjectFile::Save(QFile::encodeName(other).toStdString(), &error)) << error;
             m_messages.Reply(IDNO); // the changed project is not saved
             ASSERT_TRUE(frame->OpenProjectFile(QFile::encodeName(other).toStdString()));
             ASSERT_EQ(ShellState().g_ProjectPath, QFile::encodeName(other).toStdString());
             ASSERT_EQ(m_messages.Calls().size(), 1u) << "asked to save";
             m_messages.Clear();
         },
         true},
        {"the project opened again from its file",
         {},
         [&] {
             ASSERT_TRUE(frame->CloseProject());
             ASSERT_TRUE(frame->OpenProjectFile(QFile::encodeName(project).toStdString()));
         },
         false},
        {"a move undone",
         draw,
         [&] {
             drag();
             ASSERT_TRUE(frame->OnCommand(ID_EDIT_UNDO));
         },
         false},
    };

    // The picture and the macro requests of one download, as the tool printed them.
    struct SSent
    {
        QStringList picture;
        QStringList macros;
    };
    const auto sent = [this] {
        SSent got;
        bool ended = false;
        for (int waits = 0; !ended && waits < 300; ++waits)
            for (const QString& line : ToolLines()) {
                const QStringList bytes = line.split(' ');
                if (bytes.size() < 3 || bytes[0] != "<-")
                    continue;
                const int command = bytes[2].toInt(nullptr, 16);
                if (command == PanelCommand::BeginPictureData || command == PanelCommand::PictureData)
                    got.picture << line;
                else if (command == PanelCommand::BeginMacroBinary || command == PanelCommand::MacroBinaryData)
                    got.macros << line;
                ended = ended || command == PanelCommand::End;
            }
        EXPECT_TRUE(ended) << "the download's end was not seen";
        return got;
    };

    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.Clear();
        project = OpenTemplateProject(*frame, QString("kept-%1.vxp").arg(&c - cases));
        ASSERT_FALSE(HasFatalFailure());
        if (c.before)
            c.before();
        ASSERT_FALSE(HasFatalFailure());
        ToolLines();
        const SDownloadEnd first = RunDownloadCommand(*frame, ID_DOWNLOAD);
        ASSERT_TRUE(first.ended);
        ASSERT_EQ(first.status, "Transfer complete.");
        const SSent before = sent();
        ASSERT_FALSE(before.picture.isEmpty());
        ASSERT_EQ(before.macros.isEmpty(), GetMacroManager()->GetCount() == 0) << "the macros went with it";

        if (c.change)
            c.change();
        ASSERT_FALSE(HasFatalFailure());
        const SDownloadEnd again = RunDownloadCommand(*frame, ID_DOWNLOAD_AGAIN);
        ASSERT_TRUE(again.ended);
        EXPECT_EQ(again.status, "Transfer complete.");
        if (c.noted) {
            EXPECT_TRUE(again.note.contains("the panel gets the last download again, not the changes made since"))
                << again.note.toStdString();
        } else {
            EXPECT_TRUE(again.note.isEmpty()) << again.note.toStdString();
        }
        EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();
        // The kept compile as it was, not compiled anew.
        const SSent kept = sent();
        EXPECT_EQ(kept.picture, before.picture) << "the panel did not get the kept image";
        EXPECT_EQ(kept.macros, before.macros) << "the panel did not get the kept macros";

        m_messages.Reply(IDNO);
        ASSERT_TRUE(frame->CloseProject());
    }
}

} // namespace
