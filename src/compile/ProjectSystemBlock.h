#pragma once

#include "compile/SystemBlock.h"

#include <cstdint>
#include <vector>

// The system parameter block of the open project: its system settings
// (ProjectSettings, with the background colour of the panel settings and the
// undo switch in their places), its memory layout, the communication
// settings of the devices on the slave, main and expansion ports
// (DeviceConfig), the panel's expansion port and the time setting. It reads
// no compile state, so it can be built with or without a compile.
class CProject;

SystemBlockInput SystemBlockInputOfProject(const CProject& project);
std::vector<uint8_t> BuildProjectSystemBlock(const CProject& project);
// The current project's.
std::vector<uint8_t> BuildProjectSystemBlock();
