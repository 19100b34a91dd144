#include "app/CoreServices.h"

#include "app/DisplayApp.h"
#include "app/ScreenReadAhead.h"
#include "compile/ProjectDownload.h"
#include "inhouse/GenericDeviceLibraries.h"
#include "inhouse/IODataPlugin.h"
#include "macros/MacroBuildTool.h"
#include "macros/MacroManager.h"
#include "model/AppServices.h"
#include "model/DeviceConfig.h"
#include "model/ProjectMacros.h"
#include "model/ScreenEnvironment.h"
#include "platform/HeapReserve.h"
#include "units/actions/UnitActQueuePick.h"
#include "units/UnitClassTable.h"

namespace {

// The program's own macro build, in the panel's memory layout.
bool BuildProjectMacros(const PanelMacroLayout& layout, std::vector<uint8_t>& image, std::string& error)
{
    CMacroBuildTool* tool = GetMacroBuildTool();
    CMacroManager* macros = GetMacroManager();
    if (!tool || !macros) {
        error = "The macro build tool is not available.";
        return false;
    }
    tool->SetMemoryLayout(layout.flashBase, layout.flashSize, layout.ramBase, layout.ramSize, layout.macroTable);
    return macros->Build(image, error);
}

} // namespace

void InstallCoreServices()
{
    // The buffers of a large project (its file, its download image) are
    // reused from one save, compare or compile to the next.
    CHeapReserve::KeepLargeBlocks();
    // The read-ahead helpers of the first open start while the program does.
    CScreenReadAheadCrew::StartWithProgram();
    InstallAppServices(&DisplayApp());
    InstallUnitClassTable();
    InstallGenericDeviceLibraries();
    InstallBuiltInTemplatePlugins();
    InstallProjectMacrosFactory([] { return std::make_unique<CMacroManager>(); });
    CProjectDownload::ProjectMacros() = {&BuildProjectMacros};
    InstallScreenEnvironmentHooks();
}

void InstallScreenEnvironmentHooks()
{
    // A time trend keeps its data store only while its queue pick says so.
    ScreenEnvironment().noCompanionFlag = &CUnitActQueuePick::NoCompanionFlagOf;
}

void ConnectDeviceConfig()
{
    DisplayAppState().panelIniPath = [] { return DeviceConfig().g_Panel.GetIniPath(); };
    DisplayAppState().mainDeviceIniPath = [] { return DeviceConfig().g_MainDevice.GetIniPath(); };
}
