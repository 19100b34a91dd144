/*
 * Describes the buzzer action through tables for its project record, download record, page and
 * bindable field, and opens its property sheet. The first choice is a member of its own, while the
 * second lives in the inherited operand, so the tables mix both sources.
 */
#include "units/actions/UnitActBeep.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/DevicePageSetups.h"

namespace {
using ActBeepUnit = CUnitActBeep;
using ActBeepRecItem = RecordItem<ActBeepUnit>;
constexpr SRecordItem<ActBeepUnit> kActBeepRecord[] = {
    ActBeepRecItem::Version(ActBeepUnit::kKindVersion), ActBeepRecItem::U8(&ActBeepUnit::m_first)};
using ActBeepDownItem = DownloadItem<ActBeepUnit>;
// The order is the panel's order. Only the operand carries a binding; the first choice is sent as
// a plain byte.
constexpr SDownloadItem<ActBeepUnit> kActBeepDownload[] = {
    ActBeepDownItem::U8(&ActBeepUnit::m_first),
    ActBeepDownItem::U8(&ActBeepUnit::m_operand, &ActBeepUnit::m_bindOperand)};
constexpr SPagePair<ActBeepUnit,
    SPageBeepSetup> kActBeepPages[] = {
        {&ActBeepUnit::m_first, &SPageBeepSetup::first}, {&ActBeepUnit::m_operand, &SPageBeepSetup::second}};
} // namespace

CUnitRecordLayout<CUnitActBeep> CUnitActBeep::Record() { return kActBeepRecord; }
SDownloadLayout<CUnitActBeep> CUnitActBeep::Download()
{
    return {ActBeepUnit::kDownloadTypeCode, EDownDynamic::Always, kActBeepDownload};
}
CUnitPageExchange<CUnitActBeep, SPageBeepSetup> CUnitActBeep::Page() { return kActBeepPages; }

namespace {

// The operand is the only field listed, which leaves the first choice without a property that
// could be bound.
constexpr SUnitField<CUnitActBeep> kBeepFields[] = {CUnitAct::OperandField<CUnitActBeep>(CUnitActBeep::kChoiceNameId)};

} // namespace

CUnitFieldTable<CUnitActBeep> CUnitActBeep::Fields() { return kBeepFields; }

std::string CUnitActBeep::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActBeep::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActBeep", kTypeNameId, parent);
    auto page = std::make_shared<SPageBeepSetup>();
    // These two copies repeat the pairs of kActBeepPages, so a changed pairing has to be made in
    // both places.
    page->first = m_first;
    page->second = m_operand;
    request.AddPage("CPageBeep", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
