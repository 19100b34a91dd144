#pragma once

#include "platform/PropertySheetRequest.h"

// What the IF unit gives its page ("CPageIf"): the alternative shown (the
// entry of the two-entry list, -1 for none) and the closed check.
struct SPageIfSetup final : SPropertyPageSetup
{
    int selected = -1;
    int closed = 0;
};

// What the SWITCH unit gives its page ("CPageSelect"): the closed check, the
// index shown and the number of alternatives the index may name.
struct SPageSelectSetup final : SPropertyPageSetup
{
    int closed = 0;
    int index = 0;
    int count = 0;
};

// What the key gives its page ("CPageKey"): its size, its kind (0 touch
// area, 1 panel key) and its panel key code (255: no key).
struct SPageKeySetup final : SPropertyPageSetup
{
    int width = 0;
    int height = 0;
    int kind = 0;
    int keyCode = 0;
};
