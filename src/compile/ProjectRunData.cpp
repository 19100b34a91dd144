/*
 * Collects the run-data header from the open project's devices and settings, looking up type codes
 * in the ini files of the devices and the panel. The Windows CE variant needs only the part filled
 * first.
 */
#include "compile/ProjectRunData.h"

#include <algorithm>

#include "model/AppServices.h"
#include "model/DeviceConfig.h"
#include "model/PanelSettings.h"
#include "model/ProjectSettings.h"

uint16_t RunDataDeviceType(const CDeviceOut& device)
{
    const std::string ini = device.GetName().empty() ? std::string() : device.GetIniPath();
    const int type = ini.empty() ? -1 : AppServices().ReadIniInt("descript", "DeviceType", -1, ini);
    // The cast turns a missing type, -1, into 0xFFFF.
    return static_cast<uint16_t>(type);
}

CRunDataFile::Content ProjectRunDataHeader(CRunDataFile::Variant variant, bool online)
{
    CDeviceConfig& devices = DeviceConfig();
    CRunDataFile::Content c;
    c.variant = variant;
    c.mainDeviceType = RunDataDeviceType(devices.g_MainDevice);
    c.slaveDeviceType = RunDataDeviceType(devices.g_SlaveDevice);
    c.ranges = ProjectSettings().PfwRanges;
    // Everything below is left at its defaults for Windows CE.
    if (variant == CRunDataFile::Variant::WindowsCe)
        return c;

    c.online = online ? 1 : 0;
    const std::string panelIni = devices.g_Panel.GetName().empty() ? std::string() : devices.g_Panel.GetIniPath();
    c.panelModelCode = static_cast<uint16_t>(
        panelIni.empty() ? -1 : AppServices().ReadIniInt("Panel", "PanelModelCode", -1, panelIni));
    c.hasExpansionPort = PanelSettings().g_HasExpansionPort;
    if (c.hasExpansionPort)
        c.expandDeviceType = RunDataDeviceType(devices.g_ExpandDevice);
    for (const auto& net : devices.g_NetDevices) {
        if (!net)
            continue;
        CRunDataFile::NetDevice d;
        d.type = RunDataDeviceType(*net);
        const std::string& id = net->GetNetId();
        // Copies at most size - 1 characters: a longer id is cut and the last byte of netId is
        // never written here.
        std::copy_n(id.begin(), std::min(id.size(), d.netId.size() - 1), d.netId.begin());
        // Cuts the name at its first NUL; when there is none, find returns npos and substr keeps
        // the whole name.
        d.netName = net->GetNetName().substr(0, net->GetNetName().find('\0'));
        c.netDevices.push_back(std::move(d));
    }
    c.remoteIp = devices.g_RemoteIp;
    c.remotePort = static_cast<uint32_t>(devices.g_RemotePort);
    return c;
}
