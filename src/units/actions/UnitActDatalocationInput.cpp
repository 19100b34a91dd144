#include "units/actions/UnitActDatalocationInput.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"

namespace {
using U = CUnitActDatalocationInput;
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::I32(&U::m_operand, &U::m_bindOperand)};
} // namespace

SDownloadLayout<CUnitActDatalocationInput> CUnitActDatalocationInput::Download()
{
    return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload};
}

namespace {
using U = CUnitActDatalocationInput;
constexpr SUnitField<U> kFields[] = {U::OperandField<U>(U::kOperandNameId, U::kOperandKind)};
} // namespace

CUnitFieldTable<CUnitActDatalocationInput> CUnitActDatalocationInput::Fields() { return kFields; }

std::string CUnitActDatalocationInput::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActDatalocationInput::ShowPropertyDialog(CWnd*)
{
    CActionSheet::ShowValuePage(*this, "CUnitActDatalocationInput", kCaptionId, kLabelId);
    return true;
}
