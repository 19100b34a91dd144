#include "units/actions/UnitActEnumerate.h"

#include "units/actions/ActionSheet.h"
#include "units/actions/UnitActFile.h"

namespace {

using U = CUnitActEnumerate;
constexpr SUnitField<U> kFields[] = {
    {0, U::kPathNameId, 8, &U::m_path, &U::m_bindPath, EFieldValue::Text, EFieldFold::None},
};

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

using S = SPageEnumerateSetup;
constexpr SPagePair<U, S> kPage[] = {
    {{&U::m_params, 0}, {&S::params, 0}}, {{&U::m_params, 1}, {&S::params, 1}}, {{&U::m_params, 2}, {&S::params, 2}},
    {{&U::m_params, 3}, {&S::params, 3}}, {{&U::m_params, 4}, {&S::params, 4}}, {{&U::m_params, 5}, {&S::params, 5}},
    {{&U::m_params, 6}, {&S::params, 6}}, {{&U::m_params, 7}, {&S::params, 7}}, {{&U::m_params, 8}, {&S::params, 8}},
    {&U::m_path, &S::path},
    {&U::m_filter, &S::filter},
};

} // namespace

CUnitFieldTable<CUnitActEnumerate> CUnitActEnumerate::Fields() { return kFields; }
CUnitRecordLayout<CUnitActEnumerate> CUnitActEnumerate::Record() { return kRecord; }
SDownloadLayout<CUnitActEnumerate> CUnitActEnumerate::Download()
{
    return {kDownloadTypeCode, EDownDynamic::Always, kDownload};
}
CUnitPageExchange<CUnitActEnumerate, SPageEnumerateSetup> CUnitActEnumerate::Page() { return kPage; }

bool CUnitActEnumerate::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActEnumerate", kCaptionId, parent);
    auto page = std::make_shared<SPageEnumerateSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageEnumerate", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
