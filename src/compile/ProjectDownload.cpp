/*
 * Gives a download worker its project, its image, its system block and its macro image from one
 * object. The constructor settles which project that is, a snapshot or the caller's own, and the
 * later calls read only that one. BuildDownloadImage keeps the system block made beside the image,
 * so BuildSystemBlock called afterwards returns the block that belongs to that image. Errors from
 * taking the snapshot are held back and reported by the build calls.
 */
#include "compile/ProjectDownload.h"

#include <algorithm>
#include <cstdint>

#include "compile/DownloadImageBuilder.h"
#include "compile/ProjectSystemBlock.h"
#include "compile/SystemBlock.h"
#include "model/AppServices.h"
#include "model/Project.h"

// The default macro builder is copied here, so replacing it later does not affect a download
// already made. When the snapshot fails, m_project stays null and m_hasMacroCode false.
CProjectDownload::CProjectDownload() : m_macro(DefaultMacroBuilder())
{
    // Taken here, on the user-interface thread, so that the worker never
    // reads the open project.
    uint64_t digest = 0;
    m_snapshot = AppServices().SnapshotProject(CurrentProject(), &m_snapshotError, &digest);
    m_project = m_snapshot.get();
    // Without a snapshot the digest stays empty, so a caller cannot mistake the initial 0 for a
    // real hash.
    if (m_snapshot)
        m_projectDigest = digest;
    m_hasMacroCode = m_project && ProjectHasMacroCode(*m_project);
}

CProjectDownload::CProjectDownload(CProject& project) : m_project(&project), m_macro(DefaultMacroBuilder())
{
    m_hasMacroCode = ProjectHasMacroCode(project);
}

bool CProjectDownload::ProjectHasMacroCode(CProject& project)
{
    return project.macros && !project.macros->IsEmpty();
}

CProjectDownload::~CProjectDownload() = default;

CProjectDownload::MacroBuilder& CProjectDownload::DefaultMacroBuilder()
{
    // A function-local static is built on first use, so it can be set during start-up whatever the
    // order of other static objects.
    static MacroBuilder builder;
    return builder;
}

CProjectDownload::SProjectMacros& CProjectDownload::ProjectMacros()
{
    static SProjectMacros macros;
    return macros;
}

SDownloadSetup CProjectDownload::MakeSetup()
{
    SDownloadSetup setup;
    setup.programDir = AppServices().GetExeDir();
    setup.languageName = AppServices().GetLanguageName();
    CDeviceConfig& devices = DeviceConfig();
    setup.panelName = devices.g_Panel.GetName();
    setup.mainDevice = devices.g_MainDevice.GetName();
    setup.slaveDevice = devices.g_SlaveDevice.GetName();
    // Without an expansion device the pointer is null and expandDevice keeps its default.
    if (CDevicePLC* expand = devices.GetExpandDevice())
        setup.expandDevice = expand->GetName();
    const SProjectSettings& project = ProjectSettings();
    setup.multiPanelMode = static_cast<int>(project.g_MultiPanelMode);
    setup.pfwRanges = project.PfwRanges;
    setup.pswVisible = project.MemoryLayout.PSW_Visible;
    setup.pswInvisible = project.MemoryLayout.PSW_Invisible;
    setup.projectSettings = AppServices().ProjectSettingsBytes(CurrentProject());
    return setup;
}

SDownloadImageResult CProjectDownload::BuildDownloadImage(const SDownloadImageRequest& request)
{
    if (!m_project) {
        SDownloadImageResult failed;
        failed.error = m_snapshotError;
        return failed;
    }
    // The builder sets this flag through the pointer passed below. A second compile would find
    // screens and windows without their units, so it is refused here.
    if (m_snapshotTaken) {
        SDownloadImageResult spent;
        spent.error = "This download's copy of the project has already been compiled; start the download again.";
        return spent;
    }
    // The snapshot is this download's alone: its compile takes the units
    // instead of copying them again. The open project is only ever copied.
    SDownloadImageResult result =
        m_snapshot ? CDownloadImageBuilder::BuildDownloadImageOfCopy(*m_snapshot, request, &m_snapshotTaken)
                   : CDownloadImageBuilder::BuildDownloadImage(*m_project, request);
    // A failed compile, or a block of another size, leaves the stored block as it was, and
    // BuildSystemBlock then falls back to building one.
    if (result.ok && result.systemBlock.size() == kSystemBlockSize)
        m_compiledSystemBlock = result.systemBlock;
    return result;
}

std::vector<uint8_t> CProjectDownload::BuildSystemBlock()
{
    if (!m_compiledSystemBlock.empty())
        return m_compiledSystemBlock;
    if (m_project)
        return BuildProjectSystemBlock(*m_project);
    // With no project the block is made from default settings. The `::` is needed because the
    // member of the same name hides the free function.
    return ::BuildSystemBlock(SystemBlockInput{}, SPanelSettings{});
}

bool CProjectDownload::BuildMacroImage(const PanelMacroLayout& layout, std::vector<uint8_t>& image,
                                       std::string& error)
{
    // A builder set at construction comes first and runs even when there is no project.
    if (m_macro)
        return m_macro(layout, image, error);
    if (!m_project) {
        error = m_snapshotError;
        return false;
    }
    // The program's own macro build, on this download's project.
    if (const MacroBuilder& build = ProjectMacros().build) {
        // The build takes no project argument and works on the current project, so this download's
        // project is made current until the call returns.
        CCurrentProjectScope scope(*m_project);
        return build(layout, image, error);
    }
    error = "The macro build tool is not available.";
    return false;
}
