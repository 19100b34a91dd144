#pragma once

#include "platform/PropertySheetRequest.h"

#include <string>

// What the power and root actions give their page ("CPageExponent"): each
// operand's format (a selected list entry, -1 for none) and each operand in
// its plain text form.
struct SPageExponentSetup final : SPropertyPageSetup
{
    std::string first;
    std::string second;
    int firstFormat = -1;
    int secondFormat = -1;
};
