#include "transfer/DownloadAgain.h"

#include <cctype>
#include <cstdio>
#include <optional>

#include "compile/DownloadProject.h"
#include "transfer/DownloadJob.h"
#include "transfer/MacroTransfer.h"
#include "transfer/PanelCommands.h"
#include "transfer/PictureData.h"
#include "transfer/TransferDialog.h"
#include "transfer/TransferResults.h"
#include "transfer/TransferState.h"

using namespace DownloadResults;

namespace {

std::string Hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

std::string PackingText(uint8_t packing)
{
    return packing == 0 ? "unpacked, for a USB link or a download file"
                        : "packed in " + std::to_string(packing) + "-bit units, for a serial link";
}

std::string MacroText(const PanelMacroLayout& m)
{
    return "flash " + Hex(m.flashBase) + " (" + Hex(m.flashSize) + " bytes), RAM " + Hex(m.ramBase) + " (" +
           Hex(m.ramSize) + " bytes), table " + Hex(m.macroTable);
}

// A note that stays shown to the download's end, and in the status line
// until the next step's text.
void ShowAgainNote(const std::string& note)
{
    if (ITransferDialog* dialog = Transfer().g_DownloadDialog)
        dialog->ShowNote(note);
    SetStatusText(note);
}

// The kept compile is sent as it was made, whatever became of the screens,
// windows and macros since: the dialog says so when the open project is not
// the one it was made from, or when that cannot be told.
void TellWhenTheKeptCompileIsNotTheOpenProject(const SDownloadJob& job, const CDownloadCache::SBuiltFor& kept)
{
    const std::optional<uint64_t> open = job.project ? job.project->ProjectDigest() : std::nullopt;
    if (open && kept.madeFrom && *open == *kept.madeFrom)
        return;
    ShowAgainNote(KeptCompileNote(open && kept.madeFrom));
}

} // namespace

std::string BuiltForDifference(const CDownloadCache::SBuiltFor& kept, const CDownloadCache::SBuiltFor& panel)
{
    const PanelMemoryLayout& a = kept.layout;
    const PanelMemoryLayout& b = panel.layout;
    const auto field = [](const char* name, uint32_t now, uint32_t then) {
        return std::string("the panel's ") + name + " is " + Hex(now) + ", the kept compile was made for " + Hex(then);
    };
    if (a.imageBase != b.imageBase)
        return field("image base", b.imageBase, a.imageBase);
    if (a.imageArea != b.imageArea)
        return field("image area", b.imageArea, a.imageArea);
    if (a.flashBlock != b.flashBlock)
        return field("flash block", b.flashBlock, a.flashBlock);
    if (a.flags != b.flags)
        return field("memory flags", b.flags, a.flags);
    if (a.dataArea != b.dataArea)
        return field("data area", b.dataArea, a.dataArea);
    if (kept.packing != panel.packing)
        return "the kept compile is " + PackingText(kept.packing) + "; this link takes it " +
               PackingText(panel.packing);
    if (kept.macroLayout != panel.macroLayout) {
        if (!panel.macroLayout)
            return "the kept compile has macros, which this panel does not run";
        if (!kept.macroLayout)
            return "the kept compile has no macros";
        return "the panel's macro memory is " + MacroText(*panel.macroLayout) +
               ", the kept macros were built for " + MacroText(*kept.macroLayout);
    }
    // The system block and the register words come from the open project:
    // beside another project's image they would set up another panel.
    if (kept.sentWith != panel.sentWith)
        return "the open project's panel model, devices, ports, system settings or register values are not those "
               "the kept compile was made from";
    return std::string();
}

std::string CompileAnewNote(std::string why, std::optional<bool> keptSource)
{
    if (!why.empty())
        why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
    std::string note = why + ". The open project is compiled again for this panel";
    if (!keptSource)
        note += ", without its project source (Download with Project Source sends it)";
    else if (*keptSource)
        note += ", with its project source, as the kept compile had it";
    return note + ".";
}

std::string KeptCompileNote(bool compared)
{
    if (compared)
        return "The open project is not the one the last download was compiled from: the panel gets the last "
               "download again, not the changes made since (Download sends the open project as it is).";
    return "The open project could not be compared with the one the last download was compiled from: the panel "
           "gets the last download again, which may not hold the changes made since (Download sends the open "
           "project as it is).";
}

DownloadResult CheckCachedCompile(SDownloadJob& job, const PanelMemoryLayout& layout,
                                  std::optional<PanelMacroLayout>& macroLayout)
{
    if (!job.reuseCache)
        return Done;
    std::string why;
    CDownloadCache::ProjectRecord record;
    const bool kept = job.cache && job.cache->HasProject();
    if (!kept) {
        why = "no compile of an earlier download is kept";
    } else {
        std::string error;
        if (!job.cache->ReadProject(record, &error))
            return ReportDownloadResultText(StepMessage, error);
        if (!record.builtFor) {
            why = "the kept compile does not say which panel memory, devices and settings it was made for";
        } else {
            CDownloadCache::SBuiltFor panel{layout, PicturePacking(job), std::nullopt,
                                            SentWithImageDigest(job, layout.flashBlock)};
            // The macro memory is asked for only where the kept macros would be sent.
            if (record.builtFor->macroLayout && PanelSupportsMacros(job)) {
                PanelMacroLayout macro;
                const DownloadResult result = QueryMacroLayout(macro);
                if (result != Done)
                    return ReportDownloadResult(result);
                macroLayout = macro;
                panel.macroLayout = macro;
            }
            why = BuiltForDifference(*record.builtFor, panel);
        }
    }
    if (why.empty()) {
        TellWhenTheKeptCompileIsNotTheOpenProject(job, *record.builtFor);
        return Done;
    }
    // The kept compile cannot run on this panel: it is not sent. What takes
    // its place carries what it carried: a download with the project source
    // stays one, or the panel would lose the source the user sent it.
    // Whether the kept compile carried it is unknown without a whole image.
    const std::optional<bool> keptSource = kept ? CDownloadCache::KeptSource(record) : std::nullopt;
    job.reuseCache = false;
    job.includeSource = job.includeSource || keptSource.value_or(false);
    if (job.cache)
        job.cache->Clear();
    ShowAgainNote(CompileAnewNote(why, keptSource));
    return Done;
}
