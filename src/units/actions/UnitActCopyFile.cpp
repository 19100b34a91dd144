#include "units/actions/UnitActCopyFile.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/FilePageSetups.h"

namespace {

using U = CUnitActCopyFile;
constexpr auto kPaths = FilePathFields<U>(U::kFirstNameId);
constexpr std::array<SUnitField<U>, 1> kThird = {{
    {2, U::kThirdNameId, U::kPathKind, &U::m_thirdPath, &U::m_bindThirdPath, EFieldValue::Text, EFieldFold::None},
}};
constexpr auto kFields = JoinFields(kPaths, kThird);

using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kCopyVersion), R::Text(&U::m_thirdPath).AtMost(U::kPathLimit),
                                      R::Binding(&U::m_bindThirdPath), R::I32(&U::m_copyOption)};
using D = DownloadItem<U>;
int32_t Option2Of(const U& u) { return u.GetOption2(); }
constexpr SDownloadItem<U> kDownload[] = {
    D::Text8(&U::m_firstPath, &U::m_bindFirstPath),
    D::Text8(&U::m_secondPath, &U::m_bindSecondPath),
    D::Text8(&U::m_thirdPath, &U::m_bindThirdPath),
    D::I32(&U::m_option),
    D::Computed(ERecordForm::U16, Option2Of),
    D::I32(&U::m_copyOption),
};

} // namespace

CUnitFieldTable<CUnitActCopyFile> CUnitActCopyFile::Fields() { return kFields; }
CUnitRecordLayout<CUnitActCopyFile> CUnitActCopyFile::Record() { return kRecord; }
SDownloadLayout<CUnitActCopyFile> CUnitActCopyFile::Download()
{
    return {kDownloadTypeCode, EDownDynamic::Always, kDownload};
}

std::string CUnitActCopyFile::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActCopyFile::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitActFile::SaveToBuffer(w, ctx))
        return false;
    w.U16(kCopyVersion);
    if (!SavePath(w, m_thirdPath, ctx))
        return false;
    WriteBinding(w, m_bindThirdPath, ctx);
    w.I32(m_copyOption);
    return ctx.Ok();
}

bool CUnitActCopyFile::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitActFile::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    if (!LoadPath(r, m_thirdPath) || !ReadBinding(r, m_bindThirdPath, ctx))
        return false;
    m_copyOption = r.I32();
    return r.Ok();
}

void CUnitActCopyFile::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = 255;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    WriteDownPath(w, m_firstPath);
    ctx.Binding(w, m_bindFirstPath);
    WriteDownPath(w, m_secondPath);
    ctx.Binding(w, m_bindSecondPath);
    WriteDownPath(w, m_thirdPath);
    ctx.Binding(w, m_bindThirdPath);
    w.I32(m_option);
    w.U16(uint16_t(GetOption2()));
    w.I32(m_copyOption);
}

bool CUnitActCopyFile::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActCopyFile", kTypeNameId, parent);
    auto page = std::make_shared<SPageCopyFileSetup>();
    page->firstPath = m_firstPath;
    page->secondPath = m_secondPath;
    page->thirdPath = GetThirdPath();
    page->option = m_option;
    page->option2 = GetOption2();
    page->copyOption = GetCopyOption();
    request.AddPage("CPageCopyFile", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
