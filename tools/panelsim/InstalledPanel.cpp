/*
 * Turns an installed panel model into the information bytes a simulated panel reports. Find picks
 * the model and keeps its program folder, stored name and code; the later calls reach the model's
 * ini files through these, so a successful Find has to come before Fill and Describe. Fill writes
 * either the Windows CE reply or the normal one, taking command-line values ahead of those in the
 * files. Describe words the bytes of the filled content, so its line shows overrides too.
 */
#include "InstalledPanel.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "model/PanelFamily.h"
#include "platform/IniStore.h"
#include "transfer/DownloadJob.h"
#include "transfer/InstalledModels.h"
#include "transfer/PanelVersionCheck.h"

namespace {

// The Windows CE panel's information: data bytes 8 to 39 of its reply.
namespace CeInfo {
// The offsets count from the start of the whole array, so ModelCode is 8 + 9 = 17. The software
// text of six characters and its zero fills bytes 10 to 16, right up to it.
constexpr size_t Base = 8;
constexpr size_t Hardware = Base + 0;
constexpr size_t RunsDownTo = Base + 1;
constexpr size_t Software = Base + 2;
constexpr size_t ModelCode = Base + 9;
} // namespace CeInfo

// Compare the HMI and the driver firmware versions.
constexpr uint8_t CompareVersions = 0x05;

bool SameNoCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts keep characters above 127 from reaching tolower as negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Keeps the low eight bits: 256 becomes 0 and -1 becomes 255.
uint8_t Byte(int value) { return static_cast<uint8_t>(value & 0xFF); }

// Writes length + 1 bytes: the text cut to `length`, zeros after a shorter text, and a closing
// zero in any case. The caller must leave room for that extra byte.
template <size_t N>
void PutText(std::array<uint8_t, N>& bytes, size_t offset, const std::string& text, size_t length)
{
    for (size_t i = 0; i <= length; ++i)
        bytes[offset + i] = i < text.size() && i < length ? static_cast<uint8_t>(text[i]) : 0;
}

} // namespace

std::vector<std::string> CInstalledPanel::ModelNames(const std::string& programDir, ELink link)
{
    std::vector<std::string> names;
    for (const SInstalledModel& f : ListInstalledModels(programDir)) {
        const bool ce = IsCePanelName(f.Stored());
        // A serial link takes every model that is not Windows CE, so the USB families are listed
        // there as well.
        if (link == ELink::WindowsCe ? ce : link == ELink::Usb ? IsUsbPanelName(f.Stored()) : !ce)
            names.push_back(f.model);
    }
    return names;
}

bool CInstalledPanel::Find(const std::string& programDir, const std::string& model, std::string& error)
{
    // A name made of digits alone is taken as a model code and is not compared with folder names.
    const bool byCode = !model.empty() && model.find_first_not_of("0123456789") == std::string::npos;
    const std::vector<SInstalledModel> models = ListInstalledModels(programDir);
    for (const SInstalledModel& f : models) {
        const int code = CIniStore::ReadInt(f.hmiIni, "Panel", "PanelModelCode", -1);
        // Codes are compared by their low byte, as the panel reports just one: 287 finds the model
        // with code 31. A model without a code reads as -1 and can be found by name only. The
        // first match in list order wins, and the members change only then.
        if (byCode ? code >= 0 && (code & 0xFF) == (std::atoi(model.c_str()) & 0xFF) : SameNoCase(f.model, model)) {
            m_programDir = programDir;
            m_stored = f.Stored();
            m_name = f.model;
            m_modelCode = code & 0xFF;
            return true;
        }
    }
    std::string known;
    for (const SInstalledModel& f : models)
        known += (known.empty() ? "" : ", ") + f.model + " ("
               + std::to_string(CIniStore::ReadInt(f.hmiIni, "Panel", "PanelModelCode", 0)) + ")";
    error = "the installation in " + programDir + " has no panel model " + (byCode ? "with the code " : "named ")
          + model + (known.empty() ? std::string(" (it has no panel models)") : "; it has " + known);
    return false;
}

bool CInstalledPanel::IsWindowsCe() const { return IsCePanelName(m_stored); }

int CInstalledPanel::HmiInt(const char* section, const std::string& key, int def) const
{
    // The download job derives the ini paths from the folder and the stored name, so both are set
    // before DerivePaths.
    SDownloadJob job;
    job.setup.programDir = m_programDir;
    job.setup.panelName = m_stored;
    job.DerivePaths();
    return job.HmiInt(section, key, def);
}

int CInstalledPanel::DescriptInt(const char* section, const char* key) const
{
    SDownloadJob job;
    job.setup.programDir = m_programDir;
    job.DerivePaths();
    // Without a descript.ini the result is 0, the same as for a missing key.
    return job.descriptIniPath.empty() ? 0 : CIniStore::ReadInt(job.descriptIniPath, section, key, 0);
}

