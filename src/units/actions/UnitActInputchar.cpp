#include "units/actions/UnitActInputchar.h"

#include "model/PagePosStdCommonSetup.h"
#include "model/UnitAct.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitRecordLayout.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/PropertySheetService.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/InputcharPageSetup.h"

namespace {
using U = CUnitActInputchar;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {R::Version(U::kKindVersion), R::U8(&U::m_value), R::Binding(&U::m_bindValue)};
using D = DownloadItem<U>;
constexpr SDownloadItem<U> kDownload[] = {D::Panel(&U::m_x, &U::m_bindX), D::Panel(&U::m_y, &U::m_bindY),
                                          D::Panel(&U::m_height, &U::m_bindHeight),
                                          D::Panel(&U::m_width, &U::m_bindWidth), D::U8(&U::m_value, &U::m_bindValue)};
using S = SPageInputcharSetup;
constexpr SPagePair<U, S> kPage[] = {{&U::m_value, &S::value}};
} // namespace

CUnitRecordLayout<CUnitActInputchar> CUnitActInputchar::Record() { return kRecord; }
SDownloadLayout<CUnitActInputchar> CUnitActInputchar::Download()
{
    return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload};
}
CUnitPageExchange<CUnitActInputchar, SPageInputcharSetup> CUnitActInputchar::Page() { return kPage; }

namespace {

using U = CUnitActInputchar;

// The geometry is bindable but has no value on the PC.
CUnitValue NoValue(U&, const SUnitField<U>&) { return CUnitValue::None(VT_MISSING); }

constexpr SUnitField<U> kFields[] = {
    {0, 111, 1, &U::m_x, &U::m_bindX, EFieldValue::Custom, EFieldFold::None, nullptr, nullptr, NoValue},
    {1, 112, 1, &U::m_y, &U::m_bindY, EFieldValue::Custom, EFieldFold::None, nullptr, nullptr, NoValue},
    {2, 132, 1, &U::m_height, &U::m_bindHeight, EFieldValue::Custom, EFieldFold::None, nullptr, nullptr, NoValue},
    {3, 133, 1, &U::m_width, &U::m_bindWidth, EFieldValue::Custom, EFieldFold::None, nullptr, nullptr, NoValue},
    {4, 405, 10, &U::m_value, &U::m_bindValue, EFieldValue::Int, EFieldFold::None},
    {5, 53, 10, &U::m_spareByte1, &U::m_bindSpareByte1, EFieldValue::Runtime, EFieldFold::None},
    {6, 54, 9, &U::m_spareNumber1, &U::m_bindSpareNumber1, EFieldValue::Runtime, EFieldFold::None},
    {7, 51, 9, &U::m_spareByte2, &U::m_bindSpareByte2, EFieldValue::Runtime, EFieldFold::None},
    {8, 49, 10, &U::m_spareNumber2, &U::m_bindSpareNumber2, EFieldValue::Runtime, EFieldFold::None},
};

} // namespace

CUnitFieldTable<CUnitActInputchar> CUnitActInputchar::Fields() { return kFields; }

std::string CUnitActInputchar::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

void CUnitActInputchar::Draw(CDC* dc, bool)
{
    if (dc && m_display)
        CUnitAct::DrawFramedLabel(*dc, *this);
}

bool CUnitActInputchar::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActInputchar", kCaptionId, parent);
    auto page = std::make_shared<SPageInputcharSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageInputchar", std::move(page));
    auto position = std::make_shared<SPagePosStdCommonSetup>();
    UnitRecord::ToPage(*this, PositionPage(), *position);
    request.AddPage("CPagePosStdCommon", position);
    CPropertySheetService::Show(request);
    return true;
}
