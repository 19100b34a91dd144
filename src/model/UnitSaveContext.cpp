/*
 * Collects the units of a record in the order they are written, and the places that wait for a
 * unit's index. A place may name a unit saved later, so ResolveIndexFixups belongs after the last
 * AddSavedUnit and before Clear, which drops both lists.
 */
#include "model/UnitSaveContext.h"

#include "platform/ByteWriter.h"

#include <algorithm>

void CUnitSaveContext::AddSavedUnit(const CUnit* unit)
{
    m_saved.push_back(unit);
    // The 17th unit brings the whole list into the map; each later one adds only itself.
    if (m_saved.size() <= kScanned)
        return;
    // A unit saved twice keeps its first index, as the look along the list
    // finds it.
    if (m_index.empty())
        for (size_t i = 0; i < m_saved.size(); ++i)
            m_index.emplace(m_saved[i], int(i));
    else
        m_index.emplace(unit, int(m_saved.size() - 1));
}

int CUnitSaveContext::IndexOf(const CUnit* unit) const
{
    if (m_saved.size() <= kScanned) {
        const auto it = std::find(m_saved.begin(), m_saved.end(), unit);
        return it == m_saved.end() ? -1 : int(it - m_saved.begin());
    }
    const auto it = m_index.find(unit);
    return it == m_index.end() ? -1 : it->second;
}

void CUnitSaveContext::Clear()
{
    m_saved.clear();
    if (!m_index.empty())
        m_index.clear();
    m_fixups.clear();
    m_error.clear();
    // The pointer goes too, so a caller that wants the bindings sets it again after Clear.
    writtenBindings = nullptr;
}

void CUnitSaveContext::ResolveIndexFixups(CByteWriter& w) const
{
    for (const IndexFixup& f : m_fixups) {
        const int index = IndexOf(f.unit);
        w.PatchU32(f.place, uint32_t(index < 0 ? kNoUnitIndex : index));
    }
}

void CUnitSaveContext::Fail(const std::string& why)
{
    if (m_error.empty())
        m_error = why;
}
