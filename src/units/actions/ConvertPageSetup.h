#pragma once

#include "platform/PropertySheetRequest.h"

#include <string>

// What the conversion actions give their page ("CPageConvert",
// "CPageConvertEx"): both formats (selected list entries, -1 for none), the
// five operands as texts (the value and input range by the input format,
// the output range by the output format) and, for the extended action, the
// percentage.
struct SPageConvertSetup final : SPropertyPageSetup
{
    int inFormat = -1;
    int outFormat = -1;
    std::string inMin;
    std::string inMax;
    std::string value;
    std::string outMin;
    std::string outMax;
    int percent = 0;
};
