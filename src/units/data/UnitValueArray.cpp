/*
 * Saves, loads and downloads a table of elements with its index, and exposes both as numbered
 * properties. The index takes property 0, so element numbers shift by one on the way to and from
 * the inherited table code. Saving and loading must keep the same field order: base record,
 * version, index, index binding, table.
 */
#include "units/data/UnitValueArray.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

std::string CUnitValueArray::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitValueArray::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnit::SaveToBuffer(w, ctx))
        return false;
    w.U16(kRecordVersion);
    w.I32(m_arrayIndex);
    WriteBinding(w, m_indexBinding, ctx);
    SaveTable(w, ctx);
    return ctx.Ok();
}

bool CUnitValueArray::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // one layout whatever the version
    m_arrayIndex = r.I32();
    // The reader is checked first, so a binding is not read after a failed index read.
    if (!r.Ok() || !ReadBinding(r, m_indexBinding, ctx))
        return false;
    return LoadTable(r, ctx, true);
}

void CUnitValueArray::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    // Worked out afresh on each download, with the index binding taken into account.
    m_dynamic = TableDynamicFlag({&m_indexBinding});
    WriteDownloadHead(w, ctx, kDownloadCode);
    WriteTableHead(w, ctx);
    WriteElements(w, ctx);
}

bool CUnitValueArray::GetProperty(int index, void** valueField, CUnitBinding** binding)
{
    if (index != 0)
        return GetElementProperty(index - 1, valueField, binding);
    // Either output pointer may be null when the caller wants only the other.
    if (valueField)
        *valueField = &m_arrayIndex;
    if (binding)
        *binding = &m_indexBinding;
    return true;
}

int CUnitValueArray::GetPropertyIndex(const void* valueField) const
{
    if (valueField == &m_arrayIndex)
        return 0;
    const int element = ElementPropertyOf(valueField);
    // Element 2 is property 3; a field that is neither index nor element gives 0xFF.
    return element < 0 ? 0xFF : element + 1;
}

CUnitValue CUnitValueArray::GetPropertyValue(int index)
{
    // With three elements, 0 to 3 pass.
    if (index < 0 || index >= GetPropertyCount())
        return CUnitValue::None(VT_MISSING);
    // A bound index resolves through its binding, and the stored number is ignored.
    if (index == 0)
        return m_indexBinding.IsBound() ? ResolveBinding(m_indexBinding) : CUnitValue::Int(m_arrayIndex);
    return ElementPropertyValue(index - 1);
}

void CUnitValueArray::ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const
{
    // The index goes first so that list positions match property numbers.
    names.push_back(UnitServices().LoadString(kIndexNameId));
    kinds.push_back(10);
    ListElements(names, kinds);
}
