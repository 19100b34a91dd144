#pragma once

#include "platform/PropertySheetRequest.h"

// What the spell action gives its page ("CPageSpell"): the choice (the
// index of its button, -1 for none) and the number of slots.
struct SPageSpellSetup final : SPropertyPageSetup
{
    int choice = -1;
    int slots = 0;
};
