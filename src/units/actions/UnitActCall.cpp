/*
 * Describes the action that calls a window at a position, with the window number in the operand,
 * and opens its property dialog. Position, window and call mode can each be bound; the tables
 * cover storing, sending, paging and listing them. The call mode is the one value whose sent form
 * differs from its stored form.
 */
#include "units/actions/UnitActCall.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/WindowPageSetups.h"

namespace {
using ActCallUnit = CUnitActCall;
using ActCallRecItem = RecordItem<ActCallUnit>;
constexpr SRecordItem<ActCallUnit> kActCallRecord[] = {
    ActCallRecItem::Version(ActCallUnit::kKindVersion), ActCallRecItem::U8(&ActCallUnit::m_callMode),
    ActCallRecItem::Binding(&ActCallUnit::m_bindCallMode)};
using ActCallDownItem = DownloadItem<ActCallUnit>;
// The call mode is turned round for the panel: 0 is sent as 1 and anything else as 0, while the
// project record keeps it unchanged. The computed item covers only the constant; the binding is
// passed along as it is.
constexpr SDownloadItem<ActCallUnit> kActCallDownload[] = {
    ActCallDownItem::Panel(&ActCallUnit::m_x, &ActCallUnit::m_bindX),
    ActCallDownItem::Panel(&ActCallUnit::m_y, &ActCallUnit::m_bindY),
    ActCallDownItem::U16(&ActCallUnit::m_operand, &ActCallUnit::m_bindOperand),
    ActCallDownItem::Computed(
        ERecordForm::U8, [](const ActCallUnit& u) { return u.m_callMode == 0 ? 1 : 0; }, &ActCallUnit::m_bindCallMode)};
constexpr SPagePair<ActCallUnit,
    SPageCallSetup> kActCallPages[] = {
        {&ActCallUnit::m_operand, &SPageCallSetup::window}, {&ActCallUnit::m_callMode, &SPageCallSetup::callMode}};
} // namespace

CUnitRecordLayout<CUnitActCall> CUnitActCall::Record() { return kActCallRecord; }
SDownloadLayout<CUnitActCall> CUnitActCall::Download()
{
    return {ActCallUnit::kDownloadTypeCode, EDownDynamic::Bound, kActCallDownload};
}
CUnitPageExchange<CUnitActCall, SPageCallSetup> CUnitActCall::Page() { return kActCallPages; }

namespace {

using ActCallUnit = CUnitActCall;
// The position comes first as properties 0 and 1, so the operand is property 2 here, not 0.
constexpr SUnitField<ActCallUnit> kActCallFields[] = {
    {0, 13, 1, &ActCallUnit::m_x, &ActCallUnit::m_bindX, EFieldValue::Raw, EFieldFold::Int},
    {1, 14, 1, &ActCallUnit::m_y, &ActCallUnit::m_bindY, EFieldValue::Raw, EFieldFold::Int},
    {2, 15, ActCallUnit::kOperandKind, &ActCallUnit::m_operand, &ActCallUnit::m_bindOperand, EFieldValue::Int,
        EFieldFold::Int},
    {3, 16, ActCallUnit::kOperandKind, &ActCallUnit::m_callMode, &ActCallUnit::m_bindCallMode, EFieldValue::OnOff,
        EFieldFold::Int},
};

} // namespace

CUnitFieldTable<CUnitActCall> CUnitActCall::Fields() { return kActCallFields; }

std::string CUnitActCall::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

// The operand is a window number, so it is reported with the windows this unit refers to.
void CUnitActCall::GatherWindowNumbers(std::vector<uint16_t>& out) { GatherOperandWindow(out); }

bool CUnitActCall::ShowPropertyDialog(CWnd* parent)
{
    // A unit with a template code tries the general dialog first; the action's own sheet opens
    // only when there is no template or that dialog returns false.
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActCall", kTypeNameId, nullptr);
    auto page = std::make_shared<SPageCallSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageCall", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
