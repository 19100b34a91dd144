#pragma once

#include "model/ComInfo.h"
#include "model/PanelSettings.h"
#include "model/ProjectSettings.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDeviceNet;
class CMacroFunc;
class CTreeNode;

// The open project taken out of the program-wide state, so that a project
// file can be read into that state and the old project put back when the
// file turns out to be damaged. Take() leaves an empty project in place
// (no nodes, no devices, no macros); Restore() puts the taken project back
// exactly; a snapshot that is neither restored nor kept frees the old
// project when it goes.
class CProjectSnapshot
{
public:
    CProjectSnapshot();
    ~CProjectSnapshot();
    CProjectSnapshot(const CProjectSnapshot&) = delete;
    CProjectSnapshot& operator=(const CProjectSnapshot&) = delete;

    void Take();
    void Restore();

    // What the taken project had, for fields a file of an older version
    // leaves as they were.
    const SProjectSettings& Settings() const { return m_settings; }
    const ComInfo& SlavePort() const { return m_ports[0]; }
    const ComInfo& MainPort() const { return m_ports[1]; }
    const ComInfo& ExpandPort() const { return m_ports[2]; }
    uint32_t RemoteIp() const { return m_remoteIp; }
    int RemotePort() const { return m_remotePort; }

private:
    bool m_taken = false;
    SProjectSettings m_settings;
    SPanelSettings m_panelSettings;
    bool m_undoEnabled = true;
    std::string m_panelName;
    std::array<std::string, 3> m_deviceNames; // slave, main, expansion
    std::array<ComInfo, 3> m_ports;
    std::vector<std::unique_ptr<CDeviceNet>> m_netDevices;
    uint32_t m_remoteIp = 0;
    int m_remotePort = 0;
    std::array<std::unique_ptr<CTreeNode>, 10> m_nodes;
    std::vector<std::unique_ptr<CMacroFunc>> m_macros;
    std::string m_commonCode;
};
