#pragma once

#include "model/Unit.h"
#include "platform/PropertySheetRequest.h"

#include <memory>

// What an action, a variable unit, a key or an array gives the action
// position page ("CPagePosActCommon"): where its label sits, its lock flag
// and its display flag (1: the label is drawn on the screen in the editor).
struct SPagePosActCommonSetup final : SPropertyPageSetup
{
    int x = 0;
    int y = 0;
    int lock = 0;
    int display = 1;
    // False for a unit whose record keeps none of the four (the empty
    // action): the page shows them but takes none.
    bool kept = true;

    // The place, lock and display flag of `unit` (CUnit::ActionPositionPage), so
    // that OK keeps it where it is.
    static std::shared_ptr<SPagePosActCommonSetup> Of(const CUnit& unit);
};
