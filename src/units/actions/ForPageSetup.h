#pragma once

#include "platform/PropertySheetRequest.h"

// What the loop action gives its page ("CPageFor"): its three numbers.
struct SPageForSetup final : SPropertyPageSetup
{
    int first = 0;
    int second = 0;
    int third = 1;
};
