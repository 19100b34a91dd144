// The PC simulation as a new user sets it up: the run-time's folder chosen in
// the options, then F9 builds the project into it and starts the run-time in
// the same program run, and the status bar shows the simulation.

#include "app/ui/MainFrame.h"
#include "app/ui/MyBar.h"
#include "app/ui/MyTree.h"
#include "editor/ui/DlgOption.h"
#include "editor/ui/PicDocTemplate.h"
#include "app/ui/NewProjectWizard.h"
#include "app/ui/PageProject2.h"
#include "model/WizardInstall.h"
#include "platform/ui/PropertySheet.h"
#include "model/LanguageStrings.h"
#include "platform/CommandIds.h"
#include "transfer/PcRuntime.h"
#include "transfer/ui/RuntimeCommands.h"
#include "units/actions/UnitActCode.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "platform/MessageService.h"
#include "platform/FileWriter.h"

#include "support/ChildWidget.h"
#include "support/PlacedUnit.h"
#include "support/MainFrameFixture.h"
#include "support/StatusBarPanes.h"
#include "ScreenProjectSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include <QAction>
#include <QComboBox>
#include <QStatusBar>
#include <QTreeWidget>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class SimulationSetupTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        ASSERT_TRUE(CPcRuntime::SetInstalledDir(""));
        ASSERT_TRUE(m_runtime.isValid());
        frame = &StartApp();
        screenproject::OpenWithScreens(*frame, m_data.path(), {1});
        Q_EMIT frame->TreeBar()->Tree()->itemClicked(frame->TreeBar()->ScreensRoot()->child(0), 0);
        ASSERT_NE(frame->DocTemplate()->ActiveView(), nullptr);
    }
    void TearDown() override
    {
        CPcRuntime::SetInstalledDir("");
        MainFrameFixture::TearDown();
    }

    // The installation's sample run-time folder, copied: the program folder
    // is not written.
    void CopySampleRuntime()
    {
        const QString sample = QString(KORVINEL_SOURCE_INSTALL_DIR) + "/Selvane";
        for (const char* name : {"Selvane", "SoftWare.ini"})
            ASSERT_TRUE(QFile::copy(sample + "/" + name, m_runtime.filePath(name))) << name;
    }

    static bool WaitFor(const std::function<bool()>& done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > 30000)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    CMainFrame* frame = nullptr;
    QTemporaryDir m_runtime;
};

TEST_F(SimulationSetupTest, OptionsSetTheRunTimeFolderAndF9StartsItAtOnce)
{
    QAction* offline = frame->Action(ID_SIMULATE_OFFLINE);
    ASSERT_NE(offline, nullptr);
    EXPECT_EQ(offline->shortcut(), QKeySequence(Qt::Key_F9));

    // Nothing set yet: F9 says so.
    offline->trigger();
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_EQ(m_messages.Calls()[0].text, LoadLanguageString(57933));
    // It says where the folder is set, and the way it names is there: the
    // View menu of a screen window holds Editor Options.
    const QString told = m_messages.Calls()[0].text;
    EXPECT_TRUE(told.contains("Options, page \"Simulation and links\"")) << told.toStdString();
    EXPECT_TRUE(told.contains("the field \"Run-time folder\" under View > Editor Options")) << told.toStdString();
    EXPECT_TRUE(told.contains("while a screen window is open")) << told.toStdString();
    QStringList viewMenu;
    for (QAction* menu : frame->menuBar()->actions())
        if (menu->text().remove('&') == "View" && menu->menu())
            for (QAction* item : menu->menu()->actions())
                viewMenu << item->text().remove('&');
    EXPECT_TRUE(viewMenu.contains("Editor Options...")) << viewMenu.join(", ").toStdString();

    // The options: a folder that does not exist is refused, then the copy
    // of the sample run-time is taken.
    CopySampleRuntime();
    m_messages.Clear();
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CDlgOption*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* folder = Child<QLineEdit>(*dialog, "RuntimeFolder");
        EXPECT_TRUE(folder->text().isEmpty());
        folder->setText(m_runtime.filePath("missing"));
        Child<QPushButton>(*dialog, "1")->click();
        EXPECT_EQ(m_messages.Calls().size(), 1u);
        EXPECT_TRUE(dialog->isVisible());
        folder->setText(m_runtime.path());
        Child<QPushButton>(*dialog, "1")->click();
        answered = true;
    });
    ASSERT_TRUE(frame->OnCommand(ID_OPTIONS));
    ASSERT_TRUE(answered);
    EXPECT_EQ(CPcRuntime::InstalledDir(), QFile::encodeName(m_runtime.path()).toStdString());

    // F9 again, in the same run: built, started, and shown, with no warning
    // of the toolkit on the way (the pane once went in at a place the status
    // bar refuses).
    m_messages.Clear();
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            warnings << text;
    });
    offline->trigger();
    EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();
    EXPECT_TRUE(QFile::exists(m_runtime.filePath("RunData.dvm")));
    ASSERT_TRUE(WaitFor([&] { return ReadFile(m_runtime.filePath("Selvane.log")).contains("running\n"); }));
    const QByteArray log = ReadFile(m_runtime.filePath("Selvane.log"));
    EXPECT_TRUE(log.contains("RunData.dvm ")) << log.toStdString();
    EXPECT_FALSE(log.contains("bad")) << log.toStdString();
    CRuntimeCommands* commands = CRuntimeCommands::For(frame);
    QLabel* pane = frame->findChild<QLabel*>("SimulationPane");
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_TRUE(pane->text().startsWith("Simulating since")) << pane->text().toStdString();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    // In a window 1280 pixels wide the simulation's pane lies beside the
    // panel's and the devices' names, and each shows its whole text.
    frame->showNormal();
    frame->resize(1280, 860);
    EXPECT_EQ(StatusBarFaults(*frame), std::vector<std::string>{});

    // The run-time ends: the status bar says so.
    QProcess* simulator = commands->Runtime().Simulator();
    ASSERT_NE(simulator, nullptr);
    simulator->terminate();
    ASSERT_TRUE(WaitFor([&] { return pane->text().startsWith("Simulation ended"); })) << pane->text().toStdString();
    EXPECT_TRUE(ReadFile(m_runtime.filePath("Selvane.log")).contains("asked to exit"));
}

