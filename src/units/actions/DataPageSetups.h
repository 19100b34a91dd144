#pragma once

#include "platform/PropertySheetRequest.h"

#include <string>

// What the data value action gives its page ("CPageData"): the operand's
// format (the selected entry of the format list, -1 for none) and the
// operand written in that format.
struct SPageDataSetup final : SPropertyPageSetup
{
    int format = -1;
    std::string value;
};

// What the assign action gives its page ("CPageAssign"): the width code (the
// selected entry of the width list), both operands' texts as typed, the
// text length of width code 3 and the format (the index of the chosen radio
// button); -1 selects nothing.
struct SPageAssignSetup final : SPropertyPageSetup
{
    int width = -1;
    std::string second;
    int length = 0;
    std::string first;
    int format = -1;
};
