#pragma once

#include "model/UnitBinding.h"
#include "model/UnitRef.h"

#include <string>
#include <vector>

class CUnit;

// A named item of a unit's item table: a name under which a composite or
// template unit exposes properties of its members. The item forwards its value
// to every entry of its forward list, and its own binding (variable or source)
// is pushed down into every property it forwards to. The item owns its
// forward list; the units it names belong to the unit tree.
class CUnitItem
{
public:
    std::string name;
    int kind = 0;                      // property kind of what it exposes; 0 marks a colour
    std::vector<CUnitRef> forwards;    // in list order; only the first counts for reading
    CUnit* variable = nullptr;         // the item's own binding ...
    CUnit* source = nullptr;
    int sourceKind = 1;                // 1: property of the source; 0: named item
    int sourcePropertyIndex = -1;
    CUnitItem* sourceItem = nullptr;

    // The item's own binding in the form of a property binding.
    CUnitBinding Binding() const
    {
        CUnitBinding b;
        b.SetSource(source);
        b.SetKind(sourceKind);
        b.SetPropertyIndex(sourcePropertyIndex);
        b.SetItem(sourceItem);
        b.variable = variable;
        return b;
    }
};
