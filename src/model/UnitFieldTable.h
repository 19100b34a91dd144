#pragma once

#include "model/Unit.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>
#include <string>
#include <vector>

// One field table per unit class: the class's bindable properties, one row
// each, from which the five property operations (GetProperty,
// GetPropertyIndex, ListProperties, GetPropertyValue, FoldConstantBindings)
// and GetPropertyCount are derived.
//
// How a class uses it:
//
//   // UnitActFor.h
//   class CUnitActFor final : public CUnitFields<CUnitActFor, CUnitAct>
//   {
//   public:
//       static CUnitFieldTable<CUnitActFor> Fields();
//       ...
//   };
//
//   // UnitActFor.cpp
//   namespace {
//   using U = CUnitActFor;
//   constexpr SUnitField<U> kFields[] = {
//       // index, name, kind, value field, binding, value answer, fold rule
//       {0, 43, 10, &U::m_operand, &U::m_bindOperand, EFieldValue::Int, EFieldFold::Int},
//       {1, 44, 10, &U::m_second, &U::m_bindSecond, EFieldValue::Int, EFieldFold::Int},
//       {2, 27, 10, &U::m_spare, &U::m_bindSpare, EFieldValue::Runtime, EFieldFold::Int},
//   };
//   } // namespace
//   CUnitFieldTable<CUnitActFor> CUnitActFor::Fields() { return kFields; }
//
// A row under a predicate (captureless lambdas convert to the pointers):
//       {0, 9, 10, &U::m_operand, &U::m_bindOperand, EFieldValue::Int, EFieldFold::Int,
//        [](const U& u) { return u.m_mode == 1; }},
// A float-or-int operand:
//       {1, 40, 10, &U::m_second, &U::m_bindSecond, EFieldValue::Number, EFieldFold::Number, nullptr,
//        [](const U& u) { return u.m_secondFormat == COperandText::kFloat; }},
//
// Rules of a table:
// - The rows whose `when` holds (every row without one) are the unit's
//   properties now; their indexes run 0, 1, 2 ... in table order. A row
//   predicate gives properties that depend on the unit's state (a mode, a fill
//   style, a value format): several rows may carry the same index under
//   predicates that exclude each other. Every operation, the fold included,
//   sees only the rows that hold.
// - Value fields are typed member pointers (int32_t, uint32_t, double,
//   std::string, std::optional<std::string>, or an element of a
//   std::array<uint32_t, 5>); members of a
//   base class are named through the class (`&U::m_x`).
// - The table's class may be a base of the unit's class (the shapes share one
//   table); a class that only adds rows to its base class's table builds its
//   rows with a row function template on the class and JoinFields.
// - What a table cannot say (a fold with a rule of its own, a value computed
//   from several fields) goes into the row's `valueFn` / `foldFn` with
//   EFieldValue::Custom / EFieldFold::Custom.
// A class whose properties follow no table (their number follows other data,
// as a variable unit's address components do) overrides the operations by
// hand, as before.

// The display name of a property: a language string id, or a fixed text.
struct SUnitFieldName
{
    constexpr SUnitFieldName() = default;
    constexpr SUnitFieldName(int stringId) : id(stringId) {}
    constexpr SUnitFieldName(const char* fixedText) : text(fixedText) {}
    // A language string followed by a number ("%s%d"): numbered items.
    constexpr SUnitFieldName(int stringId, int numbered) : id(stringId), number(numbered) {}
    std::string Load() const;

    int id = -1;
    const char* text = nullptr;
    int number = -1; // appended in decimal when not negative
};

// What GetPropertyValue answers for a row when its binding gives nothing
// (a bound row gives its source's value first, except Runtime and Custom).
enum class EFieldValue : uint8_t {
    Raw,            // the field's 4 bytes, code 15
    Int,            // 32-bit signed, code 10
    Number,         // Int, or a float (code 9) of the field's bits while the row's isFloat holds
    U8,             // the low byte, code 1
    U16,            // the low 16 bits, code 2
    U32,            // 32-bit unsigned, code 6
    OnOff,          // 32-bit on/off, code 16
    Color,          // a colour, code 5
    Float,          // a float, code 9 (an int field holds its bits, a double is narrowed)
    Text,           // the characters of a string field, code 3
    Runtime,        // known only on the panel: code 17, the binding is not asked
    BoundOrRuntime, // the binding's value, else code 17
    Custom,         // the row's valueFn answers, binding included
};

