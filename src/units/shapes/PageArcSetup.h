#pragma once

#include "platform/PropertySheetRequest.h"

// What the arc gives its angle page ("CPageArc"): the two angles in degrees
// and the two end points in screen pixels.
struct SPageArcSetup final : SPropertyPageSetup
{
    int endAngle = 0;
    int startAngle = 0;
    int endX = 0;
    int startX = 0;
    int endY = 0;
    int startY = 0;
};

// What the arc gives its pie page ("CPagePie"): whether it is a pie.
struct SPagePieSetup final : SPropertyPageSetup
{
    int pie = 0;
};
