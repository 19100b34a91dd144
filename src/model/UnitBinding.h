#pragma once

class CUnit;
class CUnitItem;

// Where one property of a unit takes its value from: a variable unit, another
// unit's property (kind 1) or another unit's named item (kind 0). A binding
// only refers to units; it never owns them. When both a variable and a source
// are set, the variable wins.
struct CUnitBinding
{
    CUnit* source = nullptr;     // unit whose property or named item is followed
    int kind = 1;                // 1: property `propertyIndex`; 0: named item `item`
    int propertyIndex = -1;      // property of the source (kind 1)
    CUnitItem* item = nullptr;   // named item of the source (kind 0), a position in its item table
    CUnit* variable = nullptr;   // variable unit the property is bound to

    bool IsBound() const { return variable != nullptr || source != nullptr; }
    bool IsEmpty() const { return !IsBound(); }
    // Empties the binding: neither variable nor source (the link details stay,
    // as they do when the editor unbinds).
    void Clear()
    {
        variable = nullptr;
        source = nullptr;
    }
};
