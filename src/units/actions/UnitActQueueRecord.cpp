/*
 * Describes the record action, which sends the shared queue parameters and nothing of its own. Two
 * extra values exist only as property rows, and the dialog is the base's queue page.
 */
#include "units/actions/UnitActQueueRecord.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"

namespace {
using ActQueueRecordUnit = CUnitActQueueRecord;
using ActQueueRecordDownItem = DownloadItem<ActQueueRecordUnit>;
// The hook passes false, so parameter 1 takes one byte and the fixed part is 17 bytes.
constexpr SDownloadItem<ActQueueRecordUnit> kActQueueRecordDownload[] = {
    ActQueueRecordDownItem::Hook(
        [](ActQueueRecordUnit& u, CByteWriter& w, CUnitDownloadContext& ctx) { u.WriteQueueParams(w, ctx, false); })};
} // namespace

SDownloadLayout<CUnitActQueueRecord> CUnitActQueueRecord::Download()
{
    return {ActQueueRecordUnit::kDownloadTypeCode, EDownDynamic::Always, kActQueueRecordDownload};
}

namespace {
using ActQueueRecordUnit = CUnitActQueueRecord;
// The name ids run backwards here: property 5 is extra 1 with 58051, property 6 is extra 2 with
// 58050.
constexpr std::array<SUnitField<ActQueueRecordUnit>, 2> kActQueueRecordOwn = {{
    {5, 58051, 9, &ActQueueRecordUnit::m_extra1, &ActQueueRecordUnit::m_bindExtra1, EFieldValue::Runtime,
        EFieldFold::None},
    {6, 58050, 9, &ActQueueRecordUnit::m_extra2, &ActQueueRecordUnit::m_bindExtra2, EFieldValue::Runtime,
        EFieldFold::None},
}};
constexpr auto kActQueueRecordFields = JoinFields(
    ActQueueRecordUnit::QueueFields<ActQueueRecordUnit>(), kActQueueRecordOwn);
} // namespace

CUnitFieldTable<CUnitActQueueRecord> CUnitActQueueRecord::Fields() { return kActQueueRecordFields; }

std::string CUnitActQueueRecord::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActQueueRecord::ShowPropertyDialog(CWnd* parent)
{
    // A null page name makes the base skip the kind's own page, and the setup is then not used.
    ShowQueueSheet(parent, "CUnitActQueueRecord", kCaptionId, nullptr, nullptr);
    return true;
}
