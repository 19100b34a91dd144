#include "units/actions/UnitActQueueRecord.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"

namespace {
using U = CUnitActQueueRecord;
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {
    D::Hook([](U& u, CByteWriter& w, CUnitDownloadContext& ctx) { u.WriteQueueParams(w, ctx, false); })};
} // namespace

SDownloadLayout<CUnitActQueueRecord> CUnitActQueueRecord::Download()
{
    return {U::kDownloadTypeCode, EDownDynamic::Always, kDownload};
}

namespace {
using U = CUnitActQueueRecord;
constexpr std::array<SUnitField<U>, 2> kOwn = {{
    {5, 58051, 9, &U::m_extra1, &U::m_bindExtra1, EFieldValue::Runtime, EFieldFold::None},
    {6, 58050, 9, &U::m_extra2, &U::m_bindExtra2, EFieldValue::Runtime, EFieldFold::None},
}};
constexpr auto kFields = JoinFields(U::QueueFields<U>(), kOwn);
} // namespace

CUnitFieldTable<CUnitActQueueRecord> CUnitActQueueRecord::Fields() { return kFields; }

std::string CUnitActQueueRecord::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActQueueRecord::ShowPropertyDialog(CWnd* parent)
{
    ShowQueueSheet(parent, "CUnitActQueueRecord", kCaptionId, nullptr, nullptr);
    return true;
}
