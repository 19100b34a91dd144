#pragma once

#include "platform/PropertySheetRequest.h"

// What a visible unit gives the position page ("CPagePosStdCommon"): its
// rectangle, its lock flag and whether its layout mode is 0 (the unit keeps
// its place and size when its parent is scaled). On apply the page moves and
// resizes the sheet's unit through its editing operations, so a composite
// unit carries its members along.
struct SPagePosStdCommonSetup final : SPropertyPageSetup
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int lock = 0;
    bool layoutModeZero = false;
};
