#pragma once

#include "platform/PropertySheetRequest.h"

class CUnit;

// What the address page ("CPageObjectCommon") of the address page library is
// given: the page's item layout, whether it offers the station and the
// object choice, and the variable units it edits in place, by slot.
struct SPageObjectCommonSetup final : SPropertyPageSetup
{
    int itemWidth = 0;
    int itemHeight = 0;
    int station = 0;
    int object = 0;
    CUnit* variable = nullptr; // slot 0

    void AddItem(int width, int height)
    {
        itemWidth = width;
        itemHeight = height;
    }
    void AddStation(int flag) { station = flag; }
    void AddObject(int flag) { object = flag; }
    void SetVar(int slot, CUnit* var)
    {
        if (slot == 0)
            variable = var;
    }
};
