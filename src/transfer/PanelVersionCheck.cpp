/*
 * Decides whether the connected panel can take this installation's firmware and which images a
 * download has to send. The panel information is read first; ComparePanelVersions then checks the
 * model, the bound main device and the firmware generation, and returns at the first point that
 * settles the answer. The installed side comes from ini files: the panel's hmi.ini, the
 * descript.ini and the device files. An empty path or a missing key reads as 0 in the local
 * helper, so 0 stands for "not there" in the comparisons. The text builders put the same numbers
 * into the message for the user.
 */
#include "transfer/PanelVersionCheck.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "transfer/DownloadJob.h"
#include "transfer/InstalledModels.h"
#include "transfer/TransferResults.h"
#include "transfer/TransferState.h"
#include "transfer/TransferStrings.h"
#include "platform/HostPath.h"
#include "platform/IniStore.h"
#include "model/AppServices.h"

using namespace DownloadResults;

namespace {

// Bits of the panel's Flags byte. With CompareHmi or CompareDriver set, the installed versions are
// compared with the reported ones; with the bit clear, an available image is sent without that
// comparison.
constexpr uint8_t CompareHmi = 0x01;
constexpr uint8_t CompareDriver = 0x04;
constexpr uint8_t BoundToDevice = 0x40;

// Text numbers for TransferText. The refusal is put together as head, version text, middle,
// details, tail.
constexpr unsigned NotCompatibleHead = 57724;
constexpr unsigned NotCompatibleMiddle = 57722;
constexpr unsigned NotCompatibleTail = 57725;

// Reads up to the first zero byte or the end of the information, so a text that fills its field to
// the end needs no terminator. The offset must lie inside the information.
std::string TextAt(const PanelInfo& info, size_t offset)
{
    const auto begin = info.begin() + static_cast<std::ptrdiff_t>(offset);
    return std::string(begin, std::find(begin, info.end(), uint8_t{0}));
}

// The refusal of a panel whose firmware this installation cannot serve: the
// panel's own version text (its panel version when it has none), which panel
// on which port it is with the versions it reported, and what the
// installation needs.
std::string Incompatible(const SDownloadJob& job, const PanelInfo& info, size_t textOffset, const std::string& panel,
                         const std::string& needs)
{
    std::string shown = TextAt(info, textOffset);
    if (shown.empty())
        shown = std::to_string(info[PanelInfoByte::PanelVersion]);
    return TransferText(NotCompatibleHead) + shown + TransferText(NotCompatibleMiddle) + " "
         + PanelOnPortText(job, info[PanelInfoByte::ModelCode]) + ", " + panel + "; " + needs + "."
         + TransferText(NotCompatibleTail);
}

// Equal ends are shown as one number: 3 and 3 give "3", 3 and 5 give "3 to 5".
std::string Range(int low, int high)
{
    return low == high ? std::to_string(low) : std::to_string(low) + " to " + std::to_string(high);
}

// An empty path gives 0 just as a missing key does, so callers need no check of their own for a
// file that is not there.
int ReadInt(const std::string& path, const char* section, const std::string& key)
{
    return path.empty() ? 0 : CIniStore::ReadInt(path, section, key, 0);
}

std::string PanelDriverText(const PanelInfo& info)
{
    return "panel version " + std::to_string(info[PanelInfoByte::PanelVersion]) + " with driver number "
         + std::to_string(info[PanelInfoByte::HardwareLow]) + " (driver version " + std::to_string(info[PanelInfoByte::DriverVer])
         + ", common driver version " + std::to_string(info[PanelInfoByte::DriverCommonVer]) + ")";
}

// What the installation has for the driver firmware step.
std::string InstalledDriversText(const SDownloadJob& job, int driverCommon)
{
    // Tells three cases apart, in the order in which they rule out a driver: no common version, no
    // driver numbers, and a list of numbers of which none is the panel's.
    const std::string model = "this installation's " + job.panelModelName;
    if (driverCommon == 0)
        return model + " has no driver firmware (the panel folder's descript.ini names no DriverCommonVer)";
    const std::vector<int> drivers = InstalledDriverNumbers(job);
    if (drivers.empty())
        return model + " has no driver firmware (its hmi.ini names no Driver<n>Ver)";
    std::string numbers;
    for (size_t i = 0; i < drivers.size(); ++i) {
        // The last number is joined with "or", the others with commas: 1, 2 and 5 read as "1
        // (version ...), 2 (version ...) or 5 (version ...)".
        if (i > 0)
            numbers += i + 1 == drivers.size() ? " or " : ", ";
        numbers += std::to_string(drivers[i]) + " (version "
                 + std::to_string(job.HmiInt("Ver", "Driver" + std::to_string(drivers[i]) + "Ver")) + ")";
    }
    return model + " has driver firmware for driver number " + numbers + ", common driver version "
         + std::to_string(driverCommon);
}

// The pair compared with what the panel reports for one device. Both stay 0 when no device is
// configured.
struct DeviceVersion
{
    int modelCode = 0;
    int version = 0;
};

// A device's model code and its version in a device list.
DeviceVersion ReadDevice(const SDownloadJob& job, const std::string& iniName, const std::string& listName)
{
    DeviceVersion v;
    // No device leaves 0 and 0, which matches a panel that reports zeros for that device, so an
    // unused port does not cause the image to be sent.
    if (iniName.empty())
        return v;
    v.modelCode = ReadInt(job.InstallPath(iniName), "descript", "DeviceModelCode");
    // The key is the firmware name with "_Ver", so devices that share a FirmwareName also share
    // one version entry in a list.
    v.version = ReadInt(job.InstallPath(listName), "Device_Ver", DeviceFirmwareName(job, iniName) + "_Ver");
    return v;
}

} // namespace

