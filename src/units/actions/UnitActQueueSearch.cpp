#include "units/actions/UnitActQueueSearch.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/QueuePageSetups.h"

namespace {
using U = CUnitActQueueSearch;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {
    R::Version(U::kKindVersion),  R::I32(&U::m_value1),        R::I32(&U::m_value2),
    R::I32(&U::m_value3),         R::U8(&U::m_mode),           R::Binding(&U::m_bindValue1),
    R::Binding(&U::m_bindValue2), R::Binding(&U::m_bindValue3)};
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {
    D::Counts(&U::m_bindParam3),
    D::Counts(&U::m_bindParam4),
    D::Hook([](U& u, CByteWriter& w, CUnitDownloadContext& ctx) { u.WriteQueueParams(w, ctx, true); }),
    D::I32(&U::m_value1),
    D::I32(&U::m_value2),
    D::U8(&U::m_mode),
    D::U8(&U::m_value3, &U::m_bindValue3)};
} // namespace

CUnitRecordLayout<CUnitActQueueSearch> CUnitActQueueSearch::Record() { return kRecord; }
SDownloadLayout<CUnitActQueueSearch> CUnitActQueueSearch::Download()
{
    return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload};
}

namespace {
using U = CUnitActQueueSearch;
constexpr std::array<SUnitField<U>, 3> kOwn = {{
    {5, 92, 10, &U::m_value1, &U::m_bindValue1, EFieldValue::Runtime, EFieldFold::None},
    {6, 93, 10, &U::m_value2, &U::m_bindValue2, EFieldValue::Runtime, EFieldFold::None},
    {7, 94, 10, &U::m_value3, &U::m_bindValue3, EFieldValue::Runtime, EFieldFold::None},
}};
constexpr auto kFields = JoinFields(U::QueueFields<U>(), kOwn);
} // namespace

CUnitFieldTable<CUnitActQueueSearch> CUnitActQueueSearch::Fields() { return kFields; }

std::string CUnitActQueueSearch::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

namespace {
using PU = CUnitActQueueSearch;
using PS = SPageSearchSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_mode, &PS::mode},
};
} // namespace

CUnitPageExchange<CUnitActQueueSearch, SPageSearchSetup> CUnitActQueueSearch::Page() { return kPage; }

bool CUnitActQueueSearch::ShowPropertyDialog(CWnd* parent)
{
    auto page = std::make_shared<SPageSearchSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    ShowQueueSheet(parent, "CUnitActQueueSearch", kCaptionId, "CPageSearch", std::move(page));
    return true;
}