// What the compile step FoldConstantBindings does with a row's binding.
enum class EFieldFold : uint8_t {
    None,   // the binding stays as it is
    Int,    // an int constant is stored and the binding dropped; no value or a missing source
            // drops the binding; a value known only on the panel keeps it (CUnit::FoldIntBinding)
    Float,  // the same with a float constant, stored as its bits in an int field
    Number, // Float while the row's isFloat holds, else Int (CUnitAct::FoldOperand)
    Color,  // the same with a colour (CUnit::FoldColorBinding)
    Double, // the same with a float read into a double field
    Text,   // the same with a text read into a string field
    Custom, // the row's foldFn does it
};

// A typed pointer to a property's value field.
template <class U> class CUnitFieldPtr
{
public:
    using Slots = std::array<uint32_t, 5>;

    constexpr CUnitFieldPtr() = default;
    constexpr CUnitFieldPtr(int32_t U::* p) : m_type(kI32), m_i32(p) {}
    constexpr CUnitFieldPtr(uint32_t U::* p) : m_type(kU32), m_u32(p) {}
    constexpr CUnitFieldPtr(double U::* p) : m_type(kDouble), m_double(p) {}
    constexpr CUnitFieldPtr(std::string U::* p) : m_type(kString), m_string(p) {}
    // A text that may be absent; no value rule reads it (Runtime, Custom).
    constexpr CUnitFieldPtr(std::optional<std::string> U::* p) : m_type(kOptional), m_optional(p) {}
    // Element `element` of an array of five 32-bit slots.
    constexpr CUnitFieldPtr(Slots U::* p, int element) : m_type(kSlot), m_slots(p), m_element(element) {}

    void* Address(U& u) const
    {
        if (!m_i32 && !m_u32 && !m_double && !m_string && !m_optional && !m_slots)
            return nullptr;
        switch (m_type) {
        case kI32: return &(u.*m_i32);
        case kU32: return &(u.*m_u32);
        case kDouble: return &(u.*m_double);
        case kString: return &(u.*m_string);
        case kOptional: return &(u.*m_optional);
        case kSlot: return &(u.*m_slots)[size_t(m_element)];
        }
        return nullptr;
    }
    const void* Address(const U& u) const { return Address(const_cast<U&>(u)); }

    // The 32 bits of a 4-byte field (0 for a double or a string).
    int32_t Bits(const U& u) const
    {
        switch (m_type) {
        case kI32: return u.*m_i32;
        case kU32: return int32_t(u.*m_u32);
        case kSlot: return int32_t((u.*m_slots)[size_t(m_element)]);
        default: return 0;
        }
    }
    // The member of a 32-bit signed field, named through a class derived
    // from U; null for a field of another type.
    template <class A> constexpr int32_t A::* I32As() const
    {
        return m_type == kI32 ? static_cast<int32_t A::*>(m_i32) : nullptr;
    }
    // The field as an int32_t, null when it is of another type.
    int32_t* IntField(U& u) const { return m_type == kI32 ? &(u.*m_i32) : nullptr; }
    // Whether the field is a 32-bit number (int32_t, uint32_t or a slot).
    bool Is32Bits() const { return m_type == kI32 || m_type == kU32 || m_type == kSlot; }
    bool IsDouble() const { return m_type == kDouble; }
    bool IsString() const { return m_type == kString; }
    double& DoubleField(U& u) const { return u.*m_double; }
    const std::string& StringField(const U& u) const { return u.*m_string; }
    std::string& StringField(U& u) const { return u.*m_string; }

private:
    enum Type : uint8_t { kI32, kU32, kDouble, kString, kOptional, kSlot };
    Type m_type = kI32;
    int32_t U::* m_i32 = nullptr;
    uint32_t U::* m_u32 = nullptr;
    double U::* m_double = nullptr;
    std::string U::* m_string = nullptr;
    std::optional<std::string> U::* m_optional = nullptr;
    Slots U::* m_slots = nullptr;
    int m_element = 0;
};

// A typed pointer to a property's binding: a member, or an element of an
// array of five bindings.
template <class U> class CUnitBindingPtr
{
public:
    using Bindings = std::array<CUnitBinding, 5>;

    constexpr CUnitBindingPtr() = default;
    constexpr CUnitBindingPtr(CUnitBinding U::* p) : m_member(p) {}
    constexpr CUnitBindingPtr(Bindings U::* p, int element) : m_array(p), m_element(element) {}

    CUnitBinding& Of(U& u) const { return m_member ? u.*m_member : (u.*m_array)[size_t(m_element)]; }

private:
    CUnitBinding U::* m_member = nullptr;
    Bindings U::* m_array = nullptr;
    int m_element = 0;
};

