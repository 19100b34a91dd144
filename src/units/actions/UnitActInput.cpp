#include "units/actions/UnitActInput.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"

namespace {
using U = CUnitActInput;
constexpr SUnitField<U> kFields[] = {U::OperandField<U>(U::kOperandNameId, U::kOperandKind)};
} // namespace

CUnitFieldTable<CUnitActInput> CUnitActInput::Fields() { return kFields; }

std::string CUnitActInput::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

void CUnitActInput::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindOperand});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    w.U8(uint8_t(m_operand));
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
}

bool CUnitActInput::ShowPropertyDialog(CWnd*)
{
    CActionSheet::ShowValuePage(*this, "CUnitActInput", kCaptionId, kLabelId, true);
    return true;
}
