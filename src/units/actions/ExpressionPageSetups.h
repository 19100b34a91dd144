#pragma once

#include "platform/PropertySheetRequest.h"

#include <string>

// What the compare action gives its page ("CPageCompare"): the operator and
// the format (selected list entries, -1 for none) and both operands written
// in that format.
struct SPageCompareSetup final : SPropertyPageSetup
{
    int op = -1;
    int format = -1;
    std::string first;
    std::string second;
};

// What the arithmetic action gives its page ("CPageArith"): the operator, each
// operand's own format and each operand written in it.
struct SPageArithSetup final : SPropertyPageSetup
{
    int firstFormat = -1;
    int op = -1;
    int secondFormat = -1;
    std::string first;
    std::string second;
};

// What the logic action gives its page ("CPageLogic"): the operator and the
// two bit operands.
struct SPageLogicSetup final : SPropertyPageSetup
{
    int op = -1;
    int first = 0;
    int second = 0;
};
