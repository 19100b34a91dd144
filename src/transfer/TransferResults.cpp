#include "transfer/TransferResults.h"

#include <cstdio>

#include "transfer/CeProtocol.h"
#include "transfer/DownloadFile.h"
#include "transfer/LinkSwitch.h"
#include "transfer/PanelCommands.h"
#include "transfer/TransferDialog.h"
#include "transfer/TransferState.h"
#include "transfer/TransferStrings.h"
#include "model/UnitServices.h"

using namespace DownloadResults;

std::string TransferText(unsigned stringId)
{
    ITransferDialog* dialog = Transfer().Dialog();
    return dialog ? dialog->LoadText(stringId) : UnitServices().LoadString(static_cast<int>(stringId));
}

void SetStatusText(const std::string& text)
{
    if (ITransferDialog* dialog = Transfer().Dialog())
        dialog->SetStatusText(text);
}

std::string Win32ErrorText(uint32_t code)
{
    switch (code) {
    case 2: return "The system cannot find the file specified.\r\n";
    case 3: return "The system cannot find the path specified.\r\n";
    case 4: return "The system cannot open the file.\r\n";
    case 5: return "Access is denied.\r\n";
    case 8: return "Not enough memory resources are available to process this command.\r\n";
    case 14: return "Not enough memory resources are available to complete this operation.\r\n";
    case 19: return "The media is write protected.\r\n";
    case 29: return "The system cannot write to the specified device.\r\n";
    case 30: return "The system cannot read from the specified device.\r\n";
    case 32: return "The process cannot access the file because it is being used by another process.\r\n";
    case 39: return "The disk is full.\r\n";
    case 87: return "The parameter is incorrect.\r\n";
    case 112: return "There is not enough space on the disk.\r\n";
    case 183: return "Cannot create a file when that file already exists.\r\n";
    default: return "Error " + std::to_string(code) + ".\r\n";
    }
}

std::string DownloadResultText(DownloadResult code)
{
    const STransferState& state = Transfer();
    switch (code) {
    case Done:
        return TransferText(state.InDownloadFileMode() ? TransferStrings::DownloadFileWritten
                                                       : TransferStrings::Complete);
    case Cancelled: return TransferText(TransferStrings::Cancelled);
    case NoReply: return TransferText(TransferStrings::NoReply);
    case EchoMismatch: return "communication data error ! ( maybe RF USB time-out )";
    case WrongPanelModel: return TransferText(TransferStrings::WrongPanelModel);
    case WrongDeviceModel: return TransferText(TransferStrings::WrongDeviceModel);
    case ImageTooLarge: return TransferText(TransferStrings::ImageTooLarge);
    case NoPort: return TransferText(TransferStrings::NoPort);
    case PswOverflow: return TransferText(TransferStrings::PswOverflow);
    case RefusalBase + 0x01: return "write_Flash-ROM address error !";
    case RefusalBase + 0x02: return "write Flash-ROM length error !";
    case RefusalBase + 0x03: return "can not erase Flash-ROM !";
    case RefusalBase + 0x04: return "can not write data into Flash-ROM !";
    case RefusalBase + 0x05: return "password locked !";
    case RefusalBase + 0x06: return "without project source data !";
    case CeErrorReply: {
        std::string system = Win32ErrorText(state.g_LastCeError);
        if (system.size() >= 2 && system.compare(system.size() - 2, 2, "\r\n") == 0)
            system.resize(system.size() - 2);
        return "KV file error (" + state.g_RemoteFileName + ") !  ( " + system + " )";
    }
    default: return std::string();
    }
}

namespace {

// The end of a download into a file: the file is closed before anything is
// reported, so that success is shown only for a file that is complete on
// disk; a file that failed is removed rather than left half written.
DownloadResult ReportDownloadFileResult(CDownloadFile& file, DownloadResult code)
{
    const bool closed = file.Close();
    if (code == Done && closed) {
        ShowLinkResult(DownloadResultText(Done) + "\r\n" + file.Path());
        return Done;
    }
    const std::string reason = file.Error();
    file.Discard();
    if (code == Done)
        code = NoReply;
    ShowLinkResult(reason.empty() ? DownloadResultText(code) : reason);
    return code;
}

} // namespace

DownloadResult ReportDownloadResult(DownloadResult code)
{
    if (Transfer().InDownloadFileMode())
        if (CDownloadFile* file = Transfer().g_DownloadDialog->DownloadFile())
            return ReportDownloadFileResult(*file, code);
    if (code != Done && code != Cancelled && code != NoReply && code != NoPort) {
        // The panel waits in its download mode until it is told the transfer
        // ends; its answer does not change what is shown.
        if (Transfer().g_CePanel)
            (void)CeEnd();
        else
            (void)SendEnd();
    }
    ShowLinkResult(DownloadResultText(code));
    return code;
}

DownloadResult ReportDownloadResultText(DownloadResult code, const std::string& text)
{
    if (code != StepMessage)
        return ReportDownloadResult(code);
    if (Transfer().InDownloadFileMode())
        if (CDownloadFile* file = Transfer().g_DownloadDialog->DownloadFile())
            file->Discard();
    ShowLinkResult(text);
    return code;
}

DownloadResult ReportTransferAbort(const std::string& text)
{
    STransferState& state = Transfer();
    if (state.InDownloadFileMode()) {
        if (state.g_DownloadDialog)
            if (CDownloadFile* file = state.g_DownloadDialog->DownloadFile())
                file->Discard();
    } else if (state.g_CePanel) {
        (void)CeEnd();
    } else {
        (void)SendEnd();
    }
    ShowLinkResult(text);
    return StepMessage;
}

void ShowLinkResult(const std::string& text)
{
    STransferState& state = Transfer();
    // While the flag is set, the dialog's button still asks before it closes.
    state.g_LinkAlive = 1;
    SetStatusText(text);
    if (state.g_DownloadDialog)
        state.g_DownloadDialog->SetCloseButton(state.g_DownloadDialog->LoadText(TransferStrings::CloseCaption));
    state.g_LinkAlive = 0;
    CloseLink();
}
