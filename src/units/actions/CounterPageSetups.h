#pragma once

#include "platform/PropertySheetRequest.h"

// What the counter action gives its page ("CPageCounter") and the pulse
// action its page ("CPagePulse"): each radio group's index (0 when the
// switch is on, 1 when it is off) and the number; the pulse adds its option.
struct SPageCounterSetup final : SPropertyPageSetup
{
    int first = 1;  // switch 1
    int second = 1; // switch 2
    int number = 0;
};

struct SPagePulseSetup final : SPropertyPageSetup
{
    int first = 1;
    int second = 1;
    int number = 0;
    bool option = true;
};