std::string DeviceIniName(const std::string& device)
{
    if (device.empty())
        return {};
    const std::vector<std::string> parts = CHostPath::Components(device);
    if (parts.empty())
        return {};
    return device + "\\" + parts.back() + ".ini";
}

std::string DeviceListName(const std::string& deviceIni)
{
    // "\Device\Xyz\Xyz.ini" splits into Device, Xyz and Xyz.ini; dropping the last two leaves
    // "\Device", and the result is "\Device\device.ini". With fewer than two parts nothing is
    // dropped.
    std::vector<std::string> parts = CHostPath::Components(deviceIni);
    // Drop the ini file and the device's own folder.
    if (parts.size() >= 2)
        parts.resize(parts.size() - 2);
    std::string name;
    for (const std::string& p : parts)
        name += "\\" + p;
    return name + "\\device.ini";
}

std::string DeviceFirmwareName(const SDownloadJob& job, const std::string& deviceIni)
{
    const std::string path = job.InstallPath(deviceIni);
    std::string name = path.empty() ? std::string() : CIniStore::ReadString(path, "descript", "FirmwareName", "");
    if (!name.empty())
        return name;
    const std::vector<std::string> parts = CHostPath::Components(deviceIni);
    if (parts.empty())
        return {};
    name = parts.back();
    // Only the last extension goes: "Xyz.ini" becomes "Xyz" and "A.B.ini" becomes "A.B".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string GetSecondDeviceIniName(const SDownloadJob& job)
{
    const int mode = job.setup.multiPanelMode;
    // Mode 1 gives "\Device\Multi_Host\Multi_Host.ini" and mode 2 the Multi_Slave file. In these
    // modes the slave-port device of the setup is not looked at, unless the panel is a CE panel.
    if (!Transfer().g_CePanel && (mode == 1 || mode == 2)) {
        const std::string name = mode == 1 ? "Multi_Host" : "Multi_Slave";
        return "\\Device\\" + name + "\\" + name + ".ini";
    }
    return DeviceIniName(job.setup.slaveDevice);
}

bool PanelHasExpansionPort(const SDownloadJob& job)
{
    return (job.HmiInt("Panel", "DevicePortInfo") & 4) != 0;
}

DownloadResult CheckPanelVersions(const SDownloadJob& job, SPanelVersion& version)
{
    PanelInfo info{};
    // A failed request is passed on unchanged and leaves `version` untouched.
    const DownloadResult result = QueryPanelInfo(info);
    if (result != Done)
        return result;
    return ComparePanelVersions(job, info, version);
}

std::string InstalledPanelModel(const SDownloadJob& job, int modelCode)
{
    // Only the low bytes are compared, as the panel reports its code in one byte. If several
    // installed models share it, the first one listed is named.
    for (const SInstalledModel& m : ListInstalledModels(job.setup.programDir))
        if ((CIniStore::ReadInt(m.hmiIni, "Panel", "PanelModelCode", -1) & 0xFF) == (modelCode & 0xFF))
            return m.model;
    return {};
}

std::string PanelOnPortText(const SDownloadJob& job, int panelCode)
{
    const std::string panelModel = InstalledPanelModel(job, panelCode);
    const std::string& port = Transfer().g_LinkPort;
    std::string text = "The panel";
    if (!port.empty())
        text += " on " + port;
    return text + " is "
         + (panelModel.empty() ? std::string("a model this installation does not know") : "a " + panelModel)
         + " (model code " + std::to_string(panelCode) + ")";
}

// Keys are gathered from both ini files into a set, which removes duplicates and gives ascending
// order. The files only supply candidate numbers; whether one counts is decided by the value that
// HmiInt returns for it.
std::vector<int> InstalledDriverNumbers(const SDownloadJob& job)
{
    std::set<int> numbers;
    for (const std::string& ini : {job.hmiIniPath, IAppServices::DescriptPath(job.hmiIniPath)}) {
        if (ini.empty())
            continue;
        for (const std::string& key : CIniStore::ReadKeys(ini, "Ver")) {
            std::string upper;
            for (char c : key)
                upper += char(std::toupper(static_cast<unsigned char>(c)));
            // "DRIVER" and "VER" take 9 characters, so a longer key has something between them.
            // "Driver12Ver" has 11 characters, and the two from position 6 give "12".
            if (upper.size() <= 9 || !upper.starts_with("DRIVER") || !upper.ends_with("VER"))
                continue;
            const std::string digits = upper.substr(6, upper.size() - 9);
            // Five digits at most keep std::stoi within the range of int, so it cannot throw on an
            // odd key.
            if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 5)
                continue;
            const int number = std::stoi(digits);
            if (job.HmiInt("Ver", "Driver" + std::to_string(number) + "Ver") != 0)
                numbers.insert(number);
        }
    }
    return {numbers.begin(), numbers.end()};
}

