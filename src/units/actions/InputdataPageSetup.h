#pragma once

#include "platform/PropertySheetRequest.h"

// What the data-input action gives its page ("CPageInputdata").
struct SPageInputdataSetup final : SPropertyPageSetup
{
    int number1 = 4;
    int number2 = 0;
    int mode = 1;
    int choice = 0;
    int list1 = 0;
    int list2 = 0;
};
