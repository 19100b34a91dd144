/*
 * Owns the devices of a project and translates between two ways of numbering them. DeviceOfComNO
 * and NetComNO follow the panel's expansion setting, while DeviceOfNumber and RemoveLastNetDevices
 * count network devices from 3 whatever that setting is, so a number from one scheme must not go
 * to the other. Pointers handed out are borrowed from this object.
 */
#include "model/DeviceConfig.h"

#include "model/AppServices.h"
#include "model/DeviceLibraryRegistry.h"
#include "model/PanelSettings.h"

CDevicePLC* CDeviceConfig::GetExpandDevice()
{
    return PanelSettings().g_HasExpansionPort ? &g_ExpandDevice : nullptr;
}

int CDeviceConfig::NetComNO(size_t index) const
{
    // Network device 0 is port 3 with an expansion port and port 2 without; DeviceOfComNO
    // subtracts the same offset, so the two must change together.
    return static_cast<int>(index) + (PanelSettings().g_HasExpansionPort ? 3 : 2);
}

CDeviceInfo* CDeviceConfig::DeviceOfComNO(int comNo)
{
    const bool expansion = PanelSettings().g_HasExpansionPort;
    switch (comNo) {
    case -1:
        return &g_Panel;
    case 0:
        return &g_SlaveDevice;
    case 1:
        return &g_MainDevice;
    default:
        break;
    }
    if (comNo == 2 && expansion)
        return &g_ExpandDevice;
    const int first = expansion ? 3 : 2;
    // Stops numbers below -1 as well, which the unsigned cast below would turn into huge indexes.
    if (comNo < first)
        return nullptr;
    const size_t index = static_cast<size_t>(comNo - first);
    return index < g_NetDevices.size() ? g_NetDevices[index].get() : nullptr;
}

CDeviceOut* CDeviceConfig::DeviceOfNumber(int number)
{
    switch (number) {
    case 0:
        return &g_SlaveDevice;
    case 1:
        return &g_MainDevice;
    case 2:
        // Returned even while the panel has no expansion port, unlike in GetExpandDevice.
        return &g_ExpandDevice;
    default:
        break;
    }
    if (number < 3)
        return nullptr;
    const size_t index = static_cast<size_t>(number - 3);
    return index < g_NetDevices.size() ? g_NetDevices[index].get() : nullptr;
}

CDeviceNet* CDeviceConfig::AddNetDevice(const std::string& netId, const std::string& netName,
                                        const std::string& deviceName, std::string* error)
{
    auto device = std::make_unique<CDeviceNet>();
    if (!device->Load(deviceName)) {
        if (error)
            *error = device->LoadError();
        return nullptr;
    }
    device->SetNetId(netId);
    device->SetNetName(netName);
    g_NetDevices.push_back(std::move(device));
    // Growth of the list moves the owning pointers, not the devices, so pointers returned earlier
    // stay valid.
    return g_NetDevices.back().get();
}

std::vector<int> CDeviceConfig::RemoveLastNetDevices(int n)
{
    std::vector<int> ports;
    for (int i = 0; i < n && !g_NetDevices.empty(); ++i) {
        // The port the device had in the fixed device numbering, which the
        // units' removal handling counts in.
        const int port = static_cast<int>(g_NetDevices.size() - 1) + 3;
        // The port is worked out before this pop: with three devices it is 2 + 3 = 5, and 4 in the
        // next round.
        g_NetDevices.pop_back();
        ports.push_back(port);
        AppServices().NotifyDeviceRemoved(port);
    }
    return ports;
}

void CDeviceConfig::Reset()
{
    g_Panel.Load("");
    for (CDevicePLC* device : {&g_SlaveDevice, &g_MainDevice, &g_ExpandDevice}) {
        device->Load("");
        device->SetComInfo(ComInfo{});
        device->FreeDownloadLibrary();
        device->FreeSpecLibrary();
        device->ClearFrames();
    }
    g_NetDevices.clear();
    g_RemoteIp = 0;
    g_RemotePort = 502;
}

void ResetDeviceState()
{
    DeviceConfig().Reset();
    ResetPanelSettings();
    CDeviceLibraryRegistry::Reset();
}
