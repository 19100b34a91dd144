/*
 * Sends the common file part unchanged and marks the running compile as using this operation. It
 * has no fields of its own, so it declares no record layout.
 */
#include "units/actions/UnitActFileOpB.h"

#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"

namespace {
using ActFileOpBUnit = CUnitActFileOpB;
using ActFileOpBDownItem = DownloadItem<ActFileOpBUnit>;
constexpr SDownloadItem<ActFileOpBUnit> kActFileOpBDownload[] = {
    ActFileOpBDownItem::Hook([](ActFileOpBUnit& u, CByteWriter& w, CUnitDownloadContext& ctx) {
    u.WriteFileDownload(w, ctx);
    // The hook also runs while the download is only being sized; the flag is raised just when
    // bytes are really written.
    if (!ctx.IsSizing())
        ctx.Compile().g_FileOpBInUse = true;
})};
} // namespace

SDownloadLayout<CUnitActFileOpB> CUnitActFileOpB::Download()
{
    return {ActFileOpBUnit::kDownloadTypeCode, EDownDynamic::Always, kActFileOpBDownload};
}

namespace {
constexpr auto kActFileOpBFields = FilePathFields<CUnitActFileOpB>(CUnitActFile::kFirstPathNameId);
} // namespace

CUnitFieldTable<CUnitActFileOpB> CUnitActFileOpB::Fields() { return kActFileOpBFields; }

std::string CUnitActFileOpB::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActFileOpB::ShowPropertyDialog(CWnd* parent)
{
    // A null extra option makes the shared page hide that field.
    ShowFileSheet(parent, "CUnitActFileOpB", kTypeNameId, nullptr);
    return true;
}
