#include "units/actions/UnitActInput.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"

namespace {
using U = CUnitActInput;
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::U8(&U::m_operand, &U::m_bindOperand)};
} // namespace

SDownloadLayout<CUnitActInput> CUnitActInput::Download()
{
    return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload};
}

namespace {
using U = CUnitActInput;
constexpr SUnitField<U> kFields[] = {U::OperandField<U>(U::kOperandNameId, U::kOperandKind)};
} // namespace

CUnitFieldTable<CUnitActInput> CUnitActInput::Fields() { return kFields; }

std::string CUnitActInput::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActInput::ShowPropertyDialog(CWnd*)
{
    CActionSheet::ShowValuePage(*this, "CUnitActInput", kCaptionId, kLabelId);
    return true;
}
