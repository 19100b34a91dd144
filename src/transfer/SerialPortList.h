#pragma once

#include <string>
#include <vector>

struct SLinkSettings;

// The serial ports of this machine as the transfer offers them: the system's
// serial devices (ttyS* that have hardware behind them, every ttyUSB* and
// ttyACM*) and the configured extra paths, each named by the port name that
// the port map gives it ("COM3") or else by its path.

// Appends the port names; false when the device folder cannot be read.
bool EnumComPorts(std::vector<std::string>& ports, const SLinkSettings& settings);

// The port a transfer tries first when the user has chosen none: the first
// port EnumComPorts gives; empty when this machine has none.
std::string FirstSerialPort(const SLinkSettings& settings);
// A remembered port that names nothing on this machine: a Windows port name
// ("COM1") the port map does not give. Such a name is what older option
// files held as their default; it stands for no port.
bool IsUnmappedComName(const std::string& port, const SLinkSettings& settings);

// The device path of a port name: the port map's entry (names compared
// without regard to case), else the name itself.
std::string ResolvePortPath(const std::string& port, const SLinkSettings& settings);
