/*
 * Builds a new project straight into the program-wide objects: the device configuration, panel
 * settings, project nodes and project settings. The panel and main device are loaded first,
 * because the later steps take the ini paths from them. The panel settings must be in place before
 * the nodes, whose screens copy the panel's size. A failure can only return before the panel
 * settings, nodes and project settings are touched, but by then the device configuration has
 * already been reset.
 */
#include "app/EmptyProject.h"

#include "platform/IniStore.h"

#include "app/DisplayApp.h"
#include "app/PanelIniLoader.h"
#include "model/DeviceConfig.h"
#include "model/PanelPortDefaults.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/TreeNode.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int kAlarmScreenNumber = 0xFFFE;
constexpr int kPrintScreenNumber = 0xFFFD;
constexpr int kPickSaveScreenNumber = 0xFFFC;
// No panel has more PFW words than a 16-bit register number can reach.
constexpr int kMaxPfwWords = 65536;

// A null name leaves the node with the name it was constructed with. The panel size is read at the
// moment of the call, so panel-sized leaves can be made only after the panel's ini has been
// loaded.
std::unique_ptr<CTreeNode> Leaf(const char* name, int number, bool panelSized)
{
    auto node = std::make_unique<CTreeNode>();
    if (name)
        node->m_name = name;
    auto pic = std::make_unique<CPic>();
    pic->m_number = number;
    if (panelSized) {
        pic->m_width = PanelSettings().g_PanelWidth;
        pic->m_height = PanelSettings().g_PanelHeight;
    }
    node->SetScreen(std::move(pic));
    return node;
}

// An empty path counts as missing, so a device that yields no ini path fails the same way as one
// whose file is absent.
bool IniExists(const std::string& hostPath)
{
    return !hostPath.empty() && QFileInfo::exists(QFile::decodeName(hostPath.c_str()));
}

