#include "units/actions/UnitActDataValue.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitValue.h"
#include "platform/ByteWriter.h"
#include "units/actions/OperandText.h"

namespace {
using U = CUnitActDataValue;
constexpr SUnitField<U> kFields[] = {U::OperandField<U>(U::kOperandNameId, U::kOperandKind, EFieldValue::Runtime,
                                                        EFieldFold::Number,
                                                        [](const U& u) { return u.m_format == COperandText::kFloat; })};
} // namespace

CUnitFieldTable<CUnitActDataValue> CUnitActDataValue::Fields() { return kFields; }

void CUnitActDataValue::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindOperand});
    WriteDownloadHead(w, ctx, kDownloadCode);
    w.I32(m_operand);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
}

CUnitValue CUnitActDataValue::GetValue() { return CUnitValue::None(VT_RUNTIME); }

