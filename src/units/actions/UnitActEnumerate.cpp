/*
 * Lays out a folder listing action as four tables: the bindable path, the project record, the
 * download record and the property page. Path, filter and nine numbers appear in three of them,
 * each with its own order or widths, so a new setting has to be added to each table it belongs in.
 * The dialog fills its page through the page table before the sheet opens.
 */
#include "units/actions/UnitActEnumerate.h"

#include "units/actions/ActionSheet.h"
#include "units/actions/UnitActFile.h"

namespace {

using ActEnumerateUnit = CUnitActEnumerate;
// The path is the only bindable property here. It gives a text value, and folding is off, so a
// binding to a constant is kept as a binding.
constexpr SUnitField<ActEnumerateUnit> kActEnumerateFields[] = {
    {0, ActEnumerateUnit::kPathNameId, 8, &ActEnumerateUnit::m_path, &ActEnumerateUnit::m_bindPath, EFieldValue::Text,
        EFieldFold::None},
};

using ActEnumerateRecItem = RecordItem<ActEnumerateUnit>;
// The order of the items is the file format, so moving one makes saved projects unreadable. Array
// members are named by a zero-based index: index 3 is parameter 4. All nine numbers keep 32 bits
// here, 36 bytes in total, although the download narrows some of them.
constexpr SRecordItem<ActEnumerateUnit> kActEnumerateRecord[] = {
    ActEnumerateRecItem::Version(ActEnumerateUnit::kKindVersion),
    ActEnumerateRecItem::Text(&ActEnumerateUnit::m_path).AtMost(CUnitActFile::kPathLimit),
    ActEnumerateRecItem::Binding(&ActEnumerateUnit::m_bindPath),
    ActEnumerateRecItem::Text(&ActEnumerateUnit::m_filter).AtMost(CUnitActFile::kPathLimit),
    ActEnumerateRecItem::I32({&ActEnumerateUnit::m_params, 0}),
    ActEnumerateRecItem::I32({&ActEnumerateUnit::m_params, 1}),
    ActEnumerateRecItem::I32({&ActEnumerateUnit::m_params, 2}),
    ActEnumerateRecItem::I32({&ActEnumerateUnit::m_params, 3}),
    ActEnumerateRecItem::I32({&ActEnumerateUnit::m_params, 4}),
    ActEnumerateRecItem::I32({&ActEnumerateUnit::m_params, 5}),
    ActEnumerateRecItem::I32({&ActEnumerateUnit::m_params, 6}),
    ActEnumerateRecItem::I32({&ActEnumerateUnit::m_params, 7}),
    ActEnumerateRecItem::I32({&ActEnumerateUnit::m_params, 8}),
};
using ActEnumerateDownItem = DownloadItem<ActEnumerateUnit>;
// Parameters 1 to 9 go in the widths 16, 16, 32, 8, 32, 16, 32, 32 and 32 bits.
constexpr SDownloadItem<ActEnumerateUnit> kActEnumerateDownload[] = {
    ActEnumerateDownItem::Text8(&ActEnumerateUnit::m_path, &ActEnumerateUnit::m_bindPath),
    ActEnumerateDownItem::Text8(&ActEnumerateUnit::m_filter),
    ActEnumerateDownItem::U16({&ActEnumerateUnit::m_params, 0}),
    ActEnumerateDownItem::U16({&ActEnumerateUnit::m_params, 1}),
    ActEnumerateDownItem::I32({&ActEnumerateUnit::m_params, 2}),
    ActEnumerateDownItem::U8({&ActEnumerateUnit::m_params, 3}),
    ActEnumerateDownItem::I32({&ActEnumerateUnit::m_params, 4}),
    ActEnumerateDownItem::U16({&ActEnumerateUnit::m_params, 5}),
    ActEnumerateDownItem::I32({&ActEnumerateUnit::m_params, 6}),
    ActEnumerateDownItem::I32({&ActEnumerateUnit::m_params, 7}),
    ActEnumerateDownItem::I32({&ActEnumerateUnit::m_params, 8}),
};

// Pairs each setting with its counterpart on the page by position in params, so both arrays need
// the same numbering. The order of the pairs themselves follows neither record.
constexpr SPagePair<ActEnumerateUnit, SPageEnumerateSetup> kActEnumeratePages[] = {
    {{&ActEnumerateUnit::m_params, 0}, {&SPageEnumerateSetup::params, 0}},
    {{&ActEnumerateUnit::m_params, 1}, {&SPageEnumerateSetup::params, 1}},
    {{&ActEnumerateUnit::m_params, 2}, {&SPageEnumerateSetup::params, 2}},
    {{&ActEnumerateUnit::m_params, 3}, {&SPageEnumerateSetup::params, 3}},
    {{&ActEnumerateUnit::m_params, 4}, {&SPageEnumerateSetup::params, 4}},
    {{&ActEnumerateUnit::m_params, 5}, {&SPageEnumerateSetup::params, 5}},
    {{&ActEnumerateUnit::m_params, 6}, {&SPageEnumerateSetup::params, 6}},
    {{&ActEnumerateUnit::m_params, 7}, {&SPageEnumerateSetup::params, 7}},
    {{&ActEnumerateUnit::m_params, 8}, {&SPageEnumerateSetup::params, 8}},
    {&ActEnumerateUnit::m_path, &SPageEnumerateSetup::path},
    {&ActEnumerateUnit::m_filter, &SPageEnumerateSetup::filter},
};

} // namespace

CUnitFieldTable<CUnitActEnumerate> CUnitActEnumerate::Fields() { return kActEnumerateFields; }
CUnitRecordLayout<CUnitActEnumerate> CUnitActEnumerate::Record() { return kActEnumerateRecord; }
SDownloadLayout<CUnitActEnumerate> CUnitActEnumerate::Download()
{
    // The record is dynamic even when the path is unbound, so the path's binding has its place in
    // every download. The nine parameters take 2 + 2 + 4 + 1 + 4 + 2 + 4 + 4 + 4 = 27 bytes after
    // the two texts.
    return {kDownloadTypeCode, EDownDynamic::Always, kActEnumerateDownload};
}
CUnitPageExchange<CUnitActEnumerate, SPageEnumerateSetup> CUnitActEnumerate::Page() { return kActEnumeratePages; }

bool CUnitActEnumerate::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActEnumerate", kCaptionId, parent);
    auto page = std::make_shared<SPageEnumerateSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageEnumerate", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
