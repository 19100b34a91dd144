#pragma once

// A small installation for the variable tests: a panel with its own bit,
// word and register-block areas, a device "Dv" with bit, word, bit-of-word
// and register-block areas, and a device "Bt" that has bits only.

#include "app/DeviceTestSupport.h"
#include "app/DisplayApp.h"
#include "model/DeviceConfig.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/TestUnits.h"
#include "model/TreeNode.h"
#include "model/UnitRecord.h"
#include "model/UnitServices.h"
#include "units/data/UnitVarRead.h"
#include "units/data/UnitVarWrite.h"

namespace vartest {

inline const char* const kPanelIni = R"([StationNo]
DeviceDefaultStationNo=0
DeviceMinStationNo=0
DeviceMaxStationNo=0
[object]
objectnum=4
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
defaultnumber=0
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
defaultnumber=0
[object3]
CanAct=2
IDSymbol=PSW
TypeNO=2
BitLength=16
CanSelectType =16
DescripNum=1
[object3Descrip1]
format=10
MaxNumber=2047
defaultnumber=0
[object4]
CanAct=2
IDSymbol=PFW
TypeNO=6
BitLength=16
CanSelectType =16
DescripNum=1
[object4Descrip1]
format=10
MaxNumber=1023
defaultnumber=0
)";

inline const char* const kDvIni = R"([descript]
DeviceModelCode=42
[StationNo]
DeviceWithStationNo=1
DeviceDefaultStationNo=2
DeviceMinStationNo=1
DeviceMaxStationNo=31
[object]
objectnum=5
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
defaultnumber=0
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
defaultnumber=0
[object3]
CanAct=0
IDSymbol=D.B
TypeNO=8
BitLength=16
CanSelectType =1
DescripNum=2
[object3Descrip1]
format=10
MaxNumber=999
defaultnumber=0
[object3Descrip2]
Caption=.
type=4
format=16
defaultnumber=0
[object4]
CanAct=2
IDSymbol=R
TypeNO=10
BitLength=16
CanSelectType =16
DescripNum=1
[object4Descrip1]
format=16
MaxNumber=3E7
defaultnumber=0
[object5]
CanAct=1
TypeNO=11
BitLength=16
CanSelectType =4
DescripNum=1
[object5Descrip1]
format=10
MaxNumber=50
defaultnumber=0
)";

inline const char* const kBtIni = R"([descript]
DeviceModelCode=7
[StationNo]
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
defaultnumber=0
)";

inline std::unique_ptr<CUnit> Factory(uint32_t key)
{
    switch (key) {
    case CUnitVarRead::kTypeKey:
        return std::make_unique<CUnitVarRead>();
    case CUnitVarWrite::kTypeKey:
        return std::make_unique<CUnitVarWrite>();
    default:
        return testunits::Factory(key);
    }
}

// The installation with the panel loaded and "Dv" on the main port.
class CVarInstall : public CTempInstall
{
public:
    CVarInstall()
    {
        ResetProjectNodes();
        ResetDisplayAppState();
        DisplayAppState().exeDir = Root();
        DisplayAppState().unitFactory = Factory;
        ResetUnitServices();
        Write("Panel/S/P1/hmi.ini", kPanelIni);
        Write("Device/Dv/Dv.ini", kDvIni);
        Write("Device/Bt/Bt.ini", kBtIni);
        Write("English/Note.ini", "[Dv_Symbol]\nobject5=AI\n");
        EXPECT_TRUE(DeviceConfig().g_Panel.Load("\\Panel\\S\\P1"));
        EXPECT_TRUE(DeviceConfig().g_MainDevice.Load("\\Device\\Dv"));
    }
    ~CVarInstall()
    {
        ResetProjectNodes();
        ResetDisplayAppState();
        ResetUnitServices();
    }
};

template <typename T> std::unique_ptr<T> Reload(const CUnit& unit)
{
    std::string error;
    const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(unit, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    std::unique_ptr<CUnit> back = CUnitRecord::FromBytes(bytes, Factory, &error);
    EXPECT_TRUE(back) << error;
    return std::unique_ptr<T>(dynamic_cast<T*>(back.release()));
}

// Sets an address field by field (no fitting).
inline void SetAddress(CUnitVar& v, int isOut, int comNo, uint8_t unitType, uint8_t objectType, uint8_t dataType,
                       std::vector<uint32_t> parts, int station = 2)
{
    v.m_addr.IsOut = isOut;
    v.m_addr.ComNO = comNo;
    v.m_addr.UnitType = unitType;
    v.m_addr.ObjectType = objectType;
    v.m_addr.DataType = dataType;
    v.m_addr.StationNO = station;
    while (v.GetPartCount() < parts.size())
        v.AddSubPart();
    while (v.GetPartCount() > parts.size())
        v.DropSubPart();
    v.m_addr.SegValue = std::move(parts);
}

} // namespace vartest
