#include "transfer/DownloadWorker.h"

#include <chrono>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <string>

#include "platform/HeapReserve.h"
#include "transfer/DownloadAgain.h"
#include "transfer/DownloadFile.h"
#include "transfer/FirmwareFiles.h"
#include "transfer/LinkDiscovery.h"
#include "transfer/MacroTransfer.h"
#include "model/PanelFamily.h"
#include "transfer/PanelCommands.h"
#include "transfer/PanelVersionCheck.h"
#include "transfer/PictureData.h"
#include "transfer/TransferDialog.h"
#include "transfer/TransferResults.h"
#include "transfer/TransferState.h"
#include "transfer/TransferStrings.h"

using namespace DownloadResults;

DownloadResult DownloadThreadProc(SDownloadJob& job)
{
    STransferState& state = Transfer();
    state.g_DownloadDialog = job.dialog;
    state.g_TransferIsDownload = 1;
    state.g_SendRetries = 3;

    state.g_CePanel = IsCePanelName(job.setup.panelName) ? 1 : 0;
    state.g_UsbCapable = IsUsbPanelName(job.setup.panelName) ? 1 : 0;

    // A Windows CE panel is loaded through its own protocol, which a download
    // file does not record: say so rather than that no panel answered.
    if (state.g_CePanel && state.InDownloadFileMode())
        return ReportDownloadResultText(StepMessage, CDownloadFile::kNotForCePanels);
    if (!state.InDownloadFileMode()) {
        SetStatusText(TransferText(TransferStrings::OpenLink));
        const DownloadResult result = OpenPanelLink();
        if (result != Done)
            return ReportDownloadResult(result);
    } else {
        // Frames go to the download file; no link is opened.
        state.g_UsbInUse = 1;
    }
    if (state.g_CePanel) {
        if (!job.ceSequence)
            return ReportDownloadResultText(StepMessage, "This program cannot load Windows CE panels.");
        return job.ceSequence(job);
    }
    return RunPanelDownload(job);
}

DownloadResult RunPanelDownload(SDownloadJob& job)
{
    STransferState& state = Transfer();
    job.DerivePaths();
    job.builtMacroLayout.reset();

    if (!state.InDownloadFileMode()) {
        SPanelVersion version;
        DownloadResult result = CheckPanelVersions(job, version);
        if (result != Done)
            return result == StepMessage ? ReportDownloadResultText(result, version.message)
                                         : ReportDownloadResultAs(result, version.message);

        bool familyFiles = false;
        if (version.panelVersion <= 21) {
            result = SendCombinedFirmware(job, version.driverNo);
            if (result != Done)
                return result;
            familyFiles = true;
        } else {
            if (version.sendDriver) {
                result = SendDriverFirmware(job, version.driverNo);
                if (result != Done)
                    return result;
                familyFiles = true;
            }
            if (version.sendHmi) {
                result = SendHmiFirmware(job);
                if (result != Done)
                    return result;
                familyFiles = true;
            }
        }
        result = SendDownloadStart();
        if (result != Done)
            return ReportDownloadResult(result);
        // The panel switches into its download mode after the start command.
        std::this_thread::sleep_for(std::chrono::milliseconds(state.timing.startSettleMs));
        if (familyFiles) {
            result = SendProjectFiles(job);
            if (result != Done)
                return result;
        }
    }

    PanelMemoryLayout layout;
    if (state.InDownloadFileMode()) {
        layout = GetOfflineMemoryLayout(job.setup.panelName);
    } else {
        const DownloadResult result = QueryMemoryLayout(layout);
        if (result != Done)
            return ReportDownloadResult(result);
        // The reply sizes the image built in memory and the addresses the
        // panel is sent: a layout no panel can have ends the download here,
        // naming the field, before anything is built. The panel is told
        // that the transfer ends.
        std::string why;
        if (!layout.Check(&why)) {
            (void)SendEnd();
            return ReportDownloadResultText(StepMessage, why);
        }
    }

    // A download again sends its kept compile only to a panel that reports
    // what it was made for; otherwise the project is compiled anew here.
    std::optional<PanelMacroLayout> macroLayout;
    DownloadResult result = CheckCachedCompile(job, layout, macroLayout);
    if (result != Done)
        return result;
    result = SendMacroBinary(job, macroLayout);
    if (result != Done)
        return result;
    uint32_t imageLength = 0;
    result = SendPictureData(job, layout, imageLength);
    if (result != Done)
        return result;
    result = SendSystemAndRegisterData(job, layout.flags, imageLength, layout.flashBlock);
    if (result != Done)
        return result;
    return ReportDownloadResult(SendEnd());
}

CDownloadWorker::~CDownloadWorker()
{
    CancelAndJoin();
}

void CDownloadWorker::Start(SDownloadJob& job)
{
    if (m_thread.joinable())
        return;
    m_finished = false;
    m_thread = std::thread([this, &job] {
        m_result = RunGuarded([&job] { return DownloadThreadProc(job); });
        // The compile's records, copies and image were made and freed in
        // this thread's heap, which would keep their memory at its top for
        // good once the thread has ended.
        CHeapReserve::GiveBackThisThread();
        m_finished = true;
    });
}

DownloadResult CDownloadWorker::RunGuarded(const std::function<DownloadResult()>& run)
{
    // Nothing may leave a worker thread: an exception there ends the
    // program. What runs out of memory (or fails otherwise) ends the
    // transfer with a message instead; the panel is told that it ends.
    std::string what;
    try {
        return run();
    } catch (const std::bad_alloc&) {
        what = "There is not enough memory for the transfer.";
    } catch (const std::exception& e) {
        what = std::string("The transfer failed: ") + e.what();
    } catch (...) {
        what = "The transfer failed.";
    }
    try {
        return ReportTransferAbort(what);
    } catch (...) {
        return StepMessage;
    }
}

DownloadResult CDownloadWorker::Join()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_result;
}

void CDownloadWorker::CancelAndJoin()
{
    if (!m_thread.joinable())
        return;
    if (!m_finished) {
        STransferState& state = Transfer();
        state.Cancel();
        // A worker waiting while the cancel question is open must see the flag.
        state.g_LinkEvent.Set();
    }
    m_thread.join();
}
