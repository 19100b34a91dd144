#pragma once

// Installs what the layers below the application take from it at start-up
// (the program, the test programs and the tools call it once): DisplayApp()
// as the model's IAppServices, the unit class table, the built-in device
// libraries, the factory of a project's macros and the macro part of the
// panel download.
void InstallCoreServices();

// The part of InstallCoreServices() that lives in ScreenEnvironment(): again
// after ResetScreenEnvironment() to have the start-up hooks back.
void InstallScreenEnvironmentHooks();

// Gives the application services the ini paths of g_Panel and g_MainDevice.
void ConnectDeviceConfig();
