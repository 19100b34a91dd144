#include "model/Unit.h"

#include "model/UnitFieldTable.h"
#include "model/UnitPaletteColors.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_set>

// Properties, bindings, value resolution, typed reads and named items of CUnit.

namespace {

// Bindings, items and forwards are followed without a limit of their own; the
// editor never builds a cycle, but a damaged file can. Every step of a
// resolution passes through this guard, so a cycle ends with "missing"
// (code 14) instead of exhausting the stack. Real chains are a few links long.
constexpr int kMaxResolveDepth = 64;
thread_local int t_resolveDepth = 0;

class ResolveDepth
{
public:
    ResolveDepth() { ++t_resolveDepth; }
    ~ResolveDepth() { --t_resolveDepth; }
    ResolveDepth(const ResolveDepth&) = delete;
    ResolveDepth& operator=(const ResolveDepth&) = delete;
    bool TooDeep() const { return t_resolveDepth > kMaxResolveDepth; }
};

// The walks over named items that follow every forward of an item (reads,
// writes and the two binding pushes). Forwards form a graph, not a tree: two
// forwards of an item to the same item double the work at each level, and a
// damaged file can make the depth guard above the only end of a 2^64 walk.
// Each walk therefore visits an item once; a second visit adds nothing (a
// read finds the same "no value", a write or bind has been done already).
enum class EItemWalk { Get, Read, Set, BindVariable, BindUnit, Count };
thread_local std::unordered_set<const CUnitItem*>* t_itemWalks[size_t(EItemWalk::Count)] = {};

class ItemWalk
{
public:
    explicit ItemWalk(EItemWalk kind) : m_slot(t_itemWalks[size_t(kind)])
    {
        if (!m_slot) {
            m_slot = &m_visited;
            m_outermost = true;
        }
    }
    ~ItemWalk()
    {
        if (m_outermost)
            m_slot = nullptr;
    }
    ItemWalk(const ItemWalk&) = delete;
    ItemWalk& operator=(const ItemWalk&) = delete;
    // False when the walk has been at the item before.
    bool FirstVisit(const CUnitItem* item) { return m_slot->insert(item).second; }

private:
    std::unordered_set<const CUnitItem*>*& m_slot;
    std::unordered_set<const CUnitItem*> m_visited;
    bool m_outermost = false;
};

bool IsNoValueCode(int code) { return code == VT_NONE || code == VT_MISSING || code == VT_RUNTIME; }

// Codes that no value carries; the reads treat them as an internal error.
bool IsUnknownCode(int code) { return code == 7 || code == 8 || code > VT_RUNTIME; }

int32_t ReadI32Field(const void* field)
{
    int32_t v;
    std::memcpy(&v, field, 4);
    return v;
}

// The first value other than -1 that an item's forwards give, in their order;
// `nested` reads a forward to an item of a nested unit. -1 when none gives one.
int FirstForwardValue(const CUnitItem& item, int (CUnit::*nested)(CUnitItem*))
{
    for (const CUnitRef& ref : item.forwards) {
        int v = -1;
        if (ref.IsItemForward()) {
            if (ref.nestedUnit)
                v = (ref.nestedUnit->*nested)(ref.nestedItem);
        } else if (const void* field = CUnit::ForwardIntField(ref)) {
            v = ReadI32Field(field);
        }
        if (v != -1)
            return v;
    }
    return -1;
}

// The decimal prefix of a text as the C library's atoi/atol read it, kept in
// the 32-bit range.
int32_t DecimalPrefix(const std::string& text)
{
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// Float to int truncated toward zero; a value outside the int range saturates
// and NaN gives 0 rather than an undefined conversion.
int32_t TruncateToInt(double f)
{
    if (std::isnan(f))
        return 0;
    if (f >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (f <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(f);
}

float BitsToFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

} // namespace

// ---- property access --------------------------------------------------------

// The base's own properties, the geometry; classes with a field table state
// their own (UnitFieldTable.h).
constexpr auto kGeometryFields = GeometryFields<CUnit>(13, 14, 132, 133, 1, 10);

bool CUnit::GetProperty(int index, void** valueField, CUnitBinding** binding)
{
    return UnitFields::Property<CUnit>(*this, kGeometryFields, index, valueField, binding);
}

int CUnit::GetPropertyIndex(const void* valueField) const
{
    return UnitFields::IndexOf<CUnit>(*this, kGeometryFields, valueField);
}

CUnitValue CUnit::GetValue() { return CUnitValue::None(VT_NONE); }

CUnitValue CUnit::GetPropertyValue(int index) { return UnitFields::Value<CUnit>(*this, kGeometryFields, index); }

bool CUnit::IsIntProperty(int index)
{
    void* field = nullptr;
    if (!GetProperty(index, &field, nullptr) || !field)
        return false;
    return field == &m_x || field == &m_y || field == &m_width || field == &m_height;
}

void* CUnit::ForwardIntField(const CUnitRef& ref)
{
    if (ref.IsItemForward() || !ref.unit || !ref.valueField)
        return nullptr;
    // The field must still be the one the unit hands out for that property:
    // an address is followed only once the unit has said what it is.
    const int index = ref.unit->GetPropertyIndex(ref.valueField);
    void* field = nullptr;
    if (index < 0 || !ref.unit->GetProperty(index, &field, nullptr) || field != ref.valueField)
        return nullptr;
    return ref.unit->IsIntProperty(index) ? field : nullptr;
}

// ---- resolution ---------------------------------------------------------------

CUnitValue CUnit::ResolveBinding(const CUnitBinding& binding)
{
    ResolveDepth depth;
    if (depth.TooDeep())
        return CUnitValue::None(VT_MISSING);
    if (binding.variable)
        return binding.variable->GetValue();
    if (binding.Source()) {
        if (binding.Kind() != 0)
            return binding.Source()->GetPropertyValue(binding.PropertyIndex());
        return binding.Source()->GetItemSourceValue(binding.Item());
    }
    return CUnitValue::None(VT_NONE);
}

CUnitValue CUnit::GetItemSourceValue(CUnitItem* item)
{
    ResolveDepth depth;
    if (depth.TooDeep() || !HasItem(item))
        return CUnitValue::None(VT_MISSING);
    CUnitValue v = ResolveBinding(item->Binding());
    if (v.Code() != VT_NONE)
        return v;
    if (item->forwards.empty())
        return CUnitValue::None(VT_MISSING);
    const CUnitRef& ref = item->forwards.front();
    if (ref.IsItemForward())
        return ref.nestedUnit ? ref.nestedUnit->GetItemSourceValue(ref.nestedItem) : CUnitValue::None(VT_MISSING);
    if (!ref.unit)
        return CUnitValue::None(VT_MISSING);
    return ref.unit->GetPropertyValue(ref.unit->GetPropertyIndex(ref.valueField));
}

// ---- typed reads --------------------------------------------------------------

int32_t CUnit::GetBindingInt(const CUnitBinding& binding, int* type)
{
    const CUnitValue v = ResolveBinding(binding);
    int code = v.Code();
    int32_t result = 0;
    switch (code) {
    case VT_U8: result = v.Bits8(); code = VT_INT; break;
    case VT_U16: result = v.Bits16(); code = VT_INT; break;
    case VT_TEXT:
        result = DecimalPrefix(v.TextValue());
        code = result != 0 ? VT_INT : VT_NONE;
        break;
    case VT_FLOAT: result = TruncateToInt(BitsToFloat(v.Bits32())); code = VT_INT; break;
    case VT_U32:
    case VT_INT:
    case VT_RAW:
    case VT_ONOFF: result = int32_t(v.Bits32()); code = VT_INT; break;
    case VT_I8: result = int8_t(v.Bits8()); code = VT_INT; break;
    case VT_I16: result = int16_t(v.Bits16()); code = VT_INT; break;
    default:
        if (!IsNoValueCode(code) && !IsUnknownCode(code))
            code = VT_NONE; // byte strings, colours, code 13: not a number
        break;
    }
    if (type)
        *type = code;
    return result;
}

int32_t CUnit::GetBindingLong(const CUnitBinding& binding, int* type)
{
    const CUnitValue v = ResolveBinding(binding);
    int code = v.Code();
    int32_t result = 0;
    switch (code) {
    case VT_U8: result = v.Bits8(); code = VT_U32; break;
    case VT_U16: result = v.Bits16(); code = VT_U32; break;
    case VT_TEXT:
        result = DecimalPrefix(v.TextValue());
        code = result != 0 ? VT_U32 : VT_NONE;
        break;
    case VT_FLOAT: // the float's bit pattern, unchanged
    case VT_U32:
    case VT_INT:
    case VT_RAW:
    case VT_ONOFF: result = int32_t(v.Bits32()); code = VT_U32; break;
    case VT_I8: result = int8_t(v.Bits8()); code = VT_U32; break;
    case VT_I16: result = int16_t(v.Bits16()); code = VT_U32; break;
    default:
        if (!IsNoValueCode(code) && !IsUnknownCode(code))
            code = VT_NONE;
        break;
    }
    if (type)
        *type = code;
    return result;
}

namespace {

// The floating reads of GetBindingDouble and GetBindingFloat, in the width of
// the caller: a text is converted and judged in that width too, so a float
// read of a tiny text reports "no value" exactly when the float is tiny.
template <typename Real> Real ReadBindingReal(const CUnitValue& v, int& code)
{
    Real result = 0;
    switch (code) {
    case VT_U8: result = v.Bits8(); code = VT_FLOAT; break;
    case VT_U16: result = v.Bits16(); code = VT_FLOAT; break;
    case VT_TEXT:
        // A magnitude below one millionth counts as no value, but the value
        // is still returned.
        result = Real(std::strtod(v.TextValue().c_str(), nullptr));
        code = std::fabs(double(result)) >= 0.000001 ? VT_FLOAT : VT_NONE;
        break;
    case VT_U32: result = Real(v.Bits32()); code = VT_FLOAT; break;
    case VT_FLOAT: result = BitsToFloat(v.Bits32()); code = VT_FLOAT; break;
    case VT_INT:
    case VT_RAW:
    case VT_ONOFF: result = Real(int32_t(v.Bits32())); code = VT_FLOAT; break;
    case VT_I8: result = int8_t(v.Bits8()); code = VT_FLOAT; break;
    case VT_I16: result = int16_t(v.Bits16()); code = VT_FLOAT; break;
    default:
        if (!IsNoValueCode(code) && !IsUnknownCode(code))
            code = VT_NONE;
        break;
    }
    return result;
}

} // namespace

double CUnit::GetBindingDouble(const CUnitBinding& binding, int* type)
{
    const CUnitValue v = ResolveBinding(binding);
    int code = v.Code();
    const double result = ReadBindingReal<double>(v, code);
    if (type)
        *type = code;
    return result;
}

float CUnit::GetBindingFloat(const CUnitBinding& binding, int* type)
{
    const CUnitValue v = ResolveBinding(binding);
    int code = v.Code();
    const float result = ReadBindingReal<float>(v, code);
    if (type)
        *type = code;
    return result;
}

uint32_t CUnit::GetBindingColor(const CUnitBinding& binding, int* type)
{
    const CUnitValue v = ResolveBinding(binding);
    int code = v.Code();
    uint32_t result = 0xFFFFFFFFu;
    if (code == VT_COLOR)
        result = v.Bits32();
    else if (!IsNoValueCode(code) && !IsUnknownCode(code))
        code = VT_NONE;
    if (type)
        *type = code;
    return result;
}

std::string CUnit::GetBindingString(const CUnitBinding& binding, int* type)
{
    const CUnitValue v = ResolveBinding(binding);
    int code = v.Code();
    std::string result;
    if (code == VT_TEXT)
        result = v.TextValue();
    else if (!IsNoValueCode(code) && !IsUnknownCode(code))
        code = VT_NONE;
    if (type)
        *type = code;
    return result;
}

uint32_t CUnit::GetBindingRaw(const CUnitBinding& binding, int* type)
{
    const CUnitValue v = ResolveBinding(binding);
    if (type)
        *type = v.Code();
    return v.HasBlock() ? v.Bits32() : 0;
}

// ---- compile-time binding steps -------------------------------------------------

void CUnit::ResolveItemBindings()
{
    ForVarsThenSubs([](CUnit& u) { u.ResolveItemBindings(); });
    const int count = GetPropertyCount();
    for (int i = 0; i < count; ++i) {
        void* field = nullptr;
        CUnitBinding* b = nullptr;
        if (!GetProperty(i, &field, &b) || !b || !b->Source() || b->Kind() != 0)
            continue;
        void* target = nullptr;
        CUnit* unit = b->Source()->ResolveItemTarget(b->Item(), &target);
        b->SetSource(unit);
        b->SetKind(1);
        if (unit)
            b->SetPropertyIndex(unit->GetPropertyIndex(target));
    }
}

void CUnit::FoldConstantBindings() { UnitFields::Fold<CUnit>(*this, kGeometryFields); }

void CUnit::FoldIntBinding(CUnitBinding& binding, int32_t& field)
{
    int code = VT_NONE;
    const int32_t value = GetBindingInt(binding, &code);
    if (code == VT_INT) {
        field = value;
        binding.Clear();
    } else if (code == VT_NONE || code == VT_MISSING) {
        binding.Clear();
    }
}

void CUnit::FoldColorBinding(CUnitBinding& binding, uint32_t& field)
{
    int code = VT_NONE;
    const uint32_t value = GetBindingRaw(binding, &code);
    if (code == VT_COLOR) {
        field = value;
        binding.Clear();
    } else if (code == VT_NONE || code == VT_MISSING) {
        binding.Clear();
    }
}

// ---- named items ---------------------------------------------------------------

CUnitItem* CUnit::ItemAt(int index) const
{
    return index >= 0 && size_t(index) < m_items.size() ? m_items[size_t(index)].get() : nullptr;
}

CUnitItem* CUnit::AddItem(std::unique_ptr<CUnitItem> item)
{
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

bool CUnit::GetItemSourceBinding(int itemIndex, CUnitItem** item, CUnitBinding* out) const
{
    CUnitItem* it = ItemAt(itemIndex);
    if (!it)
        return false;
    if (item)
        *item = it;
    if (out)
        *out = it->Binding();
    return true;
}

int CUnit::GetItemValue(CUnitItem* item)
{
    ResolveDepth depth;
    ItemWalk walk(EItemWalk::Get);
    if (depth.TooDeep() || !HasItem(item) || !walk.FirstVisit(item))
        return -1;
    return FirstForwardValue(*item, &CUnit::GetItemValue);
}

int CUnit::ReadItemValue(CUnitItem* item)
{
    ResolveDepth depth;
    ItemWalk walk(EItemWalk::Read);
    if (depth.TooDeep() || !HasItem(item) || !walk.FirstVisit(item))
        return -1;
    return FirstForwardValue(*item, &CUnit::ReadItemValue);
}

void CUnit::SetItemValue(CUnitItem* item, int value)
{
    ResolveDepth depth;
    ItemWalk walk(EItemWalk::Set);
    if (depth.TooDeep() || !HasItem(item) || !walk.FirstVisit(item))
        return;
    for (const CUnitRef& ref : item->forwards) {
        if (ref.IsItemForward()) {
            if (ref.nestedUnit)
                ref.nestedUnit->SetItemValue(ref.nestedItem, value);
            continue;
        }
        // Only a 32-bit number takes the value: a text, a double or a byte
        // written over with four bytes would be corrupted.
        void* field = ForwardIntField(ref);
        if (!field)
            continue;
        const int32_t v = value;
        std::memcpy(field, &v, 4);
        // A picture shows new colour values only after it rebuilt itself.
        if (ref.unit->GetTypeKey() == CUnitPaletteColors::kBitmapUnitTypeKey)
            if (auto* map = dynamic_cast<CUnitPaletteColors*>(ref.unit))
                map->ApplyPaletteColors();
    }
}

CUnitBinding* CUnit::ForwardBinding(const CUnitRef& ref)
{
    if (!ref.unit || !ref.valueField)
        return nullptr;
    const int index = ref.unit->GetPropertyIndex(ref.valueField);
    if (index < 0)
        return nullptr;
    void* field = nullptr;
    CUnitBinding* b = nullptr;
    if (!ref.unit->GetProperty(index, &field, &b))
        return nullptr;
    return b;
}

bool CUnit::BindItemToVariable(CUnitItem* item, CUnit* variable)
{
    ResolveDepth depth;
    ItemWalk walk(EItemWalk::BindVariable);
    if (depth.TooDeep() || !item || !HasItem(item))
        return false;
    if (!walk.FirstVisit(item))
        return true;
    item->variable = variable;
    for (const CUnitRef& ref : item->forwards) {
        if (ref.IsItemForward()) {
            if (ref.nestedUnit)
                ref.nestedUnit->BindItemToVariable(ref.nestedItem, variable);
        } else if (CUnitBinding* b = ForwardBinding(ref)) {
            b->variable = variable;
        }
    }
    return true;
}

void CUnit::BindItemToUnit(int itemIndex, CUnit* source, int index)
{
    ResolveDepth depth;
    ItemWalk walk(EItemWalk::BindUnit);
    CUnitItem* item = ItemAt(itemIndex);
    if (depth.TooDeep() || !item || !walk.FirstVisit(item))
        return;
    item->source = source;
    int n = 0;
    CUnitItem* sourceItem = nullptr;
    if (source) {
        n = source->GetPropertyCount();
        if (index < n) {
            item->sourceKind = 1;
            item->sourcePropertyIndex = index;
        } else {
            source->GetItemSourceBinding(index - n, &sourceItem, nullptr);
            item->sourceKind = 0;
            item->sourceItem = sourceItem;
        }
    }
    for (const CUnitRef& ref : item->forwards) {
        if (ref.IsItemForward()) {
            if (ref.nestedUnit)
                ref.nestedUnit->BindItemToUnit(IndexOfItem(ref.nestedUnit->m_items, ref.nestedItem), source, index);
            continue;
        }
        CUnitBinding* b = ForwardBinding(ref);
        if (!b)
            continue;
        if (source) {
            b->SetKind(item->sourceKind);
            if (b->Kind() == 1)
                b->SetPropertyIndex(index);
            else
                b->SetItem(sourceItem);
            b->SetSource(source);
        } else {
            b->SetSource(nullptr);
            b->SetKind(1);
            b->SetPropertyIndex(index);
        }
    }
}

int CUnit::LinkItemToChild(int item, int childRef, int index)
{
    CUnit* child = nullptr;
    if (childRef < 0 && size_t(-(int64_t(childRef) + 1)) < m_vars.size())
        child = m_vars[size_t(-(int64_t(childRef) + 1))].get();
    else if (childRef > 0 && size_t(childRef - 1) < m_subUnits.size())
        child = m_subUnits[size_t(childRef - 1)].get();
    if (!child)
        return -1;

    const int n = child->GetPropertyCount();
    CUnitRef ref;
    std::string propertyName;
    int propertyKind = 0;
    if (index < n) {
        void* field = nullptr;
        if (!child->GetProperty(index, &field, nullptr) || !field)
            return -1;
        ref.kind = 1;
        ref.unit = child;
        ref.valueField = field;
        std::vector<std::string> names;
        std::vector<int> kinds;
        child->ListProperties(names, kinds);
        if (index >= 0 && size_t(index) < names.size())
            propertyName = names[size_t(index)];
        if (index >= 0 && size_t(index) < kinds.size())
            propertyKind = kinds[size_t(index)];
    } else {
        CUnitItem* nested = child->ItemAt(index - n);
        if (!nested)
            return -1;
        ref.kind = 0;
        ref.nestedUnit = child;
        ref.nestedItem = nested;
        propertyName = nested->name;
        propertyKind = nested->kind;
    }

    if (item >= 0 && size_t(item) < m_items.size()) {
        m_items[size_t(item)]->forwards.push_back(ref);
        return item;
    }
    auto created = std::make_unique<CUnitItem>();
    created->name = child->GetTypeName() + propertyName;
    created->kind = propertyKind;
    created->forwards.reserve(10);
    created->forwards.push_back(ref);
    const int result = int(m_items.size());
    AddItem(std::move(created));
    return result;
}

CUnit* CUnit::ResolveItemTarget(CUnitItem* item, void** valueField)
{
    ResolveDepth depth;
    if (valueField)
        *valueField = nullptr;
    if (depth.TooDeep() || !HasItem(item) || item->forwards.empty())
        return nullptr;
    const CUnitRef& ref = item->forwards.front();
    if (ref.IsItemForward())
        return ref.nestedUnit ? ref.nestedUnit->ResolveItemTarget(ref.nestedItem, valueField) : nullptr;
    if (valueField)
        *valueField = ref.valueField;
    return ref.unit;
}

int CUnit::IndexOfItem(const ItemTable& items, const CUnitItem* item)
{
    if (!item)
        return -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == item)
            return int(i);
    return -1;
}
