#include "units/actions/UnitActFileOpA.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace {
constexpr auto kFields = FilePathFields<CUnitActFileOpA>(CUnitActFile::kFirstPathNameId);
} // namespace

CUnitFieldTable<CUnitActFileOpA> CUnitActFileOpA::Fields() { return kFields; }

std::string CUnitActFileOpA::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActFileOpA::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitActFile::SaveToBuffer(w, ctx))
        return false;
    w.U16(kOpAVersion);
    w.I32(m_extraOption);
    return ctx.Ok();
}

bool CUnitActFileOpA::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitActFile::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    m_extraOption = r.I32();
    return r.Ok();
}

void CUnitActFileOpA::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = 255;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    WriteFileDownload(w, ctx);
    w.I32(m_extraOption);
}

bool CUnitActFileOpA::ShowPropertyDialog(CWnd* parent)
{
    const int32_t extra = GetExtraOption();
    ShowFileSheet(parent, "CUnitActFileOpA", kTypeNameId, &extra);
    return true;
}