// One row of a field table.
template <class U> struct SUnitField
{
    using Class = U;

    int index = 0;                   // property index while the row holds
    SUnitFieldName name;          // display name (ListProperties)
    int kind = 0;                 // editor kind (ListProperties)
    CUnitFieldPtr<U> value;       // the value field (GetProperty, GetPropertyIndex)
    CUnitBindingPtr<U> binding;   // its binding
    EFieldValue answer = EFieldValue::Int; // GetPropertyValue
    EFieldFold fold = EFieldFold::None;    // FoldConstantBindings
    bool (*when)(const U&) = nullptr;      // the row holds only when this says so
    bool (*isFloat)(const U&) = nullptr;   // Number rows: the field holds a float's bits when this says so
    CUnitValue (*valueFn)(U&, const SUnitField&) = nullptr; // EFieldValue::Custom
    void (*foldFn)(U&, const SUnitField&) = nullptr;        // EFieldFold::Custom

    bool Holds(const U& u) const { return !when || when(u); }
    bool FloatNow(const U& u) const { return isFloat && isFloat(u); }
};

template <class U> using CUnitFieldTable = std::span<const SUnitField<U>>;

// The base's four geometry properties as rows 0 x, 1 y, 2 height, 3 width:
// the stored 4 bytes as the value, folded as ints.
template <class U>
constexpr std::array<SUnitField<U>, 4> GeometryFields(SUnitFieldName x, SUnitFieldName y, SUnitFieldName height,
                                                      SUnitFieldName width, int kindXY, int kindHeightWidth)
{
    return {{
        {0, x, kindXY, &U::m_x, &U::m_bindX, EFieldValue::Raw, EFieldFold::Int},
        {1, y, kindXY, &U::m_y, &U::m_bindY, EFieldValue::Raw, EFieldFold::Int},
        {2, height, kindHeightWidth, &U::m_height, &U::m_bindHeight, EFieldValue::Raw, EFieldFold::Int},
        {3, width, kindHeightWidth, &U::m_width, &U::m_bindWidth, EFieldValue::Raw, EFieldFold::Int},
    }};
}

// The rows of `a`, then those of `b` (a class adding rows to its base's).
template <class U, size_t A, size_t B>
constexpr std::array<SUnitField<U>, A + B> JoinFields(const std::array<SUnitField<U>, A>& a,
                                                      const std::array<SUnitField<U>, B>& b)
{
    std::array<SUnitField<U>, A + B> out{};
    for (size_t i = 0; i < A; ++i)
        out[i] = a[i];
    for (size_t i = 0; i < B; ++i)
        out[A + i] = b[i];
    return out;
}

