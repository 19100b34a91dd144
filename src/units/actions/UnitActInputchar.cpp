/*
 * Saves, sends, draws and edits the character input element. Constant tables drive the record, the
 * download and the value page, while drawing and the dialog are written out. Position and size
 * come from the unit base and have a dialog page of their own, so the tables here treat them apart
 * from the value. The dialog fills both pages from the unit before it is shown.
 */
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
using ActInputcharUnit = CUnitActInputchar;
using ActInputcharRecItem = RecordItem<ActInputcharUnit>;
// The value and its binding are this class's whole addition to the unit record; the position and
// size have no entry here.
constexpr SRecordItem<ActInputcharUnit> kActInputcharRecord[] = {
    ActInputcharRecItem::Version(ActInputcharUnit::kKindVersion), ActInputcharRecItem::U8(&ActInputcharUnit::m_value),
    ActInputcharRecItem::Binding(&ActInputcharUnit::m_bindValue)};
using ActInputcharDownItem = DownloadItem<ActInputcharUnit>;
// Height goes before width, in the same order as the field indices 2 and 3 below. The geometry
// uses the Panel form, while the value is a plain byte.
constexpr SDownloadItem<ActInputcharUnit> kActInputcharDownload[] = {
    ActInputcharDownItem::Panel(&ActInputcharUnit::m_x, &ActInputcharUnit::m_bindX),
    ActInputcharDownItem::Panel(&ActInputcharUnit::m_y, &ActInputcharUnit::m_bindY),
    ActInputcharDownItem::Panel(&ActInputcharUnit::m_height, &ActInputcharUnit::m_bindHeight),
    ActInputcharDownItem::Panel(&ActInputcharUnit::m_width, &ActInputcharUnit::m_bindWidth),
    ActInputcharDownItem::U8(&ActInputcharUnit::m_value, &ActInputcharUnit::m_bindValue)};
// The value is the one setting on this page; the position page is filled through its own exchange.
constexpr SPagePair<ActInputcharUnit,
    SPageInputcharSetup> kActInputcharPages[] = {{&ActInputcharUnit::m_value, &SPageInputcharSetup::value}};
} // namespace

CUnitRecordLayout<CUnitActInputchar> CUnitActInputchar::Record() { return kActInputcharRecord; }
SDownloadLayout<CUnitActInputchar> CUnitActInputchar::Download()
{
    return {ActInputcharUnit::kDownloadTypeCode, EDownDynamic::Bound, kActInputcharDownload};
}
CUnitPageExchange<CUnitActInputchar, SPageInputcharSetup> CUnitActInputchar::Page() { return kActInputcharPages; }

namespace {

using ActInputcharUnit = CUnitActInputchar;

// The geometry is bindable but has no value on the PC.
CUnitValue NoValue(ActInputcharUnit&, const SUnitField<ActInputcharUnit>&) { return CUnitValue::None(VT_MISSING); }

// The index in front of each row runs from 0 to 8 without gaps. The rows fall into three groups:
// the geometry answers through NoValue with VT_MISSING, the value is read as an integer, and the
// spare settings are marked Runtime. None of them folds, so a binding never replaces the stored
// setting.
constexpr SUnitField<ActInputcharUnit> kActInputcharFields[] = {
    {0, 111, 1, &ActInputcharUnit::m_x, &ActInputcharUnit::m_bindX, EFieldValue::Custom, EFieldFold::None, nullptr,
        nullptr, NoValue},
    {1, 112, 1, &ActInputcharUnit::m_y, &ActInputcharUnit::m_bindY, EFieldValue::Custom, EFieldFold::None, nullptr,
        nullptr, NoValue},
    {2, 132, 1, &ActInputcharUnit::m_height, &ActInputcharUnit::m_bindHeight, EFieldValue::Custom, EFieldFold::None,
        nullptr, nullptr, NoValue},
    {3, 133, 1, &ActInputcharUnit::m_width, &ActInputcharUnit::m_bindWidth, EFieldValue::Custom, EFieldFold::None,
        nullptr, nullptr, NoValue},
    {4, 405, 10, &ActInputcharUnit::m_value, &ActInputcharUnit::m_bindValue, EFieldValue::Int, EFieldFold::None},
    {5, 53, 10, &ActInputcharUnit::m_spareByte1, &ActInputcharUnit::m_bindSpareByte1, EFieldValue::Runtime,
        EFieldFold::None},
    {6, 54, 9, &ActInputcharUnit::m_spareNumber1, &ActInputcharUnit::m_bindSpareNumber1, EFieldValue::Runtime,
        EFieldFold::None},
    {7, 51, 9, &ActInputcharUnit::m_spareByte2, &ActInputcharUnit::m_bindSpareByte2, EFieldValue::Runtime,
        EFieldFold::None},
    {8, 49, 10, &ActInputcharUnit::m_spareNumber2, &ActInputcharUnit::m_bindSpareNumber2, EFieldValue::Runtime,
        EFieldFold::None},
};

} // namespace

CUnitFieldTable<CUnitActInputchar> CUnitActInputchar::Fields() { return kActInputcharFields; }

std::string CUnitActInputchar::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

// The second argument has no effect on the drawing.
void CUnitActInputchar::Draw(CDC* dc, bool)
{
    // Without a device context, or with the element hidden, nothing is drawn.
    if (dc && m_display)
        CUnitAct::DrawFramedLabel(*dc, *this);
}

bool CUnitActInputchar::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActInputchar", kCaptionId, parent);
    auto page = std::make_shared<SPageInputcharSetup>();
    // The page must be filled before the next step, because the move leaves this pointer empty.
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageInputchar", std::move(page));
    auto position = std::make_shared<SPagePosStdCommonSetup>();
    // The position page is filled through PositionPage(), which this class does not define itself,
    // so the geometry needs no pairs in the table above.
    UnitRecord::ToPage(*this, PositionPage(), *position);
    request.AddPage("CPagePosStdCommon", position);
    // The sheet is shown through the service directly, where the input data action goes through
    // CActionSheet::Run.
    CPropertySheetService::Show(request);
    // True means that the dialog was handled, not that a setting was changed.
    return true;
}
