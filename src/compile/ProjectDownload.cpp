#include "compile/ProjectDownload.h"

#include <algorithm>
#include <cstdint>

#include "compile/ProjectImageBuilder.h"
#include "compile/SystemBlock.h"
#include "model/AppServices.h"
#include "model/DeviceConfig.h"
#include "model/PanelSettings.h"

CProjectDownload::CProjectDownload()
    : m_image(DefaultImageBuilder()),
      m_systemBlock(DefaultSystemBlockBuilder()),
      m_macro(DefaultMacroBuilder())
{
    // Asked here, on the user-interface thread, so that the worker never
    // reads the macro model.
    const SProjectMacros& macros = ProjectMacros();
    m_hasMacroCode = macros.hasMacroCode && macros.hasMacroCode();
}

CProjectDownload::ImageBuilder& CProjectDownload::DefaultImageBuilder()
{
    static ImageBuilder builder;
    return builder;
}

CProjectDownload::SystemBlockBuilder& CProjectDownload::DefaultSystemBlockBuilder()
{
    static SystemBlockBuilder builder;
    return builder;
}

CProjectDownload::MacroBuilder& CProjectDownload::DefaultMacroBuilder()
{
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
    if (CDevicePLC* expand = devices.GetExpandDevice())
        setup.expandDevice = expand->GetName();
    const SProjectSettings& project = ProjectSettings();
    setup.multiPanelMode = static_cast<int>(project.g_MultiPanelMode);
    setup.pfwRanges = project.PfwRanges;
    setup.pswVisible = project.MemoryLayout.PSW_Visible;
    setup.pswInvisible = project.MemoryLayout.PSW_Invisible;
    return setup;
}

bool CProjectDownload::BuildDownloadImage(const ImageRequest& request, CompiledImage& image, std::string& error)
{
    if (m_image)
        return m_image(request, image, error);
    // The compiler the run-data builds use, in the panel layout.
    SProjectImageRequest panel;
    panel.base = request.imageBase;
    panel.maxSize = static_cast<int32_t>(std::min<uint32_t>(request.maxSize, INT32_MAX));
    panel.withDownloadLibraries = request.withDownloadLibraries ? 1 : 0;
    panel.blockSize = request.flashBlock;
    panel.pcSimulationBuild = false;
    SProjectImage compiled;
    if (!ProjectImageBuilder().Build(panel, compiled, error))
        return false;
    image.bytes = std::move(compiled.image);
    if (compiled.systemBlock.size() == kSystemBlockSize)
        m_compiledSystemBlock = std::move(compiled.systemBlock);
    return true;
}

std::vector<uint8_t> CProjectDownload::BuildSystemBlock()
{
    if (m_systemBlock)
        return m_systemBlock();
    if (!m_compiledSystemBlock.empty())
        return m_compiledSystemBlock;
    // Without the project's own builder: the memory sizes of the project and
    // everything else at its defaults.
    SystemBlockInput input;
    const SMemoryLayout& memory = ProjectSettings().MemoryLayout;
    input.memory.PFW_Number = memory.PFW_Number;
    input.memory.PSW_Visible = memory.PSW_Visible;
    input.memory.PSW_Invisible = memory.PSW_Invisible;
    input.memory.CACHE_Number = memory.CACHE_Number;
    input.memory.PSB_Number = memory.PSB_Size;
    return ::BuildSystemBlock(input, PanelSettings());
}

bool CProjectDownload::BuildMacroImage(const PanelMacroLayout& layout, std::vector<uint8_t>& image,
                                       std::string& error)
{
    if (m_macro)
        return m_macro(layout, image, error);
    // The program's own macro build.
    if (const MacroBuilder& build = ProjectMacros().build)
        return build(layout, image, error);
    error = "The macro build tool is not available.";
    return false;
}
