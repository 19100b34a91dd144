#pragma once

class CUnit;
class CUnitItem;

// One forward of a named item: a property of a unit of the item's own tree
// (kind 1), identified by the address of its value field so that the forward
// survives a class numbering its properties differently, or a named item of a
// nested unit (kind 0). Only refers to units.
struct CUnitRef
{
    int kind = 1;                    // 1: property of `unit`; 0: `nestedItem` of `nestedUnit`
    CUnit* unit = nullptr;           // kind 1
    void* valueField = nullptr;      // kind 1: the property's value field inside `unit`
    CUnit* nestedUnit = nullptr;     // kind 0
    CUnitItem* nestedItem = nullptr; // kind 0: position in the nested unit's item table

    bool IsItemForward() const { return kind == 0; }
};
