#pragma once

#include <cstdint>
#include <string>

// The editor's options: loaded by the main frame from SoftWare.ini and
// Option.dat, changed by the options command, read by the screen editor and
// by the units' editing and drawing code. The start values are the defaults
// those files give when a key is missing. One instance; tests put it back
// with ResetEditorSettings().
struct SEditorSettings
{
    int32_t g_SelectWidth = 0;
    // Half size of a selection handle and the hit tolerance, in screen pixels.
    int32_t g_HandleSize = 0;
    int32_t g_GridStep = 0;         // snap step; 0 or less: nothing snaps
    int32_t g_GridDotSpacing = 0;
    int32_t g_ShowGrid = 0;         // nonzero: grid dots drawn, points snapped
    // Handle fill colours, COLORREF form (0x00BBGGRR).
    uint32_t g_FreeSelectColor = 0;
    uint32_t g_LockSelectColor = 0;
    int32_t g_UserMode = 0;         // nonzero: hidden units are drawn and hit
    // The port transfers try first; empty: none chosen (the first serial
    // port of the machine is taken when the options are read).
    std::string g_DefaultComPort;
    int32_t g_SavePeriod = 0;       // autosave period in milliseconds
    int32_t g_ViewRatio = 100;      // zoom in percent of newly opened views
    int32_t g_MacroExitBuild = 0;
};

SEditorSettings& EditorSettings();
void ResetEditorSettings();
