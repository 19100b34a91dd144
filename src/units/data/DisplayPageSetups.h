#pragma once

#include "platform/PropertySheetRequest.h"

#include <cstdint>
#include <string>
#include <vector>

// What the display units give their own pages. Each page writes back into the
// sheet's unit when the user applies, and only what the user changed.

// The print unit's page ("CPagePrint"): the print option (0 or 1).
struct SPagePrintSetup final : SPropertyPageSetup
{
    int option = -1;
};

// The window-position page ("CPageWinpos"): area extent, window extent,
// anchor (0 horizontal, else vertical) and window number.
struct SPageWinposSetup final : SPropertyPageSetup
{
    int areaExtent = 0;
    int windowExtent = 0;
    int anchor = -1;
    int windowNumber = -1;
};

// The marquee's page ("CPageHorsePosition"): its y (applied) and height
// (shown only).
struct SPageHorsePositionSetup final : SPropertyPageSetup
{
    int y = 0;
    int height = 0;
};

// The camera page ("CPageCamera"): every setting of the camera unit and the
// panel's colours for its colour combo.
struct SPageCameraSetup final : SPropertyPageSetup
{
    int selection = 0;
    int number = 0;
    int option = 0;
    uint32_t background = 0xFFFFFF;
    int videoWidth = 400;
    int videoHeight = 300;
    int byteValue = 255;
    std::vector<uint32_t> palette;
};

// The web page unit's page ("CPageExplorer"): its text.
struct SPageExplorerSetup final : SPropertyPageSetup
{
    std::string text;
};
