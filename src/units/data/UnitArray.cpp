/*
 * Stores an indexed table, evaluates the selected element and exposes both as properties. The base
 * class owns the index, kind, length and elements; this class adds a binding that can supply a
 * whole table instead. GetValue settles the index first, then tries the bound table and falls back
 * to the unit's own elements. Saving writes the current layout, while loading also understands two
 * older ones.
 */
#include "units/data/UnitArray.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

#include <cstring>

std::string CUnitArray::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitArray::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnit::SaveToBuffer(w, ctx))
        return false;
    // The order from here on is the one LoadFromBuffer reads back for the current version;
    // changing it needs a new version number and a branch there.
    w.U16(kRecordVersion);
    w.I32(m_arrayIndex);
    WriteBinding(w, m_indexBinding, ctx);
    WriteBinding(w, m_tableBinding, ctx);
    SaveTable(w, ctx);
    return ctx.Ok();
}

bool CUnitArray::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    const uint16_t version = r.U16();
    // Checked before the branches, since a failed read gives no version to choose a layout by.
    if (!r.Ok())
        return false;
    // Version 0 holds the index, the kind and, for text, the length, but no elements, so m_items
    // is left untouched.
    if (version == 0) {
        m_arrayIndex = r.I32();
        return LoadKind(r) && LoadLength(r);
    }
    // Version 1 stores the count ahead of the index, and its elements have no bindings of their
    // own.
    if (version == 1) {
        const int32_t count = r.I32();
        m_arrayIndex = r.I32();
        return LoadKind(r) && LoadLength(r) && LoadElements(r, ctx, count, false) &&
               ReadBinding(r, m_discardedBinding, ctx) && r.Ok();
    }
    m_arrayIndex = r.I32();
    if (!r.Ok() || !ReadBinding(r, m_indexBinding, ctx) || !ReadBinding(r, m_tableBinding, ctx))
        return false;
    return LoadTable(r, ctx, true);
}

void CUnitArray::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    // Must be set before the table head and the elements are written, because both test m_dynamic
    // to decide whether bindings follow.
    m_dynamic = TableDynamicFlag({&m_indexBinding, &m_tableBinding});
    WriteDownloadHead(w, ctx, kDownloadCode);
    WriteTableHead(w, ctx);
    w.U8(m_tableValue);
    if (m_dynamic == 255)
        ctx.Binding(w, m_tableBinding);
    WriteElements(w, ctx);
}

