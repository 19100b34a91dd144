#include "units/actions/UnitActFileOpB.h"

#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"

namespace {
using U = CUnitActFileOpB;
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::Hook([](U& u, CByteWriter& w, CUnitDownloadContext& ctx) {
    u.WriteFileDownload(w, ctx);
    if (!ctx.IsSizing())
        ctx.Compile().g_FileOpBInUse = true;
})};
} // namespace

SDownloadLayout<CUnitActFileOpB> CUnitActFileOpB::Download()
{
    return {U::kDownloadTypeCode, EDownDynamic::Always, kDownload};
}

namespace {
constexpr auto kFields = FilePathFields<CUnitActFileOpB>(CUnitActFile::kFirstPathNameId);
} // namespace

CUnitFieldTable<CUnitActFileOpB> CUnitActFileOpB::Fields() { return kFields; }

std::string CUnitActFileOpB::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActFileOpB::ShowPropertyDialog(CWnd* parent)
{
    ShowFileSheet(parent, "CUnitActFileOpB", kTypeNameId, nullptr);
    return true;
}
