#include "units/actions/UnitActFileOpB.h"

#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"

namespace {
constexpr auto kFields = FilePathFields<CUnitActFileOpB>(CUnitActFile::kFirstPathNameId);
} // namespace

CUnitFieldTable<CUnitActFileOpB> CUnitActFileOpB::Fields() { return kFields; }

std::string CUnitActFileOpB::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

void CUnitActFileOpB::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = 255;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    WriteFileDownload(w, ctx);
    // The flag belongs to this compile alone: a later compile starts without it.
    if (!ctx.IsSizing())
        ctx.Compile().g_FileOpBInUse = true;
}

bool CUnitActFileOpB::ShowPropertyDialog(CWnd* parent)
{
    ShowFileSheet(parent, "CUnitActFileOpB", kTypeNameId, nullptr);
    return true;
}
