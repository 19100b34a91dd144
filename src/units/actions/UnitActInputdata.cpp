#include "units/actions/UnitActInputdata.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/InputdataPageSetup.h"

namespace {

using U = CUnitActInputdata;
bool ShortMode(const U& u) { return u.m_mode == 1; }
bool LongMode(const U& u) { return u.m_mode != 1; }

constexpr SUnitField<U> kFields[] = {
    {0, 49, 10, &U::m_number1, &U::m_bindNumber1, EFieldValue::Int, EFieldFold::Int},
    {1, 50, 10, &U::m_number2, &U::m_bindNumber2, EFieldValue::Int, EFieldFold::Int},
    {2, 51, 9, &U::m_list1, &U::m_bindList1, EFieldValue::OnOff, EFieldFold::Int},
    {3, 52, 8, &U::m_byteB, &U::m_bindByteB, EFieldValue::Runtime, EFieldFold::None, ShortMode},
    {3, 52, 10, &U::m_byteB, &U::m_bindByteB, EFieldValue::Runtime, EFieldFold::None, LongMode},
    {4, 53, 9, &U::m_byteA, &U::m_bindByteA, EFieldValue::Runtime, EFieldFold::None},
    {5, 54, 9, &U::m_spare, &U::m_bindSpare, EFieldValue::Runtime, EFieldFold::None},
};

using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {
    R::Version(U::kKindVersion),   R::U8(&U::m_mode),    R::U8(&U::m_choice), R::U8(&U::m_list1),
    R::U8(&U::m_number1),          R::U8(&U::m_number2), R::U8(&U::m_byteB),  R::U8(&U::m_byteA),
    R::U8(&U::m_spare),            R::U8(&U::m_list2).Since(2, 0),
    R::Binding(&U::m_bindByteA),   R::Binding(&U::m_bindByteB),   R::Binding(&U::m_bindNumber1),
    R::Binding(&U::m_bindNumber2), R::Binding(&U::m_bindList1),   R::Binding(&U::m_bindSpare),
};

using D = DownloadItem<U>;
int32_t ListOff(const U& u) { return u.m_list1 == 0 ? 1 : 0; }
constexpr SDownloadItem<U> kShort[] = {
    D::U8(&U::m_byteA, &U::m_bindByteA), D::U8(&U::m_number1, &U::m_bindNumber1), D::U8(&U::m_list2)};
constexpr SDownloadItem<U> kLong[] = {
    D::U8(&U::m_byteA, &U::m_bindByteA),     D::U8(&U::m_choice),
    D::U8(&U::m_number1, &U::m_bindNumber1), D::U8(&U::m_number2, &U::m_bindNumber2),
    D::Computed(ERecordForm::U8, ListOff, &U::m_bindList1),
};

} // namespace

CUnitFieldTable<CUnitActInputdata> CUnitActInputdata::Fields() { return kFields; }
CUnitRecordLayout<CUnitActInputdata> CUnitActInputdata::Record() { return kRecord; }
SDownloadLayout<CUnitActInputdata> CUnitActInputdata::Download(const CUnitActInputdata& unit)
{
    if (unit.m_mode == 1)
        return {kShortCode, EDownDynamic::Bound, kShort};
    return {kLongCode, EDownDynamic::Bound, kLong};
}

std::string CUnitActInputdata::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

namespace {
using PU = CUnitActInputdata;
using PS = SPageInputdataSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_number1, &PS::number1}, {&PU::m_number2, &PS::number2}, {&PU::m_mode, &PS::mode},
    {&PU::m_choice, &PS::choice},   {&PU::m_list1, &PS::list1},     {&PU::m_list2, &PS::list2},
};
} // namespace

CUnitPageExchange<CUnitActInputdata, SPageInputdataSetup> CUnitActInputdata::Page() { return kPage; }

bool CUnitActInputdata::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActInputdata", kCaptionId, parent);
    auto page = std::make_shared<SPageInputdataSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageInputdata", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
