#pragma once

#include "platform/PropertySheetRequest.h"

#include <string>

// What the C-code action gives its page ("CPageCode"): its title and code.
struct SPageCodeSetup final : SPropertyPageSetup
{
    std::string title;
    std::string code;
};
