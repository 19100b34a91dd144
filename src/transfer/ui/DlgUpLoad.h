#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "transfer/UploadDialog.h"

class CUploadWorker;
class CWrappedLabelFit;
class QLabel;
class QProgressBar;
class QPushButton;

// The upload's modal progress dialog: a status line (9416), a progress bar
// (9417, hidden until the source is read) and the Cancel button (1121) that
// becomes Close when the upload has ended. Showing it starts the worker; the
// dialog ends with OK by itself when a project arrived (ProjectPath() then
// names it), or with OK from its Close button after any other ending.
class CDlgUpLoad final : public QDialog, public IUploadDialog
{
public:
    static constexpr int IDD = 9082;

    // `uploadDir`: where the archive and the project file go (a folder the
    // program may write).
    explicit CDlgUpLoad(std::string uploadDir, QWidget* parent = nullptr);
    ~CDlgUpLoad() override;

    // The unpacked project file; empty unless the upload succeeded.
    const std::string& ProjectPath() const { return m_projectPath; }
    // Asks for the project source's password (`again`: the one entered
    // before was refused); the default shows an input box.
    std::function<std::optional<uint32_t>(bool again)> askPassword;

    // IUploadDialog, callable from the worker thread.
    void SetStatusText(const std::string& text) override;
    void SetProgressRange(int low, int high) override;
    void SetProgressPos(int pos) override;
    void ShowProgress(bool show) override;
    void SetCloseButton(const std::string& caption) override;
    bool UserMode() const override;
    std::optional<uint32_t> AskPassword(bool again) override;
    void UploadSucceeded(const std::string& projectPath) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Escape and the window's close both come here: the cancel handler.
    void reject() override;

private:
    void OnCancel();
    // Ends the dialog once the worker has finished (at once when it never started).
    void CloseWhenFinished();
    // Takes the worker's project when it succeeded and the dialog did not hear yet.
    void KeepUploadedProject();
    // Runs `fn` on the dialog's thread; `wait` returns only when it ran.
    void OnUi(std::function<void()> fn, bool wait);

    std::string m_uploadDir;
    std::unique_ptr<CUploadWorker> m_worker;
    QLabel* m_status = nullptr;
    CWrappedLabelFit* m_fit = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_button = nullptr;
    std::string m_projectPath;
    bool m_started = false;
    // The worker has shown the result (the button reads Close); it clears the
    // link-alive flag a moment later.
    bool m_resultShown = false;
};
