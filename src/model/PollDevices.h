#pragma once

#include <vector>

class CDeviceConfig;
class CDeviceOut;

// The devices whose poll tables the compiled screens of one compile carry,
// taken from the device configuration when the compile starts. The screen
// compile adds the addresses its read variables poll to their frame indexes,
// has their download libraries form the frames and writes the tables.
struct SPollDevices
{
    CDeviceOut* slave = nullptr;  // port 0
    CDeviceOut* main = nullptr;   // port 1
    CDeviceOut* expand = nullptr; // port 2, with an expansion port
    std::vector<CDeviceOut*> net; // the network devices, in list order
    bool hasExpansionPort = false;

    // The configuration's devices: g_SlaveDevice, g_MainDevice,
    // g_ExpandDevice (with an expansion port) and g_NetDevices.
    static SPollDevices Of(CDeviceConfig& config, bool hasExpansionPort);

    // The device of a port in the address numbering (0 slave, 1 main; with
    // an expansion port 2 the expansion device and 3 + k network device k,
    // without it 2 + k); null for a port without a device.
    CDeviceOut* DeviceOfPort(int comNo) const;
    // The tables a compiled screen carries, in their order: slave, main, the
    // expansion device with an expansion port, and the network devices in a
    // PC simulation build. An entry may be null (a port whose device object
    // is missing still gets its empty table).
    std::vector<CDeviceOut*> TableDevices(bool pcSimulation) const;
    // Every device object, for clearing the frame indexes.
    std::vector<CDeviceOut*> AllDevices() const;
};
