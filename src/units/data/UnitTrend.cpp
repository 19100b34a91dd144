/*
 * Describes a trend unit mostly through constant tables: one for its properties, one for the
 * project record, one for the download record and two for its dialog pages. The accessors Fields,
 * Record, Download, ViewPage and DataPage hand these tables out, so a new member usually needs a
 * row in several of them. Written out by hand are the storage block at the end of the download,
 * the drawing and the dialog. Draw shows six preview samples made once in the constructor, not
 * real data.
 */
#include "units/data/UnitTrend.h"

#include "model/AppServices.h"
#include "model/PageColorCommonSetup.h"
#include "model/PanelSettings.h"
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

#include <algorithm>
#include <cmath>

namespace {
using TrendUnit = CUnitTrend;
constexpr auto kGeometry = GeometryFields<TrendUnit>(13, 14, 132, 133, 1, 10);
// The rows are numbered on from the four geometry properties, 4 .. 14 without a gap. Each ties a
// value to its own binding. m_storageOption has no row, so it is stored and sent but is not a
// property.
constexpr std::array<SUnitField<TrendUnit>, 11> kTrendOwn = {{
    {4, 180, 7, &TrendUnit::m_startPosition, &TrendUnit::m_bindStart, EFieldValue::U8, EFieldFold::None},
    {5, 130, 0, &TrendUnit::m_curveColor, &TrendUnit::m_bindColor, EFieldValue::Color, EFieldFold::Color},
    {6, 30, 10, &TrendUnit::m_numeric5, &TrendUnit::m_bindNumeric5, EFieldValue::Runtime, EFieldFold::None},
    {7, 181, 10, &TrendUnit::m_numeric4, &TrendUnit::m_bindNumeric4, EFieldValue::Runtime, EFieldFold::None},
    {8, 182, 7, &TrendUnit::m_storageExponent, &TrendUnit::m_bindExponent, EFieldValue::U8, EFieldFold::None},
    {9, 183, 7, &TrendUnit::m_direction, &TrendUnit::m_bindDirection, EFieldValue::U8, EFieldFold::None},
    {10, 184, 10, &TrendUnit::m_numeric3, &TrendUnit::m_bindNumeric3, EFieldValue::Int, EFieldFold::Int},
    {11, 185, 7, &TrendUnit::m_dataOption, &TrendUnit::m_bindDataOption, EFieldValue::U8, EFieldFold::None},
    {12, 186, 7, &TrendUnit::m_drawStyle, &TrendUnit::m_bindDrawStyle, EFieldValue::U8, EFieldFold::None},
    {13, 187, 10, &TrendUnit::m_numeric2, &TrendUnit::m_bindNumeric2, EFieldValue::Runtime, EFieldFold::Int},
    {14, 188, 10, &TrendUnit::m_numeric1, &TrendUnit::m_bindNumeric1, EFieldValue::Int, EFieldFold::Int},
}};
constexpr auto kTrendFields = JoinFields(kGeometry, kTrendOwn);

using TrendRecItem = RecordItem<TrendUnit>;
// The order of the rows is the byte order of the record, so moving or inserting one changes the
// format. The values come first and then the bindings in the same order; m_storageOption alone has
// no binding. The values take one byte each, apart from the colour and m_numeric1 with 32 bits.
constexpr SRecordItem<TrendUnit> kTrendRecord[] = {
    TrendRecItem::Version(TrendUnit::kVersion), TrendRecItem::U8(&TrendUnit::m_startPosition),
    TrendRecItem::U32(&TrendUnit::m_curveColor),
    TrendRecItem::U8(&TrendUnit::m_numeric5), TrendRecItem::U8(&TrendUnit::m_numeric4),
    TrendRecItem::U8(&TrendUnit::m_storageExponent),
    TrendRecItem::U8(&TrendUnit::m_direction), TrendRecItem::U8(&TrendUnit::m_numeric3),
    TrendRecItem::U8(&TrendUnit::m_storageOption),
    TrendRecItem::U8(&TrendUnit::m_dataOption), TrendRecItem::U8(&TrendUnit::m_drawStyle),
    TrendRecItem::U8(&TrendUnit::m_numeric2),
    TrendRecItem::I32(&TrendUnit::m_numeric1), TrendRecItem::Binding(&TrendUnit::m_bindStart),
    TrendRecItem::Binding(&TrendUnit::m_bindColor),
    TrendRecItem::Binding(&TrendUnit::m_bindNumeric5), TrendRecItem::Binding(&TrendUnit::m_bindNumeric4),
    TrendRecItem::Binding(&TrendUnit::m_bindExponent),
    TrendRecItem::Binding(&TrendUnit::m_bindDirection), TrendRecItem::Binding(&TrendUnit::m_bindNumeric3),
    TrendRecItem::Binding(&TrendUnit::m_bindDataOption),
    TrendRecItem::Binding(&TrendUnit::m_bindDrawStyle), TrendRecItem::Binding(&TrendUnit::m_bindNumeric2),
    TrendRecItem::Binding(&TrendUnit::m_bindNumeric1)};
using TrendDownItem = UnitDownItem<TrendUnit>;
// The order here is independent of the project record. m_numeric1 goes out in 16 bits although the
// project keeps 32, and only four of these rows pass a binding along.
constexpr auto kTrendDownload = JoinItems(GeometryDownload<TrendUnit>(), std::array<SDownloadItem<TrendUnit>, 11>{{
        TrendDownItem::U16(&TrendUnit::m_numeric1),
        TrendDownItem::U16(&TrendUnit::m_numeric2, &TrendUnit::m_bindNumeric2),
        TrendDownItem::U8(&TrendUnit::m_drawStyle),
        TrendDownItem::Color(&TrendUnit::m_curveColor, &TrendUnit::m_bindColor),
        TrendDownItem::U8(&TrendUnit::m_direction),
        TrendDownItem::U8(&TrendUnit::m_dataOption),
        TrendDownItem::U8(&TrendUnit::m_startPosition),
        TrendDownItem::Panel(&TrendUnit::m_numeric3, &TrendUnit::m_bindNumeric3),
        TrendDownItem::U8(&TrendUnit::m_storageOption),
        TrendDownItem::U8(&TrendUnit::m_numeric4, &TrendUnit::m_bindNumeric4),
        // The storage: its exponent + 2, then 2^n bytes. The exponent is held
        // before the shift: a byte of a file may say 255.
        TrendDownItem::Hook([](TrendUnit& u, CByteWriter& w, CUnitDownloadContext&) {
            // An exponent of 3 writes the byte 5 and then 8 bytes. The same held value serves
            // both, so the byte always matches the length of the block behind it.
            const int n = u.StorageExponent();
            w.U8(uint8_t(n + 2));
            w.Fill(size_t(1) << n);
        })}});
} // namespace

