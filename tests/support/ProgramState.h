#pragma once

// One call that puts every piece of program-wide state back to what the
// program starts with (the test main's InstallCoreServices() included), for
// the fixtures' SetUp and TearDown: see CProgramStateTest.

#include "app/AppState.h"
#include "app/CoreServices.h"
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
#include "platform/IniStore.h"
#include "platform/PlatformState.h"
#include "transfer/TransferState.h"

#include <gtest/gtest.h>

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
    InstallScreenEnvironmentHooks();
    ResetDisplayAppState();
    ResetUnitServices();
    ResetAppState();
    ResetEditorState();
    ResetPreviewState();
    ResetTransferState();
    ResetPlatformState();
    CIniStore::Clear();
}

// The base of every fixture that touches program-wide state: a clean start
// before the fixture's own members are made, and the start-up state back
// after every test. A fixture that overrides TearDown() ends it with
// CProgramStateTest::TearDown().
class CProgramStateTest : public ::testing::Test
{
protected:
    CProgramStateTest() { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
};
