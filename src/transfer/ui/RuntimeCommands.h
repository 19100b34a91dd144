#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class CPcRuntime;
class QWidget;

// The main frame's online and offline simulation and run-time export
// commands. One instance lives as a child of the main frame and keeps the
// simulator started last, so that the next start closes it first.
class CRuntimeCommands final : public QObject
{
public:
    // The frame's instance, made on first use.
    static CRuntimeCommands* For(QWidget* frame);

    explicit CRuntimeCommands(QWidget* frame);
    ~CRuntimeCommands() override;

    void RunSimulator(bool online);
    void ExportRuntime();

    // Chooses the export folder; empty when the user cancels. The default
    // shows the folder browser.
    std::function<QString()> askFolder;
    // The run-time (tests give one with their own folders).
    CPcRuntime& Runtime();
    void SetRuntime(std::unique_ptr<CPcRuntime> runtime);

private:
    // Shows why a build or a start failed; true when it did not fail.
    bool Report(int result);
    // Shows the last build's compile warnings, when there are any.
    void ShowWarnings();

    QWidget* m_frame;
    std::unique_ptr<CPcRuntime> m_runtime;
};
