/*
 * Adds one 32-bit option to the common file action. The base writes the paths and its two options
 * first, and the extra option follows in both the record and the download.
 */
#include "units/actions/UnitActFileOpA.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace {
using ActFileOpAUnit = CUnitActFileOpA;
using ActFileOpARecItem = RecordItem<ActFileOpAUnit>;
// Lists only this kind's own fields under a version word of their own; the file action's record
// precedes them.
constexpr SRecordItem<ActFileOpAUnit> kActFileOpARecord[] = {
    ActFileOpARecItem::Version(ActFileOpAUnit::kOpAVersion), ActFileOpARecItem::I32(&ActFileOpAUnit::m_extraOption)};
using ActFileOpADownItem = DownloadItem<ActFileOpAUnit>;
// The hook must stay first, because the panel record has the common file part ahead of the extra
// option.
constexpr SDownloadItem<ActFileOpAUnit> kActFileOpADownload[] = {
    ActFileOpADownItem::Hook(
        [](ActFileOpAUnit& u, CByteWriter& w, CUnitDownloadContext& ctx) { u.WriteFileDownload(w, ctx); }),
    ActFileOpADownItem::I32(&ActFileOpAUnit::m_extraOption)};
} // namespace

CUnitRecordLayout<CUnitActFileOpA> CUnitActFileOpA::Record() { return kActFileOpARecord; }
SDownloadLayout<CUnitActFileOpA> CUnitActFileOpA::Download()
{
    return {ActFileOpAUnit::kDownloadTypeCode, EDownDynamic::Always, kActFileOpADownload};
}

namespace {
constexpr auto kActFileOpAFields = FilePathFields<CUnitActFileOpA>(CUnitActFile::kFirstPathNameId);
} // namespace

CUnitFieldTable<CUnitActFileOpA> CUnitActFileOpA::Fields() { return kActFileOpAFields; }

std::string CUnitActFileOpA::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActFileOpA::ShowPropertyDialog(CWnd* parent)
{
    // A local copy is enough for the pointer, since ShowFileSheet copies the value into the page.
    const int32_t extra = GetExtraOption();
    ShowFileSheet(parent, "CUnitActFileOpA", kTypeNameId, &extra);
    return true;
}
