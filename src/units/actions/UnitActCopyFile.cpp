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
    // Option2 goes to the panel in 16 bits, as for the other file actions.
    UnitRecord::LimitShown<CUnitActFile>(*this, &CUnitActFile::m_option2, *page, &page->option2);
    request.AddPage("CPageCopyFile", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
