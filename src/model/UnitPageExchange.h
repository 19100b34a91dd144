#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

// Page exchange: the members a page shows, copied into its setup struct
// before the sheet opens (UnitRecord::ToPage) and back when the page applies
// (UnitRecord::FromPage, after the page has put what its controls hold into
// its copy of the setup; a control that keeps the stored value leaves the
// setup as it came).
//
//   using S = SPageCounterSetup;
//   constexpr SPagePair<U, S> kPage[] = {
//       {&U::m_switch1, &S::first, PageConvert::kInverted<U, S, &U::m_switch1, &S::first>},
//       {&U::m_operand, &S::number},
//   };
//
// - A plain pair copies the value: numbers to numbers (32-bit, an element of
//   an array of nine 32-bit numbers, byte, bool, float; cast as C++ casts
//   them, so a bool holds "not zero" and gives 0 or 1), texts to texts.
// - A pair with a conversion calls its two functions instead: toPage fills
//   the setup member from the unit, fromPage stores it back into the unit.
//   Both see the whole unit and setup, so a conversion may read a member the
//   table has already stored (the operand's format); the pairs run in order.

// A typed pointer to a member of a unit (T = U) or of a setup (T = S).
template <class T> class CPageMember
{
public:
    using Array9 = std::array<int32_t, 9>;

    constexpr CPageMember() = default;
    constexpr CPageMember(int32_t T::* p) : m_i32(p) {}
    constexpr CPageMember(uint8_t T::* p) : m_u8(p) {}
    constexpr CPageMember(bool T::* p) : m_bool(p) {}
    constexpr CPageMember(float T::* p) : m_float(p) {}
    constexpr CPageMember(std::string T::* p) : m_text(p) {}
    // Element `element` of an array of nine 32-bit numbers.
    constexpr CPageMember(Array9 T::* p, int element) : m_array9(p), m_element(element) {}

    constexpr bool IsText() const { return m_text != nullptr; }
    constexpr bool IsReal() const { return m_float != nullptr; }
    // A whole number the page edits (not a switch, a float or a text).
    constexpr bool IsWhole() const { return m_i32 || m_u8 || m_array9; }
    constexpr bool IsByte() const { return m_u8 != nullptr; }

    // The same member named through a class derived from T.
    template <class A> constexpr CPageMember<A> As() const
    {
        CPageMember<A> m;
        m.m_i32 = m_i32;
        m.m_u8 = m_u8;
        m.m_bool = m_bool;
        m.m_float = m_float;
        m.m_text = m_text;
        m.m_array9 = m_array9;
        m.m_element = m_element;
        return m;
    }
    constexpr int32_t T::* I32() const { return m_i32; }
    constexpr uint8_t T::* U8() const { return m_u8; }
    constexpr Array9 T::* Array() const { return m_array9; }
    constexpr int Element() const { return m_element; }
    // Where the member lies in `t`.
    const void* Address(const T& t) const
    {
        if (m_i32)
            return &(t.*m_i32);
        if (m_array9)
            return &(t.*m_array9)[size_t(m_element)];
        if (m_u8)
            return &(t.*m_u8);
        if (m_bool)
            return &(t.*m_bool);
        if (m_float)
            return &(t.*m_float);
        return m_text ? &(t.*m_text) : nullptr;
    }

    int64_t Int(const T& t) const
    {
        if (m_i32)
            return t.*m_i32;
        if (m_array9)
            return (t.*m_array9)[size_t(m_element)];
        if (m_u8)
            return t.*m_u8;
        if (m_bool)
            return t.*m_bool ? 1 : 0;
        return m_float ? int64_t(t.*m_float) : 0;
    }
    double Real(const T& t) const { return m_float ? double(t.*m_float) : double(Int(t)); }
    void SetInt(T& t, int64_t v) const
    {
        if (m_i32)
            t.*m_i32 = int32_t(v);
        else if (m_array9)
            (t.*m_array9)[size_t(m_element)] = int32_t(v);
        else if (m_u8)
            t.*m_u8 = uint8_t(v);
        else if (m_bool)
            t.*m_bool = v != 0;
        else if (m_float)
            t.*m_float = float(v);
    }
    void SetReal(T& t, double v) const
    {
        if (m_float)
            t.*m_float = float(v);
        else
            SetInt(t, int64_t(v));
    }
    const std::string& Text(const T& t) const { return t.*m_text; }
    std::string& Text(T& t) const { return t.*m_text; }

    // The value of `from`'s member `src` stored into this member of `to`.
    template <class F> void CopyFrom(T& to, const F& from, const CPageMember<F>& src) const
    {
        if (IsText())
            Text(to) = src.Text(from);
        else if (IsReal() || src.IsReal())
            SetReal(to, src.Real(from));
        else
            SetInt(to, src.Int(from));
    }

private:
    template <class> friend class CPageMember;

    int32_t T::* m_i32 = nullptr;
    uint8_t T::* m_u8 = nullptr;
    bool T::* m_bool = nullptr;
    float T::* m_float = nullptr;
    std::string T::* m_text = nullptr;
    Array9 T::* m_array9 = nullptr;
    int m_element = 0;
};