// The operations over a table, for the glue below and for classes that add
// something of their own around them.
namespace UnitFields {

template <class U> const SUnitField<U>* Row(const U& u, CUnitFieldTable<U> table, int index)
{
    for (const SUnitField<U>& row : table)
        if (row.index == index && row.Holds(u))
            return &row;
    return nullptr;
}

template <class U> int Count(const U& u, CUnitFieldTable<U> table)
{
    int n = 0;
    for (const SUnitField<U>& row : table)
        n += row.Holds(u) ? 1 : 0;
    return n;
}

template <class U> bool Property(U& u, CUnitFieldTable<U> table, int index, void** valueField, CUnitBinding** binding)
{
    const SUnitField<U>* row = Row(u, table, index);
    if (!row)
        return false;
    if (valueField)
        *valueField = row->value.Address(u);
    if (binding)
        *binding = &row->binding.Of(u);
    return true;
}

template <class U> bool IsInt(const U& u, CUnitFieldTable<U> table, int index)
{
    const SUnitField<U>* row = Row(u, table, index);
    return row && row->value.Is32Bits() && row->value.Address(u) != nullptr;
}

template <class U> int IndexOf(const U& u, CUnitFieldTable<U> table, const void* valueField)
{
    if (!valueField)
        return -1;
    for (const SUnitField<U>& row : table)
        if (row.Holds(u) && row.value.Address(u) == valueField)
            return row.index;
    return -1;
}

template <class U>
void List(const U& u, CUnitFieldTable<U> table, std::vector<std::string>& names, std::vector<int>& kinds)
{
    for (const SUnitField<U>& row : table) {
        if (!row.Holds(u))
            continue;
        names.push_back(row.name.Load());
        kinds.push_back(row.kind);
    }
}

CUnitValue FloatOfBits(int32_t bits);

template <class U> CUnitValue Value(U& u, CUnitFieldTable<U> table, int index)
{
    const SUnitField<U>* row = Row(u, table, index);
    if (!row)
        return CUnitValue::None(VT_MISSING);
    if (row->answer == EFieldValue::Runtime)
        return CUnitValue::None(VT_RUNTIME);
    if (row->answer == EFieldValue::Custom)
        return row->valueFn ? row->valueFn(u, *row) : CUnitValue::None(VT_MISSING);
    CUnitValue bound = CUnit::ResolveBinding(row->binding.Of(u));
    if (bound.Code() != VT_NONE)
        return bound;
    const int32_t bits = row->value.Bits(u);
    switch (row->answer) {
    case EFieldValue::Raw: return CUnitValue::Raw(bits);
    case EFieldValue::Int: return CUnitValue::Int(bits);
    case EFieldValue::Number: return row->FloatNow(u) ? FloatOfBits(bits) : CUnitValue::Int(bits);
    case EFieldValue::U8: return CUnitValue::U8(uint8_t(bits));
    case EFieldValue::U16: return CUnitValue::U16(uint16_t(bits));
    case EFieldValue::U32: return CUnitValue::U32(uint32_t(bits));
    case EFieldValue::OnOff: return CUnitValue::OnOff(bits);
    case EFieldValue::Color: return CUnitValue::Color(uint32_t(bits));
    case EFieldValue::Float:
        return row->value.IsDouble() ? CUnitValue::Float(float(row->value.DoubleField(u))) : FloatOfBits(bits);
    case EFieldValue::Text: return CUnitValue::Text(row->value.IsString() ? row->value.StringField(u) : std::string());
    case EFieldValue::BoundOrRuntime: return CUnitValue::None(VT_RUNTIME);
    default: return CUnitValue::None(VT_MISSING);
    }
}

// The folds of the rules that are not plain int or colour folds.
void FoldFloatBits(CUnitBinding& binding, int32_t& bits);
void FoldDouble(CUnitBinding& binding, double& field);
void FoldText(CUnitBinding& binding, std::string& field);

template <class U> void Fold(U& u, CUnitFieldTable<U> table)
{
    for (const SUnitField<U>& row : table) {
        if (!row.Holds(u) || row.fold == EFieldFold::None)
            continue;
        if (row.fold == EFieldFold::Custom) {
            if (row.foldFn)
                row.foldFn(u, row);
            continue;
        }
        CUnitBinding& binding = row.binding.Of(u);
        void* field = row.value.Address(u);
        switch (row.fold) {
        case EFieldFold::Int: CUnit::FoldIntBinding(binding, *static_cast<int32_t*>(field)); break;
        case EFieldFold::Float: FoldFloatBits(binding, *static_cast<int32_t*>(field)); break;
        case EFieldFold::Number:
            if (row.FloatNow(u))
                FoldFloatBits(binding, *static_cast<int32_t*>(field));
            else
                CUnit::FoldIntBinding(binding, *static_cast<int32_t*>(field));
            break;
        case EFieldFold::Color: CUnit::FoldColorBinding(binding, *static_cast<uint32_t*>(field)); break;
        case EFieldFold::Double: FoldDouble(binding, row.value.DoubleField(u)); break;
        case EFieldFold::Text: FoldText(binding, row.value.StringField(u)); break;
        default: break;
        }
    }
}

} // namespace UnitFields

// The glue: a unit class derives from CUnitFields<Itself, Base> instead of
// Base and gets the five property operations and GetPropertyCount from its
// table, which the static function Self::Fields() returns (a table of Self or
// of one of its bases). Constructors of Base are inherited.
template <class Self, class Base> class CUnitFields : public Base
{
public:
    using Base::Base;

    int GetPropertyCount() const override { return UnitFields::Count(As(Me(), Self::Fields()), Self::Fields()); }
    bool GetProperty(int index, void** valueField, CUnitBinding** binding) override
    {
        return UnitFields::Property(As(Me(), Self::Fields()), Self::Fields(), index, valueField, binding);
    }
    int GetPropertyIndex(const void* valueField) const override
    {
        return UnitFields::IndexOf(As(Me(), Self::Fields()), Self::Fields(), valueField);
    }
    void ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const override
    {
        UnitFields::List(As(Me(), Self::Fields()), Self::Fields(), names, kinds);
    }
    CUnitValue GetPropertyValue(int index) override
    {
        return UnitFields::Value(As(Me(), Self::Fields()), Self::Fields(), index);
    }
    bool IsIntProperty(int index) override
    {
        return UnitFields::IsInt(As(Me(), Self::Fields()), Self::Fields(), index);
    }
    void FoldConstantBindings() override { UnitFields::Fold(As(Me(), Self::Fields()), Self::Fields()); }

protected:
    // The member-wise copy of a concrete class; a class deriving from a
    // concrete one gives its own.
    std::unique_ptr<CUnit> CopySelf() const override
    {
        if constexpr (std::is_abstract_v<Self>)
            return nullptr;
        else
            return CUnit::CopyOf(Me());
    }

private:
    Self& Me() { return static_cast<Self&>(*this); }
    const Self& Me() const { return static_cast<const Self&>(*this); }
    // The unit as the class its table is written for.
    template <class U> static U& As(Self& s, CUnitFieldTable<U>) { return s; }
    template <class U> static const U& As(const Self& s, CUnitFieldTable<U>) { return s; }
};
