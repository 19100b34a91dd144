/*
 * Sends, binds and edits the single operand of the operator input action. The same operand and its
 * binding feed both the download and the field table, and the generic value page edits it, so no
 * page type of its own is needed.
 */
#include "units/actions/UnitActInput.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"

namespace {
using ActInputUnit = CUnitActInput;
using ActInputDownItem = DownloadItem<ActInputUnit>;
constexpr SDownloadItem<ActInputUnit> kActInputDownload[] = {
    ActInputDownItem::U8(&ActInputUnit::m_operand, &ActInputUnit::m_bindOperand)};
} // namespace

// Bound makes the binding follow the operand when the operand is dynamic.
SDownloadLayout<CUnitActInput> CUnitActInput::Download()
{
    return {ActInputUnit::kDownloadTypeCode, EDownDynamic::Bound, kActInputDownload};
}

namespace {
using ActInputUnit = CUnitActInput;
constexpr SUnitField<ActInputUnit> kActInputFields[] = {
    ActInputUnit::OperandField<ActInputUnit>(ActInputUnit::kOperandNameId, ActInputUnit::kOperandKind)};
} // namespace

CUnitFieldTable<CUnitActInput> CUnitActInput::Fields() { return kActInputFields; }

std::string CUnitActInput::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActInput::ShowPropertyDialog(CWnd*)
{
    // The parent window is not passed on, and the result is true however the page was closed.
    CActionSheet::ShowValuePage(*this, "CUnitActInput", kCaptionId, kLabelId);
    return true;
}
