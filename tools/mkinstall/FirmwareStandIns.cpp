/*
 * Writes generated firmware files to the places where a download would look for them. For each
 * panel, Write points one download job at it and WritePanel asks the download's own naming
 * functions for the driver, system and language files; the device drivers follow from the
 * installation's device list. The first file that fails ends everything, and files written before
 * it stay.
 */
#include "FirmwareStandIns.h"
#include "StandInFile.h"

#include "model/AppServices.h"
#include "model/PanelFamily.h"
#include "platform/IniStore.h"
#include "platform/FileWriter.h"
#include "transfer/DownloadJob.h"
#include "transfer/FirmwareFiles.h"
#include "transfer/PanelVersionCheck.h"

#include <QDir>
#include <QFileInfo>

#include <cctype>
#include <set>

namespace {

enum Kind : uint16_t { HmiSystem = 1, PanelDriver = 2, DeviceDriver = 3, FamilyProject = 4, FamilyPfw = 5 };

std::string StandIn(Kind kind, const std::string& name, uint32_t version, size_t bodySize)
{
    const std::vector<uint8_t> bytes = StandInFile::Bytes(FirmwareStandIns::kMagic, kind, name, version, bodySize);
    // Built from the iterator range, so zero bytes in the content do not cut the string short.
    return std::string(bytes.begin(), bytes.end());
}

bool WriteStandIn(const SDownloadJob& job, const std::string& name, const std::string& bytes, int& written,
                  std::string& error)
{
    // An empty path means the job could not place the name; the message then gives the name
    // instead.
    const std::string path = job.InstallPath(name);
    if (path.empty() || !QDir().mkpath(QFileInfo(QString::fromStdString(path)).path())
        || !CFileWriter::Save(path, bytes, &error)) {
        error = "cannot write " + (path.empty() ? name : path) + (error.empty() ? "" : ": " + error);
        return false;
    }
    // Counts successful writes, not distinct files: a name reached twice is written and counted
    // twice. The counter is never reset here, so the caller sets its start.
    ++written;
    return true;
}

// The driver numbers a panel model's firmware step can ask for: the one of
// the older panels and every "Driver<n>Ver" the model or its series names.
std::set<int> DriverNumbers(const SDownloadJob& job)
{
    // The set drops duplicates: a hardware type of 3 and a key Driver3Ver yield one driver 3.
    std::set<int> numbers;
    if (const int hwType = job.HmiInt("Compatible_BootVer21", "HWType"); hwType > 0)
        numbers.insert(hwType);
    for (const std::string& ini : {job.hmiIniPath, IAppServices::DescriptPath(job.hmiIniPath)}) {
        if (ini.empty())
            continue;
        for (const std::string& key : CIniStore::ReadKeys(ini, "Ver")) {
            std::string upper;
            // Upper case makes the match below ignore case; the cast is needed because toupper is
            // undefined for negative char values.
            for (char c : key)
                upper += char(std::toupper(static_cast<unsigned char>(c)));
            // Nine is the length of DRIVER plus VER, so a longer key has something between them.
            // DRIVER12VER has 11 characters, and substr(6, 2) gives 12; DRIVERVER is refused.
            if (upper.size() > 9 && upper.starts_with("DRIVER") && upper.ends_with("VER")) {
                const std::string digits = upper.substr(6, upper.size() - 9);
                // At most five digits, so stoi gets no more than 99999 and cannot overflow; a key
                // with other characters between the two words is passed over.
                if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() < 6)
                    numbers.insert(std::stoi(digits));
            }
        }
    }
    return numbers;
}

bool WritePanel(const SDownloadJob& base, const std::vector<std::string>& languages, int& written, std::string& error)
{
    // A copy, because the language loop below changes the job and the caller's must keep its own
    // language.
    SDownloadJob job = base;
    for (int driver : DriverNumbers(job)) {
        const std::string name = GetDriverFirmwareName(job, driver);
        const uint32_t version = uint32_t(job.HmiInt("Ver", "Driver" + std::to_string(driver) + "Ver"));
        if (!WriteStandIn(job, name, StandIn(PanelDriver, name, version, 6000), written, error))
            return false;
    }
    // The system file is longer than the driver starts the HMI image patches into it.
    const std::string system = GetHmiFirmwareNames(job).part1;
    if (!WriteStandIn(job, system, StandIn(HmiSystem, system, uint32_t(job.HmiInt("Ver", "HMIPanelVer")), 9000),
                      written, error))
        return false;
    for (const std::string& language : languages) {
        // Must be set before the two FamilyFileName calls, which take the language from the job.
        // Without languages neither file is written.
        job.setup.languageName = language;
        const std::string project = FamilyFileName(job, "Project.dat");
        const std::string pfw = FamilyFileName(job, "PFW.dat");
        if (!WriteStandIn(job, project, StandIn(FamilyProject, project, 1, 3000), written, error)
            || !WriteStandIn(job, pfw, StandIn(FamilyPfw, pfw, 1, 700), written, error))
            return false;
    }
    return true;
}

} // namespace

bool FirmwareStandIns::Write(const std::string& root, const std::vector<std::string>& languages,
                             const std::vector<std::string>& panels, int& written, std::string& error)
{
    SDownloadJob job;
    job.setup.programDir = root;
    for (const std::string& panel : panels) {
        // A Windows CE panel runs its system files (CeSystemFiles.h), not firmware images.
        if (IsCePanelName(panel))
            continue;
        job.setup.panelName = panel;
        // Runs after programDir and panelName are set and before WritePanel, which works from the
        // job's paths.
        job.DerivePaths();
        if (!WritePanel(job, languages, written, error))
            return false;
    }
    // The devices the new-project wizard offers: Device/Device.ini [option]
    // "number", [sequence<n>] "filename".
    const std::string deviceList = job.InstallPath("\\Device\\Device.ini");
    // A list without the number gives 0, so no device driver is written and the call still
    // succeeds.
    const int count = CIniStore::ReadInt(deviceList, "option", "number", 0);
    // Sections count from 1: a number of 3 reads sequence1 to sequence3, and one without a
    // filename is skipped without ending the loop.
    for (int i = 1; i <= count; ++i) {
        const std::string device = CIniStore::ReadString(deviceList, "sequence" + std::to_string(i), "filename", "");
        if (device.empty())
            continue;
        // The job still describes the last panel handled above, and the device names are resolved
        // with it.
        const std::string ini = DeviceIniName("\\Device\\" + device);
        const std::string name = DeviceDriverName(job, ini);
        const std::string list = job.InstallPath(DeviceListName(ini));
        const std::string firmware = DeviceFirmwareName(job, ini);
        // The key is the firmware name followed by _Ver; a device its list does not mention gets
        // version 0.
        const uint32_t version = uint32_t(CIniStore::ReadInt(list, "Device_Ver", firmware + "_Ver", 0));
        if (!WriteStandIn(job, name, StandIn(DeviceDriver, name, version, 2500), written, error))
            return false;
    }
    return true;
}
