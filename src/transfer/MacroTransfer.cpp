/*
 * Builds or reloads the macro image and sends it to the panel between a begin and an end command.
 * A fresh download needs the panel's macro memory layout before it can build, then stores the
 * image in the cache; a download again takes the image from that cache. Both ways meet at the same
 * sending code, where an empty image means there is nothing to send.
 */
#include "transfer/MacroTransfer.h"

#include "platform/WinText.h"

#include <algorithm>
#include <vector>

#include "compile/DownloadCache.h"
#include "transfer/DownloadJob.h"
#include "compile/DownloadProject.h"
#include "transfer/PanelCommands.h"
#include "transfer/PanelFrame.h"
#include "transfer/TransferDialog.h"
#include "transfer/TransferResults.h"
#include "transfer/TransferState.h"
#include "platform/IniStore.h"

using namespace DownloadResults;

bool PanelSupportsMacros(const SDownloadJob& job)
{
    return job.HmiInt("Panel", "Support_Macro", 1) != 0;
}

DownloadResult SendMacroBinary(SDownloadJob& job, const std::optional<PanelMacroLayout>& asked)
{
    std::vector<uint8_t> image;
    // Cleared at the start, so it is set only if this call builds a non-empty image; an image from
    // the cache leaves it empty.
    job.builtMacroLayout.reset();
    if (!job.reuseCache) {
        // Tested before the query, so a panel without macro support or a project without macro
        // code costs no exchange with the panel.
        if (PanelSupportsMacros(job) && job.project && job.project->HasMacroCode()) {
            // Asked once per download: a download again may have asked already.
            PanelMacroLayout layout;
            if (asked) {
                layout = *asked;
            } else {
                const DownloadResult result = QueryMacroLayout(layout);
                if (result != Done)
                    return ReportDownloadResult(result);
            }
            std::string error;
            if (!job.project->BuildMacroImage(layout, image, error)) {
                if (ITransferDialog* dialog = Transfer().g_DownloadDialog)
                    dialog->ShowMessage(error);
                return ReportDownloadResultText(StepMessage, "Macro error: the macros do not build (their errors were "
                                                                 "shown). Correct them and download again.");
            }
            // A build that succeeded says only what the compiler warned of.
            if (!error.empty())
                if (ITransferDialog* dialog = Transfer().g_DownloadDialog)
                    dialog->ShowCompileWarnings(CWinText::Lines(error));
            std::string cacheError;
            // Stored before anything is sent, so a transfer that fails later does not undo the
            // cache entry. A cache that refuses the image ends the step before sending.
            if (!image.empty() && job.cache && !job.cache->AppendMacro(image, &cacheError))
                return ReportDownloadResultText(StepMessage, cacheError);
            if (!image.empty())
                job.builtMacroLayout = layout;
        }
    } else {
        // This text is shown as it stands when there is no cache at all; ReadMacro receives it and
        // may put its own reason there.
        std::string error = "The last compile was not kept: download the project (not again) to compile it anew.";
        if (!job.cache || !job.cache->ReadMacro(image, &error))
            return ReportDownloadResultText(StepMessage, error);
    }
    if (image.empty())
        return Done;
    // Each step runs only if the one before gave Done, so the end command is not sent after a
    // failed block.
    DownloadResult result = BeginMacroBinary();
    if (result == Done)
        result = SendMacroBinaryData(image);
    image.clear();
    if (result == Done)
        result = EndMacroBinary();
    if (result != Done)
        return ReportDownloadResult(result);
    return Done;
}

DownloadResult SendMacroBinaryData(std::span<const uint8_t> image)
{
    // The lower limit of 1 keeps the loop moving if the block length is 0; the upper one keeps
    // SendBlockCommand from refusing the block. For 2500 bytes and a block of 1000 the offsets are
    // 0, 1000 and 2000, the last carrying 500 bytes.
    const size_t block = std::max<size_t>(1, std::min<size_t>(Transfer().g_BlockLength, PanelFrame::MaxBlock));
    for (size_t offset = 0; offset < image.size(); offset += block) {
        const DownloadResult result = SendEchoedBlock(PanelCommand::MacroBinaryData, static_cast<uint32_t>(offset),
                                                      image.subspan(offset, std::min(block, image.size() - offset)));
        if (result != Done)
            return result;
    }
    return Done;
}
