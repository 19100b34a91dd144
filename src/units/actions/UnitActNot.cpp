/*
 * Inverts one operand in two places: the download table writes the constant already inverted,
 * while GetValue evaluates the operand on the PC and answers the opposite truth value.
 */
#include "units/actions/UnitActNot.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "model/UnitValue.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"

namespace {
using ActNotUnit = CUnitActNot;
using ActNotDownItem = DownloadItem<ActNotUnit>;
// Any nonzero constant goes out as 0, so 5 becomes 0 and 0 becomes 1. The binding is named beside
// the constant and is not inverted here.
constexpr SDownloadItem<ActNotUnit> kActNotDownload[] = {ActNotDownItem::Computed(
    ERecordForm::U8, [](const ActNotUnit& u) { return u.m_operand == 0 ? 1 : 0; }, &ActNotUnit::m_bindOperand)};
} // namespace

SDownloadLayout<CUnitActNot> CUnitActNot::Download() {
    return {ActNotUnit::kDownloadCode, EDownDynamic::Bound, kActNotDownload}; }

std::string CUnitActNot::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

CUnitValue CUnitActNot::GetValue()
{
    double value = 0;
    int stop = VT_NONE;
    // Without a value the stop type is passed on, so a missing operand is not mistaken for 0 and
    // answered as on.
    if (!EvalOperand(m_bindOperand, m_operand, false, value, stop))
        return CUnitValue::None(stop);
    return CUnitValue::OnOff(value == 0 ? 1 : 0);
}

bool CUnitActNot::ShowPropertyDialog(CWnd*)
{
    CActionSheet::ShowValuePage(*this, "CUnitActNot", kCaptionId, kOperandNameId);
    return true;
}
