/*
 * Moves the system settings between the open project's shared state and a settings block, and
 * carries out a change of device or panel. Device and panel files arrive as host paths, which
 * NameOfIniPath turns into the names that Load takes. For a panel change, LoadNewPanel gives the
 * ratios that ScaleScreens needs, and TemplateProjectPath then answers for the new panel. User
 * units are taken from the old system screens with TakeUserUnits and put into the new ones with
 * PutUserUnits.
 */
#include "app/SystemSettings.h"

#include "app/AppState.h"
#include "app/DisplayApp.h"
#include "app/EmptyProject.h"
#include "app/PanelIniLoader.h"
#include "model/DeviceConfig.h"
#include "model/LogFont.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "platform/HostPath.h"
#include "platform/IniStore.h"
#include "platform/OptionFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cctype>

namespace {

bool FailSettings(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// Works byte by byte; the cast to unsigned char keeps bytes above 127 in the range std::toupper
// accepts.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Port 0 is the slave device and 1 the main one; any other number gives the expansion device.
CDevicePLC& PortDevice(int port)
{
    CDeviceConfig& devices = DeviceConfig();
    return port == 0 ? devices.g_SlaveDevice : port == 1 ? devices.g_MainDevice : devices.g_ExpandDevice;
}

} // namespace

// Words, memory layout and port settings are copied into the block, but the table, font, texts and
// station list are lent by address. The block must therefore not outlive the project's settings,
// and ApplyWords has only the copied values to bring back.
SPanelSettingsBlock CSystemSettings::FillBlock(int scalingMode)
{
    SProjectSettings& s = ProjectSettings();
    CDeviceConfig& devices = DeviceConfig();
    SPanelSettingsBlock b;
    b.sysHeadWord = s.g_SysHeadWord;
    b.sysParamWords = s.g_SysParamWords;
    b.sysShortA = s.g_SysShortA;
    b.sysShortB = s.g_SysShortB;
    b.multiPanelMode = s.g_MultiPanelMode;
    devices.g_SlaveDevice.CopyComInfo(b.slavePort);
    devices.g_MainDevice.CopyComInfo(b.mainPort);
    devices.g_ExpandDevice.CopyComInfo(b.expandPort);
    b.memory = s.MemoryLayout;
    b.pfwWordTable = &s.PfwWordTable;
    b.systemFont = &s.SystemFont;
    b.projectName = &s.g_ProjectName;
    b.projectTextB = &s.g_ProjectTextB;
    b.projectTextC = &s.g_ProjectTextC;
    b.multiPanelStations = &s.g_MultiPanelStations;
    b.scalingMode = scalingMode;
    return b;
}

CSystemTemplateLibrary::SIniPaths CSystemSettings::CurrentIniPaths()
{
    CDeviceConfig& devices = DeviceConfig();
    CSystemTemplateLibrary::SIniPaths paths;
    paths.panel = devices.g_Panel.GetIniPath();
    paths.mainDevice = devices.g_MainDevice.GetIniPath();
    paths.slaveDevice = devices.g_SlaveDevice.GetIniPath();
    paths.expandDevice = devices.g_ExpandDevice.GetIniPath();
    return paths;
}

// Without an option file the mode is 0, and WriteScalingMode then stores nothing and reports
// nothing.
int CSystemSettings::ReadScalingMode()
{
    const std::string option = COptionFile::Path();
    return option.empty() ? 0 : CIniStore::ReadInt(option, "software", "Zoom", 0);
}

void CSystemSettings::WriteScalingMode(int mode)
{
    const std::string option = COptionFile::Path();
    if (!option.empty())
        CIniStore::WriteString(option, "software", "Zoom", std::to_string(mode));
}

void CSystemSettings::ApplyWords(const SPanelSettingsBlock& block)
{
    SProjectSettings& s = ProjectSettings();
    s.g_MultiPanelMode = block.multiPanelMode;
    s.g_SysHeadWord = block.sysHeadWord;
    s.g_SysParamWords = block.sysParamWords;
    s.g_SysShortA = block.sysShortA;
    s.g_SysShortB = block.sysShortB;
    // The table must hold exactly PFW_Number words, so its real size is tested as well as the old
    // layout. Resizing keeps the words that fit: from 100 to 120 adds 20 zeros, from 100 to 80
    // drops the last 20.
    if (block.memory.PFW_Number != s.MemoryLayout.PFW_Number || s.PfwWordTable.size() != block.memory.PFW_Number)
        s.PfwWordTable.resize(block.memory.PFW_Number, 0);
    s.MemoryLayout = block.memory;
    CDevicePanel& panel = DeviceConfig().g_Panel;
    // Sizes are counts while the panel takes the highest number, numbered from 0: 1000 visible and
    // 24 invisible words give 1023.
    panel.SetRegMaxNumber(int(s.MemoryLayout.PSW_Visible + s.MemoryLayout.PSW_Invisible) - 1);
    panel.SetBitMaxNumber(int(s.MemoryLayout.PSB_Size) - 1);
}

// Gives the file's folder, not the file, relative to the program folder with a leading backslash:
// Device/X/a.ini below it becomes "\Device\X". The result is empty for an empty path, a file
// directly in the program folder, or one outside it, and callers treat that as an error.
std::string CSystemSettings::NameOfIniPath(const std::string& iniPath)
{
    if (iniPath.empty())
        return {};
    const QString root = QDir(QFile::decodeName(DisplayApp().GetExeDir().c_str())).absolutePath();
    const QString folder = QFileInfo(QFile::decodeName(iniPath.c_str())).absolutePath();
    const QString relative = QDir(root).relativeFilePath(folder);
    if (relative.isEmpty() || relative == "." || relative.startsWith("..") || QDir::isAbsolutePath(relative))
        return {};
    std::string name = "\\" + QFile::encodeName(relative).toStdString();
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// The port settings are stored on every path, even when the device file is refused or fails to
// load, so false does not mean that nothing changed. An unchanged path skips the load, and an
// empty new path is passed to Load as an empty name.
bool CSystemSettings::ApplyDevice(int port, const std::string& oldIni, const std::string& newIni,
                                  const ComInfo& settings, std::string* error)
{
    CDevicePLC& device = PortDevice(port);
    if (newIni != oldIni) {
        std::string name;
        if (!newIni.empty()) {
            name = NameOfIniPath(newIni);
            if (name.empty()) {
                device.SetComInfo(settings);
                return FailSettings(error, "the device file " + newIni + " is not in the installation's Device folder");
            }
        }
        // Asked before Load, which may change the name. The main port gives notice after each
        // successful change, the other ports only if they had a device before.
        const bool hadDevice = !device.GetName().empty();
        if (!device.Load(name)) {
            device.SetComInfo(settings);
            return FailSettings(error, device.LoadError());
        }
        if (port == 1 || hadDevice)
            DisplayApp().NotifyDeviceRemoved(port);
    }
    device.SetComInfo(settings);
    return true;
}

// Paths that differ only in letter case count as the same panel.
bool CSystemSettings::IsPanelChange(const std::string& oldIni, const std::string& newIni)
{
    return Upper(oldIni) != Upper(newIni);
}

bool CSystemSettings::LoadNewPanel(const std::string& newIni, SScale& scale, std::string* error)
{
    const std::string name = NameOfIniPath(newIni);
    if (name.empty())
        return FailSettings(error, "the panel file " + newIni + " is not in the installation's Panel folder");
    CDevicePanel& panel = DeviceConfig().g_Panel;
    const std::string oldName = panel.GetName();
    if (!panel.Load(name)) {
        // The reason is copied before the old panel is loaded again, since that second Load may
        // replace it. On failure `scale` keeps the caller's values.
        const std::string why = panel.LoadError();
        if (!oldName.empty())
            panel.Load(oldName);
        return FailSettings(error, why);
    }
    SPanelSettings& settings = PanelSettings();
    // `settings` refers to the live panel settings, so the old size is copied out before
    // LoadPanelIni runs. A size of 0 counts as 1 to keep the divisions below defined.
    const int oldWidth = settings.g_PanelWidth == 0 ? 1 : settings.g_PanelWidth;
    const int oldHeight = settings.g_PanelHeight == 0 ? 1 : settings.g_PanelHeight;
    const std::string ini = panel.GetIniPath();
    const int width = DisplayApp().ReadIniInt("Generate", "width", settings.g_PanelWidth, ini);
    const int height = DisplayApp().ReadIniInt("Generate", "height", settings.g_PanelHeight, ini);
    // Going from 320 by 240 to 800 by 480 gives 2.5 and 2.0. The old size is the default for a
    // missing key, which leaves that ratio at 1.
    scale.sx = double(width) / oldWidth;
    scale.sy = double(height) / oldHeight;
    CPanelIniLoader::LoadPanelIni(ini);
    DisplayApp().PanelChanged();
    // The memory layout is the project's; the new model's areas take its limits.
    const SMemoryLayout& memory = ProjectSettings().MemoryLayout;
    panel.SetRegMaxNumber(int(memory.PSW_Visible + memory.PSW_Invisible) - 1);
    panel.SetBitMaxNumber(int(memory.PSB_Size) - 1);
    return true;
}

std::string CSystemSettings::TemplateProjectPath()
{
    const std::string stored = CEmptyProject::TemplatePath(AppState().languageName, DeviceConfig().g_Panel.GetName());
    const CHostPath::SResult found = CHostPath::Find(DisplayApp().GetExeDir(), stored);
    return found.Ok() ? found.path : std::string();
}

// Only these four nodes are scaled, and those that are null are skipped; the system screens are
// not among them.
void CSystemSettings::ScaleScreens(const SScale& scale, int mode)
{
    SProjectNodes& nodes = ProjectNodes();
    for (CTreeNode* node :
         {nodes.ScreenFolder.get(), nodes.PrintNode.get(), nodes.PickSaveNode.get(), nodes.CommonLayerNode.get()})
        if (node)
            node->Scale(scale.sx, scale.sy, mode);
}

// Empties the communication screen and returns its units in order, without null entries and
// without the one that opens the error window. That one is destroyed on return. A missing folder
// or screen gives an empty list.
COwnerList<CUnit> CSystemSettings::TakeUserUnits(CTreeNode* systemScreens)
{
    COwnerList<CUnit> kept;
    CPic* screen = systemScreens ? systemScreens->FindScreen(kCommScreenNumber) : nullptr;
    if (!screen)
        return kept;
    CPic::UnitList units = std::move(screen->m_units);
    // A moved-from list has no promised content, so it is cleared explicitly.
    screen->m_units.clear();
    for (auto& unit : units)
        if (unit && unit->m_name != kCommWindowUnit)
            kept.push_back(std::move(unit));
    return kept;
}

// Of the units already on the screen only the one that opens the error window stays; the given
// units follow it in their order. They must not be null, which holds for those from TakeUserUnits.
void CSystemSettings::PutUserUnits(CTreeNode* systemScreens, COwnerList<CUnit> units)
{
    CPic* screen = systemScreens ? systemScreens->FindScreen(kCommScreenNumber) : nullptr;
    if (!screen)
        return; // the units are deleted with the vector
    auto& list = screen->m_units;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const std::unique_ptr<CUnit>& u) {
                                  return !u || Upper(u->m_name) != Upper(kCommWindowUnit);
                              }),
               list.end());
    for (auto& unit : units) {
        // From the saved corner, so the unit lands on (10, 10) even when its
        // geometry was left uncommitted; committed, so it stays there.
        unit->TrackMove(nullptr, QPoint(unit->m_savedX, unit->m_savedY), QPoint(10, 10));
        unit->CommitGeometry();
        screen->AddUnit(std::move(unit));
    }
}
