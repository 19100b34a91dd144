#pragma once

#include "model/DeviceNet.h"
#include "model/DevicePanel.h"
#include "model/DevicePLC.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The panel and the devices of a project (CProject; DeviceConfig() is the
// current project's). The members keep the program's names.
class CDeviceConfig
{
public:
    CDevicePanel g_Panel;
    CDevicePLC g_SlaveDevice;  // port 0
    CDevicePLC g_MainDevice;   // port 1
    CDevicePLC g_ExpandDevice; // port 2, while the panel has an expansion port
    std::vector<std::unique_ptr<CDeviceNet>> g_NetDevices;
    uint32_t g_RemoteIp = 0;
    int g_RemotePort = 502;

    // The expansion-port device, null while the panel has no expansion port.
    CDevicePLC* GetExpandDevice();
    // The device of a port in the address numbering: -1 the panel, 0 slave,
    // 1 main, 2 expansion (with an expansion port), then the network devices
    // from 2 (without) or 3 (with). Null for a port without a device object.
    CDeviceInfo* DeviceOfComNO(int comNo);
    // The device of a fixed device number: 0 slave, 1 main, 2 expansion,
    // n + 3 network device n, whatever the panel's ports.
    CDeviceOut* DeviceOfNumber(int number);
    // The address numbering's port of network device `index`.
    int NetComNO(size_t index) const;

    // A network device loaded from `deviceName`, appended to the list; null
    // when the name is refused (nothing is appended then).
    CDeviceNet* AddNetDevice(const std::string& netId, const std::string& netName, const std::string& deviceName,
                             std::string* error = nullptr);
    // Removes the last n network devices (at most as many as there are) and
    // has the application tell every unit that each one left
    // (IAppServices::NotifyDeviceRemoved), with the port it had in the fixed
    // device numbering. Returns those ports in the order of removal.
    std::vector<int> RemoveLastNetDevices(int n);

    // Back to the start-up state: no panel, no devices, port settings zeroed.
    void Reset();
};

// The current project's devices (CProject).
CDeviceConfig& DeviceConfig();
// Resets the device configuration, the panel settings and the device library
// registry (tests).
void ResetDeviceState();
