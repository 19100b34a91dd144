#pragma once

#include "platform/PropertySheetRequest.h"

#include <string>

// What the communication send action gives its page ("CPageComsend"): the
// send text and the port's index in the list COM1 to COM16.
struct SPageComsendSetup final : SPropertyPageSetup
{
    std::string text;
    int port = 1;
};
