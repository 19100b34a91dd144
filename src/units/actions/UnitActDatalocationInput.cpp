#include "units/actions/UnitActDatalocationInput.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"

namespace {
using U = CUnitActDatalocationInput;
constexpr SUnitField<U> kFields[] = {U::OperandField<U>(U::kOperandNameId, U::kOperandKind)};
} // namespace

CUnitFieldTable<CUnitActDatalocationInput> CUnitActDatalocationInput::Fields() { return kFields; }

std::string CUnitActDatalocationInput::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

void CUnitActDatalocationInput::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindOperand});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    w.I32(m_operand);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
}

bool CUnitActDatalocationInput::ShowPropertyDialog(CWnd*)
{
    CActionSheet::ShowValuePage(*this, "CUnitActDatalocationInput", kCaptionId, kLabelId, true);
    return true;
}