CUnitFieldTable<CUnitTrend> CUnitTrend::Fields() { return kTrendFields; }
CUnitRecordLayout<CUnitTrend> CUnitTrend::Record() { return kTrendRecord; }
SDownloadLayout<CUnitTrend> CUnitTrend::Download() {
    return {TrendUnit::kDownloadTypeCode, EDownDynamic::Always, kTrendDownload}; }

CUnitTrend::CUnitTrend()
{
    // The colour is picked once, against the project background at the time the unit is made, so
    // that the new curve stands out from it.
    m_curveColor = AppServices().GetContrastColor(PanelSettings().g_ProjectBackground);
    // Kept in the unit, so that each repaint shows the same curve.
    for (int32_t& s : m_preview)
        s = ChartPreviewSample();
}

std::string CUnitTrend::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

// Only the result is limited; the member keeps its number, and 255 still stands in it after a
// download.
int CUnitTrend::StorageExponent() const { return std::clamp(int(m_storageExponent), 0, kMaxStorageExponent); }

void CUnitTrend::Draw(CDC* dc, bool)
{
    if (!dc || !m_display)
        return;
    QRect r;
    GetBoundRect(r);
    const int left = r.x(), top = r.y(), bottom = r.y() + r.height();
    // Kept as double, so that the divisions by 9 and 100 below do not lose their fractions.
    const double w = r.width(), h = r.height();
    std::array<QPoint, 6> points;
    for (int i = 0; i < 6; ++i) {
        // The long side has 9 steps and the six samples use 5 of them. Each start position moves
        // them on by 2: 0 covers steps 0 .. 5, 1 covers 2 .. 7, and 2 covers 4 .. 9, which ends at
        // the last step.
        const double along = i + 2.0 * m_startPosition;
        // Direction 1 runs the samples downwards and measures their values from the left edge. Any
        // other number runs them to the right and measures upwards from the bottom.
        if (m_direction == 1) {
            // 4 pixels of each side are held back before dividing. With a width of 104 a sample of
            // 100 lies 100 from the left edge, and one of 50 lies 50 from it.
            const double xStep = (w - 4) / 100, yStep = (h - 4) / 9;
            points[size_t(i)] = QPoint(left + int(std::trunc(m_preview[size_t(i)] * xStep)),
                                       top + int(std::trunc(along * yStep)));
        } else {
            const double xStep = (w - 4) / 9, yStep = (h - 4) / 100;
            points[size_t(i)] = QPoint(left + int(std::trunc(along * xStep)),
                                       bottom - int(std::trunc(m_preview[size_t(i)] * yStep)));
        }
    }
    const int saved = dc->SaveDC();
    // The points are the same for all styles; only what is painted at them differs. A style other
    // than 0, 1 or 2 leaves the unit empty.
    switch (m_drawStyle) {
    case 0:
        dc->SelectObject(CPen(PS_SOLID, 1, m_curveColor));
        dc->Polyline(std::vector<QPoint>(points.begin(), points.end()));
        break;
    case 1:
        // The square starts 2 left of and 2 above the point, so its 4 by 4 pixels lie around it.
        for (const QPoint& p : points)
            dc->FillRect(QRect(p.x() - 2, p.y() - 2, 4, 4), CBrush(m_curveColor));
        break;
    case 2:
        // The first sample gets no bar.
        for (size_t i = 1; i < points.size(); ++i) {
            const QPoint& p = points[i];
            // A bar is 2 thick and reaches from the edge where values start to the sample: from
            // the left edge for direction 1, otherwise from the point down to the bottom.
            if (m_direction == 1)
                dc->FillRect(QRect(left, p.y() - 1, p.x() - left, 2), CBrush(m_curveColor));
            else
                dc->FillRect(QRect(p.x() - 1, p.y(), 2, bottom - p.y()), CBrush(m_curveColor));
        }
        break;
    default:
        break;
    }
    // Brings back the pen that style 0 replaced; no path leaves the method between saving and
    // restoring.
    dc->RestoreDC(saved);
}

