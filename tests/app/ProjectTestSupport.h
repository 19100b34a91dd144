#pragma once

// A small installation and a sample project for the project file tests:
// panel "Panel\S\P1" (with an expansion port), devices "Dv" and "Bt".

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
#include "units/data/UnitVarWrite.h"

namespace projtest {

inline const char* const kHmiIni = R"([Panel]
DevicePortInfo=7
PFW_Number=16
PSW_Visible=100
PSW_Invisible=28
CACHE_Number=2
PSB_Size=64
Com1_BaudRate=19200
Com1_WaitTime=11
Com1_IsSend=0
Com1_RetryTime=5
Com3_BaudRate=4800
[Generate]
width=320
height=240
colorlength=16
coordlength=16
[object]
objectnum=2
[object1]
CanAct=0
IDSymbol=PSB
TypeNO=0
BitLength=1
CanSelectType =1
DescripNum=1
[object1Descrip1]
format=10
MaxNumber=1023
[object2]
CanAct=1
IDSymbol=PSW
TypeNO=1
BitLength=16
CanSelectType =12
DescripNum=1
[object2Descrip1]
format=10
MaxNumber=2047
)";

inline const char* const kDvIni = R"([Communication]
WaitTime=33
IsSend=0
ExchangeWord=1
RetryTime=7
[StationNo]
DeviceDefaultStationNo=2
DeviceMinStationNo=1
DeviceMaxStationNo=31
[object]
objectnum=2
[object1]
CanAct=0
IDSymbol=X
TypeNO=0
BitLength=1
CanSelectType =1
DescripNum=1
[object1Descrip1]
format=8
MaxNumber=377
[object2]
CanAct=1
IDSymbol=D
TypeNO=7
BitLength=16
CanSelectType =12
DescripNum=1
[object2Descrip1]
format=10
MaxNumber=999
)";

inline const char* const kBtIni = R"([StationNo]
DeviceDefaultStationNo=1
DeviceMinStationNo=1
DeviceMaxStationNo=9
[object]
objectnum=1
[object1]
CanAct=0
IDSymbol=M
TypeNO=3
BitLength=1
CanSelectType =1
DescripNum=1
[object1Descrip1]
format=10
MaxNumber=99
)";

inline std::unique_ptr<CUnit> Factory(uint32_t key)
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
        ResetDisplayAppState();
        DisplayAppState().exeDir = Root();
        DisplayAppState().unitFactory = Factory;
        Write("Panel/S/P1/hmi.ini", kHmiIni);
        Write("Panel/S/Descript.ini", "[Generate]\nBackGround=-1\n");
        Write("Device/Dv/Dv.ini", kDvIni);
        Write("Device/Bt/Bt.ini", kBtIni);
        Write("English/Note.ini", "[P1_SystemFont]\nlfHeight=-12\nlfWeight=400\nlfFaceName=Sans\n");
    }
    ~CProjectInstall()
    {
        ResetProjectState();
        ResetDisplayAppState();
    }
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

} // namespace projtest
