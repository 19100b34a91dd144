#pragma once

#include "platform/PropertySheetRequest.h"

// What the character-input element gives its page ("CPageInputchar").
struct SPageInputcharSetup final : SPropertyPageSetup
{
    int value = 0;
};
