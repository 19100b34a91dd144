#include "units/actions/UnitActOpte.h"

#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/UnitValue.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/OperandText.h"

namespace {
constexpr auto kFields = CUnitActOpte::OperandFields<CUnitActOpte>(nullptr, nullptr);
} // namespace

CUnitFieldTable<CUnitActOpte> CUnitActOpte::Fields() { return kFields; }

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

bool CUnitActOpte::EvalOperands(bool firstFloat, bool secondFloat, double& first, double& second, int& stopType) const
{
    return EvalOperand(m_bindOperand, m_operand, firstFloat, first, stopType) &&
           EvalOperand(m_bindSecond, m_second, secondFloat, second, stopType);
}
