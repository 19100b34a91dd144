#include "app/ProjectSnapshot.h"

#include "macros/MacroComFunc.h"
#include "macros/MacroFunc.h"
#include "macros/MacroManager.h"
#include "model/DeviceConfig.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/ScreenEnvironment.h"
#include "model/TreeNode.h"

namespace {

// The ten nodes in project-file order.
std::array<std::unique_ptr<CTreeNode>*, 10> NodeSlots()
{
    SProjectNodes& n = ProjectNodes();
    return {&n.ScreenFolder,       &n.WindowFolder,      &n.SystemScreenFolder, &n.SystemWindowFolder,
            &n.AlarmWindowFolder, &n.AlarmNode,         &n.PrintWindowFolder,  &n.PrintNode,
            &n.PickSaveNode,      &n.CommonLayerNode};
}

std::array<CDevicePLC*, 3> PortDevices()
{
    CDeviceConfig& c = DeviceConfig();
    return {&c.g_SlaveDevice, &c.g_MainDevice, &c.g_ExpandDevice};
}

} // namespace

CProjectSnapshot::CProjectSnapshot() = default;

CProjectSnapshot::~CProjectSnapshot() = default;

void CProjectSnapshot::Take()
{
    if (m_taken)
        return;
    m_taken = true;
    m_settings = ProjectSettings();
    m_panelSettings = PanelSettings();
    m_undoEnabled = ScreenEnvironment().g_bUndoEnabled;

    CDeviceConfig& config = DeviceConfig();
    m_panelName = config.g_Panel.GetName();
    const auto devices = PortDevices();
    for (size_t i = 0; i < devices.size(); ++i) {
        m_deviceNames[i] = devices[i]->GetName();
        m_ports[i] = *devices[i]->GetComInfo();
    }
    m_netDevices = std::move(config.g_NetDevices);
    config.g_NetDevices.clear();
    m_remoteIp = config.g_RemoteIp;
    m_remotePort = config.g_RemotePort;

    const auto slots = NodeSlots();
    for (size_t i = 0; i < slots.size(); ++i)
        m_nodes[i] = std::move(*slots[i]);

    CMacroManager* macros = GetMacroManager();
    while (macros->GetCount() > 0)
        m_macros.push_back(macros->RemoveFunc(macros->GetAt(0)));
    m_commonCode = macros->GetCommonCode()->GetCode();
    macros->RemoveAll();
    macros->GetCommonCode()->SetCode("");
}

void CProjectSnapshot::Restore()
{
    if (!m_taken)
        return;
    m_taken = false;

    // Whatever the failed read left goes first.
    const auto slots = NodeSlots();
    for (auto* slot : slots)
        slot->reset();
    for (size_t i = 0; i < slots.size(); ++i)
        *slots[i] = std::move(m_nodes[i]);

    CMacroManager* macros = GetMacroManager();
    macros->RemoveAll();
    for (auto& func : m_macros)
        macros->AddFunc(std::move(func));
    m_macros.clear();
    macros->GetCommonCode()->SetCode(m_commonCode);

    CDeviceConfig& config = DeviceConfig();
    config.g_Panel.Load(m_panelName);
    const auto devices = PortDevices();
    for (size_t i = 0; i < devices.size(); ++i) {
        devices[i]->Load(m_deviceNames[i]);
        devices[i]->SetComInfo(m_ports[i]);
    }
    config.g_NetDevices = std::move(m_netDevices);
    m_netDevices.clear();
    config.g_RemoteIp = m_remoteIp;
    config.g_RemotePort = m_remotePort;

    ProjectSettings() = m_settings;
    PanelSettings() = m_panelSettings;
    ScreenEnvironment().g_bUndoEnabled = m_undoEnabled;
    const SMemoryLayout& memory = m_settings.MemoryLayout;
    if (!m_panelName.empty()) {
        config.g_Panel.SetRegMaxNumber(int(memory.PSW_Visible + memory.PSW_Invisible) - 1);
        config.g_Panel.SetBitMaxNumber(int(memory.PSB_Size) - 1);
    }
}
