#pragma once

#include <array>
#include <cstdint>
#include <string>

class CDeviceFrameIndex;

// A device download library: forms the poll frames of a screen from the
// addresses its read variables poll, and gives each read variable the poll
// reference the panel finds its value by.
class IDeviceDownloadLibrary
{
public:
    virtual ~IDeviceDownloadLibrary() = default;

    // "_InitLibrary@8": the device's ini file (a host path).
    virtual void InitLibrary(const std::string& iniPath) = 0;
    // "_FrameForm@8": replaces every frame's addresses by its poll items.
    virtual void FrameForm(CDeviceFrameIndex& index) = 0;
    // "_DownUnit@36": the 4-byte poll reference of a read variable (virtual
    // station, station, object type, first address part, second part or
    // 0xFFFF when the address has one part), as the variable's download
    // record carries it.
    virtual std::array<uint8_t, 4> DownUnit(const CDeviceFrameIndex& index, int virtualStation, int station,
                                            uint8_t objectType, uint16_t part1, uint16_t part2) = 0;
    // "_TerminateLibrary@4".
    virtual void TerminateLibrary() = 0;
};
