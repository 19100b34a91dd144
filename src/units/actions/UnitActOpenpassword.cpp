#include "units/actions/UnitActOpenpassword.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"

namespace {
using U = CUnitActOpenpassword;
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::I32(&U::m_operand, &U::m_bindOperand)};
} // namespace

SDownloadLayout<CUnitActOpenpassword> CUnitActOpenpassword::Download()
{
    return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload};
}

namespace {
using U = CUnitActOpenpassword;
constexpr SUnitField<U> kFields[] = {U::OperandField<U>(U::kNumberNameId)};
} // namespace

CUnitFieldTable<CUnitActOpenpassword> CUnitActOpenpassword::Fields() { return kFields; }

std::string CUnitActOpenpassword::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActOpenpassword::ShowPropertyDialog(CWnd*)
{
    CActionSheet::ShowValuePage(*this, "CUnitActOpenpassword", kCaptionId, kLabelId);
    return true;
}
