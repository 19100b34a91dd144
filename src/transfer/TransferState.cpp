/*
 * Holds the single transfer state of the process and the steps that test, cancel and reset it.
 */
#include "transfer/TransferState.h"

#include "transfer/DownloadFile.h"
#include "transfer/LinkSwitch.h"
#include "transfer/TransferDialog.h"

namespace {

STransferState& Instance()
{
    // Built on first use, so callers do not depend on the initialization order of other globals.
    static STransferState state;
    return state;
}

} // namespace

STransferState& Transfer()
{
    return Instance();
}

bool STransferState::InDownloadFileMode() const
{
    if (g_TransferIsDownload != 1 || g_DownloadDialog == nullptr)
        return false;
    CDownloadFile* file = g_DownloadDialog->DownloadFile();
    return file != nullptr;
}

// The flag is cleared before the read is ended, so a worker woken by the cancel already finds it
// 0.
void STransferState::Cancel()
{
    g_LinkAlive = 0;
    Links().CancelRead();
}

// The state object stays the same and is refilled field by field, so references from Transfer()
// remain valid.
void ResetTransferState()
{
    Links().Reset();
    STransferState& s = Instance();
    s.g_LinkAlive = 1;
    s.g_LinkEvent.Set();
    s.g_SendRetries = 3;
    s.g_BlockLength = 256;
    s.g_UsbCapable = 0;
    s.g_UsbInUse = 0;
    s.g_CePanel = 0;
    s.g_TransferIsDownload = 0;
    s.g_DownloadDialog = nullptr;
    s.g_UploadDialog = nullptr;
    s.g_LastCeError = 0;
    s.g_RemoteFileName.clear();
    s.g_LinkPort.clear();
    s.g_DefaultComPort.clear();
    s.timing = STransferTiming{};
    s.settings = SLinkSettings{};
}
