#include "transfer/ui/RuntimeCommands.h"

#include "model/LanguageStrings.h"
#include "platform/AppFolders.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"
#include "platform/ui/StatusPane.h"
#include "platform/ui/FileDialogs.h"
#include "transfer/PcRuntime.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QStatusBar>
#include <QTime>
#include <QWidget>

namespace {

constexpr unsigned NotInstalled = 57933;
constexpr unsigned NoSimulation = 58012;
constexpr unsigned Exported = 58123;

} // namespace

CRuntimeCommands* CRuntimeCommands::Existing(QWidget* frame)
{
    return frame->findChild<CRuntimeCommands*>(QStringLiteral("RuntimeCommands"), Qt::FindDirectChildrenOnly);
}

CRuntimeCommands* CRuntimeCommands::For(QWidget* frame)
{
    if (CRuntimeCommands* existing = Existing(frame))
        return existing;
    return new CRuntimeCommands(frame);
}

void CRuntimeCommands::ProjectClosed()
{
    const QProcess* process = m_runtime ? m_runtime->Simulator() : nullptr;
    if (process && process->state() != QProcess::NotRunning && m_pane && !m_pane->isHidden()) {
        // Hidden, the run-time would run on unseen, and F9 of the next
        // project would end it without the user knowing it was there.
        if (!m_projectClosed)
            m_pane->setToolTip(m_pane->toolTip() + "\n" + tr("The project it runs is no longer open."));
        m_projectClosed = true;
        return;
    }
    HidePane();
}

void CRuntimeCommands::HidePane()
{
    QObject::disconnect(m_finished);
    m_program.clear();
    m_projectClosed = false;
    if (m_pane) {
        m_pane->clear();
        m_pane->setToolTip(QString());
        m_pane->hide();
    }
}

CRuntimeCommands::CRuntimeCommands(QWidget* frame)
    : QObject(frame), m_frame(frame)
{
    setObjectName(QStringLiteral("RuntimeCommands"));
    askFolder = [this] {
        return CFileDialogs::GetExistingDirectory(m_frame, QString::fromUtf8("请选择文件夹："));
    };
}

CRuntimeCommands::~CRuntimeCommands()
{
    // The program ends: the frame's widgets are going, and a simulator that
    // does not end when asked must not hold the exit up for long.
    QObject::disconnect(m_finished);
    if (m_runtime)
        m_runtime->CloseSimulator(ExitWaitMs);
}

CPcRuntime& CRuntimeCommands::Runtime()
{
    if (!m_runtime) {
        const std::string data = CAppFolders::ToolWorkDir();
        m_runtime = std::make_unique<CPcRuntime>(std::string(), data.empty() ? std::string() : data + "/Code");
    }
    return *m_runtime;
}

void CRuntimeCommands::SetRuntime(std::unique_ptr<CPcRuntime> runtime)
{
    QObject::disconnect(m_finished);
    m_runtime = std::move(runtime);
}

void CRuntimeCommands::ShowText(const QString& text, const QString& whole)
{
    if (!m_pane) {
        auto* window = qobject_cast<QMainWindow*>(m_frame);
        if (!window)
            return;
        // A pane like the frame's own: its text is cut rather than drawn
        // over the panel and device names when the bar is short of room.
        m_pane = new CStatusPane(window->statusBar());
        m_pane->setObjectName(QStringLiteral("SimulationPane"));
        // After the frame's own panes: the bar's ordinary widgets (the
        // autosave note) stand in front of every permanent one.
        window->statusBar()->addPermanentWidget(m_pane);
    }
    m_pane->setText(text);
    m_pane->show();
    // The whole text, should the bar be short of room for it, and the program.
    const QString tip = whole.isEmpty() ? text : whole;
    m_pane->setToolTip(m_program.isEmpty() ? tip : tip + "\n" + m_program);
}

void CRuntimeCommands::ShowStarted(const QTime& started)
{
    QProcess* process = Runtime().Simulator();
    if (!process)
        return;
    // Short, so that it stands whole beside the panel's and the devices'
    // longest names in a window 1280 pixels wide.
    m_program = process->program();
    m_projectClosed = false;
    ShowText(tr("Simulating since %1").arg(started.toString("HH:mm:ss")));
    QObject::disconnect(m_finished);
    m_finished = connect(process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        // Its project is no longer open: there is nothing more to tell.
        if (m_projectClosed) {
            HidePane();
            return;
        }
        const QString at = QTime::currentTime().toString("HH:mm:ss");
        if (status == QProcess::CrashExit)
            ShowText(tr("Simulation stopped at %1").arg(at));
        else if (code != 0)
            // The exit code rather than the time, which the tool tip keeps:
            // both do not fit beside the devices' longest names.
            ShowText(tr("Simulation ended (code %1)").arg(code),
                     tr("Simulation ended at %1 (exit code %2)").arg(at).arg(code));
        else
            ShowText(tr("Simulation ended at %1").arg(at));
    });
}

bool CRuntimeCommands::Report(int result)
{
    switch (static_cast<CPcRuntime::EResult>(result)) {
    case CPcRuntime::EResult::Done:
        return true;
    case CPcRuntime::EResult::NotInstalled:
        CMessageService::MessageBox(LoadLanguageString(NotInstalled), MB_OK | MB_ICONSTOP);
        return false;
    case CPcRuntime::EResult::NoSimulation:
        CMessageService::MessageBox(LoadLanguageString(NoSimulation), MB_OK | MB_ICONSTOP);
        return false;
    case CPcRuntime::EResult::Failed:
    case CPcRuntime::EResult::CannotRun:
        CMessageService::MessageBox(QString::fromStdString(Runtime().Error()), MB_OK | MB_ICONSTOP);
        return false;
    }
    return false;
}

void CRuntimeCommands::ShowWarnings()
{
    const std::vector<std::string>& warnings = Runtime().Warnings();
    if (warnings.empty())
        return;
    QString text = QStringLiteral("The compile left out or changed:");
    for (const std::string& w : warnings)
        text += "\n\n" + CCodePage::ToQString(w);
    CMessageService::MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void CRuntimeCommands::RunSimulator(bool online)
{
    CPcRuntime& runtime = Runtime();
    const int built = static_cast<int>(runtime.Build(online));
    // What the compile left out is read before the run-time starts on it
    // (and the pane's time is when it started, not when the message was
    // answered).
    ShowWarnings();
    if (!Report(built) || !Report(static_cast<int>(runtime.StartSimulator())))
        return;
    ShowStarted(QTime::currentTime());
}

void CRuntimeCommands::ExportRuntime()
{
    CPcRuntime& runtime = Runtime();
    const int built = static_cast<int>(runtime.Build(true));
    ShowWarnings();
    if (!Report(built))
        return;
    const QString folder = askFolder ? askFolder() : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    if (Report(static_cast<int>(runtime.Export(QFile::encodeName(folder).toStdString()))))
        CMessageService::MessageBox(LoadLanguageString(Exported));
}
