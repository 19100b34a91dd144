#pragma once

#include "platform/PropertySheetRequest.h"

#include <cstdint>
#include <string>

// The print window page ("CPagePrintWindow"): the values it starts from,
// and where it writes them when the sheet is confirmed.
struct SPagePrintWindowSetup final : SPropertyPageSetup
{
    struct SValues
    {
        int32_t height = 0;
        std::string text2; // bytes of the model's code page
        int32_t width = 0;
        int32_t option = -1; // the print unit's option: a radio button index, -1 none
        std::string name;
    };
    SValues* values = nullptr; // not owned
    // The panel's size: a window is at most as wide and as high, so that
    // its entry unit, centred on the panel, stays on it (0: not checked).
    int32_t panelWidth = 0;
    int32_t panelHeight = 0;
};
