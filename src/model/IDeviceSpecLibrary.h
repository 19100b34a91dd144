#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A device specification library: describes the device to the panel with a
// rules block that the download carries in the device's node. One object
// per loaded library; its own state stands for the library's context.
class IDeviceSpecLibrary
{
public:
    virtual ~IDeviceSpecLibrary() = default;

    // "_InitLibrary@8": the device's ini file (a host path).
    virtual void InitLibrary(const std::string& iniPath) = 0;
    // "_DownRules@16": the rules block of the device; false when there is none.
    virtual bool DownRules(const std::string& iniPath, std::vector<uint8_t>& block) = 0;
    // "_DeleteData@8": frees what DownRules handed out.
    virtual void DeleteData() = 0;
    // "_TerminateLibrary@4".
    virtual void TerminateLibrary() = 0;
};
