#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "compile/DownloadResult.h"
#include "transfer/ManualResetEvent.h"

class IUploadDialog;

// Brings the project source that a download stored on a normal panel back:
// finds the panel, asks whether it holds a source, asks for the password when
// the source has one, reads the archive block by block, unpacks it into
// "Vexa.vxp" of the upload folder and hands the path to the dialog. Runs on
// its own thread (always joined); reaches the dialog only through
// IUploadDialog. Nothing in the upload folder changes unless the whole
// source arrived.
class CUploadWorker
{
public:
    // `uploadDir`: the folder the archive and the project file are written to.
    CUploadWorker(IUploadDialog& dialog, std::string uploadDir);
    ~CUploadWorker();
    CUploadWorker(const CUploadWorker&) = delete;
    CUploadWorker& operator=(const CUploadWorker&) = delete;

    void Start();
    // The whole upload on the caller's thread (Start runs it on the worker).
    DownloadResult Run();
    void Join();

    // The dialog's Cancel after the user confirmed: stops the transfer at its
    // next step and ends a read that waits for the panel.
    void Cancel();
    // Closing the window: stops the transfer without ending a waiting read.
    void StopQuietly();
    // Set once the worker has finished and the link is closed.
    bool WaitFinished(int ms) const;
    bool Finished() const { return m_finished.IsSet(); }

    DownloadResult Result() const { return m_result; }
    // The unpacked project file; empty unless the upload succeeded.
    const std::string& ProjectPath() const { return m_projectPath; }

    // The most a panel can hold as a project source; a larger length in the
    // panel's answer is taken as damaged.
    static constexpr uint32_t kMaxSourceLength = 256u << 20;
    // How often a block is asked for while the replies name other blocks.
    static constexpr int kBlockTries = 3;
    // Why a Windows CE panel gives no upload: its project goes as a run-data
    // file, which has no place for the project source.
    static constexpr const char* kNoCeSource =
        "a Windows CE panel keeps no project source (its project goes to it as a run-data file, "
        "without the source), so there is nothing to upload. Open the project file that was downloaded to it.";
    // The download with the project source says the same for such a project.
    static constexpr const char* kCeTakesNoSource =
        "A Windows CE panel keeps no project source: its project goes to it as a run-data file, without the "
        "source, and cannot be uploaded again. Download the project (without source) and keep its project file.";

private:
    DownloadResult Upload();
    DownloadResult ReadSourceData(std::vector<uint8_t>& out, uint32_t length);
    // Unpacks the archive into the upload folder; false with a message.
    bool StoreProject(const std::vector<uint8_t>& archive, std::string& path, std::string& error) const;
    // Ends the upload: tells the panel, closes the link, shows the result
    // (`text` replaces the code's own), offers Close and sets the finish event.
    DownloadResult Finish(DownloadResult code, const std::string& text = std::string());
    // Finish after the upload threw: UploadFailed with `text`.
    DownloadResult FinishAfterException(const std::string& text);

    IUploadDialog& m_dialog;
    std::string m_uploadDir;
    std::thread m_thread;
    std::mutex m_lock; // the link-alive flag between the dialog and the worker
    CManualResetEvent m_finished{false};
    bool m_linkOpen = false;
    DownloadResult m_result = DownloadResults::Cancelled;
    std::string m_projectPath;
    // Why the link failed the upload, when it answered for other blocks.
    std::string m_linkFault;
};
