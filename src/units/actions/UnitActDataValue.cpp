#include "units/actions/UnitActDataValue.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitValue.h"
#include "platform/ByteWriter.h"
#include "units/actions/OperandText.h"

void CUnitActDataValue::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindOperand});
    WriteDownloadHead(w, ctx, kDownloadCode);
    w.I32(m_operand);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
}

void CUnitActDataValue::FoldConstantBindings()
{
    FoldOperand(m_operand, m_bindOperand, m_format == COperandText::kFloat);
}

CUnitValue CUnitActDataValue::GetValue() { return CUnitValue::None(VT_RUNTIME); }

CUnitValue CUnitActDataValue::GetPropertyValue(int index)
{
    return CUnitValue::None(index == 0 ? VT_RUNTIME : VT_MISSING);
}
