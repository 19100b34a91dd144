#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <QDialog>

#include "compile/DownloadCache.h"
#include "transfer/DownloadFile.h"
#include "transfer/DownloadJob.h"
#include "transfer/DownloadWorker.h"
#include "transfer/TransferDialog.h"

class IDownloadProject;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;
class CWrappedLabelFit;

// What a download command asks of the download dialog. All off: a plain
// download. Where more than one is set, the caption follows the download
// file, then the cache, then the source.
struct SDownloadDialogOptions
{
    // Download again: reuse the compile caches where they are still good.
    bool reuseCache = false;
    // Write the download image to a file instead of sending it.
    bool writeDownloadFile = false;
    // Send the project's source with the image.
    bool includeSource = false;
    // Where the download file goes (host path); empty: "Export.dat" in the
    // user's data folder.
    std::string downloadFilePath = {};
};

// The modal progress dialog of the download commands. It owns the compile
// caches and the download file, starts the download worker 50 ms after it
// opened, shows what the worker reports and lets the user cancel. The worker
// reaches it only through ITransferDialog, whose calls are carried over to
// the user-interface thread; it is joined before the dialog goes away (a
// pending read is cancelled first, so that the join is bounded by the
// worker's step, not by a read time-out). Writing a download file, the label
// "DownloadFilePath" shows the file's path; when the download ends without
// the file, the mode label no longer says it is written.
class CDlgDown final : public QDialog, public ITransferDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 197;
    static constexpr int kProgressId = 1116;
    static constexpr int kStatusId = 1117;
    static constexpr int kCancelId = 1121;
    static constexpr int kModeLabelId = 9535;
    static constexpr const char* kFilePathName = "DownloadFilePath";
    static constexpr const char* kNoteName = "DownloadNote";

    // `project` (not owned) replaces the open project's download view when
    // given (tests).
    explicit CDlgDown(const SDownloadDialogOptions& options, QWidget* parent = nullptr,
                      IDownloadProject* project = nullptr);
    ~CDlgDown() override;

    // The job the worker runs; its setup may be adjusted before the dialog opens.
    SDownloadJob& Job() { return m_job; }
    bool ReusesCache() const { return m_options.reuseCache; }
    // Starts the worker at once instead of on the timer (tests).
    void StartWorker();
    bool WorkerFinished() const { return m_worker.Finished(); }

    // ITransferDialog, called from the worker thread.
    void SetStatusText(const std::string& text) override;
    void SetProgressRange(int low, int high) override;
    void SetProgressPos(int pos) override;
    void ShowProgress(bool show) override;
    void SetCloseButton(const std::string& caption) override;
    // The headline and the progress bar follow the outcome: success names
    // the port, a failure or a cancel says so and the bar turns to "Failed"
    // or "Cancelled".
    void ShowOutcome(DownloadResult code, const std::string& port) override;
    CDownloadFile* DownloadFile() override;
    void ShowMessage(const std::string& text) override;
    // Below the progress: a list (object name "CompileWarnings") that stays
    // while the download goes on and after it ends.
    void ShowCompileWarnings(const std::vector<std::string>& warnings) override;
    // Below the mode label (object name "DownloadNote"), kept to the end.
    void ShowNote(const std::string& text) override;
    bool UserMode() const override { return m_userMode; }

    // The cancel/close button: asks before it cancels a running transfer.
    void OnCancelTransfer();

    // Fills the link settings of the transfer from the user's settings.
    static void PrepareLinkSettings();
    // Runs the dialog of one download command. A download file without a
    // path is first given one by AskDownloadFilePath; Cancel there ends the
    // command.
    static void RunDownloadDialog(QWidget* parent, const SDownloadDialogOptions& options);
    // The save dialog of the download file (object name "DownloadFileDialog"),
    // opened in the folder used last; the chosen host path, or empty on Cancel.
    // The folder is remembered in the user's option file.
    static std::string AskDownloadFilePath(QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    // Runs `fn` on the user-interface thread; with `wait`, returns once it
    // ran or the dialog is going away.
    void OnUiThread(std::function<void()> fn, bool wait);
    void ApplyStatus(const QString& text);
    // The status text is shown on all its lines: the label asks for the
    // height its text takes at its width, and the dialog grows with it.
    void FitStatus();

    SDownloadDialogOptions m_options;
    bool m_userMode = false;
    CDownloadCache m_cache;
    CDownloadFile m_downloadFile;
    std::unique_ptr<IDownloadProject> m_ownProject;
    SDownloadJob m_job;
    CDownloadWorker m_worker;

    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    CWrappedLabelFit* m_fit = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_ok = nullptr;
    QLabel* m_modeLabel = nullptr;
    QLabel* m_filePath = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_warningsLabel = nullptr;
    QListWidget* m_warnings = nullptr;
    QTimer* m_timer = nullptr;
    bool m_started = false;
    // The worker has shown its result: the button closes the dialog.
    bool m_resultShown = false;
    // A cancel was shown in the headline: the status then says where the
    // transfer stopped (the last step shown) instead of repeating it.
    bool m_cancelShown = false;
    QString m_lastStep;

    // The handshake with the worker's waiting calls.
    struct Handoff
    {
        std::mutex mutex;
        std::condition_variable done;
        bool closing = false;
        unsigned long long posted = 0;
        unsigned long long ran = 0;
    };
    std::shared_ptr<Handoff> m_handoff = std::make_shared<Handoff>();
};
