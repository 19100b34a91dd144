#pragma once

#include "model/AddressSpan.h"
#include "platform/PropertySheetRequest.h"

#include <memory>
#include <string>

class CUnit;

// What the address page ("CPageObjectCommon") of the address page library is
// given: the page's item layout, which parts of the address it offers, and
// the variable unit it edits in place, by slot.
//
// The port, the area (object) and the address numbers are always shown.
// The other parts are shown when their Add call was made: the access kind
// (bit, register, block), the station (for a device that has stations), the
// data type (for registers), the register count (for blocks) and a WRITE
// unit's value. Without a set-up the page shows every part of the unit it
// is given as the sheet's subject.
struct SPageObjectCommonSetup final : SPropertyPageSetup
{
    int itemWidth = 0;
    int itemHeight = 0;
    int station = 0;
    int object = 0;
    CUnit* variable = nullptr; // slot 0
    // The page's title when a sheet holds more than one address page (what
    // the address is of); empty: "Address".
    std::string title;

    // How many values of the address's data type the unit reaches from the
    // address (a data block display's rows follow it): an address whose
    // last value lies past the field's range is refused.
    int span = 1;
    // When another page of the sheet edits that count: the count as it
    // shows it now (which then stands for `span`), and the page's working
    // address handed to it while this page is open.
    std::shared_ptr<SAddressSpan> shared;

    bool showUnitType = false;
    bool showStation = false;
    bool showObject = false;
    bool showDataType = false;
    bool showRegNumber = false;
    bool showSetData = false;
    int itemNoObjNo = 0;

    void AddItem(int width, int height)
    {
        itemWidth = width;
        itemHeight = height;
    }
    void AddUnitType(int) { showUnitType = true; }
    void AddStation(int flag)
    {
        station = flag;
        showStation = true;
    }
    void AddObject(int flag)
    {
        object = flag;
        showObject = true;
    }
    void AddDataType(int) { showDataType = true; }
    void AddRegNumber(int) { showRegNumber = true; }
    void AddSetData(int) { showSetData = true; }
    void ItemNoObjNO(int flag) { itemNoObjNo = flag; }
    void SetVar(int slot, CUnit* var)
    {
        if (slot == 0)
            variable = var;
    }

    // Every part shown, for `var`: what a sheet without a set-up offers.
    static SPageObjectCommonSetup All(CUnit* var)
    {
        SPageObjectCommonSetup s;
        s.AddItem(20, 10);
        s.AddUnitType(0);
        s.AddStation(0);
        s.AddObject(0);
        s.AddDataType(0);
        s.AddRegNumber(0);
        s.AddSetData(0);
        s.SetVar(0, var);
        return s;
    }
};
