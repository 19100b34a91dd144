#pragma once

// The save objects of the program's function library, with the units a
// compile gave each place to: the views (a trend curve, an XY curve, a time
// trend or history table) and the data objects given the same place.

#include "model/UnitSaveObjects.h"

#include <optional>
#include <string_view>
#include <vector>

class CUnit;

class SaveObjectWitness final : public IUnitSaveObjects
{
public:
    struct SCall
    {
        const CUnit* unit;
        int start;
    };
    explicit SaveObjectWitness(IUnitSaveObjects& library) : m_library(library) {}
    std::optional<int> CallView(std::string_view name, CUnit& view, int start) override
    {
        const std::optional<int> used = m_library.CallView(name, view, start);
        if (used)
            views.push_back({&view, start});
        return used;
    }
    bool CallPick(std::string_view name, CUnit& companion, int start) override
    {
        const bool given = m_library.CallPick(name, companion, start);
        if (given)
            picks.push_back({&companion, start});
        return given;
    }
    CUnit* FindUnit(CUnit& unit, int a, int b, int c, int d) override { return m_library.FindUnit(unit, a, b, c, d); }

    // The data object given the place of `view`; null when the view got no
    // place or its place went to no data object.
    const CUnit* DataOf(const CUnit* view) const
    {
        for (const SCall& v : views)
            if (v.unit == view)
                for (const SCall& p : picks)
                    if (p.start == v.start)
                        return p.unit;
        return nullptr;
    }
    std::vector<SCall> views, picks;

private:
    IUnitSaveObjects& m_library;
};
