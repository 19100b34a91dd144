#pragma once

#include <string>
#include <vector>

// Stand-ins of the firmware and panel family files a normal panel takes
// before its project, written where the download's firmware step reads
// them: for every panel model that is not a Windows CE panel, its own system
// file "<model>.Sys" and a driver firmware "<model>_Driver_<n>.Sys" for every
// driver number its hmi.ini names ([Compatible_BootVer21] HWType and the
// [Ver] "Driver<n>Ver" keys); for every language folder its family files
// "Project.dat" and "PFW.dat"; for every device of Device/Device.ini its
// driver "<firmware>/<firmware>.Sys". The real files are the panel maker's;
// a simulated panel only stores what it gets.
namespace FirmwareStandIns {

inline constexpr char kMagic[9] = "KVFWSTUB";

// `panels` are stored names ("\Panel\<series>\<model>"); `written` counts
// the files.
bool Write(const std::string& root, const std::vector<std::string>& languages, const std::vector<std::string>& panels,
           int& written, std::string& error);

} // namespace FirmwareStandIns
