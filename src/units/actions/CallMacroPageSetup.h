#pragma once

#include "platform/PropertySheetRequest.h"

#include <string>
#include <vector>

// What the call-macro action gives its page ("CPageCallMacro"): the
// function's name, the option flag (index of the chosen radio button) and
// the names of the project's macro functions in list order.
struct SPageCallMacroSetup final : SPropertyPageSetup
{
    std::string name;
    int option = 0;
    std::vector<std::string> functions;
};
