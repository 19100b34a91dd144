#pragma once

#include "model/DeviceAddress.h"
#include "support/TempInstall.h"

#include <vector>

// A variable address as the descriptions see it.
class CFakeAddress : public IDeviceAddress
{
public:
    uint8_t unitType = 0;
    uint8_t objectType = 0;
    uint8_t dataType = 1;
    int32_t station = 1;
    std::vector<uint32_t> parts{0};
    int dropped = 0;

    uint8_t GetUnitType() const override { return unitType; }
    uint8_t GetObjectType() const override { return objectType; }
    void SetObjectType(uint8_t t) override { objectType = t; }
    uint8_t GetDataType() const override { return dataType; }
    void SetDataType(uint8_t t) override { dataType = t; }
    int32_t GetStationNO() const override { return station; }
    void SetStationNO(int32_t s) override { station = s; }
    size_t GetPartCount() const override { return parts.size(); }
    uint32_t GetPart(size_t i) const override { return parts[i]; }
    void SetPart(size_t i, uint32_t v) override { parts[i] = v; }
    void AddSubPart() override { parts.push_back(0); }
    void DropSubPart() override
    {
        parts.resize(1);
        ++dropped;
    }
};
