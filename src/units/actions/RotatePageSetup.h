#pragma once

#include "platform/PropertySheetRequest.h"

#include <string>

// What a rotate animation gives its page ("CPageAnimalRotate",
// "CPageAnimalRotateEx"): the switches, the flag and option, the number, the
// mode with the range and the list as text.
struct SPageRotateSetup final : SPropertyPageSetup
{
    int second = 1;
    int flag = 1;
    int option = 0;
    int operand = 0;
    int number = 0;
    int mode = 1;
    int rangeStart = 0;
    int rangeEnd = 0;
    std::string list;
};
