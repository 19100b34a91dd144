#pragma once

#include <string>

struct SPanelSettings;

// Loads the panel's display settings (SPanelSettings, with its PanelFormat
// part) from its hmi.ini: the main frame's LoadPanelIni, run when a project
// is created or loaded and when its panel changes.
class CPanelIniLoader
{
public:
    // Reads every display setting from the hmi.ini (a host path) through the
    // application's ini service, so the series' Descript.ini gives the
    // defaults. Returns the message to show the user when the file gives the
    // panel no width or height ("please close the project and check the ini
    // file!"), empty otherwise; loading goes on either way. The alarm
    // screen's size is the caller's.
    static std::string LoadPanelIni(const std::string& hmiIniPath, SPanelSettings& settings);
    // The same into the program-wide settings (PanelSettings()), which the
    // application's colour quantizer then takes (CDisplayApp::PanelChanged).
    static std::string LoadPanelIni(const std::string& hmiIniPath);

    // Empties the palette and the level tables (a closed project).
    static void ClearColors(SPanelSettings& settings);
};
