/*
 * Describes the camera unit through three constant tables, one each for its property fields, its
 * project record and its panel download, which Fields, Record and Download hand to the shared
 * layout code. The tables point at the same members, so a new stored or sent value needs an entry
 * in each table that should carry it. In the editor the unit is a filled rectangle with its type
 * name, not a picture. The property sheet works on a page object filled from the unit's current
 * values.
 */
#include "units/data/UnitCamera.h"

#include "model/AppServices.h"
#include "model/UnitDownloadContext.h"
#include "model/Wnd.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/Brush.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/Dc.h"
#include "platform/GdiRect.h"
#include "platform/PropertySheetService.h"
#include "units/data/DisplayPageSetups.h"
#include "units/data/DisplayUnitDraw.h"
#include "units/shapes/ShapeSheet.h"

#include <QObject>

namespace {
using CameraUnit = CUnitCamera;
// The geometry takes properties 0 to 3, so the unit's own fields carry on at 4 and 5. These
// indices identify the properties, so a new field belongs after them.
constexpr auto kCameraFields = JoinFields(
    GeometryFields<CameraUnit>(120, 121, 123, 122, 1, 10), std::array<SUnitField<CameraUnit>, 2>{{
                                        {4, 58141, 10, &CameraUnit::m_selection, &CameraUnit::m_bindSelection,
                                            EFieldValue::U32,
                                         EFieldFold::Int},
                                        {5, 58142, 10, &CameraUnit::m_number, &CameraUnit::m_bindNumber,
                                            EFieldValue::U16,
                                         EFieldFold::Int},
                                    }});
using CameraRecItem = UnitItem<CameraUnit>;
// The order and widths here are the stored format: moving or resizing an entry makes records
// already saved read wrongly. The number keeps 32 bits here but 16 in the download, so 70000 is
// stored whole and sent as 4464 (70000 - 65536).
constexpr SRecordItem<CameraUnit> kCameraRecord[] = {
    CameraRecItem::Version(CameraUnit::kVersion), CameraRecItem::U32(&CameraUnit::m_selection),
    CameraRecItem::Binding(&CameraUnit::m_bindSelection), CameraRecItem::U32(&CameraUnit::m_number),
    CameraRecItem::Binding(&CameraUnit::m_bindNumber), CameraRecItem::U8(&CameraUnit::m_option),
    CameraRecItem::U32(&CameraUnit::m_backColor), CameraRecItem::U32(&CameraUnit::m_videoWidth),
    CameraRecItem::U32(&CameraUnit::m_videoHeight), CameraRecItem::U32(&CameraUnit::m_byteValue)};
using CameraDownItem = UnitDownItem<CameraUnit>;
constexpr SDownloadItem<CameraUnit> kCameraDownload[] = {
    CameraDownItem::Panel(&CameraUnit::m_x, &CameraUnit::m_bindX),
    CameraDownItem::Panel(&CameraUnit::m_y, &CameraUnit::m_bindY),
    CameraDownItem::Panel(&CameraUnit::m_width, &CameraUnit::m_bindWidth),
    CameraDownItem::Panel(&CameraUnit::m_height, &CameraUnit::m_bindHeight),
    CameraDownItem::U32(&CameraUnit::m_selection, &CameraUnit::m_bindSelection),
    CameraDownItem::U16(&CameraUnit::m_number, &CameraUnit::m_bindNumber), CameraDownItem::U8(&CameraUnit::m_option),
    CameraDownItem::Color(&CameraUnit::m_backColor),
    CameraDownItem::Panel(&CameraUnit::m_videoWidth), CameraDownItem::Panel(&CameraUnit::m_videoHeight),
    CameraDownItem::U8(&CameraUnit::m_byteValue)};
} // namespace

CUnitFieldTable<CUnitCamera> CUnitCamera::Fields() { return kCameraFields; }
CUnitRecordLayout<CUnitCamera> CUnitCamera::Record() { return kCameraRecord; }
// Always makes the record dynamic even when nothing is bound, so the bindings of the bindable
// items are sent every time.
SDownloadLayout<CUnitCamera> CUnitCamera::Download() {
    return {CameraUnit::kDownloadTypeCode, EDownDynamic::Always, kCameraDownload}; }

std::string CUnitCamera::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

void CUnitCamera::Draw(CDC* dc, bool)
{
    if (!dc)
        return;
    // The edges are absolute, so the size is added to the origin: x 10 with width 100 fills from
    // 10 to 110. The fill comes first because the name is drawn over it.
    dc->FillRect(GdiRect::FromEdges(m_x, m_y, m_x + m_width, m_y + m_height), CBrush(m_backColor));
    DisplayUnitDraw::CentredText(*dc, m_x, m_y, m_width, m_height, GetTypeName());
}

bool CUnitCamera::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request;
    request.sheet = "CUnitCamera";
    request.caption = CCodePage::ToQString(GetTypeName());
    request.subject = this;
    // The cast gives null when the parent is null or is no QObject, and the sheet then has no
    // owner.
    request.owner = dynamic_cast<QObject*>(parent);
    // The page holds copies, so filling it leaves the unit unchanged. It is shared with the
    // request, which keeps it alive beyond this block.
    auto page = std::make_shared<SPageCameraSetup>();
    page->selection = GetSelection();
    page->number = GetNumber();
    page->option = GetOption();
    page->videoWidth = GetVideoSize().width();
    page->videoHeight = GetVideoSize().height();
    // The number goes to the panel in 16 bits, the video size in its value
    // width.
    using PM = CPageMember<CUnitCamera>;
    UnitRecord::LimitShown(*this, PM(&CUnitCamera::m_number), *page, &page->number);
    UnitRecord::LimitShown(*this, PM(&CUnitCamera::m_videoWidth), *page, &page->videoWidth);
    UnitRecord::LimitShown(*this, PM(&CUnitCamera::m_videoHeight), *page, &page->videoHeight);
    page->byteValue = GetByteValue();
    page->background = GetBackColor();
    page->palette = AppServices().GetPalette();
    request.AddPage("CPageCamera", page);
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    return true;
}
