/*
 * Describes a file copy with three paths and its options to the project record, the panel
 * download, the property list and the dialog. The tables add the third path and the copy option to
 * what the file action base holds. The dialog has no pair table here: its page is filled member by
 * member and then handed to the action sheet.
 */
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

using ActCopyFileUnit = CUnitActCopyFile;
constexpr auto kPaths = FilePathFields<ActCopyFileUnit>(ActCopyFileUnit::kFirstNameId);
// Number 2 puts this row after the two path rows. With no fold, the row asks for no replacement of
// the path's binding by a constant.
constexpr std::array<SUnitField<ActCopyFileUnit>, 1> kThird = {{
    {2, ActCopyFileUnit::kThirdNameId, ActCopyFileUnit::kPathKind, &ActCopyFileUnit::m_thirdPath,
        &ActCopyFileUnit::m_bindThirdPath, EFieldValue::Text, EFieldFold::None},
}};
constexpr auto kActCopyFileFields = JoinFields(kPaths, kThird);

using ActCopyFileRecItem = RecordItem<ActCopyFileUnit>;
// The first two paths and both general options have no item here, so this table covers just the
// third path, its binding and the copy option.
constexpr SRecordItem<ActCopyFileUnit> kActCopyFileRecord[] = {
    ActCopyFileRecItem::Version(ActCopyFileUnit::kCopyVersion),
    ActCopyFileRecItem::Text(&ActCopyFileUnit::m_thirdPath).AtMost(ActCopyFileUnit::kPathLimit),
    ActCopyFileRecItem::Binding(&ActCopyFileUnit::m_bindThirdPath),
    ActCopyFileRecItem::I32(&ActCopyFileUnit::m_copyOption)};
using ActCopyFileDownItem = DownloadItem<ActCopyFileUnit>;
// Lets the download table take Option2 through its getter instead of a member pointer. The item is
// 16 bits wide, so a value above 65535 does not fit.
int32_t Option2Of(const ActCopyFileUnit& u) { return u.GetOption2(); }
// The order is the layout the panel receives. Text8 has a single length byte, which can count no
// more than 255 characters.
constexpr SDownloadItem<ActCopyFileUnit> kActCopyFileDownload[] = {
    ActCopyFileDownItem::Text8(&ActCopyFileUnit::m_firstPath, &ActCopyFileUnit::m_bindFirstPath),
    ActCopyFileDownItem::Text8(&ActCopyFileUnit::m_secondPath, &ActCopyFileUnit::m_bindSecondPath),
    ActCopyFileDownItem::Text8(&ActCopyFileUnit::m_thirdPath, &ActCopyFileUnit::m_bindThirdPath),
    ActCopyFileDownItem::I32(&ActCopyFileUnit::m_option),
    ActCopyFileDownItem::Computed(ERecordForm::U16, Option2Of),
    ActCopyFileDownItem::I32(&ActCopyFileUnit::m_copyOption),
};

} // namespace

CUnitFieldTable<CUnitActCopyFile> CUnitActCopyFile::Fields() { return kActCopyFileFields; }
CUnitRecordLayout<CUnitActCopyFile> CUnitActCopyFile::Record() { return kActCopyFileRecord; }
SDownloadLayout<CUnitActCopyFile> CUnitActCopyFile::Download()
{
    return {kDownloadTypeCode, EDownDynamic::Always, kActCopyFileDownload};
}

std::string CUnitActCopyFile::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActCopyFile::ShowPropertyDialog(CWnd* parent)
{
    // The string that names the type also serves as the caption of the sheet.
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActCopyFile", kTypeNameId, parent);
    auto page = std::make_shared<SPageCopyFileSetup>();
    page->firstPath = m_firstPath;
    page->secondPath = m_secondPath;
    page->thirdPath = GetThirdPath();
    page->option = m_option;
    // This has to be set before LimitShown below, which is given the address of this page field; a
    // later assignment would replace whatever it left there.
    page->option2 = GetOption2();
    page->copyOption = GetCopyOption();
    // Option2 goes to the panel in 16 bits, as for the other file actions.
    UnitRecord::LimitShown<CUnitActFile>(*this, &CUnitActFile::m_option2, *page, &page->option2);
    request.AddPage("CPageCopyFile", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
