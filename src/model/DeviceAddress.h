#pragma once

#include <cstddef>
#include <cstdint>

// The fields of a variable address that a device description fits to its
// address areas. The variable units implement it over their own address;
// the description never sees the unit itself.
class IDeviceAddress
{
public:
    virtual ~IDeviceAddress() = default;

    virtual uint8_t GetUnitType() const = 0;
    virtual uint8_t GetObjectType() const = 0;
    virtual void SetObjectType(uint8_t type) = 0;
    virtual uint8_t GetDataType() const = 0;
    virtual void SetDataType(uint8_t type) = 0;
    virtual int32_t GetStationNO() const = 0;
    virtual void SetStationNO(int32_t station) = 0;

    // The address components (`SegValue`): 1 or 2.
    virtual size_t GetPartCount() const = 0;
    virtual uint32_t GetPart(size_t i) const = 0;
    virtual void SetPart(size_t i, uint32_t value) = 0;
    // Adds a second component 0 with an empty index binding.
    virtual void AddSubPart() = 0;
    // Drops the second component with its index binding, deleting the
    // variable unit that binding named.
    virtual void DropSubPart() = 0;
};
