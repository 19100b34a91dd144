#pragma once

// One call that puts every piece of program-wide state back to what the
// program starts with, for the fixtures' TearDown.

#include "app/AppState.h"
#include "app/DisplayApp.h"
#include "app/ShellState.h"
#include "editor/EditorState.h"
#include "model/DeviceConfig.h"
#include "model/EditorSettings.h"
#include "model/PanelSettings.h"
#include "model/PreviewState.h"
#include "model/Project.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/ScreenEnvironment.h"
#include "model/UnitServices.h"
#include "platform/PlatformState.h"

inline void ResetProgramState()
{
    // A new empty open project (nodes, devices, settings, macros), then the
    // rest.
    ResetOpenProject();
    ResetProjectNodes();
    ResetDeviceState();
    ResetPanelSettings();
    ResetEditorSettings();
    ResetShellState();
    ResetProjectSettings();
    ResetScreenEnvironment();
    ResetDisplayAppState();
    ResetUnitServices();
    ResetAppState();
    ResetEditorState();
    ResetPreviewState();
    ResetPlatformState();
}
