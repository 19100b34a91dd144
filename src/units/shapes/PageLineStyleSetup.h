#pragma once

#include "platform/PropertySheetRequest.h"

#include <cstdint>

// What a shape gives its line style page ("CPageLineStyle") before the sheet
// runs: the line width as the byte the panel keeps, the pen style (shown, not
// edited) and, for the straight line, its shade percent.
struct SPageLineStyleSetup final : SPropertyPageSetup
{
    uint8_t lineWidth = 0;
    int penStyle = 0;
    int shadePercent = 0;
};
