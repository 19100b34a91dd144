#pragma once

#include "platform/PropertySheetRequest.h"

#include <cstdint>

// What the range-check action gives its page ("CPageRange"): the value, the
// number format, both checks and both bounds as stored (float bits in the
// float format).
struct SPageRangeSetup final : SPropertyPageSetup
{
    int32_t value = 0;
    int32_t format = 0;
    bool upperCheck = true;
    bool lowerCheck = true;
    int32_t upper = 100;
    int32_t lower = 0;
};
