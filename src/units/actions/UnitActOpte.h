#pragma once

#include "model/UnitAct.h"

// Base of the actions that compute one result from two operands and an
// operator (compare, arithmetic, logic). The action's operand is the first
// operand; this adds the operator and the second operand with its binding.
class CUnitActOpte : public CUnitAct
{
public:
    static constexpr uint16_t kOpteVersion = 1;
    static constexpr int kFirstNameId = 62;
    static constexpr int kSecondNameId = 63;

    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;

    int GetPropertyCount() const override { return 2; }
    bool GetProperty(int index, void** valueField, CUnitBinding** binding) override;
    int GetPropertyIndex(const void* valueField) const override;
    void ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const override;
    // The bound value, or the operand's constant as an int.
    CUnitValue GetPropertyValue(int index) override { return OperandValue(index, false); }

    uint8_t m_operator = 0;
    int32_t m_second = 0;
    CUnitBinding m_bindSecond;

protected:
    // Operand `index`: its bound value, or its constant (float bits with type
    // 9 when `isFloat`, else an int); type 14 for another index.
    CUnitValue OperandValue(int index, bool isFloat);
    // Both operands of a PC evaluation, the first one first. False with the
    // stop type when one has no value.
    bool EvalOperands(bool firstFloat, bool secondFloat, double& first, double& second, int& stopType) const;
};
