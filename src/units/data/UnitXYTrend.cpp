#include "units/data/UnitXYTrend.h"

#include "model/AppServices.h"
#include "model/PageColorCommonSetup.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/Dc.h"
#include "platform/PropertySheetService.h"
#include "units/data/ChartPageSetups.h"
#include "units/data/ChartPreview.h"
#include "units/shapes/ShapeSheet.h"

#include <QObject>

namespace {
using XYTrendUnit = CUnitXYTrend;
constexpr auto kGeometry = GeometryFields<XYTrendUnit>(13, 14, 132, 133, 1, 10);
// The indices go on from the geometry's 0 to 3. Settings 1 and 2 and the colour are marked for
// folding; the draw style and settings 3 and 4 are marked EFieldFold::None.
constexpr std::array<SUnitField<XYTrendUnit>, 6> kXYTrendOwn = {{
    {4, 57969, 10, &XYTrendUnit::m_setting1, &XYTrendUnit::m_bindSetting1, EFieldValue::Runtime, EFieldFold::Int},
    {5, 57970, 10, &XYTrendUnit::m_setting2, &XYTrendUnit::m_bindSetting2, EFieldValue::Runtime, EFieldFold::Int},
    {6, 186, 7, &XYTrendUnit::m_drawStyle, &XYTrendUnit::m_bindDrawStyle, EFieldValue::U8, EFieldFold::None},
    {7, 130, 0, &XYTrendUnit::m_pointColor, &XYTrendUnit::m_bindColor, EFieldValue::Color, EFieldFold::Color},
    {8, 187, 10, &XYTrendUnit::m_setting3, &XYTrendUnit::m_bindSetting3, EFieldValue::Runtime, EFieldFold::None},
    {9, 57971, 9, &XYTrendUnit::m_setting4, &XYTrendUnit::m_bindSetting4, EFieldValue::Runtime, EFieldFold::None},
}};
constexpr auto kXYTrendFields = JoinFields(kGeometry, kXYTrendOwn);

using XYTrendRecItem = UnitItem<XYTrendUnit>;
// This order is the saved byte order, each field directly before its binding. It does not follow
// the class, which declares setting 4 ahead of setting 3, so neither list may be reordered to
// match the other by assuming they agree.
constexpr SRecordItem<XYTrendUnit> kXYTrendRecord[] = {
    XYTrendRecItem::Version(XYTrendUnit::kVersion),
    XYTrendRecItem::I32(&XYTrendUnit::m_setting1),     XYTrendRecItem::Binding(&XYTrendUnit::m_bindSetting1),
    XYTrendRecItem::I32(&XYTrendUnit::m_setting2),     XYTrendRecItem::Binding(&XYTrendUnit::m_bindSetting2),
    XYTrendRecItem::I32(&XYTrendUnit::m_drawStyle),    XYTrendRecItem::Binding(&XYTrendUnit::m_bindDrawStyle),
    XYTrendRecItem::Color(&XYTrendUnit::m_pointColor), XYTrendRecItem::Binding(&XYTrendUnit::m_bindColor),
    XYTrendRecItem::I32(&XYTrendUnit::m_setting3),     XYTrendRecItem::Binding(&XYTrendUnit::m_bindSetting3),
    XYTrendRecItem::I32(&XYTrendUnit::m_setting4),     XYTrendRecItem::Binding(&XYTrendUnit::m_bindSetting4)};
// The draw style's and setting 3's bindings are never sent, yet they make
// the record dynamic.
using XYTrendDownItem = UnitDownItem<XYTrendUnit>;
constexpr auto kXYTrendDownload = JoinItems(GeometryDownload<XYTrendUnit>(), std::array<SDownloadItem<XYTrendUnit>, 8>{{
        XYTrendDownItem::Panel(&XYTrendUnit::m_setting1, &XYTrendUnit::m_bindSetting1),
        XYTrendDownItem::Panel(&XYTrendUnit::m_setting2, &XYTrendUnit::m_bindSetting2),
        XYTrendDownItem::U8(&XYTrendUnit::m_drawStyle),
        XYTrendDownItem::Color(&XYTrendUnit::m_pointColor, &XYTrendUnit::m_bindColor),
        XYTrendDownItem::U16(&XYTrendUnit::m_setting3),
        XYTrendDownItem::U8(&XYTrendUnit::m_setting4, &XYTrendUnit::m_bindSetting4),
        XYTrendDownItem::Counts(&XYTrendUnit::m_bindDrawStyle),
        XYTrendDownItem::Counts(&XYTrendUnit::m_bindSetting3)}});
} // namespace

