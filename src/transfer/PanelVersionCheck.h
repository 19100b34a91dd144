#pragma once

#include <string>
#include <vector>

#include "compile/DownloadResult.h"
#include "transfer/PanelCommands.h"

struct SDownloadJob;

// What the version check decided: the firmware generation of the panel,
// which firmware images must be sent, and the driver number that selects the
// driver firmware.
struct SPanelVersion
{
    int panelVersion = 0;
    bool sendDriver = false;
    bool sendHmi = false;
    int driverNo = 0;
    // The text shown with StepMessage.
    std::string message;
};

// Asks the panel who it is (0x19, and 0x15 for panels of version 24 and up)
// and compares the answer with the installed panel and device files. Done
// when the download may go on; WrongPanelModel, WrongDeviceModel,
// StepMessage with `version.message`, or the result of a failed request. Shows
// nothing itself.
DownloadResult CheckPanelVersions(const SDownloadJob& job, SPanelVersion& version);
// The same comparison on a panel information that has been read already
// (the device information is asked for only when it is needed).
DownloadResult ComparePanelVersions(const SDownloadJob& job, const PanelInfo& info, SPanelVersion& version);

// The folder name of the installed panel model whose hmi.ini gives
// `modelCode` (its low byte); empty when none does.
std::string InstalledPanelModel(const SDownloadJob& job, int modelCode);
// "The panel on <port> is a <model> (model code <n>)": the panel the link
// found, named by the installed model its code belongs to.
std::string PanelOnPortText(const SDownloadJob& job, int panelCode);
// The driver numbers the panel's hmi.ini (with its series' defaults) has
// driver firmware for: every "Driver<n>Ver" in [Ver] that is not 0, in order.
std::vector<int> InstalledDriverNumbers(const SDownloadJob& job);
// What is shown when the panel is another model than the project's: the
// port, both models with their codes and what to do.
std::string WrongPanelModelText(const SDownloadJob& job, int panelCode);

// The installation name of the second device's ini file: the multi-panel
// link's own device for a normal panel of a multi-panel project, else the
// slave-port device's; empty when there is none.
std::string GetSecondDeviceIniName(const SDownloadJob& job);
// The installation name of a device's ini file ("\Device\Xyz" ->
// "\Device\Xyz\Xyz.ini"); empty for no device.
std::string DeviceIniName(const std::string& device);
// The installation name of the device list beside a device's folder
// ("\Device\Xyz\Xyz.ini" -> "\Device\device.ini").
std::string DeviceListName(const std::string& deviceIni);
// A device's firmware name: its ini's [descript] FirmwareName, else the ini
// file's name without its extension.
std::string DeviceFirmwareName(const SDownloadJob& job, const std::string& deviceIni);
// hmi.ini [Panel] DevicePortInfo bit 2.
bool PanelHasExpansionPort(const SDownloadJob& job);
