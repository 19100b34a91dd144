#pragma once

#include "platform/PropertySheetRequest.h"

// What a queue action gives the queue page ("CPageQueue").
struct SPageQueueSetup final : SPropertyPageSetup
{
    int operand = 0;
    int param1 = 0;
    int param2 = 0;
    int param3 = 0;
    int param4 = 0;
};

// The locate action's page ("CPageLocate"): its first two values.
struct SPageLocateSetup final : SPropertyPageSetup
{
    int value1 = 0;
    int value2 = 0;
};

// The pick action's page ("CPagePick"): the queue values and its own.
struct SPagePickSetup final : SPropertyPageSetup
{
    SPageQueueSetup queue;
    int wordA = 0;
    int mode = 0;
    int modeValue = 0xFFFF;
};

// The search action's page ("CPageSearch"): the mode.
struct SPageSearchSetup final : SPropertyPageSetup
{
    int mode = 0;
};