// Always returns false, so a caller can store the reason and fail in one return statement; a null
// error drops the reason.
bool FailEmptyProject(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

bool CEmptyProject::Create(const std::string& panel, const std::string& mainDevice, std::string* error)
{
    CDeviceConfig& devices = DeviceConfig();
    devices.Reset();
    if (!devices.g_Panel.Load(panel))
        return FailEmptyProject(error, "panel " + panel + ": " + devices.g_Panel.LoadError());
    // Checked apart from Load: without the file, the ini reads further down would quietly fall
    // back to their defaults.
    if (!IniExists(devices.g_Panel.GetIniPath()))
        return FailEmptyProject(error, "panel " + panel + ": the installation has no such panel");
    if (!devices.g_MainDevice.Load(mainDevice))
        return FailEmptyProject(error, "device " + mainDevice + ": " + devices.g_MainDevice.LoadError());
    if (!IniExists(devices.g_MainDevice.GetIniPath()))
        return FailEmptyProject(error, "device " + mainDevice + ": the installation has no such device");

    // The settings are filled before PanelChanged, which hands their colour formats to the
    // quantizer.
    CPanelIniLoader::LoadPanelIni(devices.g_Panel.GetIniPath(), PanelSettings());
    DisplayApp().PanelChanged();
    // The ports start with their defaults: the main port the device's own,
    // the slave and expansion ports the panel's (its hmi.ini, whose series'
    // Descript.ini holds them), as a project from before stored ports reads.
    devices.g_MainDevice.SetComInfo(ComInfo::FromDeviceIni(devices.g_MainDevice.GetIniPath()));
    // The port's present settings go in as the third argument, and the result replaces them.
    devices.g_SlaveDevice.SetComInfo(PanelPortDefaults("Com1_", devices.g_Panel.GetIniPath(), *devices.g_SlaveDevice.GetComInfo()));
    devices.g_ExpandDevice.SetComInfo(PanelPortDefaults("Com3_", devices.g_Panel.GetIniPath(), *devices.g_ExpandDevice.GetComInfo()));

    SProjectNodes& nodes = ProjectNodes();
    nodes.Clear();
    nodes.ScreenFolder = std::make_unique<CTreeNode>();
    nodes.WindowFolder = std::make_unique<CTreeNode>();
    nodes.SystemScreenFolder = std::make_unique<CTreeNode>();
    nodes.SystemWindowFolder = std::make_unique<CTreeNode>();
    nodes.PrintWindowFolder = std::make_unique<CTreeNode>();
    nodes.AlarmWindowFolder = std::make_unique<CTreeNode>();
    nodes.AlarmNode = Leaf("Alarm", kAlarmScreenNumber, true);
    nodes.PickSaveNode = Leaf("PickSave", kPickSaveScreenNumber, true);
    nodes.PrintNode = Leaf("Print", kPrintScreenNumber, true);
    // The common layer gets no name, number 0 and no panel size.
    nodes.CommonLayerNode = Leaf(nullptr, 0, false);

    CDisplayApp& app = DisplayApp();
    // A new project opens on screen 1, panel sized, named as the language
    // names new screens (string 196, "Screen %d").
    {
        // ProgramFile gives an empty path for one that would leave the program folder; the name
        // then falls back to the built-in pattern below, as it does when the string is missing.
        const std::string strings = app.ProgramFile(app.GetLanguageName() + "\\Strings.ini");
        std::string name = strings.empty() ? std::string() : CIniStore::ReadString(strings, "Strings", "196", "");
        if (name.empty())
            name = "Screen %d";
        // Only the first placeholder is replaced, so "Screen %d" becomes "Screen 1"; a name
        // without one is used unchanged.
        if (const size_t at = name.find("%d"); at != std::string::npos)
            name.replace(at, 2, "1");
        auto first = Leaf(name.c_str(), 1, true);
        // Set before the node is moved into the folder, since the local pointer is empty
        // afterwards.
        first->m_pic->m_background = PanelSettings().g_ProjectBackground;
        nodes.ScreenFolder->AddChild(std::move(first));
    }
    const std::string hmiIni = devices.g_Panel.GetIniPath();
    SProjectSettings& s = ProjectSettings();
    SMemoryLayout& memory = s.MemoryLayout;
    // The number given here is the last resort: ReadIniInt tries hmi.ini, then Descript.ini,
    // before using it.
    memory.PSB_Size = uint32_t(app.ReadIniInt("Panel", "PSB_Number", 1024, hmiIni));
    // A count the ini gets wrong must not become a table of gigabytes.
    memory.PFW_Number = uint32_t(std::clamp(app.ReadIniInt("Panel", "PFW_Number", 1024, hmiIni), 0, kMaxPfwWords));
    memory.PSW_Visible = uint32_t(app.ReadIniInt("Panel", "PSW_Visible", 1024, hmiIni));
    memory.PSW_Invisible = uint32_t(app.ReadIniInt("Panel", "PSW_Invisible", 1024, hmiIni));
    memory.CACHE_Number = uint32_t(app.ReadIniInt("Panel", "CACHE_Number", 1, hmiIni));
    // Numbers count from 0, so the highest is the total less one: with both defaults, 1024 + 1024
    // - 1 = 2047.
    devices.g_Panel.SetRegMaxNumber(int(memory.PSW_Visible + memory.PSW_Invisible) - 1);
    devices.g_Panel.SetBitMaxNumber(int(memory.PSB_Size) - 1);
    // The table holds one zeroed word for each PFW number, so its length must follow the clamped
    // count.
    s.PfwWordTable.assign(memory.PFW_Number, 0);

    std::string model = devices.g_Panel.GetDirName();
    // The font name carries no hyphens: the model TK30-S5 looks up "TK30S5_SystemFont".
    std::erase(model, '-');
    s.SystemFont = SLogFont::FromIni(app.ProgramFile(app.GetLanguageName() + "\\Note.ini"), model + "_SystemFont");
    return true;
}

std::string CEmptyProject::TemplatePath(const std::string& language, const std::string& panel)
{
    // No separator is added after the language because the panel's stored name begins with its own
    // backslash.
    return language + panel + "\\Project.vxp";
}
