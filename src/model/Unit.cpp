#include "model/Unit.h"

#include <cassert>

// Lifecycle, child walks and the geometry commit of CUnit. Bindings and named
// items live in UnitProperties.cpp, the project record in UnitProjectRecord.cpp.

CUnit::CUnit()
{
    m_items.reserve(10);
    m_vars.reserve(10);
    m_subUnits.reserve(10);
}

const char* CUnit::GetRuntimeClass() const { return "CUnit"; }

CUnit::~CUnit()
{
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

// The common part of the download record comes with the download encoders.
void CUnit::WriteDownloadRecord(CByteWriter&, CUnitDownloadContext&, int) {}

// Layout follows the parent's rectangle; the bodies come with the layout code.
void CUnit::StoreProportions(int, const QRect*) {}
void CUnit::ScaleAbout(int, int, double, double) {}
void CUnit::ApplyProportions(const QRect&) {}

void CUnit::GatherWindowNumbers(std::vector<uint16_t>& out)
{
    ForVarsThenSubs([&](CUnit& u) { u.GatherWindowNumbers(out); });
}

bool CUnit::Simplify(CUnit** replacement)
{
    if (replacement)
        *replacement = this;
    return true;
}

bool CUnit::Flatten(std::vector<CUnit*>& out)
{
    out.push_back(this);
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
                         || (b->source && b->source->ContainsUnit(removed));
        if (hit)
            b->Clear();
    }
}

void CUnit::CollectDeadBranches(std::vector<CUnit*>& out)
{
    ForVarsThenSubs([&](CUnit& u) { u.CollectDeadBranches(out); });
}

// Creation by download type code comes with the download code table.
std::unique_ptr<CUnit> CUnit::CreateUnitByCode(int) { return nullptr; }

void CUnit::SetLocked(int locked)
{
    m_lock = locked;
    ForSubsThenVars([&](CUnit& u) { u.SetLocked(locked); });
}

int CUnit::GetDownloadSize() { return 0; }

// The template plug-in dialog comes with the template units.

void CUnit::EndCreate(CWnd*, int, int, int*) {}

int CUnit::GetCursorAt(int, int) { return 0; }

void CUnit::RestoreGeometry()
{
    m_x = m_savedX;
    m_y = m_savedY;
    m_width = m_savedWidth;
    m_height = m_savedHeight;
    // Variable units stay where they are.
    for (auto& u : m_subUnits)
        u->RestoreGeometry();
}

void CUnit::CommitGeometry()
{
    ForVarsThenSubs([](CUnit& u) { u.CommitGeometry(); });
    m_savedX = m_x;
    m_savedY = m_y;
    m_savedWidth = m_width;
    m_savedHeight = m_height;
    // Flags 2 and 4 (copy x or y into the variable bound to it) copy nothing:
    // no variable unit has a field meant to receive the copy, and overwriting
    // one of its own fields would damage its address.
}

void CUnit::BeginCreate(int x, int y)
{
    m_x = x;
    m_y = y;
    m_width = 0;
    m_height = 0;
}

void CUnit::ReservedHook(int, int, int) {}

void CUnit::EndTrack(CWnd*, int x, int y, int* trackMode)
{
    ForVarsThenSubs([&](CUnit& u) {
        int mode = trackMode ? *trackMode : 0;
        u.EndTrack(nullptr, x, y, &mode);
    });
    const int mode = trackMode ? *trackMode : 0;
    if (mode == 1 || mode > 2) {
        if (m_width < 0) {
            m_x += m_width;
            m_width = -m_width;
        }
        if (m_height < 0) {
            m_y += m_height;
            m_height = -m_height;
        }
    }
    CommitGeometry();
    if (trackMode)
        *trackMode = 0;
}

// Rubber band, moving, resizing and handles come with the editing code.
void CUnit::TrackCreate(CDC*, int, int) {}
void CUnit::TrackMove(CWnd*, QPoint, QPoint) {}
int CUnit::HitTest(int, int) { return 0; }
void CUnit::TrackResize(CWnd*, QPoint, QPoint, int) {}
void CUnit::DrawHandles(CDC*, bool) {}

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

// Rescaling to a new panel size comes with the layout code.
void CUnit::ScaleBy(double, double, int) {}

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
