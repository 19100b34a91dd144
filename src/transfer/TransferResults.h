#pragma once

#include <cstdint>
#include <string>

#include "compile/DownloadResult.h"

// How a transfer ends and how its worker talks to the dialog.

// The text shown for a result at the end of a download (empty for codes
// without a text of their own).
std::string DownloadResultText(DownloadResult code);
// Ends a download with a result: for every code but Done, Cancelled, NoReply
// and NoPort the panel is first told that the transfer ends; then the text
// is shown and the link closed. Returns the code.
DownloadResult ReportDownloadResult(DownloadResult code);
// As ReportDownloadResult, but StepMessage shows `text` and sends nothing to the panel.
DownloadResult ReportDownloadResultText(DownloadResult code, const std::string& text);
// As ReportDownloadResult, with `text` (when not empty) shown instead of the
// code's own, where a step said more about its result.
DownloadResult ReportDownloadResultAs(DownloadResult code, const std::string& text);
// The common end: the outcome and the text in the dialog, Cancel turned into
// Close, the link closed.
void ShowLinkResult(const std::string& text, DownloadResult code = DownloadResults::Done);
// "Panel found on <port>.": the status once discovery found the panel.
std::string PanelFoundText(const std::string& port);
// Ends a download that cannot go on (its worker ran out of memory): a
// download file is discarded, a panel is told that the transfer ends, and
// `text` is shown. Returns StepMessage.
DownloadResult ReportTransferAbort(const std::string& text);
// A status text in the running download or upload dialog; returns when shown.
void SetStatusText(const std::string& text);
// The language library's text for a string id, through the running dialog.
std::string TransferText(unsigned stringId);
// The system's message for a Windows error code that a Windows CE panel
// reports, with its line end, as the system gives it.
std::string Win32ErrorText(uint32_t code);
