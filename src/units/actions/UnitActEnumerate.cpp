#include "units/actions/UnitActEnumerate.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/EnumeratePageSetup.h"
#include "units/actions/UnitActFile.h"

namespace {

using U = CUnitActEnumerate;
constexpr SUnitField<U> kFields[] = {
    {0, U::kPathNameId, 8, &U::m_path, &U::m_bindPath, EFieldValue::Text, EFieldFold::None},
};

// The download widths of parameters 1 to 9, in bytes.
constexpr int kParamWidths[9] = {2, 2, 4, 1, 4, 2, 4, 4, 4};

using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {
    R::Version(U::kKindVersion),
    R::Text(&U::m_path).AtMost(CUnitActFile::kPathLimit),
    R::Binding(&U::m_bindPath),
    R::Text(&U::m_filter).AtMost(CUnitActFile::kPathLimit),
    R::I32({&U::m_params, 0}),
    R::I32({&U::m_params, 1}),
    R::I32({&U::m_params, 2}),
    R::I32({&U::m_params, 3}),
    R::I32({&U::m_params, 4}),
    R::I32({&U::m_params, 5}),
    R::I32({&U::m_params, 6}),
    R::I32({&U::m_params, 7}),
    R::I32({&U::m_params, 8}),
};
using D = DownloadItem<U>;
// Parameters 1 to 9 go in the widths 16, 16, 32, 8, 32, 16, 32, 32 and 32 bits.
constexpr SDownloadItem<U> kDownload[] = {
    D::Text8(&U::m_path, &U::m_bindPath),
    D::Text8(&U::m_filter),
    D::U16({&U::m_params, 0}),
    D::U16({&U::m_params, 1}),
    D::I32({&U::m_params, 2}),
    D::U8({&U::m_params, 3}),
    D::I32({&U::m_params, 4}),
    D::U16({&U::m_params, 5}),
    D::I32({&U::m_params, 6}),
    D::I32({&U::m_params, 7}),
    D::I32({&U::m_params, 8}),
};

} // namespace

CUnitFieldTable<CUnitActEnumerate> CUnitActEnumerate::Fields() { return kFields; }
CUnitRecordLayout<CUnitActEnumerate> CUnitActEnumerate::Record() { return kRecord; }
SDownloadLayout<CUnitActEnumerate> CUnitActEnumerate::Download()
{
    return {kDownloadTypeCode, EDownDynamic::Always, kDownload};
}

bool CUnitActEnumerate::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    if (!CUnitActFile::SavePath(w, m_path, ctx))
        return false;
    WriteBinding(w, m_bindPath, ctx);
    if (!CUnitActFile::SavePath(w, m_filter, ctx))
        return false;
    for (int32_t p : m_params)
        w.I32(p);
    return ctx.Ok();
}

bool CUnitActEnumerate::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    if (!CUnitActFile::LoadPath(r, m_path) || !ReadBinding(r, m_bindPath, ctx))
        return false;
    if (!CUnitActFile::LoadPath(r, m_filter))
        return false;
    for (int32_t& p : m_params)
        p = r.I32();
    return r.Ok();
}

void CUnitActEnumerate::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = 255;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    UnitRecord::WriteText8(w, m_path);
    ctx.Binding(w, m_bindPath);
    UnitRecord::WriteText8(w, m_filter);
    for (size_t i = 0; i < m_params.size(); ++i) {
        switch (kParamWidths[i]) {
        case 1: w.U8(uint8_t(m_params[i])); break;
        case 2: w.U16(uint16_t(m_params[i])); break;
        default: w.I32(m_params[i]); break;
        }
    }
}

bool CUnitActEnumerate::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActEnumerate", kCaptionId, parent);
    auto page = std::make_shared<SPageEnumerateSetup>();
    page->path = GetPath();
    page->filter = GetFilter();
    page->params = m_params;
    request.AddPage("CPageEnumerate", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
