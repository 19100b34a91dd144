#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class CPcRuntime;
class QLabel;
class QTime;
class QWidget;

// The main frame's online and offline simulation and run-time export
// commands. One instance lives as a child of the main frame and keeps the
// simulator started last, so that the next start closes it first. A pane of
// the frame's status bar (object name "SimulationPane") shows when the
// simulation started and when it ended. When the program ends, a simulator
// still running is closed within ExitWaitMs (twice: asked, then stopped).
class CRuntimeCommands final : public QObject
{
public:
    // The frame's instance, made on first use.
    static CRuntimeCommands* For(QWidget* frame);
    // The frame's commands when a simulation or an export has used them; null otherwise.
    static CRuntimeCommands* Existing(QWidget* frame);
    // The project that started the simulation closes. The simulator, a
    // program of its own, runs on until the user ends it or the next
    // simulation does, and the pane keeps saying so until it ends; then
    // (or at once, when it has ended already) the pane goes with the project.
    void ProjectClosed();

    explicit CRuntimeCommands(QWidget* frame);
    ~CRuntimeCommands() override;

    static constexpr int ExitWaitMs = 2000;

    void RunSimulator(bool online);
    void ExportRuntime();
    // The status bar's simulation pane; null until a simulation started.
    QLabel* StatusPane() const { return m_pane; }

    // Chooses the export folder; empty when the user cancels. The default
    // shows the folder browser.
    std::function<QString()> askFolder;
    // The run-time (tests give one with their own folders).
    CPcRuntime& Runtime();
    void SetRuntime(std::unique_ptr<CPcRuntime> runtime);

private:
    // Shows why a build or a start failed; true when it did not fail.
    bool Report(int result);
    // Shows the simulator started last, at `started`, in the status bar and
    // follows it.
    void ShowStarted(const QTime& started);
    void HidePane();
    // `whole`, when given, is the longer text of the tool tip.
    void ShowText(const QString& text, const QString& whole = QString());
    // Shows the last build's compile warnings, when there are any.
    void ShowWarnings();

    QWidget* m_frame;
    std::unique_ptr<CPcRuntime> m_runtime;
    QPointer<QLabel> m_pane;
    // The simulator's program, named in the pane's tool tip.
    QString m_program;
    QMetaObject::Connection m_finished;
    // The project of the simulation running was closed.
    bool m_projectClosed = false;
};
