#pragma once

#include "model/UnitBinding.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CUnit;
class CUnitItem;

// Creates a new unit of the class with that type key, or null for a key that
// names no unit class. The unit factory provides it; tests plug in their own.
using UnitFactory = std::function<std::unique_ptr<CUnit>(uint32_t typeKey)>;

// State of reading one top-level unit record: the factory, the list of loaded
// units in reading order (which is the writing order, so stored indexes select
// the same units) and the four lists of references that are resolved once the
// whole record exists. The queued places must stay where they are until then:
// they point into units of the record being read.
class CUnitLoadContext
{
public:
    struct VariableFixup
    {
        CUnitBinding::CVariable* place;
        int32_t unitIndex;
    };
    struct LinkFixup
    {
        CUnitBinding* binding;
        int32_t unitIndex;
        int32_t itemIndex;
    };
    struct ItemSourceFixup
    {
        CUnit* owner;
        CUnitItem* item;
        bool variable;
        int32_t unitIndex;
        int32_t itemIndex;
    };
    struct ItemForwardFixup
    {
        CUnit* owner;
        CUnitItem* item;
        size_t forward;
        int32_t unitIndex;
        int32_t index;
    };

    // Deepest nesting of unit records that a reader follows; a damaged record
    // nesting deeper would otherwise exhaust the stack.
    static constexpr int kMaxNesting = 200;
    // Range of the geometry (x, y, width, height) a unit record may hold: what
    // the position page can enter. Drawing, hit tests, pasting and the
    // download add and scale these, which must not overflow.
    static constexpr int32_t kMinCoordinate = -32768;
    static constexpr int32_t kMaxCoordinate = 32767;

    explicit CUnitLoadContext(UnitFactory factory) : factory(std::move(factory)) {}

    UnitFactory factory;
    std::vector<CUnit*> loadedUnits;
    std::vector<VariableFixup> variableFixups;
    std::vector<LinkFixup> linkFixups;
    std::vector<ItemSourceFixup> itemSourceFixups;
    std::vector<ItemForwardFixup> itemForwardFixups;
    int depth = 0;

    // Ready for the next record: the lists emptied (their room kept), the
    // depth reset and the factory dropped.
    void Clear()
    {
        factory = nullptr;
        loadedUnits.clear();
        variableFixups.clear();
        linkFixups.clear();
        itemSourceFixups.clear();
        itemForwardFixups.clear();
        depth = 0;
    }

    // The loaded unit at a stored index, null for an index outside the list.
    CUnit* UnitAt(int32_t index) const
    {
        return index >= 0 && size_t(index) < loadedUnits.size() ? loadedUnits[size_t(index)] : nullptr;
    }
};
