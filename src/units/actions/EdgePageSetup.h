#pragma once

#include "platform/PropertySheetRequest.h"

// What the edge action gives its page ("CPageEdge"): the mode (the combo
// box's index) and the on/off value as a number.
struct SPageEdgeSetup final : SPropertyPageSetup
{
    int mode = -1;
    int value = 0;
};
