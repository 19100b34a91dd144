#pragma once

#include "model/UnitAct.h"

// Base of the actions that compute one result from two operands and an
// operator (compare, arithmetic, logic). The action's operand is the first
// operand; this adds the operator and the second operand with its binding.
class CUnitActOpte : public CUnitLayouts<CUnitActOpte, CUnitAct>
{
public:
    static constexpr uint16_t kOpteVersion = 1;
    static constexpr int kFirstNameId = 62;
    static constexpr int kSecondNameId = 63;

    // Version 1: the operator (8-bit), the second operand and its binding.
    static CUnitRecordLayout<CUnitActOpte> Record();

    // The two operands: the bound value, or the constant as an int; folded
    // as ints. The classes with operand formats state their own table.
    static CUnitFieldTable<CUnitActOpte> Fields();
    // The two operand rows; an operand is a float while its test holds (no
    // test: an int).
    template <class U>
    static constexpr std::array<SUnitField<U>, 2> OperandFields(bool (*firstFloat)(const U&),
                                                                bool (*secondFloat)(const U&))
    {
        constexpr auto kNumber = EFieldValue::Number;
        constexpr auto kFold = EFieldFold::Number;
        return {{
            {0, kFirstNameId, kOperandKind, &U::m_operand, &U::m_bindOperand, kNumber, kFold, nullptr, firstFloat},
            {1, kSecondNameId, kOperandKind, &U::m_second, &U::m_bindSecond, kNumber, kFold, nullptr, secondFloat},
        }};
    }

    uint8_t m_operator = 0;
    int32_t m_second = 0;
    CUnitBinding m_bindSecond;

protected:
    // Both operands of a PC evaluation, the first one first. False with the
    // stop type when one has no value.
    bool EvalOperands(bool firstFloat, bool secondFloat, double& first, double& second, int& stopType) const;
};
