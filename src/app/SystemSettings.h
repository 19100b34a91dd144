#pragma once

#include "inhouse/SystemTemplateLibrary.h"
#include "model/PanelSettingsBlock.h"
#include "platform/OwnerList.h"

#include <memory>
#include <string>
#include <vector>

class CTreeNode;
class CUnit;

// The model side of the system settings command: the block handed to the
// system template library, and the changes applied when the library's
// dialog was accepted (words, memory layout, devices, a new panel model with
// its system screens and the rescaling of the screens). The main frame runs
// the command and does the tree and the windows.
class CSystemSettings
{
public:
    // Screen 0xffff of the system screens holds the panel's communication
    // error window; units named so come from the panel's template project.
    static constexpr int kCommScreenNumber = 0xffff;
    static constexpr const char* kCommWindowUnit = "Call_Commu_NG_Window";

    // The block from the project state, with the scaling mode given.
    static SPanelSettingsBlock FillBlock(int scalingMode);
    // The ini paths of the panel and of the main, slave and expansion devices.
    static CSystemTemplateLibrary::SIniPaths CurrentIniPaths();
    // The option file's scaling mode ("Zoom", 0) and its writing.
    static int ReadScalingMode();
    static void WriteScalingMode(int mode);

    // The multi-panel mode, the system words and the memory layout of the
    // block. A new PFW_Number resizes the PFW word table (the first words
    // keep their values, new ones are 0); the panel's register limits follow
    // the layout.
    static void ApplyWords(const SPanelSettingsBlock& block);

    // A port's device after the dialog (0 slave, 1 main, 2 expansion):
    // another ini path loads the device named by its folder and, for the
    // main port always and for the others when they had a device, tells the
    // units to refit their addresses. The port settings are copied in every
    // case. False with the reason when the path lies outside the
    // installation's devices (the device stays then).
    static bool ApplyDevice(int port, const std::string& oldIni, const std::string& newIni, const ComInfo& settings,
                            std::string* error = nullptr);

    // Whether the dialog chose another panel model (paths compared without
    // regard to case).
    static bool IsPanelChange(const std::string& oldIni, const std::string& newIni);
    // "\Panel\Series\Model" (or "\Device\Name") of an ini file below the
    // program folder; empty for a path outside it.
    static std::string NameOfIniPath(const std::string& iniPath);

    struct SScale
    {
        double sx = 1;
        double sy = 1;
    };
    // Loads the panel model of the new hmi.ini and its display settings;
    // the factors are the new size over the old (an old size of 0 counts as
    // 1). False with the reason when the model cannot be loaded; nothing
    // has changed then.
    static bool LoadNewPanel(const std::string& newIni, SScale& scale, std::string* error = nullptr);
    // The panel's template project (host path): "<language>\<panel>\Project.vxp".
    static std::string TemplateProjectPath();
    // Scales ScreenFolder, PrintNode, PickSaveNode and CommonLayerNode.
    static void ScaleScreens(const SScale& scale, int mode);

    // The user's own units of screen 0xffff, taken out in their order; the
    // communication error units there are deleted.
    static COwnerList<CUnit> TakeUserUnits(CTreeNode* systemScreens);
    // Screen 0xffff of the new system screens keeps only the template's
    // communication error units; the user's units follow with their
    // top-left corner at (10, 10). Without such a screen they are deleted.
    static void PutUserUnits(CTreeNode* systemScreens, COwnerList<CUnit> units);
};