int CInstalledPanel::FirstDriver() const
{
    SDownloadJob job;
    job.setup.programDir = m_programDir;
    job.setup.panelName = m_stored;
    job.DerivePaths();
    const std::vector<int> drivers = InstalledDriverNumbers(job);
    // Without any installed driver number the HWType of the model's ini stands in.
    return drivers.empty() ? job.HmiInt("Compatible_BootVer21", "HWType") : drivers.front();
}

void CInstalledPanel::Fill(CPanelSimulator::Content& content, const SOverrides& o) const
{
    if (IsWindowsCe()) {
        auto& info = content.ceInfo;
        const int hardware = o.hardware.value_or(HmiInt("Panel", "Panel_HW_Ver"));
        info[CeInfo::Hardware] = Byte(hardware);
        // Both bytes get the same hardware version, so the reported span is that single version.
        info[CeInfo::RunsDownTo] = Byte(hardware);
        // The software of the newest range the model names.
        std::string software = o.text.value_or("");
        if (!o.text) {
            SDownloadJob job;
            job.setup.programDir = m_programDir;
            job.setup.panelName = m_stored;
            job.DerivePaths();
            // The hardware version leads to a range and the range to the software text: with
            // HW_Ver_2=3 in [Range], hardware 2 takes Soft_Ver_Hi of [Range_3]. A version without
            // an entry uses range 1.
            const int range = HmiInt("Range", "HW_Ver_" + std::to_string(hardware), 1);
            software = CIniStore::ReadString(job.hmiIniPath, "Range_" + std::to_string(range), "Soft_Ver_Hi", "");
        }
        PutText(info, CeInfo::Software, software, 6);
        info[CeInfo::ModelCode] = Byte(m_modelCode);
        return;
    }
    auto& info = content.panelInfo;
    const int version = o.panelVersion.value_or(24);
    const int driver = o.driver.value_or(FirstDriver());
    info[PanelInfoByte::ModelCode] = Byte(m_modelCode);
    info[PanelInfoByte::PanelVersion] = Byte(version);
    info[PanelInfoByte::Flags] = CompareVersions;
    info[PanelInfoByte::HmiSystemVer] = Byte(DescriptInt("Ver", "HMISystemVer"));
    info[PanelInfoByte::HmiPanelVer] = Byte(HmiInt("Ver", "HMIPanelVer"));
    info[PanelInfoByte::DriverCommonVer] = Byte(DescriptInt("Ver", "DriverCommonVer"));
    info[PanelInfoByte::DriverVer] = Byte(o.driverVersion.value_or(HmiInt("Ver", "Driver" + std::to_string(driver) + "Ver")));
    if (version <= 21) {
        // The older panels: hardware and boot versions within what the firmware takes.
        const int low = o.hardware.value_or(HmiInt("Compatible_BootVer21", "PanelHWMinVer"));
        info[PanelInfoByte::HardwareLow] = Byte(low);
        // The upper version never falls below the lower: with a minimum of 3, --hardware 1 reports
        // 1 to 3 and --hardware 5 reports 5 to 5.
        info[PanelInfoByte::HardwareHigh] = Byte(std::max(low, HmiInt("Compatible_BootVer21", "PanelHWMinVer")));
        info[PanelInfoByte::BootHigh] = Byte(DescriptInt("Compatible_BootVer21", "BootHWMinVer"));
        PutText(info, PanelInfoByte::BootText, "B" + std::to_string(version), PanelInfoByte::TextLength);
    } else {
        // Above version 21 this byte carries the driver number instead of a hardware version.
        info[PanelInfoByte::HardwareLow] = Byte(driver);
    }
    // Has to follow the branches above, since the default text is made from the byte they set:
    // driver 7 gives "HW7".
    PutText(info, PanelInfoByte::HardwareText, o.text.value_or("HW" + std::to_string(info[PanelInfoByte::HardwareLow])),
            PanelInfoByte::TextLength);
}

std::string CInstalledPanel::Describe(const CPanelSimulator::Content& content) const
{
    if (IsWindowsCe()) {
        const auto& info = content.ceInfo;
        const auto begin = info.begin() + CeInfo::Software;
        return "panel: " + m_name + " (model code " + std::to_string(m_modelCode) + "), Windows CE, hardware version "
             + std::to_string(info[CeInfo::Hardware]) + ", software "
             + std::string(begin, std::find(begin, begin + 7, uint8_t(0)));
    }
    const auto& info = content.panelInfo;
    return "panel: " + m_name + " (model code " + std::to_string(m_modelCode) + "), panel version "
         + std::to_string(info[PanelInfoByte::PanelVersion]) + ", driver number " + std::to_string(info[PanelInfoByte::HardwareLow])
         + " version " + std::to_string(info[PanelInfoByte::DriverVer]) + ", common driver version "
         + std::to_string(info[PanelInfoByte::DriverCommonVer]) + ", HMI versions " + std::to_string(info[PanelInfoByte::HmiSystemVer])
         + "/" + std::to_string(info[PanelInfoByte::HmiPanelVer]);
}
