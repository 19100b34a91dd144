#include "units/actions/UnitActPassword.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/PasswordPageSetup.h"

namespace {
using U = CUnitActPassword;
constexpr SUnitField<U> kFields[] = {U::OperandField<U>(U::kLevelNameId)};
} // namespace

CUnitFieldTable<CUnitActPassword> CUnitActPassword::Fields() { return kFields; }

std::string CUnitActPassword::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

void CUnitActPassword::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = 0;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    w.U8(uint8_t(m_operand));
}

CUnitValue CUnitActPassword::GetValue()
{
    if (m_operand == 0 && m_bindOperand.IsEmpty())
        return CUnitValue::OnOff(1);
    return CUnitValue::None(VT_RUNTIME);
}

bool CUnitActPassword::ShowPropertyDialog(CWnd*)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActPassword", kCaptionId, nullptr);
    auto page = std::make_shared<SPagePasswordSetup>();
    page->level = m_operand;
    request.AddPage("CPagePassword", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
