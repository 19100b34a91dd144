#pragma once

// The small installation of tests/fixtures/small for the variable tests: a
// panel with its own bit, word and register-block areas, a device "Dv" with
// bit, word, bit-of-word and register-block areas, and a device "Bt" that
// has bits only.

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
#include "support/ProgramState.h"
#include "units/data/UnitVarRead.h"
#include "units/data/UnitVarWrite.h"

namespace vartest {

inline std::unique_ptr<CUnit> VarUnitFactory(uint32_t key)
{
    switch (key) {
    case CUnitVarRead::kTypeKey:
        return std::make_unique<CUnitVarRead>();
    case CUnitVarWrite::kTypeKey:
        return std::make_unique<CUnitVarWrite>();
    default:
        return testunits::TestUnitFactory(key);
    }
}

// The installation with the panel loaded and "Dv" on the main port.
class CVarInstall : public CTempInstall
{
public:
    CVarInstall()
    {
        ResetProjectNodes();
        ResetUnitServices();
        DisplayAppState().unitFactory = VarUnitFactory;
        CopyFixture("small");
        EXPECT_TRUE(DeviceConfig().g_Panel.Load("\\Panel\\S\\P1"));
        EXPECT_TRUE(DeviceConfig().g_MainDevice.Load("\\Device\\Dv"));
    }
    ~CVarInstall()
    {
        ResetProjectNodes();
        ResetUnitServices();
    }
};

// The base of the suites whose tests run on that installation. A test that
// changes the installation for each case of a table makes a new one per case.
class CVarInstallTest : public CProgramStateTest
{
protected:
    CVarInstall m_install;
};

template <typename T> std::unique_ptr<T> Reload(const CUnit& unit)
{
    std::string error;
    const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(unit, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    std::unique_ptr<CUnit> back = CUnitRecord::FromBytes(bytes, VarUnitFactory, &error);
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
