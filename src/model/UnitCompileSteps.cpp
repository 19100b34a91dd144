#include "model/Unit.h"

#include <algorithm>
#include <unordered_set>

// The compile steps of CUnit that are no virtual operations: the bound
// variables of a tree and the deletion of the variable units nothing uses.

void CUnit::CollectBoundVariables(std::vector<CUnit*>& out)
{
    ForVarsThenSubs([&](CUnit& u) { u.CollectBoundVariables(out); });
    const int count = GetPropertyCount();
    for (int i = 0; i < count; ++i) {
        void* field = nullptr;
        CUnitBinding* b = nullptr;
        if (GetProperty(i, &field, &b) && b && b->variable)
            out.push_back(b->variable);
    }
}

void CUnit::DeleteUnreferencedVariables(const std::vector<CUnit*>& keep)
{
    for (auto& u : m_subUnits)
        u->DeleteUnreferencedVariables(keep);
    const std::unordered_set<const CUnit*> kept(keep.begin(), keep.end());
    UnitList remaining;
    remaining.reserve(m_vars.size());
    for (auto& u : m_vars) {
        u->DeleteUnreferencedVariables(keep);
        if (kept.count(u.get()))
            remaining.push_back(std::move(u));
        // else: deleted with the old list below
    }
    m_vars = std::move(remaining);
}
