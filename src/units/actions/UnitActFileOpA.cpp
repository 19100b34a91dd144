#include "units/actions/UnitActFileOpA.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace {
using U = CUnitActFileOpA;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kOpAVersion), R::I32(&U::m_extraOption)};
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {
    D::Hook([](U& u, CByteWriter& w, CUnitDownloadContext& ctx) { u.WriteFileDownload(w, ctx); }),
    D::I32(&U::m_extraOption)};
} // namespace

CUnitRecordLayout<CUnitActFileOpA> CUnitActFileOpA::Record() { return kRecord; }
SDownloadLayout<CUnitActFileOpA> CUnitActFileOpA::Download()
{
    return {U::kDownloadTypeCode, EDownDynamic::Always, kDownload};
}

namespace {
constexpr auto kFields = FilePathFields<CUnitActFileOpA>(CUnitActFile::kFirstPathNameId);
} // namespace

CUnitFieldTable<CUnitActFileOpA> CUnitActFileOpA::Fields() { return kFields; }

std::string CUnitActFileOpA::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActFileOpA::ShowPropertyDialog(CWnd* parent)
{
    const int32_t extra = GetExtraOption();
    ShowFileSheet(parent, "CUnitActFileOpA", kTypeNameId, &extra);
    return true;
}
