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
using U = CUnitCamera;
constexpr auto kFields = JoinFields(GeometryFields<U>(120, 121, 123, 122, 1, 10),
                                    std::array<SUnitField<U>, 2>{{
                                        {4, 58141, 10, &U::m_selection, &U::m_bindSelection, EFieldValue::U32,
                                         EFieldFold::Int},
                                        {5, 58142, 10, &U::m_number, &U::m_bindNumber, EFieldValue::U16,
                                         EFieldFold::Int},
                                    }});
using R = UnitItem<U>;
constexpr SRecordItem<U> kRecord[] = {
    R::Version(U::kVersion), R::U32(&U::m_selection), R::Binding(&U::m_bindSelection), R::U32(&U::m_number),
    R::Binding(&U::m_bindNumber), R::U8(&U::m_option), R::U32(&U::m_backColor), R::U32(&U::m_videoWidth),
    R::U32(&U::m_videoHeight), R::U32(&U::m_byteValue)};
using D = UnitDownItem<U>;
constexpr SDownloadItem<U> kDownload[] = {
    D::Panel(&U::m_x, &U::m_bindX), D::Panel(&U::m_y, &U::m_bindY), D::Panel(&U::m_width, &U::m_bindWidth),
    D::Panel(&U::m_height, &U::m_bindHeight), D::U32(&U::m_selection, &U::m_bindSelection),
    D::U16(&U::m_number, &U::m_bindNumber), D::U8(&U::m_option), D::Color(&U::m_backColor),
    D::Panel(&U::m_videoWidth), D::Panel(&U::m_videoHeight), D::U8(&U::m_byteValue)};
} // namespace

CUnitFieldTable<CUnitCamera> CUnitCamera::Fields() { return kFields; }
CUnitRecordLayout<CUnitCamera> CUnitCamera::Record() { return kRecord; }
SDownloadLayout<CUnitCamera> CUnitCamera::Download() { return {U::kDownloadTypeCode, EDownDynamic::Always, kDownload}; }

std::string CUnitCamera::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

void CUnitCamera::Draw(CDC* dc, bool)
{
    if (!dc)
        return;
    dc->FillRect(GdiRect::FromEdges(m_x, m_y, m_x + m_width, m_y + m_height), CBrush(m_backColor));
    DisplayUnitDraw::CentredText(*dc, m_x, m_y, m_width, m_height, GetTypeName());
}

bool CUnitCamera::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request;
    request.sheet = "CUnitCamera";
    request.caption = CCodePage::ToQString(GetTypeName());
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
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