// The two functions of a pair that converts on the way.
template <class U, class S> struct SPageConvert
{
    void (*toPage)(const U&, S&) = nullptr;
    void (*fromPage)(U&, const S&) = nullptr;
};

// One unit member and the setup member it shows as.
template <class U, class S> class SPagePair
{
public:
    constexpr SPagePair(CPageMember<U> unit, CPageMember<S> setup) : m_unit(unit), m_setup(setup) {}
    constexpr SPagePair(CPageMember<U> unit, CPageMember<S> setup, SPageConvert<U, S> convert)
        : m_unit(unit)
        , m_setup(setup)
        , m_convert(convert)
    {
    }
    void ToPage(const U& u, S& s) const
    {
        if (m_convert.toPage)
            m_convert.toPage(u, s);
        else
            m_setup.CopyFrom(s, u, m_unit);
    }
    void FromPage(U& u, const S& s) const
    {
        if (m_convert.fromPage)
            m_convert.fromPage(u, s);
        else
            m_unit.CopyFrom(u, s, m_setup);
    }
    constexpr bool Converts() const { return m_convert.toPage != nullptr; }
    constexpr const CPageMember<U>& UnitMember() const { return m_unit; }
    constexpr const CPageMember<S>& SetupMember() const { return m_setup; }

private:
    CPageMember<U> m_unit;
    CPageMember<S> m_setup;
    SPageConvert<U, S> m_convert;
};

template <class U, class S> using CUnitPageExchange = std::span<const SPagePair<U, S>>;

// Conversions more than one page uses.
namespace PageConvert {

// A switch shown as a pair of radio buttons: index 0 ("on") when the stored
// switch is not 0, index 1 ("off") when it is; back, index 0 stores 1 and
// any other index 0.
template <class U, class S, auto Unit, auto Setup>
inline constexpr SPageConvert<U, S> kInverted = {
    [](const U& u, S& s) { s.*Setup = u.*Unit != 0 ? 0 : 1; },
    [](U& u, const S& s) { u.*Unit = s.*Setup == 0 ? 1 : 0; },
};

// A choice shown as a radio group or list entry: back, an index of -1
// (nothing chosen, as for a stored value no button stands for) keeps the
// stored value.
template <class U, class S, auto Unit, auto Setup>
inline constexpr SPageConvert<U, S> kChosen = {
    [](const U& u, S& s) { s.*Setup = u.*Unit; },
    [](U& u, const S& s) {
        if (s.*Setup >= 0)
            u.*Unit = std::remove_cvref_t<decltype(u.*Unit)>(s.*Setup);
    },
};

// A flag shown as a check box: back, a stored value that already reads the
// same way (any non-zero value for a checked box) stays as it is.
template <class U, class S, auto Unit, auto Setup>
inline constexpr SPageConvert<U, S> kFlagKept = {
    [](const U& u, S& s) { s.*Setup = u.*Unit; },
    [](U& u, const S& s) {
        if ((u.*Unit != 0) != (s.*Setup != 0))
            u.*Unit = s.*Setup;
    },
};

} // namespace PageConvert

namespace UnitRecord {

// ToPage, which also gives the setup the limits of its numbers, is in
// UnitRecordLayout.h beside the record layouts the limits come from.

template <class U, class S> void FromPage(std::type_identity_t<U>& u, CUnitPageExchange<U, S> pairs, const S& setup)
{
    for (const SPagePair<U, S>& pair : pairs)
        pair.FromPage(u, setup);
}

} // namespace UnitRecord