namespace {

// The longest device caption the installation offers, and its position in
// the wizard's device list.
std::pair<int, QString> LongestDevice()
{
    std::pair<int, QString> longest{-1, QString()};
    const std::vector<CWizardInstall::SDevice> devices = CWizardInstall::Devices();
    for (size_t i = 0; i < devices.size(); ++i) {
        const QString caption = QString::fromStdString(devices[i].caption);
        if (caption.size() > longest.second.size())
            longest = {int(i), caption};
    }
    return longest;
}

} // namespace

// A new project on the panel whose model text is the longest ("... two serial
// ports"), with the device of
// the longest name on both its ports, simulated in a window 1280 pixels
// wide: every pane of the status bar shows its whole text beside the others,
// while the simulation runs and after it ended.
TEST_F(SimulationSetupTest, TheLongestNamesShowWholeBesideTheSimulation)
{
    const auto [device, caption] = LongestDevice();
    ASSERT_GE(device, 0);
    SNewProjectChoices choices;
    {
        CNewProjectWizard wizard;
        CPropertySheet& sheet = wizard.Sheet();
        sheet.show();
        auto* tree = sheet.findChild<QTreeWidget*>("1104");
        const auto found = tree->findItems("TK30-S5", Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        tree->setCurrentItem(found.front());
        // The main port's list starts with the devices, the slave port's
        // with "none".
        for (int port = 0; port < 2; ++port) {
            sheet.Button(ID_WIZNEXT)->click();
            auto* page = dynamic_cast<CPageProject2*>(sheet.GetActivePage());
            ASSERT_NE(page, nullptr);
            ASSERT_EQ(page->PortKind(), port);
            page->findChild<QComboBox*>("1129")->setCurrentIndex(device + port);
            ASSERT_EQ(page->SelectedIndex(), device);
        }
        sheet.Button(ID_WIZFINISH)->click();
        ASSERT_EQ(sheet.result(), ID_WIZFINISH);
        choices = wizard.Choices();
    }
    m_messages.Reply(IDNO);
    ASSERT_TRUE(frame->CreateProject(choices));
    EXPECT_TRUE(frame->StatusPane(2)->text().endsWith("two serial ports")) << frame->StatusPane(2)->text().toStdString();
    EXPECT_TRUE(frame->StatusPane(3)->text().endsWith(caption)) << frame->StatusPane(3)->text().toStdString();
    EXPECT_TRUE(frame->StatusPane(4)->text().endsWith(caption)) << frame->StatusPane(4)->text().toStdString();

    // Screen 1 open, as the program opens it after the wizard.
    Q_EMIT frame->TreeBar()->Tree()->itemClicked(frame->TreeBar()->ScreensRoot()->child(0), 0);
    ASSERT_NE(frame->DocTemplate()->ActiveView(), nullptr);
    CopySampleRuntime();
    ASSERT_TRUE(CPcRuntime::SetInstalledDir(QFile::encodeName(m_runtime.path()).toStdString()));
    m_messages.Clear();
    frame->Action(ID_SIMULATE_OFFLINE)->trigger();
    EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();
    ASSERT_TRUE(WaitFor([&] { return ReadFile(m_runtime.filePath("Selvane.log")).contains("running\n"); }));
    QLabel* pane = frame->findChild<QLabel*>("SimulationPane");
    ASSERT_NE(pane, nullptr);

    frame->showNormal();
    frame->resize(1280, 860);
    ASSERT_EQ(frame->width(), 1280);
    auto shownWhole = [&](const std::string& when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(StatusBarFaults(*frame), std::vector<std::string>{});
        // Every pane with a text is there to be seen.
        for (int i = 2; i <= 8; ++i)
            EXPECT_TRUE(frame->StatusPane(i)->isVisible() && frame->StatusPane(i)->width() > 0) << i;
        EXPECT_TRUE(pane->isVisible() && pane->width() > 0);
        // Its tool tip holds the whole text and names the run-time.
        EXPECT_EQ(pane->toolTip(), pane->text() + "\n" + m_runtime.filePath("Selvane"));
    };
    EXPECT_TRUE(pane->text().startsWith("Simulating since")) << pane->text().toStdString();
    shownWhole("running");

    // Stopped, the pane says when (the longest of the texts that end a
    // simulation the run-time did not end by itself).
    QProcess* simulator = CRuntimeCommands::For(frame)->Runtime().Simulator();
    ASSERT_NE(simulator, nullptr);
    simulator->kill();
    ASSERT_TRUE(WaitFor([&] { return !pane->text().startsWith("Simulating since"); })) << pane->text().toStdString();
    shownWhole(pane->text().toStdString());

    // A run-time that ends by itself with the longest exit code: the pane
    // says the code, its tool tip also when, and it still fits.
    const QString program = m_runtime.filePath("Selvane");
    {
        ASSERT_TRUE(QFile::remove(program));
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nwhile [ ! -e end ]; do sleep 0.05; done\nexit 255\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    }
    frame->Action(ID_SIMULATE_OFFLINE)->trigger();
    ASSERT_TRUE(WaitFor([&] { return pane->text().startsWith("Simulating since"); })) << pane->text().toStdString();
    QFile end(m_runtime.filePath("end"));
    ASSERT_TRUE(end.open(QIODevice::WriteOnly));
    end.close();
    ASSERT_TRUE(WaitFor([&] { return !pane->text().startsWith("Simulating since"); })) << pane->text().toStdString();
    EXPECT_EQ(pane->text(), "Simulation ended (code 255)");
    EXPECT_EQ(StatusBarFaults(*frame), std::vector<std::string>{});
    EXPECT_TRUE(pane->toolTip().startsWith("Simulation ended at ")) << pane->toolTip().toStdString();
    EXPECT_TRUE(pane->toolTip().endsWith(" (exit code 255)\n" + program)) << pane->toolTip().toStdString();
}

// The folder set by hand in the settings file while the program runs counts
// at the next F9.
TEST_F(SimulationSetupTest, AFolderSetOutsideTheProgramCountsAtOnce)
{
    QAction* offline = frame->Action(ID_SIMULATE_OFFLINE);
    offline->trigger();
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    CopySampleRuntime();
    // An editor writes the file.
    const QString file = QSettings("MORVATH", "Korvinel").fileName();
    QDir().mkpath(QFileInfo(file).path());
    QFile conf(file);
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    conf.write("[General]\nSelvanePath=" + QFile::encodeName(m_runtime.path()) + "\n");
    conf.close();
    m_messages.Clear();
    offline->trigger();
    EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();
    EXPECT_TRUE(QFile::exists(m_runtime.filePath("RunData.dvm")));
    ASSERT_TRUE(WaitFor([&] { return ReadFile(m_runtime.filePath("Selvane.log")).contains("running\n"); }));
}

// The simulation pane tells the truth about the run-time: it shows while the
// run-time runs, whatever project is open now (a new, an opened or an
// uploaded one: each closes the project before), and goes when it ends. A
// run-time that ended before the project closed goes with the project.
TEST_F(SimulationSetupTest, TheSimulationPaneShowsWhileTheRunTimeRuns)
{
    CopySampleRuntime();
    ASSERT_TRUE(CPcRuntime::SetInstalledDir(QFile::encodeName(m_runtime.path()).toStdString()));
    QLabel* pane = nullptr;
    auto simulate = [&] {
        // The run-time is a screen window's command.
        Q_EMIT frame->TreeBar()->Tree()->itemClicked(frame->TreeBar()->ScreensRoot()->child(0), 0);
        ASSERT_NE(frame->DocTemplate()->ActiveView(), nullptr);
        m_messages.Clear();
        frame->Action(ID_SIMULATE_OFFLINE)->trigger();
        EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();
        pane = frame->findChild<QLabel*>("SimulationPane");
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(pane->text().startsWith("Simulating since")) << pane->text().toStdString();
    };
    simulate();
    ASSERT_FALSE(HasFailure());
    const QString since = pane->text();

    const QString other = m_data.filePath("other.vxp");
    ASSERT_TRUE(QFile::copy(QString(KORVINEL_SOURCE_INSTALL_DIR) + "/English/Panel/TK30/TK30-S5/Project.vxp", other));
    const struct
    {
        const char* how;
        std::function<bool()> open;
    } opens[] = {
        {"a new project", [&] { return frame->CreateProject(Choose("TK30-X8")); }},
        {"a project opened", [&] { return frame->OpenProjectFile(QFile::encodeName(other).toStdString()); }},
        {"an uploaded project", [&] { return frame->OpenUploadedProject(QFile::encodeName(other).toStdString()); }},
    };
    for (const auto& open : opens) {
        SCOPED_TRACE(open.how);
        m_messages.Reply(IDNO);
        ASSERT_TRUE(open.open());
        EXPECT_TRUE(pane->isVisibleTo(frame));
        EXPECT_EQ(pane->text(), since);
        EXPECT_TRUE(pane->toolTip().endsWith("The project it runs is no longer open.")) << pane->toolTip().toStdString();
    }
    // It ends: nothing is left to say of a project no longer open.
    QProcess* simulator = CRuntimeCommands::For(frame)->Runtime().Simulator();
    ASSERT_NE(simulator, nullptr);
    simulator->terminate();
    ASSERT_TRUE(WaitFor([&] { return pane->isHidden(); })) << pane->text().toStdString();
    EXPECT_TRUE(pane->text().isEmpty()) << pane->text().toStdString();

    // The open project's own run-time that ended is told until the project closes.
    ASSERT_TRUE(QDir().mkpath(m_data.filePath("again")));
    m_messages.Reply(IDNO);
    screenproject::OpenWithScreens(*frame, m_data.filePath("again"), {1});
    simulate();
    ASSERT_FALSE(HasFailure());
    simulator = CRuntimeCommands::For(frame)->Runtime().Simulator();
    ASSERT_NE(simulator, nullptr);
    simulator->terminate();
    ASSERT_TRUE(WaitFor([&] { return !pane->text().startsWith("Simulating since"); })) << pane->text().toStdString();
    EXPECT_TRUE(pane->isVisibleTo(frame));
    EXPECT_TRUE(pane->text().startsWith("Simulation ")) << pane->text().toStdString();
    m_messages.Reply(IDNO);
    ASSERT_TRUE(frame->CreateProject(Choose("TK30-X8")));
    EXPECT_TRUE(pane->isHidden());
    EXPECT_TRUE(pane->text().isEmpty()) << pane->text().toStdString();
}

// F9 of a project whose C-code action compiles with a warning: the warning is
// shown before the run-time starts (it is not yet running while the user
// reads it), and the run-time starts once it is answered.
TEST_F(SimulationSetupTest, TheCompileWarningsAreShownBeforeTheRunTimeStarts)
{
    CopySampleRuntime();
    ASSERT_TRUE(CPcRuntime::SetInstalledDir(QFile::encodeName(m_runtime.path()).toStdString()));
    auto code = PlacedUnit<CUnitActCode>(5, 5, 40, 16);
    code->m_name = "Divider";
    code->m_title = "Share";
    // Compiles, but always stops where it divides.
    code->m_code = "WORD zero = 0;\r\nPSW(2) = PSW(1) / zero;";
    ProjectNodes().ScreenFolder->m_children[0]->m_pic->AddUnit(std::move(code));

    // The message box, as the user sees it: what runs while it is open.
    class CWarningReader final : public CMessageService
    {
    public:
        int Show(const QString& text, const QString&, unsigned) override
        {
            texts << text;
            simulatorRan << (commands && commands->Runtime().Simulator() != nullptr);
            logged << QFile::exists(log);
            return IDOK;
        }
        CRuntimeCommands* commands = nullptr;
        QString log;
        QStringList texts;
        QList<bool> simulatorRan;
        QList<bool> logged;
    } reader;
    reader.commands = CRuntimeCommands::For(frame);
    reader.log = m_runtime.filePath("Selvane.log");
    CMessageService* previous = CMessageService::Install(&reader);
    frame->Action(ID_SIMULATE_OFFLINE)->trigger();
    CMessageService::Install(previous);

    ASSERT_EQ(reader.texts.size(), 1);
    EXPECT_TRUE(reader.texts[0].startsWith("The compile left out or changed:")) << reader.texts[0].toStdString();
    EXPECT_TRUE(reader.texts[0].contains("Divider")) << reader.texts[0].toStdString();
    EXPECT_FALSE(reader.simulatorRan[0]) << "the run-time ran while the warning was read";
    EXPECT_FALSE(reader.logged[0]) << "the run-time ran while the warning was read";
    QLabel* pane = frame->findChild<QLabel*>("SimulationPane");
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->text().startsWith("Simulating since")) << pane->text().toStdString();
    ASSERT_TRUE(WaitFor([&] { return ReadFile(m_runtime.filePath("Selvane.log")).contains("running\n"); }));
}

