#include "units/actions/UnitActPassword.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/PasswordPageSetup.h"

namespace {
using U = CUnitActPassword;
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::U8(&U::m_operand)};
using S = SPagePasswordSetup;
constexpr SPagePair<U, S> kPage[] = {{&U::m_operand, &S::level}};
} // namespace

SDownloadLayout<CUnitActPassword> CUnitActPassword::Download()
{
    return {U::kDownloadTypeCode, EDownDynamic::Never, kDownload};
}
CUnitPageExchange<CUnitActPassword, SPagePasswordSetup> CUnitActPassword::Page() { return kPage; }

namespace {
using U = CUnitActPassword;
constexpr SUnitField<U> kFields[] = {U::OperandField<U>(U::kLevelNameId)};
} // namespace

CUnitFieldTable<CUnitActPassword> CUnitActPassword::Fields() { return kFields; }

std::string CUnitActPassword::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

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
