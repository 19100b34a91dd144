#include "model/Unit.h"

#include "model/UnitIdentity.h"
#include "model/UnitLoadContext.h"

#include <cassert>

// Lifecycle, child walks and the geometry commit of CUnit. Bindings and named
// items live in UnitProperties.cpp, the project record in UnitProjectRecord.cpp.

namespace {

// While a reader's factory makes the unit of a record: whether that unit's
// construction has yet to start, and then the unit.
thread_local bool t_makingForRecord = false;
thread_local const CUnit* t_madeForRecord = nullptr;

} // namespace

// The lists take room only for what they hold: most units have no child
// and no item.
CUnit::CUnit()
{
    // The first unit whose construction starts while a factory makes a
    // record's unit is that unit; units its constructors make are others.
    if (t_makingForRecord) {
        t_makingForRecord = false;
        t_madeForRecord = this;
    }
}

bool CUnit::IsMadeForRecord() const { return t_madeForRecord == this; }

std::unique_ptr<CUnit> CUnit::MakeForRecord(CUnitLoadContext& ctx, uint32_t key)
{
    struct SMaking
    {
        SMaking() { t_makingForRecord = true; }
        ~SMaking()
        {
            t_makingForRecord = false;
            t_madeForRecord = nullptr;
        }
    };
    const SMaking making;
    return ctx.factory ? ctx.factory(key) : nullptr;
}

const char* CUnit::GetRuntimeClass() const { return "CUnit"; }

CUnit::~CUnit()
{
    // A later unit at the same address is another unit.
    CUnitIdentity::Forget(this);
    // Variable units first, then members, each in list order; then the items
    // (their forward lists go with them). Bindings are never followed.
    for (auto& u : m_vars)
        u.reset();
    m_vars.clear();
    for (auto& u : m_subUnits)
        u.reset();
    m_subUnits.clear();
    m_items.clear();
}

void CUnit::Serialize(void*) {}

void CUnit::AssertValid() const
{
#ifndef NDEBUG
    for (const auto& u : m_vars)
        assert(u);
    for (const auto& u : m_subUnits)
        assert(u);
    for (const auto& it : m_items)
        assert(it);
#endif
}

void CUnit::Dump(std::ostream& out) const
{
    out << GetRuntimeClass() << " key " << GetTypeKey() << " \"" << m_name << "\" at (" << m_x << ", " << m_y
        << ") size " << m_width << " x " << m_height << ", " << m_vars.size() << " variables, "
        << m_subUnits.size() << " members, " << m_items.size() << " items";
}

void CUnit::DeviceRemoved(int deviceIndex, int mode)
{
    ForSubsThenVars([&](CUnit& u) { u.DeviceRemoved(deviceIndex, mode); });
}

void CUnit::FixDeviceAddress(int mode)
{
    ForVarsThenSubs([&](CUnit& u) { u.FixDeviceAddress(mode); });
}

void CUnit::CollectReadVariables(std::vector<CUnit*>& out)
{
    ForSubsThenVars([&](CUnit& u) { u.CollectReadVariables(out); });
}

void CUnit::GatherWindowNumbers(std::vector<uint16_t>& out)
{
    ForVarsThenSubs([&](CUnit& u) { u.GatherWindowNumbers(out); });
}

bool CUnit::Simplify(std::unique_ptr<CUnit>& self) { return self.get() == this; }

bool CUnit::Flatten(std::unique_ptr<CUnit>& self, UnitList& out)
{
    if (self.get() != this)
        return false;
    out.push_back(std::move(self));
    return true;
}

void CUnit::UnlinkBindingsTo(const std::vector<CUnit*>& removed)
{
    ForVarsThenSubs([&](CUnit& u) { u.UnlinkBindingsTo(removed); });
    const int count = GetPropertyCount();
    for (int i = 0; i < count; ++i) {
        void* field = nullptr;
        CUnitBinding* b = nullptr;
        if (!GetProperty(i, &field, &b) || !b)
            continue;
        const bool hit = (b->variable && b->variable->ContainsUnit(removed))
                         || (b->Source() && b->Source()->ContainsUnit(removed));
        if (hit)
            b->Clear();
    }
}

void CUnit::UnfollowSource(const CUnit* source)
{
    ForVarsThenSubs([&](CUnit& u) { u.UnfollowSource(source); });
    std::vector<CUnitBinding*> bindings;
    CollectBindings(bindings);
    for (CUnitBinding* binding : bindings)
        if (binding->Source() == source)
            binding->SetSource(nullptr);
}

void CUnit::CollectDeadBranches(std::vector<CUnit*>& out)
{
    ForVarsThenSubs([&](CUnit& u) { u.CollectDeadBranches(out); });
}

void CUnit::SetLocked(int locked)
{
    m_lock = locked;
    ForSubsThenVars([&](CUnit& u) { u.SetLocked(locked); });
}

// The template plug-in dialog comes with the template units.

void CUnit::ReservedHook(int, int, int) {}

bool CUnit::CopyBaseAttributes(const CUnit* from)
{
    if (!from)
        return false;
    m_x = from->m_x;
    m_y = from->m_y;
    m_width = from->m_width;
    m_height = from->m_height;
    CommitGeometry();
    m_name = from->m_name;
    m_templateCode = from->m_templateCode;
    m_linkId = from->m_linkId;
    m_linkId2 = from->m_linkId2;
    return true;
}

bool CUnit::SetDefaultColors(uint32_t, uint32_t) { return false; }

bool CUnit::ReferencesScreen(const std::vector<uint32_t>* numbers)
{
    for (auto& u : m_subUnits)
        if (u->ReferencesScreen(numbers))
            return true;
    for (auto& u : m_vars)
        if (u->ReferencesScreen(numbers))
            return true;
    return false;
}

void CUnit::ReplaceVariable(CUnit* from, CUnit* to)
{
    ForSubsThenVars([&](CUnit& u) { u.ReplaceVariable(from, to); });
}

bool CUnit::AdaptToPanelColors()
{
    ForSubsThenVars([](CUnit& u) { u.AdaptToPanelColors(); });
    return true;
}

void CUnit::UnlockAll()
{
    m_lock = 0;
    ForVarsThenSubs([](CUnit& u) { u.UnlockAll(); });
}

bool CUnit::ContainsUnit(const std::vector<CUnit*>& list) const
{
    for (const CUnit* u : list) {
        if (!u)
            continue;
        if (u == this)
            return true;
        std::vector<CUnit*> children;
        children.reserve(u->m_vars.size() + u->m_subUnits.size());
        for (const auto& c : u->m_vars)
            children.push_back(c.get());
        for (const auto& c : u->m_subUnits)
            children.push_back(c.get());
        if (!children.empty() && ContainsUnit(children))
            return true;
    }
    return false;
}

CUnit* CUnit::AddVariable(std::unique_ptr<CUnit> unit)
{
    m_vars.push_back(std::move(unit));
    return m_vars.back().get();
}

CUnit* CUnit::AddSubUnit(std::unique_ptr<CUnit> unit)
{
    m_subUnits.push_back(std::move(unit));
    return m_subUnits.back().get();
}
