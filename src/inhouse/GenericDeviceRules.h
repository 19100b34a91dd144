#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CByteWriter;

// What the generic device library knows of a device, read from its ini file
// (through the ini service, so "Descript.ini" gives the defaults): the
// protocol settings of [GenericRules] and one entry per address area. Both
// halves of the library (rules block and poll frames) work from it.
class CGenericDeviceRules
{
public:
    struct SArea
    {
        uint8_t typeNumber = 0;
        uint8_t kind = 0;
        uint16_t bitLength = 0;
        uint16_t objectStep = 1;
        uint16_t deviceCode = 0;
    };

    static constexpr uint16_t kFormatVersion = 1;

    // Reads the rules of the device whose ini file is `iniPath`.
    static CGenericDeviceRules FromIni(const std::string& iniPath);

    // The rules block (docs/DEVICE_LIBRARY.md).
    void WriteBlock(CByteWriter& w) const;
    std::vector<uint8_t> Block() const;

    // The area of a type number (the first of that number), or null.
    const SArea* FindArea(int typeNumber) const;

    uint16_t modelCode = 0;
    uint8_t protocol = 0;
    bool withStation = false;
    uint16_t maxRunLength = 32;
    uint16_t maxGap = 0;
    std::vector<SArea> areas;
};
