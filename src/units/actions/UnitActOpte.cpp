#include "units/actions/UnitActOpte.h"

#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/UnitValue.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/OperandText.h"

bool CUnitActOpte::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kOpteVersion);
    w.U8(m_operator);
    w.I32(m_second);
    WriteBinding(w, m_bindSecond, ctx);
    return ctx.Ok();
}

bool CUnitActOpte::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // one layout so far
    m_operator = r.U8();
    m_second = r.I32();
    return ReadBinding(r, m_bindSecond, ctx) && r.Ok();
}

bool CUnitActOpte::GetProperty(int index, void** valueField, CUnitBinding** binding)
{
    void* field = nullptr;
    CUnitBinding* b = nullptr;
    switch (index) {
    case 0: field = &m_operand; b = &m_bindOperand; break;
    case 1: field = &m_second; b = &m_bindSecond; break;
    default: return false;
    }
    if (valueField)
        *valueField = field;
    if (binding)
        *binding = b;
    return true;
}

int CUnitActOpte::GetPropertyIndex(const void* valueField) const
{
    if (valueField == &m_operand)
        return 0;
    return valueField == &m_second ? 1 : -1;
}

void CUnitActOpte::ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const
{
    for (int id : {kFirstNameId, kSecondNameId}) {
        names.push_back(UnitServices().LoadString(id));
        kinds.push_back(kOperandKind);
    }
}

CUnitValue CUnitActOpte::OperandValue(int index, bool isFloat)
{
    if (index != 0 && index != 1)
        return CUnitValue::None(VT_MISSING);
    CUnitValue v = ResolveBinding(index == 0 ? m_bindOperand : m_bindSecond);
    if (v.Code() != VT_NONE)
        return v;
    const int32_t constant = index == 0 ? m_operand : m_second;
    return isFloat ? CUnitValue::Float(COperandText::AsFloat(constant)) : CUnitValue::Int(constant);
}

bool CUnitActOpte::EvalOperands(bool firstFloat, bool secondFloat, double& first, double& second, int& stopType) const
{
    return EvalOperand(m_bindOperand, m_operand, firstFloat, first, stopType) &&
           EvalOperand(m_bindSecond, m_second, secondFloat, second, stopType);
}
