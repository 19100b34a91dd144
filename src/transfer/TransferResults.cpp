#include "transfer/TransferResults.h"

#include <cctype>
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

std::string PanelFoundText(const std::string& port)
{
    return TransferText(TransferStrings::PanelFound) + port + ".";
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
    case EchoMismatch: return "Communication data error: the panel answered for another block (maybe a USB time-out). Download again.";
    case WrongPanelModel: return TransferText(TransferStrings::WrongPanelModel);
    case WrongDeviceModel: return TransferText(TransferStrings::WrongDeviceModel);
    case ImageTooLarge: return TransferText(TransferStrings::ImageTooLarge);
    case NoPort: return TransferText(TransferStrings::NoPort);
    case PswOverflow: return TransferText(TransferStrings::PswOverflow);
    case RefusalBase + 0x01: return "Flash-ROM address error: the panel refused where the data was to be written.";
    case RefusalBase + 0x02: return "Flash-ROM length error: the panel refused the length of the data.";
    case RefusalBase + 0x03: return "The panel cannot erase its Flash-ROM.";
    case RefusalBase + 0x04: return "The panel cannot write the data into its Flash-ROM.";
    case RefusalBase + 0x05: return "The panel is locked by its password.";
    case RefusalBase + 0x06: return "The panel holds no project source data.";
    case CeErrorReply: {
        std::string system = Win32ErrorText(state.g_LastCeError);
        if (system.size() >= 2 && system.compare(system.size() - 2, 2, "\r\n") == 0)
            system.resize(system.size() - 2);
        return "The Windows CE panel refused the file " + state.g_RemoteFileName + ": " + system;
    }
    default: return std::string();
    }
}

namespace {

// The end of a download into a file: the file is closed before anything is
// reported, so that success is shown only for a file that is complete on
// disk; a file that failed is dropped and an older file of that name stays.
DownloadResult ReportDownloadFileResult(CDownloadFile& file, DownloadResult code)
{
    // Only a download that went through puts its file in place.
    const bool closed = code == Done && file.Close();
    if (closed) {
        // The dialog names the file above the status: the status says only that it is written.
        ShowLinkResult(DownloadResultText(Done), Done);
        return Done;
    }
    // The file's own error reads as a sentence in the dialog.
    std::string reason = file.Error();
    if (!reason.empty()) {
        reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
        if (reason.back() != '.' && reason.back() != '!')
            reason += '.';
    }
    file.Discard();
    if (code == Done)
        code = NoReply;
    ShowLinkResult(reason.empty() ? DownloadResultText(code) : reason, code);
    return code;
}

// Ends a download with `code`; `text`, when given, is shown instead of the
// code's own text. A step's own message (`stepText`) tells the panel nothing.
DownloadResult Report(DownloadResult code, const std::string& text, bool stepText)
{
    if (Transfer().InDownloadFileMode())
        if (CDownloadFile* file = Transfer().g_DownloadDialog->DownloadFile()) {
            if (!stepText)
                return ReportDownloadFileResult(*file, code);
            file->Discard();
            ShowLinkResult(text, code);
            return code;
        }
    if (code != Done && code != Cancelled && code != NoReply && code != NoPort && !stepText) {
        // The panel waits in its download mode until it is told the transfer
        // ends; its answer does not change what is shown.
        if (Transfer().g_CePanel)
            (void)CeEnd();
        else
            (void)SendEnd();
    }
    ShowLinkResult(text.empty() ? DownloadResultText(code) : text, code);
    return code;
}

} // namespace

DownloadResult ReportDownloadResult(DownloadResult code)
{
    return Report(code, std::string(), false);
}

DownloadResult ReportDownloadResultText(DownloadResult code, const std::string& text)
{
    return Report(code, code == StepMessage ? text : std::string(), code == StepMessage);
}

DownloadResult ReportDownloadResultAs(DownloadResult code, const std::string& text)
{
    return Report(code, text, false);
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
    ShowLinkResult(text, StepMessage);
    return StepMessage;
}

void ShowLinkResult(const std::string& text, DownloadResult code)
{
    STransferState& state = Transfer();
    // While the flag is set, the dialog's button still asks before it closes.
    state.g_LinkAlive = 1;
    if (ITransferDialog* dialog = state.Dialog())
        dialog->ShowOutcome(code, state.g_LinkPort);
    SetStatusText(text);
    if (state.g_DownloadDialog)
        state.g_DownloadDialog->SetCloseButton(state.g_DownloadDialog->LoadText(TransferStrings::CloseCaption));
    state.g_LinkAlive = 0;
    CloseLink();
}
