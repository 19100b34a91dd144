#include "units/actions/UnitActNot.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "model/UnitValue.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"

std::string CUnitActNot::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

void CUnitActNot::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindOperand});
    WriteDownloadHead(w, ctx, kDownloadCode);
    w.U8(m_operand == 0 ? 1 : 0);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
}

CUnitValue CUnitActNot::GetValue()
{
    double value = 0;
    int stop = VT_NONE;
    if (!EvalOperand(m_bindOperand, m_operand, false, value, stop))
        return CUnitValue::None(stop);
    return CUnitValue::OnOff(value == 0 ? 1 : 0);
}

bool CUnitActNot::ShowPropertyDialog(CWnd*)
{
    CActionSheet::ShowValuePage(*this, "CUnitActNot", kCaptionId, kOperandNameId, false);
    return true;
}
