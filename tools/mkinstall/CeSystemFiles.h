#pragma once

#include <string>

// The Windows CE panels' system files of the installation, Panel/KV85/EXE:
// stand-ins of the panel's run-time "KV.exe" and of the device libraries of
// its run-time (the common one and one per device type of the installation's
// devices), the run-time's device list Device/Device.ini and the version
// list Version.ini. A download to a Windows CE panel brings these up to date
// on the panel.
namespace CeSystemFiles {

inline constexpr char kStandInMagic[9] = "KVCESTUB";

bool Write(const std::string& root, std::string& error);

} // namespace CeSystemFiles
