/*
 * Supplies the operand-only layouts of an action that asks for a data location, along with its
 * name and dialog. One table describes the operand for the download, the other for the property
 * list.
 */
#include "units/actions/UnitActDatalocationInput.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"

namespace {
using ActDatalocationInputUnit = CUnitActDatalocationInput;
using ActDatalocationInputDownItem = DownloadItem<ActDatalocationInputUnit>;
// Pairs the operand with its binding, so the binding can follow the value when the record is
// dynamic.
constexpr SDownloadItem<ActDatalocationInputUnit> kActDatalocationInputDownload[] = {
    ActDatalocationInputDownItem::I32(&ActDatalocationInputUnit::m_operand, &ActDatalocationInputUnit::m_bindOperand)};
} // namespace

SDownloadLayout<CUnitActDatalocationInput> CUnitActDatalocationInput::Download()
{
    return {ActDatalocationInputUnit::kDownloadTypeCode, EDownDynamic::Bound, kActDatalocationInputDownload};
}

namespace {
using ActDatalocationInputUnit = CUnitActDatalocationInput;
constexpr SUnitField<ActDatalocationInputUnit> kActDatalocationInputFields[] = {
    ActDatalocationInputUnit::OperandField<ActDatalocationInputUnit>(
        ActDatalocationInputUnit::kOperandNameId, ActDatalocationInputUnit::kOperandKind)};
} // namespace

CUnitFieldTable<CUnitActDatalocationInput> CUnitActDatalocationInput::Fields() { return kActDatalocationInputFields; }

// Looked up in the string resources at each call instead of being kept as a constant.
std::string CUnitActDatalocationInput::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActDatalocationInput::ShowPropertyDialog(CWnd*)
{
    // The operand is the only setting, so the shared value page serves and the parent window is
    // not used.
    CActionSheet::ShowValuePage(*this, "CUnitActDatalocationInput", kCaptionId, kLabelId);
    return true;
}
