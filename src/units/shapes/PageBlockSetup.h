#pragma once

#include "platform/PropertySheetRequest.h"

// What the block gives its page ("CPageBlock"): the two alignments and the
// block's size.
struct SPageBlockSetup final : SPropertyPageSetup
{
    int hAlign = -1;
    int vAlign = -1;
    int blockHeight = 0;
    int blockWidth = 0;
};
