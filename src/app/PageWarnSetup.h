#pragma once

#include "platform/PropertySheetRequest.h"

#include <cstdint>
#include <string>

// The alarm window page ("CPageWarn"): the values it starts from, and where
// it writes them when the sheet is confirmed.
struct SPageWarnSetup final : SPropertyPageSetup
{
    struct SValues
    {
        std::string name;  // bytes of the model's code page
        std::string text2;
        int32_t height = 0;
        int32_t width = 0;
        int32_t interval = 0; // seconds between repeats; 0 once
        uint32_t colour = 0;  // COLORREF
    };
    SValues* values = nullptr; // not owned
    // The panel's size: a window is at most as wide and as high, so that
    // its entry unit, centred on the panel, stays on it (0: not checked).
    int32_t panelWidth = 0;
    int32_t panelHeight = 0;
};
