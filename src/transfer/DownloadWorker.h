#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "transfer/DownloadJob.h"
#include "compile/DownloadResult.h"

// The worker of one download: finds the link (or writes the download file),
// then runs the Windows CE sequence or the normal-panel sequence. Every step
// shows its own failure through the dialog; the result is returned too.
DownloadResult DownloadThreadProc(SDownloadJob& job);
// The normal-panel sequence: version check, firmware, start, panel family
// files, memory layout, macro image, picture data, system block and register
// data, end.
DownloadResult RunPanelDownload(SDownloadJob& job);

// Runs DownloadThreadProc on its own thread. The thread is always joined:
// by Join, or by the destructor, which first cancels the transfer so that
// the worker ends at its next request.
class CDownloadWorker
{
public:
    CDownloadWorker() = default;
    ~CDownloadWorker();
    CDownloadWorker(const CDownloadWorker&) = delete;
    CDownloadWorker& operator=(const CDownloadWorker&) = delete;

    // Starts the worker on `job`, which must outlive it.
    void Start(SDownloadJob& job);
    bool Started() const { return m_thread.joinable(); }
    bool Finished() const { return m_finished; }
    // Waits for the worker; returns its result.
    DownloadResult Join();
    // Cancels the transfer and waits for the worker.
    void CancelAndJoin();
    // Runs a worker's body so that nothing escapes it: an allocation that
    // fails (or any other exception) ends the transfer with a message
    // (ReportTransferAbort) and the result StepMessage.
    static DownloadResult RunGuarded(const std::function<DownloadResult()>& run);

private:
    std::thread m_thread;
    std::atomic<bool> m_finished{false};
    DownloadResult m_result = 0;
};
