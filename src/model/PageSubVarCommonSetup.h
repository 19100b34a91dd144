#pragma once

#include "platform/PropertySheetRequest.h"

#include <vector>

class CUnit;

// What a unit gives the sub-variable page ("CPageSubVarCommon"): the unit
// whose variable units the page lists, its own and those of its members,
// each opened in its own property sheet from the page.
struct SPageSubVarCommonSetup final : SPropertyPageSetup
{
    CUnit* unit = nullptr;

    void AddUnit(CUnit* edited) { unit = edited; }
    // The variable units the page offers; it belongs in the sheet only when
    // there is at least one.
    int GetVarCount() const { return static_cast<int>(Variables().size()); }
    // The unit's variable units, then those of its members in member order,
    // depth first.
    std::vector<CUnit*> Variables() const;
};