std::string WrongPanelModelText(const SDownloadJob& job, int panelCode)
{
    // Masked like the code in the comparison, so the message shows the number that was really
    // compared.
    const int projectCode = job.HmiInt("Panel", "PanelModelCode") & 0xFF;
    std::string text = TransferText(TransferStrings::WrongPanelModel) + " " + PanelOnPortText(job, panelCode)
          + "; the project is made for a " + job.panelModelName
          + " (model code " + std::to_string(projectCode)
          + "). Connect a " + job.panelModelName + ", or choose the panel's model in the System Settings.";
    return text;
}

// Works through the checks from the broadest to the finest, so their order matters: versions mean
// nothing until the model is known to match. `version.message` is set with WrongPanelModel and
// StepMessage, but not with WrongDeviceModel. The fields are filled on the way, so after an error
// they may be only partly set.
DownloadResult ComparePanelVersions(const SDownloadJob& job, const PanelInfo& info, SPanelVersion& version)
{
    const std::string& descript = job.descriptIniPath;
    if ((job.HmiInt("Panel", "PanelModelCode") & 0xFF) != info[PanelInfoByte::ModelCode]) {
        version.message = WrongPanelModelText(job, info[PanelInfoByte::ModelCode]);
        return WrongPanelModel;
    }

    const std::string mainIni = DeviceIniName(job.setup.mainDevice);
    const int mainModel = ReadInt(job.InstallPath(mainIni), "descript", "DeviceModelCode") & 0xFF;
    const uint8_t flags = info[PanelInfoByte::Flags];
    // A panel without the BoundToDevice bit accepts any main device; with it, the low byte of the
    // project's device model code must be the bound one.
    if ((flags & BoundToDevice) && info[PanelInfoByte::BoundDevice] != mainModel)
        return WrongDeviceModel;

    version.panelVersion = info[PanelInfoByte::PanelVersion];
    if (version.panelVersion <= 21) {
        const int bootMin = ReadInt(descript, "Compatible_BootVer21", "BootHWMinVer");
        const int bootMax = ReadInt(descript, "Compatible_BootVer21", "BootHWMaxVer");
        // The lower limit is held against the panel version and the upper one against the boot
        // hardware. A missing BootHWMaxVer reads as 0 and so refuses every panel that reports a
        // BootHigh above 0.
        if (info[PanelInfoByte::PanelVersion] < bootMin || info[PanelInfoByte::BootHigh] > bootMax) {
            version.message = Incompatible(
                job, info, PanelInfoByte::BootText,
                "panel version " + std::to_string(info[PanelInfoByte::PanelVersion]) + " with boot hardware up to version "
                    + std::to_string(info[PanelInfoByte::BootHigh]),
                "this installation's firmware needs panel version " + std::to_string(bootMin)
                    + " or later and boot hardware up to version " + std::to_string(bootMax));
            return StepMessage;
        }
        const int hardwareMin = job.HmiInt("Compatible_BootVer21", "PanelHWMinVer");
        const int hardwareMax = job.HmiInt("Compatible_BootVer21", "PanelHWMaxVer");
        // The whole range the panel reports must lie inside the installed one: with 3 to 5
        // installed, a panel reporting 4 to 6 is refused because 6 is above 5.
        if (info[PanelInfoByte::HardwareLow] < hardwareMin || info[PanelInfoByte::HardwareHigh] > hardwareMax) {
            version.message = Incompatible(
                job, info, PanelInfoByte::HardwareText,
                "panel version " + std::to_string(info[PanelInfoByte::PanelVersion]) + " with hardware versions "
                    + Range(info[PanelInfoByte::HardwareLow], info[PanelInfoByte::HardwareHigh]),
                "this installation's " + job.panelModelName + " firmware needs hardware versions "
                    + Range(hardwareMin, hardwareMax));
            return StepMessage;
        }
        // These panels always take the combined firmware.
        version.driverNo = job.HmiInt("Compatible_BootVer21", "HWType");
        return Done;
    }

    // From version 22 on, the low hardware byte is the driver number: 3 makes the lookup below
    // read Driver3Ver.
    version.driverNo = info[PanelInfoByte::HardwareLow];
    const int driverCommon = ReadInt(descript, "Ver", "DriverCommonVer");
    const int driverVer = job.HmiInt("Ver", "Driver" + std::to_string(version.driverNo) + "Ver");
    if (driverCommon == 0 || driverVer == 0) {
        // Without an installed driver the download can go on only if the panel has the
        // CompareDriver bit set; it then keeps the driver it has.
        if (!(flags & CompareDriver)) {
            version.message = Incompatible(job, info, PanelInfoByte::HardwareText, PanelDriverText(info),
                                           InstalledDriversText(job, driverCommon));
            return StepMessage;
        }
        version.sendDriver = false;
    } else if (!(flags & CompareDriver)) {
        // One newer number, common or specific, is enough to send the driver.
        version.sendDriver = true;
    } else if (driverCommon > info[PanelInfoByte::DriverCommonVer] || driverVer > info[PanelInfoByte::DriverVer]) {
        version.sendDriver = true;
    } else if (!(flags & CompareHmi)) {
        // Neither installed number is higher here. Without the CompareHmi bit, equal versions are
        // sent again; if either installed number is lower, the panel keeps its driver.
        version.sendDriver = driverCommon == info[PanelInfoByte::DriverCommonVer] && driverVer == info[PanelInfoByte::DriverVer];
    }

    // Sending is the default. Each early Done below leaves it on, and only a match in every
    // comparison reaches the line that turns it off. A driver that is sent always brings the HMI
    // image with it.
    version.sendHmi = true;
    if (version.sendDriver || !(flags & CompareHmi))
        return Done;
    if ((ReadInt(descript, "Ver", "HMISystemVer") & 0xFF) != info[PanelInfoByte::HmiSystemVer] ||
        job.HmiInt("Ver", "HMIPanelVer") != info[PanelInfoByte::HmiPanelVer])
        return Done;

    const std::string mainList = DeviceListName(mainIni);
    const DeviceVersion main = ReadDevice(job, mainIni, mainList);
    const std::string secondIni = GetSecondDeviceIniName(job);
    if (version.panelVersion <= 23) {
        // Up to version 23 the panel information itself holds both devices, and the second
        // device's version comes from the list beside its own folder.
        const DeviceVersion second = ReadDevice(job, secondIni, DeviceListName(secondIni));
        if ((main.modelCode & 0xFF) != info[PanelInfoByte::MainDeviceCode] || main.version != info[PanelInfoByte::MainDeviceVer] ||
            second.modelCode != info[PanelInfoByte::SecondDeviceCode] || second.version != info[PanelInfoByte::SecondDeviceVer])
            return Done;
    } else {
        PanelDeviceInfo devices{};
        const DownloadResult result = QueryPanelDeviceInfo(devices);
        if (result != Done)
            return result;
        // Every version key of these panels is in the main-port device's list.
        const DeviceVersion second = ReadDevice(job, secondIni, mainList);
        // The reply holds pairs of model code and version: bytes 0 and 1 for the second device, 2
        // and 3 for the main device, 4 and 5 for the expansion device, which counts only if the
        // panel has that port.
        if (second.modelCode != devices[0] || second.version != devices[1] ||
            (main.modelCode & 0xFF) != devices[2] || main.version != devices[3])
            return Done;
        if (PanelHasExpansionPort(job)) {
            const std::string expandIni = DeviceIniName(job.setup.expandDevice);
            const DeviceVersion expand = ReadDevice(job, expandIni, mainList);
            if (expand.modelCode != devices[4] || expand.version != devices[5])
                return Done;
        }
    }
    version.sendHmi = false;
    return Done;
}
