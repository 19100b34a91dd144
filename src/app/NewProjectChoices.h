#pragma once

#include "app/RemoteDeviceRecord.h"
#include "model/ComInfo.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// What the new-project wizard hands on when it ends with Finish.
struct SNewProjectChoices
{
    struct SDevice
    {
        int index = -1;     // position in Device.ini order from 0; -1 none
        std::string folder; // "\Device\<name>"; empty for none
        ComInfo comInfo;
    };

    std::string panelPath;  // host path of the chosen model's folder
    std::string panelName;  // the same relative to the program folder: "\panel\<series>\<model>"
    int seriesIndex = 0;
    int panelIndex = 0;
    std::vector<uint32_t> expandStates; // per series in tree order: 1 expanded
    SDevice devices[3];                 // main, slave, expansion port pages
    std::vector<RemoteDeviceRecord> remoteDevices;
    uint32_t remoteIp = 0;
    int remotePort = 502;
    QString projectName;
};