namespace {
using TrendUnit = CUnitTrend;
using PV = SPageTrendViewSetup;
using PD = SPageTrendDataSetup;
// Each row names its two members twice, as pointers and again as arguments of the conversion. A
// change to one must be made in the other too.
constexpr SPagePair<TrendUnit, PV> kViewPage[] = {
    {&TrendUnit::m_drawStyle, &PV::drawStyle, PageConvert::kChosen<TrendUnit, PV, &TrendUnit::m_drawStyle,
        &PV::drawStyle>},
    {&TrendUnit::m_startPosition, &PV::startPosition, PageConvert::kChosen<TrendUnit, PV, &TrendUnit::m_startPosition,
        &PV::startPosition>},
    {&TrendUnit::m_direction, &PV::direction, PageConvert::kChosen<TrendUnit, PV, &TrendUnit::m_direction,
        &PV::direction>},
};
// m_numeric1 has no conversion of its own, unlike the three rows above it.
constexpr SPagePair<TrendUnit, PD> kDataPage[] = {
    {&TrendUnit::m_storageExponent, &PD::storageExponent,
     PageConvert::kChosen<TrendUnit, PD, &TrendUnit::m_storageExponent, &PD::storageExponent>},
    {&TrendUnit::m_dataOption, &PD::dataOption, PageConvert::kChosen<TrendUnit, PD, &TrendUnit::m_dataOption,
        &PD::dataOption>},
    {&TrendUnit::m_storageOption, &PD::storageOption, PageConvert::kChosen<TrendUnit, PD, &TrendUnit::m_storageOption,
        &PD::storageOption>},
    {&TrendUnit::m_numeric1, &PD::numeric1},
};
} // namespace

CUnitPageExchange<CUnitTrend, SPageTrendViewSetup> CUnitTrend::ViewPage() { return kViewPage; }
CUnitPageExchange<CUnitTrend, SPageTrendDataSetup> CUnitTrend::DataPage() { return kDataPage; }

bool CUnitTrend::ShowPropertyDialog(CWnd* parent)
{
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    // Reached by a unit without a template, and by a template unit whose base dialog returned
    // false.
    const SUnitServices& services = UnitServices();
    SPropertySheetRequest request;
    request.sheet = "CUnitTrend";
    request.caption = CCodePage::ToQString(services.LoadString(kTypeNameId));
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    auto view = std::make_shared<SPageTrendViewSetup>();
    // Each page object is filled from its table before it joins the request, so the sheet starts
    // with the unit's present values.
    UnitRecord::ToPage(*this, ViewPage(), *view);
    request.AddPage("CPageTrendView", view);
    auto data = std::make_shared<SPageTrendDataSetup>();
    UnitRecord::ToPage(*this, DataPage(), *data);
    request.AddPage("CPageTrendData", data);
    auto colours = std::make_shared<SPageColorCommonSetup>();
    // The colour page is handed the address of the unit's own colour, not a copy as the two pages
    // before it.
    colours->AddItem(CCodePage::ToQString(services.LoadString(kColorNameId)), &m_curveColor, 1);
    colours->SetColorTable(AppServices().GetPanelIniPath());
    request.AddPage("CPageColorCommon", colours);
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    return true;
}
