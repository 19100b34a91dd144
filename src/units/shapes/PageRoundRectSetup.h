#pragma once

#include "platform/PropertySheetRequest.h"

// What the round rectangle gives its corner page ("CPageRoundRect"): the
// size of the corner ellipse in pixels.
struct SPageRoundRectSetup final : SPropertyPageSetup
{
    int radius = 1;
};