// Export for the PC Run-time: the exported folder holds the run-time program
// as a program (the permissions of the installed one), and it runs the
// project there without the editor. Permissions that cannot be set are named
// and the export does not end as done.
TEST_F(SimulationSetupTest, TheExportedRunTimeIsAProgramThatRunsTheProject)
{
    CopySampleRuntime();
    const QString program = m_runtime.filePath("Selvane");
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                   QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(m_runtime.filePath("SoftWare.ini"), QFile::ReadOwner | QFile::ReadGroup));
    ASSERT_TRUE(CPcRuntime::SetInstalledDir(QFile::encodeName(m_runtime.path()).toStdString()));
    QTemporaryDir destination;
    ASSERT_TRUE(destination.isValid());
    CRuntimeCommands::For(frame)->askFolder = [&] { return destination.path(); };
    QAction* exportRuntime = frame->Action(ID_EXPORT_RUNTIME);
    ASSERT_NE(exportRuntime, nullptr);

    m_messages.Clear();
    exportRuntime->trigger();
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_EQ(m_messages.Calls()[0].text, LoadLanguageString(58123)) << m_messages.Calls()[0].text.toStdString();
    const QString copy = destination.filePath("Selvane");
    EXPECT_EQ(QFile::permissions(copy), QFile::permissions(program));
    EXPECT_TRUE(QFileInfo(copy).isExecutable());
    EXPECT_EQ(QFile::permissions(destination.filePath("SoftWare.ini")), QFile::permissions(m_runtime.filePath("SoftWare.ini")));

    // Started in the exported folder, it runs the exported project.
    QProcess run;
    run.setWorkingDirectory(destination.path());
    run.start(copy, {});
    ASSERT_TRUE(run.waitForStarted(10000)) << run.errorString().toStdString();
    EXPECT_TRUE(WaitFor([&] { return ReadFile(destination.filePath("Selvane.log")).contains("running\n"); }));
    EXPECT_FALSE(ReadFile(destination.filePath("Selvane.log")).contains("bad"));
    run.terminate();
    run.waitForFinished(10000);

    // The system refuses the permissions of the program's copy.
    QTemporaryDir second;
    ASSERT_TRUE(second.isValid());
    CRuntimeCommands::For(frame)->askFolder = [&] { return second.path(); };
    const std::string refused = QFile::encodeName(second.filePath("Selvane")).toStdString();
    CFileWriter::Fault previous = CFileWriter::InstallFault([&](CFileWriter::EStep step, const std::string& file) {
        return step == CFileWriter::EStep::Permissions && file == refused ? EPERM : 0;
    });
    m_messages.Clear();
    exportRuntime->trigger();
    CFileWriter::InstallFault(previous);
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    const QString text = m_messages.Calls()[0].text;
    EXPECT_TRUE(text.contains(QString::fromStdString("cannot give " + refused +
                                                     " the permissions rwxr-xr-x: Operation not permitted")))
        << text.toStdString();
    EXPECT_NE(text, LoadLanguageString(58123));
    EXPECT_FALSE(QFile::exists(second.filePath("Selvane"))) << "no copy that is not a program";
    EXPECT_TRUE(QFile::exists(second.filePath("RunData.dvm"))) << "the other files still go";
}

} // namespace
