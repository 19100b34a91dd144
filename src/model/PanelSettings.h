#pragma once

#include "model/PanelFormat.h"

#include <cstdint>

// The panel's display settings: loaded from the panel's hmi.ini whenever a
// project is created or loaded or its panel changes (CPanelIniLoader), and
// read by the unit model and the editor. One per project (CProject); tests put it back with
// ResetPanelSettings(). Fields keep the names the rest of the system uses for
// them; further panel values join this struct as their readers are built.
//
// The colour, value and picture formats (g_ColorBits, g_CoordBits,
// g_PanelPalette, ...) are its PanelFormat part, which a compile copies.
struct SPanelSettings : PanelFormat
{
    // The panel's screen size in pixels; 0 until a panel has been loaded.
    int32_t g_PanelWidth = 0;
    int32_t g_PanelHeight = 0;
    // Spacings of windows and margins ([Generate] "WindowHorSpace" ...).
    int32_t g_WindowHorSpace = 0;
    int32_t g_WindowVerSpace = 0;
    int32_t g_MarginHorSpace = 0;
    int32_t g_MarginVerSpace = 0;
    // The colour the panel treats as "no colour" ([Generate] "InvalidColor").
    uint32_t g_InvalidColor = 0xFEFEFE;
    // Default background colour of new screens, a colour the panel shows.
    uint32_t g_ProjectBackground = 0xFFFFFF;
    // The panel's "DevicePortInfo" bit 2: it has an expansion port (port 2).
    bool g_HasExpansionPort = false;
};

// The current project's display settings (CProject, defined with it in app/Project.cpp).
SPanelSettings& PanelSettings();
void ResetPanelSettings();
