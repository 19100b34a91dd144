#pragma once

#include "platform/PropertySheetRequest.h"

// What the window action gives its page ("CPageWindow"): the window number,
// the mode (0 open at the action's place, 1 close, 2 option only) and the
// option flag (the index of the chosen radio button).
struct SPageWindowSetup final : SPropertyPageSetup
{
    int window = 0;
    int mode = 0;
    int option = 1;
};

// What the call-window action gives its page ("CPageCall"): the window
// number and the call mode (the selected entry of the mode list).
struct SPageCallSetup final : SPropertyPageSetup
{
    int window = 0;
    int callMode = 0;
};
