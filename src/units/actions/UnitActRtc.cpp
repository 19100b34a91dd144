/*
 * Describes the clock-setting action through tables and opens its property page. One table lays
 * out the project record, one the panel's record, and one pairs unit fields with page fields;
 * Record, Download and Page hand them out. The dialog fills a page from the unit through that last
 * table before the sheet runs.
 */
#include "units/actions/UnitActRtc.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/DevicePageSetups.h"

namespace {
using ActRtcUnit = CUnitActRtc;
using ActRtcRecItem = RecordItem<ActRtcUnit>;
constexpr SRecordItem<ActRtcUnit> kActRtcRecord[] = {
    ActRtcRecItem::Version(ActRtcUnit::kKindVersion), ActRtcRecItem::U8(&ActRtcUnit::m_selection)};
using ActRtcDownItem = DownloadItem<ActRtcUnit>;
// The order here is the order of the bytes. The operand takes a single byte, and naming its
// binding lets that follow when the record is dynamic.
constexpr SDownloadItem<ActRtcUnit> kActRtcDownload[] = {
    ActRtcDownItem::U8(&ActRtcUnit::m_selection),
    ActRtcDownItem::U8(&ActRtcUnit::m_operand, &ActRtcUnit::m_bindOperand)};
constexpr SPagePair<ActRtcUnit,
    SPageRtcSetup> kActRtcPages[] = {
        {&ActRtcUnit::m_selection, &SPageRtcSetup::selection}, {&ActRtcUnit::m_operand, &SPageRtcSetup::number}};
} // namespace

CUnitRecordLayout<CUnitActRtc> CUnitActRtc::Record() { return kActRtcRecord; }
SDownloadLayout<CUnitActRtc> CUnitActRtc::Download() {
    return {ActRtcUnit::kDownloadTypeCode, EDownDynamic::Bound, kActRtcDownload}; }
CUnitPageExchange<CUnitActRtc, SPageRtcSetup> CUnitActRtc::Page() { return kActRtcPages; }

bool CUnitActRtc::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActRtc", kCaptionId, parent);
    auto page = std::make_shared<SPageRtcSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageRtc", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
