/*
 * Gathers raw pointers to one configuration's devices and hands them out by port number or as
 * lists. The pointers own nothing, so the configuration and its network devices must outlive the
 * struct.
 */
#include "model/PollDevices.h"

#include "model/DeviceConfig.h"

SPollDevices SPollDevices::Of(CDeviceConfig& config, bool hasExpansionPort)
{
    SPollDevices d;
    d.slave = &config.g_SlaveDevice;
    d.main = &config.g_MainDevice;
    d.hasExpansionPort = hasExpansionPort;
    if (hasExpansionPort)
        d.expand = &config.g_ExpandDevice;
    for (const auto& n : config.g_NetDevices)
        d.net.push_back(n.get());
    return d;
}

CDeviceOut* SPollDevices::DeviceOfPort(int comNo) const
{
    if (comNo == 0)
        return slave;
    if (comNo == 1)
        return main;
    if (hasExpansionPort && comNo == 2)
        return expand;
    // Network devices follow the fixed ports: with an expansion port, port 4 is net[1]; without
    // one, port 2 is net[0]. Testing against first keeps a negative index out of the unsigned
    // cast.
    const int first = hasExpansionPort ? 3 : 2;
    if (comNo < first || size_t(comNo - first) >= net.size())
        return nullptr;
    return net[size_t(comNo - first)];
}

std::vector<CDeviceOut*> SPollDevices::TableDevices(bool pcSimulation) const
{
    std::vector<CDeviceOut*> list{slave, main};
    if (hasExpansionPort)
        list.push_back(expand);
    if (pcSimulation)
        list.insert(list.end(), net.begin(), net.end());
    return list;
}

std::vector<CDeviceOut*> SPollDevices::AllDevices() const
{
    std::vector<CDeviceOut*> list{slave, main, expand};
    list.insert(list.end(), net.begin(), net.end());
    return list;
}
