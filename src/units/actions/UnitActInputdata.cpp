/*
 * Describes a data input whose mode selects one of two panel records. The saved record is the same
 * for both modes and keeps all settings, so switching the mode loses nothing; only the download
 * and the kind of one bindable field depend on it. The dialog edits a subset of the settings
 * through its page table.
 */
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

using ActInputdataUnit = CUnitActInputdata;
// This test and LongMode are exact opposites, and they have to agree with the test in Download().
bool ShortMode(const ActInputdataUnit& u) { return u.m_mode == 1; }
bool LongMode(const ActInputdataUnit& u) { return u.m_mode != 1; }

// Byte B has two rows under index 3, with kind 8 for mode 1 and kind 10 otherwise. Their
// conditions exclude each other, so a unit shows exactly one of them and the later indices stay
// the same in both modes. List index 1 is shown as on or off but folds as an integer.
constexpr SUnitField<ActInputdataUnit> kActInputdataFields[] = {
    {0, 49, 10, &ActInputdataUnit::m_number1, &ActInputdataUnit::m_bindNumber1, EFieldValue::Int, EFieldFold::Int},
    {1, 50, 10, &ActInputdataUnit::m_number2, &ActInputdataUnit::m_bindNumber2, EFieldValue::Int, EFieldFold::Int},
    {2, 51, 9, &ActInputdataUnit::m_list1, &ActInputdataUnit::m_bindList1, EFieldValue::OnOff, EFieldFold::Int},
    {3, 52, 8, &ActInputdataUnit::m_byteB, &ActInputdataUnit::m_bindByteB, EFieldValue::Runtime, EFieldFold::None,
        ShortMode},
    {3, 52, 10, &ActInputdataUnit::m_byteB, &ActInputdataUnit::m_bindByteB, EFieldValue::Runtime, EFieldFold::None,
        LongMode},
    {4, 53, 9, &ActInputdataUnit::m_byteA, &ActInputdataUnit::m_bindByteA, EFieldValue::Runtime, EFieldFold::None},
    {5, 54, 9, &ActInputdataUnit::m_spare, &ActInputdataUnit::m_bindSpare, EFieldValue::Runtime, EFieldFold::None},
};

using ActInputdataRecItem = RecordItem<ActInputdataUnit>;
// List index 2 sits between the spare number and the first binding. A version 1 record has no such
// byte, so without Since the first byte of a binding would be read in its place and the rest would
// be out of step. The bindings follow in an order of their own, which differs from that of the
// values, and must not be sorted to match.
constexpr SRecordItem<ActInputdataUnit> kActInputdataRecord[] = {
    ActInputdataRecItem::Version(ActInputdataUnit::kKindVersion), ActInputdataRecItem::U8(&ActInputdataUnit::m_mode),
    ActInputdataRecItem::U8(&ActInputdataUnit::m_choice), ActInputdataRecItem::U8(&ActInputdataUnit::m_list1),
    ActInputdataRecItem::U8(&ActInputdataUnit::m_number1),
    ActInputdataRecItem::U8(&ActInputdataUnit::m_number2), ActInputdataRecItem::U8(&ActInputdataUnit::m_byteB),
    ActInputdataRecItem::U8(&ActInputdataUnit::m_byteA),
    ActInputdataRecItem::U8(&ActInputdataUnit::m_spare),
    ActInputdataRecItem::U8(&ActInputdataUnit::m_list2).Since(2, 0),
    ActInputdataRecItem::Binding(&ActInputdataUnit::m_bindByteA),
    ActInputdataRecItem::Binding(&ActInputdataUnit::m_bindByteB),
    ActInputdataRecItem::Binding(&ActInputdataUnit::m_bindNumber1),
    ActInputdataRecItem::Binding(&ActInputdataUnit::m_bindNumber2),
    ActInputdataRecItem::Binding(&ActInputdataUnit::m_bindList1),
    ActInputdataRecItem::Binding(&ActInputdataUnit::m_bindSpare),
};

using ActInputdataDownItem = DownloadItem<ActInputdataUnit>;
// The panel gets the reverse of the stored index: 0 is sent as 1, while 1 or 2 is sent as 0.
int32_t ListOff(const ActInputdataUnit& u) { return u.m_list1 == 0 ? 1 : 0; }
// List index 2 is sent in this record alone; the choice, number 2 and list index 1 are left out.
constexpr SDownloadItem<ActInputdataUnit> kShort[] = {
    ActInputdataDownItem::U8(&ActInputdataUnit::m_byteA, &ActInputdataUnit::m_bindByteA),
    ActInputdataDownItem::U8(&ActInputdataUnit::m_number1, &ActInputdataUnit::m_bindNumber1),
    ActInputdataDownItem::U8(&ActInputdataUnit::m_list2)};
// The choice comes between byte A and number 1, so number 1 is the third value here but the second
// in the short record.
constexpr SDownloadItem<ActInputdataUnit> kLong[] = {
    ActInputdataDownItem::U8(&ActInputdataUnit::m_byteA, &ActInputdataUnit::m_bindByteA),
    ActInputdataDownItem::U8(&ActInputdataUnit::m_choice),
    ActInputdataDownItem::U8(&ActInputdataUnit::m_number1, &ActInputdataUnit::m_bindNumber1),
    ActInputdataDownItem::U8(&ActInputdataUnit::m_number2, &ActInputdataUnit::m_bindNumber2),
    ActInputdataDownItem::Computed(ERecordForm::U8, ListOff, &ActInputdataUnit::m_bindList1),
};

} // namespace

CUnitFieldTable<CUnitActInputdata> CUnitActInputdata::Fields() { return kActInputdataFields; }
CUnitRecordLayout<CUnitActInputdata> CUnitActInputdata::Record() { return kActInputdataRecord; }
// Takes the unit as an argument because the layout depends on its mode; the other actions with a
// download table use one layout for all units.
SDownloadLayout<CUnitActInputdata> CUnitActInputdata::Download(const CUnitActInputdata& unit)
{
    // Code and item list are chosen together, since the code tells the panel which values follow.
    // Mode 0 or 2, for example, gives 0x26 with the long list.
    if (unit.m_mode == 1)
        return {kShortCode, EDownDynamic::Bound, kShort};
    return {kLongCode, EDownDynamic::Bound, kLong};
}

std::string CUnitActInputdata::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

namespace {
using ActInputdataUnit = CUnitActInputdata;
// Byte A, byte B, the spare number and the bindings have no pair here, so this page does not carry
// them.
constexpr SPagePair<ActInputdataUnit, SPageInputdataSetup> kActInputdataPages[] = {
    {&ActInputdataUnit::m_number1, &SPageInputdataSetup::number1},
    {&ActInputdataUnit::m_number2, &SPageInputdataSetup::number2},
    {&ActInputdataUnit::m_mode, &SPageInputdataSetup::mode},
    {&ActInputdataUnit::m_choice, &SPageInputdataSetup::choice},
    {&ActInputdataUnit::m_list1, &SPageInputdataSetup::list1},
    {&ActInputdataUnit::m_list2, &SPageInputdataSetup::list2},
};
} // namespace

CUnitPageExchange<CUnitActInputdata, SPageInputdataSetup> CUnitActInputdata::Page() { return kActInputdataPages; }

bool CUnitActInputdata::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActInputdata", kCaptionId, parent);
    auto page = std::make_shared<SPageInputdataSetup>();
    // The page receives the current settings before it is handed over; after the move the local
    // pointer is empty.
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageInputdata", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
