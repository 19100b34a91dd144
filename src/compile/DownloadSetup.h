#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/ProjectSettings.h"

// What a panel download reads of the installation and the project besides
// the compiled image: filled by the application from the open project when
// the download starts, so that the worker never reads program-wide state that
// the user-interface thread could change.
struct SDownloadSetup
{
    // The program folder (host path): the installation the panel, device and
    // firmware files are found in.
    std::string programDir;
    // The panel's installation name, such as "\Panel\Series\Model".
    std::string panelName;
    // The interface language, the folder of the panel family files.
    std::string languageName = "English";
    // Installation names ("\Device\Xyz") of the devices on the main, slave
    // and expansion ports; empty for a port without a device.
    std::string mainDevice;
    std::string slaveDevice;
    std::string expandDevice;
    // 0 no multi-panel link, 1 this panel is the host, 2 a slave.
    int multiPanelMode = 0;
    // Initial values of retained PFW words.
    std::vector<PfwRange> pfwRanges;
    // The project's PSW sizes: the save objects' PSW words must fit both.
    uint32_t pswVisible = 0;
    uint32_t pswInvisible = 0;
    // The project's devices, ports and settings as its file keeps them:
    // with the screens and macros, what a compile is made from. A download
    // again sends its kept compile only while these are the same.
    std::vector<uint8_t> projectSettings;
};
