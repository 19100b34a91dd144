#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "transfer/LinkSettings.h"
#include "transfer/ManualResetEvent.h"
#include "transfer/TransferTiming.h"

class ITransferDialog;

// The process-wide state of a panel transfer. The worker thread of the one
// running download or upload writes it; the dialog's Cancel clears the
// link-alive flag and resets and sets the link event from the user-interface
// thread, which is why those two are thread-safe and the rest need not be.
struct STransferState
{
    // 1 while the transfer may go on; cleared by Cancel and by closing the dialog.
    std::atomic<int> g_LinkAlive{1};
    // Every try waits on it; reset while the dialog asks whether to cancel.
    CManualResetEvent g_LinkEvent{true};
    // Tries per framed request; 1 around the probes of link discovery.
    int g_SendRetries = 3;
    // Data bytes per block command: 256 on a serial port, 2048 on USB.
    uint32_t g_BlockLength = 256;
    // The panel family can use USB / the USB link (or the download file) is in use.
    int g_UsbCapable = 0;
    int g_UsbInUse = 0;
    // The panel is a Windows CE panel.
    int g_CePanel = 0;
    // 1 in the download worker, 0 in the upload worker.
    int g_TransferIsDownload = 0;
    ITransferDialog* g_DownloadDialog = nullptr;
    ITransferDialog* g_UploadDialog = nullptr;
    // Error code of the last Windows CE error reply, and the file being sent.
    uint32_t g_LastCeError = 0;
    std::string g_RemoteFileName;
    // The port on which the panel answered last time.
    std::string g_DefaultComPort;
    // The port the running transfer's link is on, as it is shown; empty
    // until discovery found the panel.
    std::string g_LinkPort;

    STransferTiming timing;
    SLinkSettings settings;

    // The dialog of the running transfer (download or upload), null when none.
    ITransferDialog* Dialog() const { return g_TransferIsDownload ? g_DownloadDialog : g_UploadDialog; }
    // Frames go to the download file instead of a link.
    bool InDownloadFileMode() const;
    // Cancel from the user-interface thread: clears the link-alive flag and
    // ends a serial read that is waiting for its reply.
    void Cancel();
};

STransferState& Transfer();
// Back to the state at program start (closes the links too). For tests and
// for the application's start-up.
void ResetTransferState();
