/*
 * Holds what the file actions share: the record of two bound paths and two options, the matching
 * panel bytes and the property sheet. A derived kind calls WriteFileDownload from its download
 * hook and ShowFileSheet from its dialog. The path limit ties these together, since a path's
 * length must fit the single byte sent to the panel.
 */
#include "units/actions/UnitActFile.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/FilePageSetups.h"

namespace {

std::string PathTooLongToSave(size_t length)
{
    return "a file path of " + std::to_string(length) + " characters is longer than the " +
           std::to_string(CUnitActFile::kMaxPath) + " the panel can take";
}
// The length goes unnamed because the message leaves it out; the parameter stays so that the
// function fits the limit's reader slot.
std::string PathTooLongToRead(size_t)
{
    return "a file path is longer than " + std::to_string(CUnitActFile::kMaxPath) + " characters";
}

} // namespace

constexpr STextLimit CUnitActFile::kPathLimit{kMaxPath, PathTooLongToSave, PathTooLongToRead};

namespace {
using ActFileUnit = CUnitActFile;
using ActFileRecItem = RecordItem<ActFileUnit>;
constexpr SRecordItem<ActFileUnit> kActFileRecord[] = {
    ActFileRecItem::Version(ActFileUnit::kKindVersion),
    ActFileRecItem::Text(&ActFileUnit::m_firstPath).AtMost(ActFileUnit::kPathLimit),
    ActFileRecItem::Binding(&ActFileUnit::m_bindFirstPath),
    ActFileRecItem::Text(&ActFileUnit::m_secondPath).AtMost(ActFileUnit::kPathLimit),
    ActFileRecItem::Binding(&ActFileUnit::m_bindSecondPath), ActFileRecItem::I32(&ActFileUnit::m_option),
    ActFileRecItem::I32(&ActFileUnit::m_option2),
};
} // namespace

CUnitRecordLayout<CUnitActFile> CUnitActFile::Record() { return kActFileRecord; }

std::span<const SDownloadItem<CUnitActFile>> CUnitActFile::DownloadWidths()
{
    // Only Option2 is listed, as Option goes out in its full 32 bits.
    static constexpr SDownloadItem<ActFileUnit> kWidths[] = {DownloadItem<ActFileUnit>::U16(&ActFileUnit::m_option2)};
    return kWidths;
}

// Both bindings are written without testing a flag, which suits layouts declared
// EDownDynamic::Always, as both file operations are.
void CUnitActFile::WriteFileDownload(CByteWriter& w, CUnitDownloadContext& ctx) const
{
    UnitRecord::WriteText8(w, m_firstPath);
    ctx.Binding(w, m_bindFirstPath);
    UnitRecord::WriteText8(w, m_secondPath);
    ctx.Binding(w, m_bindSecondPath);
    w.I32(m_option);
    // Goes through the virtual getter, so an override decides what is sent. Only the low 16 bits
    // survive: 65537 would arrive as 1.
    w.U16(uint16_t(GetOption2()));
}

void CUnitActFile::ShowFileSheet(CWnd* parent, const char* className, int captionId, const int32_t* extraOption)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, className, captionId, parent);
    auto page = std::make_shared<SPageOptFileSetup>();
    page->firstPath = m_firstPath;
    page->secondPath = m_secondPath;
    page->option = m_option;
    page->option2 = GetOption2();
    // The pointer, not the value, decides whether the extra option shows, so an extra option of 0
    // is still displayed.
    page->showExtra = extraOption != nullptr;
    page->extraOption = extraOption ? *extraOption : 0;
    UnitRecord::LimitShown<CUnitActFile>(*this, &CUnitActFile::m_option2, *page, &page->option2);
    request.AddPage("CPageOptFile", std::move(page));
    CActionSheet::Run(request, *this);
}
