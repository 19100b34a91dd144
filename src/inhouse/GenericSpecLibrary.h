#pragma once

#include "model/IDeviceSpecLibrary.h"

#include <vector>

// The specification half of the generic device library: the rules block is
// made from the device's ini file (docs/DEVICE_LIBRARY.md).
class CGenericSpecLibrary final : public IDeviceSpecLibrary
{
public:
    void InitLibrary(const std::string& iniPath) override;
    bool DownRules(const std::string& iniPath, std::vector<uint8_t>& block) override;
    void DeleteData() override { m_handedOut = false; }
    void TerminateLibrary() override { m_initialised = false; }

    bool IsInitialised() const { return m_initialised; }

private:
    bool m_initialised = false;
    bool m_handedOut = false;
};
