#pragma once

#include "platform/PropertySheetRequest.h"

// What the level polygon gives its page ("CPageBlockEx"): the level and the
// side of the band.
struct SPageBlockExSetup final : SPropertyPageSetup
{
    int level = 0;
    int direction = -1;
};
