#include "compile/DownloadImageBuilder.h"

#include "compile/PanelMemoryLayout.h"

#include "compile/DownloadImage.h"
#include "compile/DownNode.h"
#include "compile/ProjectCompiler.h"
#include "compile/ProjectSystemBlock.h"
#include "model/AppServices.h"
#include "model/Pic.h"
#include "model/PollDevices.h"
#include "model/Project.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "model/UnitCompileContext.h"
#include "model/UnitSaveObjects.h"
#include "platform/Dc.h"
#include "platform/HeapReserve.h"
#include "platform/Zip.h"
#include "units/actions/UnitActCode.h"

#include <atomic>
#include <limits>
#include <optional>
#include <unordered_set>

namespace {

std::atomic<bool> g_checkCodeAhead{true};

void CollectCheckedCode(const CUnit& unit, std::unordered_set<std::string>& seen, std::vector<std::string>& codes)
{
    if (unit.GetTypeKey() == CUnitActCode::kTypeKey)
        if (const auto* action = dynamic_cast<const CUnitActCode*>(&unit);
            action && seen.insert(action->m_code).second && CUnitActCode::CompilesAlikeUnderAnyNumber(action->m_code))
            codes.push_back(action->m_code);
    for (const auto& u : unit.m_vars)
        CollectCheckedCode(*u, seen, codes);
    for (const auto& u : unit.m_subUnits)
        CollectCheckedCode(*u, seen, codes);
}

// The distinct C code of the project's actions that a compile whose objects
// nobody links only checks, screens before windows as the compile meets
// them (a code the compile then leaves out is checked for nothing).
std::vector<std::string> CodeToCheck(const CProject& project)
{
    const SProjectNodes& nodes = project.nodes;
    std::vector<CPic*> pics;
    for (const CTreeNode* node : {nodes.CommonLayerNode.get(), nodes.ScreenFolder.get(), nodes.SystemScreenFolder.get(),
                                  nodes.AlarmNode.get(), nodes.PrintNode.get(), nodes.PickSaveNode.get(),
                                  nodes.WindowFolder.get(), nodes.AlarmWindowFolder.get(),
                                  nodes.PrintWindowFolder.get(), nodes.SystemWindowFolder.get()})
        if (node)
            node->CollectScreens(pics);
    std::unordered_set<std::string> seen;
    std::vector<std::string> codes;
    for (const CPic* pic : pics)
        for (const auto& unit : pic->m_units)
            CollectCheckedCode(*unit, seen, codes);
    return codes;
}

} // namespace

DownloadResult SDownloadImageResult::CheckPanelLimits(uint32_t imageArea, uint32_t dataArea,
                                                      uint32_t pswWords) const
{
    if (image.size() > imageArea || int64_t(dataArea) < int64_t(saveWordNext))
        return DownloadResults::ImageTooLarge;
    if (int64_t(savePswNext) > int64_t(pswWords))
        return DownloadResults::PswOverflow;
    return DownloadResults::Done;
}

bool CDownloadImageBuilder::PackProjectSource(const CProject& source, std::vector<uint8_t>& block,
                                              std::string* error)
{
    block.clear();
    std::string why;
    const std::vector<uint8_t> project = AppServices().ProjectToBytes(source, &why);
    if (project.empty()) {
        if (error)
            *error = "The project could not be written for its source copy: " + why;
        return false;
    }
    // The archive is made in memory: a full disk (or temporary folder) does
    // not take the source out of a download that asked for it.
    std::vector<uint8_t> bytes;
    QString zipError;
    if (!CZip::PackBytes("Vexa.vxp", project, bytes, &zipError)) {
        if (error)
            *error = "The project source could not be zipped: " + zipError.toStdString();
        return false;
    }
    if (uint64_t(bytes.size()) > std::numeric_limits<uint32_t>::max()) {
        if (error)
            *error = "The zipped project source is larger than 4 GiB.";
        return false;
    }
    const SProjectSettings& s = source.settings;
    block = DownloadImage::SourceBlock(bytes, s.g_UploadPasswordEnabled != 0, s.g_UploadPassword);
    return true;
}

void CDownloadImageBuilder::SetCheckCodeAhead(bool ahead) { g_checkCodeAhead = ahead; }

SDownloadImageResult CDownloadImageBuilder::BuildDownloadImage(CProject& project,
                                                               const SDownloadImageRequest& request)
{
    return Build(project, request, false, nullptr);
}

SDownloadImageResult CDownloadImageBuilder::BuildDownloadImageOfCopy(CProject& copy,
                                                                     const SDownloadImageRequest& request,
                                                                     bool* unitsTaken)
{
    if (unitsTaken)
        *unitsTaken = false;
    return Build(copy, request, !request.includeSource, unitsTaken);
}

