/*
 * Carries a password level to the panel as a constant and answers on the PC only in the one case
 * that needs no panel: no level and no binding. The level is the action's own operand, which the
 * download, page and field tables all refer to.
 */
#include "units/actions/UnitActPassword.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/PasswordPageSetup.h"

namespace {
using ActPasswordUnit = CUnitActPassword;
using ActPasswordDownItem = DownloadItem<ActPasswordUnit>;
// No binding is named here and the layout says Never, so a bound level still goes out as its
// constant, in one byte.
constexpr SDownloadItem<ActPasswordUnit> kActPasswordDownload[] = {
    ActPasswordDownItem::U8(&ActPasswordUnit::m_operand)};
constexpr SPagePair<ActPasswordUnit,
    SPagePasswordSetup> kActPasswordPages[] = {{&ActPasswordUnit::m_operand, &SPagePasswordSetup::level}};
} // namespace

SDownloadLayout<CUnitActPassword> CUnitActPassword::Download()
{
    return {ActPasswordUnit::kDownloadTypeCode, EDownDynamic::Never, kActPasswordDownload};
}
CUnitPageExchange<CUnitActPassword, SPagePasswordSetup> CUnitActPassword::Page() { return kActPasswordPages; }

namespace {
using ActPasswordUnit = CUnitActPassword;
constexpr SUnitField<ActPasswordUnit> kActPasswordFields[] = {
    ActPasswordUnit::OperandField<ActPasswordUnit>(ActPasswordUnit::kLevelNameId)};
} // namespace

CUnitFieldTable<CUnitActPassword> CUnitActPassword::Fields() { return kActPasswordFields; }

std::string CUnitActPassword::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

CUnitValue CUnitActPassword::GetValue()
{
    // Both conditions are needed: a constant 0 behind a binding says nothing about the level the
    // binding may give. Level 3, or 0 with a binding, answers VT_RUNTIME.
    if (m_operand == 0 && m_bindOperand.IsEmpty())
        return CUnitValue::OnOff(1);
    return CUnitValue::None(VT_RUNTIME);
}

bool CUnitActPassword::ShowPropertyDialog(CWnd*)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActPassword", kCaptionId, nullptr);
    auto page = std::make_shared<SPagePasswordSetup>();
    // The level is copied directly, which matches the single pair in the page table.
    page->level = m_operand;
    request.AddPage("CPagePassword", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
