#pragma once

#include "model/UnitRecordLayout.h"
#include "units/actions/OperandText.h"

#include <string>

// Page exchange conversions of an action's constant operands: the stored 32
// bits shown as text in the format another member holds, and read back in
// that format (already stored by an earlier pair of the table). A text that
// does not convert keeps the stored value.
namespace OperandPage {

// Shown by COperandText::Show, read back in the prefixed form.
template <class U, class S, auto Value, auto Format, auto Text>
inline constexpr SPageConvert<U, S> kPrefixed = {
    [](const U& u, S& s) { s.*Text = COperandText::Show(u.*Value, int(u.*Format)); },
    [](U& u, const S& s) { COperandText::ReadPrefixed(s.*Text, int(u.*Format), u.*Value); },
};

// Shown with the unsigned form "%u", read back in the plain form.
template <class U, class S, auto Value, auto Format, auto Text>
inline constexpr SPageConvert<U, S> kPlain = {
    [](const U& u, S& s) { s.*Text = COperandText::Show(u.*Value, int(u.*Format), true); },
    [](U& u, const S& s) { COperandText::ReadPlain(s.*Text, int(u.*Format), u.*Value); },
};

// As kPlain, but a format outside the table shows as decimal.
template <class U, class S, auto Value, auto Format, auto Text>
inline constexpr SPageConvert<U, S> kPlainOrDecimal = {
    [](const U& u, S& s) {
        const int format = int(u.*Format);
        const bool known = format >= COperandText::kDecimal && format <= COperandText::kUnsigned;
        s.*Text = COperandText::Show(u.*Value, known ? format : COperandText::kDecimal, true);
    },
    [](U& u, const S& s) { COperandText::ReadPlain(s.*Text, int(u.*Format), u.*Value); },
};

// The stored bits of a single-precision float, shown as the float.
template <class U, class S, auto Value, auto Number>
inline constexpr SPageConvert<U, S> kFloat = {
    [](const U& u, S& s) { s.*Number = COperandText::AsFloat(u.*Value); },
    [](U& u, const S& s) { u.*Value = COperandText::FromFloat(s.*Number); },
};

} // namespace OperandPage
