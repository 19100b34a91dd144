#pragma once

#include "platform/PropertySheetRequest.h"

// What the polyline and polygon give their vertex page ("CPagePolygon"):
// the open flag.
struct SPagePolygonSetup final : SPropertyPageSetup
{
    int open = 0;
};
