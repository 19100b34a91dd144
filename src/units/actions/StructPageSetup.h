#pragma once

#include "platform/PropertySheetRequest.h"
#include "units/actions/StructMember.h"

#include <vector>

// What the structure action gives its page ("CPageStruct"): the operand and
// a copy of the members.
struct SPageStructSetup final : SPropertyPageSetup
{
    int operand = 0;
    std::vector<StructMember> members;
};
