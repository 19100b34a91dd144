#pragma once

#include "platform/PropertySheetRequest.h"

#include <string>

// What the trigonometric action gives its page ("CPageTriangle"): the
// format, the angle unit and the function as radio-button indexes (-1 for
// none) and the operand in its plain text form.
struct SPageTriangleSetup final : SPropertyPageSetup
{
    int format = -1;
    std::string value;
    int unit = -1;
    int function = -1;
};

// What the inverse trigonometric action gives its page ("CPageATriangle"):
// the float operand, the function and the angle unit (radio-button indexes).
struct SPageATriangleSetup final : SPropertyPageSetup
{
    float value = 0.0f;
    int function = -1;
    int unit = -1;
};
