#pragma once

#include "platform/PropertySheetRequest.h"

#include <string>

// What an action with one value gives the generic action page ("CPageAct"):
// the label of the value and the value's text as the sheet writes it
// ("%x" for the input actions, "%d" for the others).
struct SPageActSetup final : SPropertyPageSetup
{
    std::string label;
    std::string value;
    bool hex = false; // the value is read in hexadecimal
};