CUnitValue CUnitArray::GetValue()
{
    int32_t index = m_arrayIndex;
    if (m_indexBinding.IsBound()) {
        int code = VT_NONE;
        const int32_t bound = GetBindingInt(m_indexBinding, &code);
        // A missing source or a value known only on the panel selects no element, so its code
        // becomes the result.
        if (code == VT_MISSING || code == VT_RUNTIME)
            return CUnitValue::None(code);
        index = bound;
    }
    // Text elements take m_elementLength bytes each, all other kinds 4.
    const size_t size = IsText() ? size_t(std::max(0, m_elementLength)) : 4;
    auto textValue = [&](std::vector<uint8_t> bytes) {
        return CUnitValue::FromBlock(VT_BYTES | (m_elementLength << 16), std::move(bytes));
    };

    if (m_tableBinding.IsBound()) {
        const CUnitValue table = ResolveBinding(m_tableBinding);
        const int code = table.Code();
        if (code == VT_MISSING || code == VT_RUNTIME)
            return CUnitValue::None(code);
        // A byte string whose length is a whole number of elements, or a
        // table of types 7 and 8, read only as far as its own bytes go.
        size_t length = table.Block().size();
        bool kept = code == 7 || code == 8;
        if (code == VT_BYTES && m_elementLength > 0) {
            // The upper 16 bits of the type hold the declared length; the unsigned cast keeps the
            // shift free of sign bits. With an element length of 10, a declared 30 is accepted as
            // three elements, while 25 is not and the unit's own table is used.
            const size_t declared = uint32_t(table.Type()) >> 16;
            kept = declared % size_t(m_elementLength) == 0;
            length = std::min(length, declared);
        }
        if (kept) {
            // Computed in 64 bits so that a large index cannot wrap. Index 2 with 4-byte elements
            // needs (2 + 1) * 4 = 12 bytes.
            if (index < 0 || size == 0 || (uint64_t(index) + 1) * size > length)
                return CUnitValue::None(VT_MISSING);
            const auto first = table.Block().begin() + std::ptrdiff_t(size_t(index) * size);
            std::vector<uint8_t> bytes(first, first + std::ptrdiff_t(size));
            if (IsText())
                return textValue(std::move(bytes));
            int32_t v = 0;
            std::memcpy(&v, bytes.data(), 4);
            return CUnitValue::Int(v);
        }
    }

    if (index < 0 || size_t(index) >= m_items.size())
        return CUnitValue::None(VT_MISSING);
    const ArrayItem& item = m_items[size_t(index)];
    if (IsText()) {
        // A block from the source is returned as it is, at its own length. Only a source with no
        // value falls through to the stored text; a value of another type yields none.
        if (item.binding.IsBound()) {
            CUnitValue bound = ResolveBinding(item.binding);
            const int code = bound.Code();
            if (code == VT_BYTES || code == 7 || code == 8)
                return bound;
            if (code == VT_MISSING || code == VT_RUNTIME)
                return CUnitValue::None(code);
            if (code != VT_NONE)
                return CUnitValue::None(VT_NONE);
        }
        return textValue(ElementBytes(item, size));
    }
    int code = VT_NONE;
    int32_t value = GetBindingInt(item.binding, &code);
    // The stored bytes count only when the binding gives nothing; codes other than an int are
    // passed on.
    if (code == VT_NONE) {
        const std::vector<uint8_t> bytes = ElementBytes(item, 4);
        std::memcpy(&value, bytes.data(), 4);
    } else if (code != VT_INT) {
        return CUnitValue::None(code);
    }
    return CUnitValue::Int(value);
}

bool CUnitArray::GetProperty(int index, void** valueField, CUnitBinding** binding)
{
    void* field = nullptr;
    CUnitBinding* b = nullptr;
    if (index == 0) {
        field = &m_arrayIndex;
        b = &m_indexBinding;
    } else if (index == 1) {
        field = &m_tableValue;
        b = &m_tableBinding;
    } else {
        // Properties 0 and 1 are taken, so property 5 is element 3; GetPropertyIndex adds the 2
        // back.
        return GetElementProperty(index - 2, valueField, binding);
    }
    if (valueField)
        *valueField = field;
    if (binding)
        *binding = b;
    return true;
}

int CUnitArray::GetPropertyIndex(const void* valueField) const
{
    if (valueField == &m_arrayIndex)
        return 0;
    if (valueField == &m_tableValue)
        return 1;
    const int element = ElementPropertyOf(valueField);
    return element < 0 ? 0xFF : element + 2;
}

CUnitValue CUnitArray::GetPropertyValue(int index)
{
    // The check belongs here because ElementPropertyValue indexes the table without one.
    if (index < 0 || index >= GetPropertyCount())
        return CUnitValue::None(VT_MISSING);
    if (index == 0)
        return m_indexBinding.IsBound() ? ResolveBinding(m_indexBinding) : CUnitValue::Int(m_arrayIndex);
    if (index == 1)
        return m_tableBinding.IsBound() ? ResolveBinding(m_tableBinding) : CUnitValue::U8(0);
    return ElementPropertyValue(index - 2);
}

void CUnitArray::ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const
{
    // Names and kinds are parallel lists in property order: index, table, then elements.
    names.push_back(UnitServices().LoadString(kIndexNameId));
    kinds.push_back(10);
    names.push_back(UnitServices().LoadString(kTableNameId));
    kinds.push_back(10);
    ListElements(names, kinds);
}
