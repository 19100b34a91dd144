#pragma once

// The small installation of tests/fixtures/small and a sample project for
// the project file tests: panel "Panel\S\P1" (with an expansion port),
// devices "Dv" and "Bt".

#include "app/CoreServices.h"
#include "app/DeviceTestSupport.h"
#include "app/DisplayApp.h"
#include "app/PanelIniLoader.h"
#include "app/ProjectFile.h"
#include "macros/MacroComFunc.h"
#include "macros/MacroFunc.h"
#include "macros/MacroManager.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/ScreenEnvironment.h"
#include "model/TreeNode.h"
#include "model/UnitNop.h"
#include "units/data/UnitVarRead.h"
#include "transfer/InstalledModels.h"
#include "units/data/UnitVarWrite.h"

#include <QDir>

#include <algorithm>
#include <string>
#include <vector>

namespace projtest {

inline std::unique_ptr<CUnit> ProjectUnitFactory(uint32_t key)
{
    switch (key) {
    case CUnitVarRead::kTypeKey:
        return std::make_unique<CUnitVarRead>();
    case CUnitVarWrite::kTypeKey:
        return std::make_unique<CUnitVarWrite>();
    case CUnitNop::kTypeKey:
        return std::make_unique<CUnitNop>();
    default:
        return nullptr;
    }
}

// Resets every program-wide part of a project.
inline void ResetProjectState()
{
    ResetProjectNodes();
    ResetProjectSettings();
    ResetScreenEnvironment();
    GetMacroManager()->RemoveAll();
    GetMacroManager()->GetCommonCode()->SetCode("");
}

class CProjectInstall : public CTempInstall
{
public:
    CProjectInstall()
    {
        ResetProjectState();
        DisplayAppState().unitFactory = ProjectUnitFactory;
        CopyFixture("small");
        Write("Panel/S/Descript.ini", "[Generate]\nBackGround=-1\n");
    }
    ~CProjectInstall() { ResetProjectState(); }
};

// An empty project on panel P1 with Dv on the main port, as a new project
// without a template has it.
inline void MakeEmptyProject()
{
    CDeviceConfig& d = DeviceConfig();
    EXPECT_TRUE(d.g_Panel.Load("\\Panel\\S\\P1"));
    EXPECT_TRUE(d.g_MainDevice.Load("\\Device\\Dv"));
    CPanelIniLoader::LoadPanelIni(d.g_Panel.GetIniPath(), PanelSettings());
    DisplayApp().PanelChanged();
    // The services read the panel's and the main device's ini files (unit
    // templates, plug-in dialogs) through the device configuration.
    ConnectDeviceConfig();
    ProjectSettings().PfwWordTable.assign(ProjectSettings().MemoryLayout.PFW_Number, 0);
    SProjectNodes& n = ProjectNodes();
    auto leaf = [](const char* name, int number) {
        auto node = std::make_unique<CTreeNode>();
        if (name)
            node->m_name = name;
        auto pic = std::make_unique<CPic>();
        pic->m_number = number;
        pic->m_width = PanelSettings().g_PanelWidth;
        pic->m_height = PanelSettings().g_PanelHeight;
        node->SetScreen(std::move(pic));
        return node;
    };
    n.ScreenFolder = std::make_unique<CTreeNode>();
    n.WindowFolder = std::make_unique<CTreeNode>();
    n.SystemScreenFolder = std::make_unique<CTreeNode>();
    n.SystemWindowFolder = std::make_unique<CTreeNode>();
    n.AlarmWindowFolder = std::make_unique<CTreeNode>();
    n.PrintWindowFolder = std::make_unique<CTreeNode>();
    n.AlarmNode = leaf("Alarm Screen", 0xFFFE);
    n.PrintNode = leaf("Print", 0xFFFD);
    n.PickSaveNode = leaf("PickSave", 0xFFFC);
    n.CommonLayerNode = leaf(nullptr, 0);
}

// The built installation (the build's copy of install/ with what mkinstall
// writes).
inline const std::string kBuiltInstall = KORVINEL_SOURCE_INSTALL_DIR;

// "\Panel\<series>\<model>" of every panel model of the built installation.
inline std::vector<std::string> InstalledPanelModels()
{
    std::vector<std::string> out;
    for (const SInstalledModel& m : ListInstalledModels(kBuiltInstall))
        out.push_back(m.Stored());
    std::sort(out.begin(), out.end());
    return out;
}

// An empty project on a panel model of the installation the program folder
// holds, with `mainDevice` on the main port; the special screens take the
// panel's size. The application reads the panel's and the device's ini
// files as the program does (a temporary installation resets that link).
inline void MakeEmptyProjectOnPanel(const std::string& panel, const std::string& mainDevice = "\\Device\\KPL100")
{
    ResetProjectState();
    DeviceConfig().Reset();
    ConnectDeviceConfig();
    MakeEmptyProject();
    CDeviceConfig& d = DeviceConfig();
    EXPECT_TRUE(d.g_Panel.Load(panel)) << d.g_Panel.LoadError();
    EXPECT_TRUE(d.g_MainDevice.Load(mainDevice)) << mainDevice;
    CPanelIniLoader::LoadPanelIni(d.g_Panel.GetIniPath(), PanelSettings());
    DisplayApp().PanelChanged();
    ProjectSettings().PfwWordTable.assign(ProjectSettings().MemoryLayout.PFW_Number, 0);
    for (CTreeNode* special :
         {ProjectNodes().AlarmNode.get(), ProjectNodes().PrintNode.get(), ProjectNodes().PickSaveNode.get()}) {
        special->m_pic->m_width = PanelSettings().g_PanelWidth;
        special->m_pic->m_height = PanelSettings().g_PanelHeight;
    }
}

} // namespace projtest
