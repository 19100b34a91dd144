#include "units/actions/UnitActOpenpassword.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"

namespace {
using U = CUnitActOpenpassword;
constexpr SUnitField<U> kFields[] = {U::OperandField<U>(U::kNumberNameId)};
} // namespace

CUnitFieldTable<CUnitActOpenpassword> CUnitActOpenpassword::Fields() { return kFields; }

std::string CUnitActOpenpassword::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

void CUnitActOpenpassword::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindOperand});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    w.I32(m_operand);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindOperand);
}

bool CUnitActOpenpassword::ShowPropertyDialog(CWnd*)
{
    CActionSheet::ShowValuePage(*this, "CUnitActOpenpassword", kCaptionId, kLabelId, false);
    return true;
}
