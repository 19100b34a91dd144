/*
 * Maps a project's settings, panel and devices onto the plain input of BuildSystemBlock, which
 * makes the bytes. The project is passed in as const, so a snapshot can be used as well as the
 * current project; only the overload without arguments looks up the current one.
 */
#include "compile/ProjectSystemBlock.h"

#include "model/ComInfo.h"
#include "model/DeviceConfig.h"
#include "model/PanelSettings.h"
#include "model/Project.h"
#include "model/ProjectSettings.h"
#include "model/ScreenEnvironment.h"

namespace {

// Copies the settings out of the device first, so the port holds values and no link to the device.
SystemBlockInput::Port PortOf(const CDevicePLC& device)
{
    ComInfo info;
    device.CopyComInfo(info);
    SystemBlockInput::Port p;
    p.BaudRate = info.BaudRate;
    p.DataBits = info.DataBits;
    p.Parity = info.Parity;
    p.StopBits = info.StopBits;
    p.WaitTime = info.WaitTime;
    p.StationNo = info.StationNo;
    p.IsSend = info.IsSend;
    p.ExchangeWord = info.ExchangeWord;
    p.Retry = info.Retry;
    p.RcvTimeOut = info.RcvTimeOut;
    return p;
}

} // namespace

SystemBlockInput SystemBlockInputOfProject(const CProject& project)
{
    const SProjectSettings& s = project.settings;
    const SPanelSettings& panel = project.panel;
    const CDeviceConfig& devices = project.devices;
    SystemBlockInput in;
    // The numbered fields carry no meaning in their names, so these pairings are what puts each
    // setting in its place; swapping two would still compile.
    in.settings.field1 = s.g_SysHeadWord;
    in.settings.field2 = s.g_SysParamWords;
    in.settings.field3 = s.g_SysShortA;
    in.settings.field4 = s.g_SysShortB;
    in.settings.BackGround = panel.g_ProjectBackground;
    in.settings.field6 = s.g_ConvertStatePictures;
    in.settings.field7 = project.undoEnabled ? 1 : 0;
    in.settings.field8 = s.g_SysOptionFlag;
    in.settings.field9 = s.g_SysShortC;
    in.settings.field10 = s.g_ImageFeatureFlag;
    in.settings.field11 = s.g_ReservedSetting;
    const SMemoryLayout& m = s.MemoryLayout;
    // Filled by position: the order must match the members of the memory structure.
    in.memory = {m.PFW_Number, m.PSW_Visible, m.PSW_Invisible, m.CACHE_Number, m.PSB_Size};
    // Every port's device object exists; one without a device sends the
    // settings it was reset to.
    in.slavePort = PortOf(devices.g_SlaveDevice);
    in.mainPort = PortOf(devices.g_MainDevice);
    in.expandPort = PortOf(devices.g_ExpandDevice);
    // expandPort is filled whether or not the panel has the port; this flag is what tells the two
    // cases apart.
    in.hasExpansionPort = panel.g_HasExpansionPort;
    in.timeSettingMs = s.g_SysTimeMs;
    return in;
}

std::vector<uint8_t> BuildProjectSystemBlock(const CProject& project)
{
    // The panel settings go in twice: background and expansion port through the input, and the
    // whole structure as the second argument.
    return BuildSystemBlock(SystemBlockInputOfProject(project), project.panel);
}

std::vector<uint8_t> BuildProjectSystemBlock() { return BuildProjectSystemBlock(CurrentProject()); }
