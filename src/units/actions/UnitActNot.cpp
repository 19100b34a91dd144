#include "units/actions/UnitActNot.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "model/UnitValue.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"

namespace {
using U = CUnitActNot;
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::Computed(
    ERecordForm::U8, [](const U& u) { return u.m_operand == 0 ? 1 : 0; }, &U::m_bindOperand)};
} // namespace

SDownloadLayout<CUnitActNot> CUnitActNot::Download() { return {U::kDownloadCode, EDownDynamic::Bound, kDownload}; }

std::string CUnitActNot::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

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
    CActionSheet::ShowValuePage(*this, "CUnitActNot", kCaptionId, kOperandNameId);
    return true;
}
