#pragma once

// What the application's colour services give now: the panel they have, and
// the panel colour and contrast colour they make of a few colours. Equal
// before and after something means the services were left with the same
// panel.

#include "app/DisplayApp.h"
#include "model/PanelColorQuantizer.h"

#include <cstdint>
#include <vector>

inline std::vector<uint32_t> ColourServices()
{
    CDisplayApp& app = DisplayApp();
    const PanelFormat& panel = app.ColorQuantizer().Panel();
    std::vector<uint32_t> out{uint32_t(panel.g_ColorBits), uint32_t(panel.g_RedLength),
                              uint32_t(panel.g_GreenLength), uint32_t(panel.g_BlueLength)};
    out.insert(out.end(), panel.g_PanelPalette.begin(), panel.g_PanelPalette.end());
    for (const uint32_t colour : {0x000000u, 0xFFFFFFu, 0x0000FFu, 0x00FF00u, 0xFF0000u, 0x808080u, 0x123456u}) {
        uint32_t panelColour = colour;
        app.ToPanelColor(&panelColour);
        out.push_back(panelColour);
        out.push_back(app.GetContrastColor(colour));
    }
    return out;
}