CUnitFieldTable<CUnitXYTrend> CUnitXYTrend::Fields() { return kXYTrendFields; }
CUnitRecordLayout<CUnitXYTrend> CUnitXYTrend::Record() { return kXYTrendRecord; }
SDownloadLayout<CUnitXYTrend> CUnitXYTrend::Download() {
    return {XYTrendUnit::kDownloadTypeCode, EDownDynamic::Bound, kXYTrendDownload}; }

// The samples are taken once here and not in Draw, so repeated redraws of one unit show the same
// shape.
CUnitXYTrend::CUnitXYTrend()
{
    for (int32_t& v : m_previewX)
        v = ChartPreviewSample();
    for (int32_t& v : m_previewY)
        v = ChartPreviewSample();
}

std::string CUnitXYTrend::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

void CUnitXYTrend::Draw(CDC* dc, bool)
{
    if (!dc || !m_display)
        return;
    QRect r;
    GetBoundRect(r);
    // The bottom is y plus height, because QRect::bottom() would give one pixel less.
    const int left = r.x(), bottom = r.y() + r.height();
    std::vector<QPoint> points;
    // The samples are percentages of the rectangle. With left 10 and width 200, a sample of 50
    // gives x = 110. With bottom 120 and height 100, a sample of 25 gives y = 95; it is subtracted
    // because screen y grows downwards. The points keep their sampled order, so the line may
    // double back.
    for (size_t i = 0; i < 4; ++i)
        points.emplace_back(int(left + (r.width() * m_previewX[i]) / 100.0),
                            int(bottom - (r.height() * m_previewY[i]) / 100.0));
    const int saved = dc->SaveDC();
    // A draw style other than 0 or 1 draws no points at all.
    if (m_drawStyle == 0) {
        dc->SelectObject(CPen(PS_SOLID, 1, m_pointColor));
        dc->Polyline(points);
    } else if (m_drawStyle == 1) {
        // Each square is 4 by 4 pixels around its point: (110, 95) gives a square starting at
        // (108, 93).
        for (const QPoint& p : points)
            dc->FillRect(QRect(p.x() - 2, p.y() - 2, 4, 4), CBrush(m_pointColor));
    }
    dc->RestoreDC(saved);
}

namespace {
using XYTrendUnit = CUnitXYTrend;
constexpr SPagePair<XYTrendUnit, SPageXYTrendSetup> kXYTrendPages[] = {
    {&XYTrendUnit::m_drawStyle, &SPageXYTrendSetup::drawStyle, PageConvert::kChosen<XYTrendUnit, SPageXYTrendSetup,
        &XYTrendUnit::m_drawStyle, &SPageXYTrendSetup::drawStyle>},
};
} // namespace

CUnitPageExchange<CUnitXYTrend, SPageXYTrendSetup> CUnitXYTrend::Page() { return kXYTrendPages; }

// Collects three pages, for the draw style, the colour and the position, and returns true whatever
// happens in the sheet.
bool CUnitXYTrend::ShowPropertyDialog(CWnd* parent)
{
    const SUnitServices& services = UnitServices();
    SPropertySheetRequest request;
    request.sheet = "CUnitXYTrend";
    request.caption = CCodePage::ToQString(services.LoadString(kTypeNameId));
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    auto page = std::make_shared<SPageXYTrendSetup>();
    UnitRecord::ToPage(*this, Page(), *page);
    request.AddPage("CPageXYTrend", page);
    auto colours = std::make_shared<SPageColorCommonSetup>();
    // The colour page gets the address of the field itself, which is why the colour has no entry
    // in the page pairs. The unit must therefore live as long as the page may use that pointer.
    colours->AddItem(CCodePage::ToQString(services.LoadString(kColorNameId)), &m_pointColor, 1);
    colours->SetColorTable(AppServices().GetPanelIniPath());
    request.AddPage("CPageColorCommon", colours);
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    return true;
}
