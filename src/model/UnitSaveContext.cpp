#include "model/UnitSaveContext.h"

#include "platform/ByteWriter.h"

void CUnitSaveContext::AddSavedUnit(const CUnit* unit)
{
    m_index.emplace(unit, int(m_saved.size()));
    m_saved.push_back(unit);
}

int CUnitSaveContext::IndexOf(const CUnit* unit) const
{
    const auto it = m_index.find(unit);
    return it == m_index.end() ? -1 : it->second;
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
