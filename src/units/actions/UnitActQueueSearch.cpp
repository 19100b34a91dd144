/*
 * Describes the search action: a saved record, a download record that is dynamic only on demand,
 * property rows and a page for the mode. The queue parameters are written by the base from inside
 * a hook, so the download table has to name their bindings itself for the dynamic test. The dialog
 * adds the mode page in front of the base's queue page.
 */
#include "units/actions/UnitActQueueSearch.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/QueuePageSetups.h"

namespace {
using ActQueueSearchUnit = CUnitActQueueSearch;
using ActQueueSearchRecItem = RecordItem<ActQueueSearchUnit>;
// Value 3 is saved with 32 bits although the download sends only its low byte, so a saved 300
// stays 300 in the project but reaches the panel as 44.
constexpr SRecordItem<ActQueueSearchUnit> kActQueueSearchRecord[] = {
    ActQueueSearchRecItem::Version(ActQueueSearchUnit::kKindVersion),
    ActQueueSearchRecItem::I32(&ActQueueSearchUnit::m_value1),
    ActQueueSearchRecItem::I32(&ActQueueSearchUnit::m_value2),
    ActQueueSearchRecItem::I32(&ActQueueSearchUnit::m_value3),
    ActQueueSearchRecItem::U8(&ActQueueSearchUnit::m_mode),
    ActQueueSearchRecItem::Binding(&ActQueueSearchUnit::m_bindValue1),
    ActQueueSearchRecItem::Binding(&ActQueueSearchUnit::m_bindValue2),
    ActQueueSearchRecItem::Binding(&ActQueueSearchUnit::m_bindValue3)};
using ActQueueSearchDownItem = DownloadItem<ActQueueSearchUnit>;
// The Counts rows write nothing; they make the bindings written inside the hook count when the
// record is judged dynamic. Without them, a unit with only parameter 3 bound would be sent as not
// dynamic and WriteQueueParams would leave that binding out. The fixed part is 20 + 4 + 4 + 1 + 1
// = 30 bytes.
constexpr SDownloadItem<ActQueueSearchUnit> kActQueueSearchDownload[] = {
    ActQueueSearchDownItem::Counts(&ActQueueSearchUnit::m_bindParam3),
    ActQueueSearchDownItem::Counts(&ActQueueSearchUnit::m_bindParam4),
    ActQueueSearchDownItem::Hook(
        [](ActQueueSearchUnit& u, CByteWriter& w, CUnitDownloadContext& ctx) { u.WriteQueueParams(w, ctx, true); }),
    ActQueueSearchDownItem::I32(&ActQueueSearchUnit::m_value1),
    ActQueueSearchDownItem::I32(&ActQueueSearchUnit::m_value2),
    ActQueueSearchDownItem::U8(&ActQueueSearchUnit::m_mode),
    ActQueueSearchDownItem::U8(&ActQueueSearchUnit::m_value3, &ActQueueSearchUnit::m_bindValue3)};
} // namespace

CUnitRecordLayout<CUnitActQueueSearch> CUnitActQueueSearch::Record() { return kActQueueSearchRecord; }
SDownloadLayout<CUnitActQueueSearch> CUnitActQueueSearch::Download()
{
    // Bound ties the dynamic flag to the bindings named in the table, so a new binding written by
    // a hook needs its own Counts row.
    return {ActQueueSearchUnit::kDownloadTypeCode, EDownDynamic::Bound, kActQueueSearchDownload};
}

namespace {
using ActQueueSearchUnit = CUnitActQueueSearch;
// With no fold, a binding on these values is kept as it is, even if it could be worked out in the
// editor.
constexpr std::array<SUnitField<ActQueueSearchUnit>, 3> kActQueueSearchOwn = {{
    {5, 92, 10, &ActQueueSearchUnit::m_value1, &ActQueueSearchUnit::m_bindValue1, EFieldValue::Runtime,
        EFieldFold::None},
    {6, 93, 10, &ActQueueSearchUnit::m_value2, &ActQueueSearchUnit::m_bindValue2, EFieldValue::Runtime,
        EFieldFold::None},
    {7, 94, 10, &ActQueueSearchUnit::m_value3, &ActQueueSearchUnit::m_bindValue3, EFieldValue::Runtime,
        EFieldFold::None},
}};
// Five base rows and three own rows give properties 0 to 7.
constexpr auto kActQueueSearchFields = JoinFields(
    ActQueueSearchUnit::QueueFields<ActQueueSearchUnit>(), kActQueueSearchOwn);
} // namespace

CUnitFieldTable<CUnitActQueueSearch> CUnitActQueueSearch::Fields() { return kActQueueSearchFields; }

std::string CUnitActQueueSearch::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

namespace {
using ActQueueSearchUnit = CUnitActQueueSearch;
constexpr SPagePair<ActQueueSearchUnit, SPageSearchSetup> kActQueueSearchPages[] = {
    {&ActQueueSearchUnit::m_mode, &SPageSearchSetup::mode},
};
} // namespace

CUnitPageExchange<CUnitActQueueSearch, SPageSearchSetup> CUnitActQueueSearch::Page() { return kActQueueSearchPages; }

bool CUnitActQueueSearch::ShowPropertyDialog(CWnd* parent)
{
    auto page = std::make_shared<SPageSearchSetup>();
    // Only the mode is copied here; the three values have no place on this page.
    UnitRecord::ToPage(*this, Page(), *page);
    ShowQueueSheet(parent, "CUnitActQueueSearch", kCaptionId, "CPageSearch", std::move(page));
    return true;
}