SDownloadImageResult CDownloadImageBuilder::Build(CProject& project, const SDownloadImageRequest& request,
                                                  bool takeUnits, bool* unitsTaken)
{
    // Whatever the compile's parts read by the program-wide names is this project.
    CCurrentProjectScope scope(project);
    // A compile renders each text once and keeps what it rendered; pictures
    // of lines made for a next compile would only cost this one and that.
    CDC::CStraightTextScope straightTexts;
    // The compile's copies, records and image take about the size of the
    // project's file; the free memory the heap holds for them is faulted in
    // at once (on a download's worker thread, that much of its own heap,
    // kept there until the compile is done).
    const CHeapReserve ready = CHeapReserve::ReadyFree(project.fileBytes);
    SDownloadImageResult result;
    const bool pcLayout = request.maxSize == -1;
    if (!PanelMemoryLayout::IsFlashBlockSize(request.blockSize)) {
        result.error = "The flash block size " + std::to_string(request.blockSize)
                       + " is not a power of two from 256 bytes to 1 MiB.";
        return result;
    }
    if (!pcLayout && (request.maxSize < 0 || request.maxSize > int64_t(std::numeric_limits<uint32_t>::max()))) {
        result.error = "The panel reported an image area of " + std::to_string(request.maxSize) + " bytes.";
        return result;
    }

    const SPanelSettings& panel = project.panel;
    const SProjectSettings& settings = project.settings;
    CUnitCompileContext ctx(panel);
    ctx.languageName = AppServices().GetLanguageName();
    ctx.g_ConvertStatePictures = settings.g_ConvertStatePictures != 0;
    ctx.g_PcSimulationBuild = request.pcSimulationBuild;
    ctx.pollDevices = SPollDevices::Of(project.devices, panel.g_HasExpansionPort);
    ctx.saveObjects = request.saveObjects ? request.saveObjects : SaveObjectFunctions();
    ctx.pickSaveScreen = project.nodes.PickSaveScreen();
    ctx.renderPicturesOnce = request.renderPicturesOnce;
    ctx.copyUnitsMemberwise = request.copyUnitsMemberwise;
    ctx.codeObjectsLinked = request.codeObjects;
    ctx.codeCancelled = request.cancelled;
    // A compile that only checks the C code checks it beside the compile
    // (the compiler takes a while to start) and numbers the actions at its
    // end; one that links the objects compiles each where it is written.
    std::optional<CCodeCheckAhead> checks;
    if (!request.codeObjects && g_checkCodeAhead.load()) {
        const std::vector<std::string> codes = CodeToCheck(project);
        if (!codes.empty()) {
            CCodeToolChain chain = CUnitActCode::ToolChainOf(ctx.Panel().panelModelName);
            chain.cancelled = request.cancelled;
            checks.emplace(chain, codes);
            ctx.deferCodeChecks = checks->Started();
        }
    }

    CProjectCompiler compiler(ctx);
    CProjectCompiler::Options options;
    options.flags = (request.withDownloadLibraries ? CProjectCompiler::kLoadDownloadLibraries : 0)
                    | (pcLayout ? CProjectCompiler::kEmulatorLibraries : 0);
    options.renderer = request.renderer;
    options.progress = [&](int percent, const std::string& what) {
        if (request.progress)
            request.progress(percent * 9 / 10, what);
    };
    options.cancelled = request.cancelled;
    options.project = &project;
    options.takeUnits = takeUnits;
    if (unitsTaken)
        *unitsTaken = takeUnits;
    std::unique_ptr<CDownNode> root = compiler.CompileProject(options, &result.error);
    // Codes the compile did not ask for are not checked further.
    checks.reset();
    result.warnings = compiler.Warnings();
    result.warnings.insert(result.warnings.end(), ctx.unitWarnings.begin(), ctx.unitWarnings.end());
    if (!root) {
        result.cancelled = compiler.WasCancelled();
        return result;
    }

    DownloadImage::Layout layout;
    layout.base = request.base;
    layout.pcLayout = pcLayout;
    layout.imageArea = pcLayout ? 0 : uint32_t(request.maxSize);
    layout.blockSize = request.blockSize;
    if (!pcLayout) {
        layout.includeSource = request.includeSource;
        layout.uploadPasswordEnabled = settings.g_UploadPasswordEnabled != 0;
        if (request.includeSource) {
            if (request.progress)
                request.progress(90, "Packing the project source");
            std::string why;
            // A source that cannot be packed leaves an empty block; the
            // download itself goes on.
            if (!PackProjectSource(project, layout.sourceBlock, &why))
                result.warnings.push_back(why);
        }
    }
    layout.saveWordNext = uint32_t(ctx.g_FirstSaveCursor);
    layout.featureWord = DownloadImage::FeatureWord(ctx.g_PrintUsed, settings.g_ImageFeatureFlag, ctx.g_FileOpBInUse);
    if (!DownloadImage::Lay(*root, layout, result.image, &result.error))
        return result;

    result.systemBlock = BuildProjectSystemBlock(project);
    result.saveWordNext = ctx.g_FirstSaveCursor;
    result.savePswNext = ctx.g_SecondSaveCursor;
    result.saveObjects = ctx.saveObjectPlaces;
    result.printUsed = ctx.g_PrintUsed;
    result.codeNumbers = ctx.g_CodeNumbers;
    result.codeActions = ctx.codeActions;
    result.ok = true;
    if (request.progress)
        request.progress(100, "Compiled");
    return result;
}
