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
using U = CUnitTrend;
constexpr auto kGeometry = GeometryFields<U>(13, 14, 132, 133, 1, 10);
constexpr std::array<SUnitField<U>, 11> kOwn = {{
    {4, 180, 7, &U::m_startPosition, &U::m_bindStart, EFieldValue::U8, EFieldFold::None},
    {5, 130, 0, &U::m_curveColor, &U::m_bindColor, EFieldValue::Color, EFieldFold::Color},
    {6, 30, 10, &U::m_numeric5, &U::m_bindNumeric5, EFieldValue::Runtime, EFieldFold::None},
    {7, 181, 10, &U::m_numeric4, &U::m_bindNumeric4, EFieldValue::Runtime, EFieldFold::None},
    {8, 182, 7, &U::m_storageExponent, &U::m_bindExponent, EFieldValue::U8, EFieldFold::None},
    {9, 183, 7, &U::m_direction, &U::m_bindDirection, EFieldValue::U8, EFieldFold::None},
    {10, 184, 10, &U::m_numeric3, &U::m_bindNumeric3, EFieldValue::Int, EFieldFold::Int},
    {11, 185, 7, &U::m_dataOption, &U::m_bindDataOption, EFieldValue::U8, EFieldFold::None},
    {12, 186, 7, &U::m_drawStyle, &U::m_bindDrawStyle, EFieldValue::U8, EFieldFold::None},
    {13, 187, 10, &U::m_numeric2, &U::m_bindNumeric2, EFieldValue::Runtime, EFieldFold::Int},
    {14, 188, 10, &U::m_numeric1, &U::m_bindNumeric1, EFieldValue::Int, EFieldFold::Int},
}};
constexpr auto kFields = JoinFields(kGeometry, kOwn);

using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {
    R::Version(U::kVersion),         R::U8(&U::m_startPosition),      R::U32(&U::m_curveColor),
    R::U8(&U::m_numeric5),           R::U8(&U::m_numeric4),           R::U8(&U::m_storageExponent),
    R::U8(&U::m_direction),          R::U8(&U::m_numeric3),           R::U8(&U::m_storageOption),
    R::U8(&U::m_dataOption),         R::U8(&U::m_drawStyle),          R::U8(&U::m_numeric2),
    R::I32(&U::m_numeric1),          R::Binding(&U::m_bindStart),     R::Binding(&U::m_bindColor),
    R::Binding(&U::m_bindNumeric5),  R::Binding(&U::m_bindNumeric4),  R::Binding(&U::m_bindExponent),
    R::Binding(&U::m_bindDirection), R::Binding(&U::m_bindNumeric3),  R::Binding(&U::m_bindDataOption),
    R::Binding(&U::m_bindDrawStyle), R::Binding(&U::m_bindNumeric2),  R::Binding(&U::m_bindNumeric1)};
using D = UnitDownItem<U>;
constexpr auto kDownload = JoinItems(GeometryDownload<U>(), std::array<SDownloadItem<U>, 11>{{
        D::U16(&U::m_numeric1),
        D::U16(&U::m_numeric2, &U::m_bindNumeric2),
        D::U8(&U::m_drawStyle),
        D::Color(&U::m_curveColor, &U::m_bindColor),
        D::U8(&U::m_direction),
        D::U8(&U::m_dataOption),
        D::U8(&U::m_startPosition),
        D::Panel(&U::m_numeric3, &U::m_bindNumeric3),
        D::U8(&U::m_storageOption),
        D::U8(&U::m_numeric4, &U::m_bindNumeric4),
        // The storage: its exponent + 2, then 2^n bytes. The exponent is held
        // before the shift: a byte of a file may say 255.
        D::Hook([](U& u, CByteWriter& w, CUnitDownloadContext&) {
            const int n = u.StorageExponent();
            w.U8(uint8_t(n + 2));
            w.Fill(size_t(1) << n);
        })}});
} // namespace

CUnitFieldTable<CUnitTrend> CUnitTrend::Fields() { return kFields; }
CUnitRecordLayout<CUnitTrend> CUnitTrend::Record() { return kRecord; }
SDownloadLayout<CUnitTrend> CUnitTrend::Download() { return {U::kDownloadTypeCode, EDownDynamic::Always, kDownload}; }

CUnitTrend::CUnitTrend()
{
    m_curveColor = AppServices().GetContrastColor(PanelSettings().g_ProjectBackground);
    for (int32_t& s : m_preview)
        s = ChartPreviewSample();
}

std::string CUnitTrend::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

int CUnitTrend::StorageExponent() const { return std::clamp(int(m_storageExponent), 0, kMaxStorageExponent); }

void CUnitTrend::Draw(CDC* dc, bool)
{
    if (!dc || !m_display)
        return;
    QRect r;
    GetBoundRect(r);
    const int left = r.x(), top = r.y(), bottom = r.y() + r.height();
    const double w = r.width(), h = r.height();
    std::array<QPoint, 6> points;
    for (int i = 0; i < 6; ++i) {
        const double along = i + 2.0 * m_startPosition;
        if (m_direction == 1) {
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
    switch (m_drawStyle) {
    case 0:
        dc->SelectObject(CPen(PS_SOLID, 1, m_curveColor));
        dc->Polyline(std::vector<QPoint>(points.begin(), points.end()));
        break;
    case 1:
        for (const QPoint& p : points)
            dc->FillRect(QRect(p.x() - 2, p.y() - 2, 4, 4), CBrush(m_curveColor));
        break;
    case 2:
        // The first sample gets no bar.
        for (size_t i = 1; i < points.size(); ++i) {
            const QPoint& p = points[i];
            if (m_direction == 1)
                dc->FillRect(QRect(left, p.y() - 1, p.x() - left, 2), CBrush(m_curveColor));
            else
                dc->FillRect(QRect(p.x() - 1, p.y(), 2, bottom - p.y()), CBrush(m_curveColor));
        }
        break;
    default:
        break;
    }
    dc->RestoreDC(saved);
}

namespace {
using PU = CUnitTrend;
using PV = SPageTrendViewSetup;
using PD = SPageTrendDataSetup;
constexpr SPagePair<PU, PV> kViewPage[] = {
    {&PU::m_drawStyle, &PV::drawStyle, PageConvert::kChosen<PU, PV, &PU::m_drawStyle, &PV::drawStyle>},
    {&PU::m_startPosition, &PV::startPosition, PageConvert::kChosen<PU, PV, &PU::m_startPosition, &PV::startPosition>},
    {&PU::m_direction, &PV::direction, PageConvert::kChosen<PU, PV, &PU::m_direction, &PV::direction>},
};
constexpr SPagePair<PU, PD> kDataPage[] = {
    {&PU::m_storageExponent, &PD::storageExponent,
     PageConvert::kChosen<PU, PD, &PU::m_storageExponent, &PD::storageExponent>},
    {&PU::m_dataOption, &PD::dataOption, PageConvert::kChosen<PU, PD, &PU::m_dataOption, &PD::dataOption>},
    {&PU::m_storageOption, &PD::storageOption, PageConvert::kChosen<PU, PD, &PU::m_storageOption, &PD::storageOption>},
    {&PU::m_numeric1, &PD::numeric1},
};
} // namespace

CUnitPageExchange<CUnitTrend, SPageTrendViewSetup> CUnitTrend::ViewPage() { return kViewPage; }
CUnitPageExchange<CUnitTrend, SPageTrendDataSetup> CUnitTrend::DataPage() { return kDataPage; }

bool CUnitTrend::ShowPropertyDialog(CWnd* parent)
{
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    const SUnitServices& services = UnitServices();
    SPropertySheetRequest request;
    request.sheet = "CUnitTrend";
    request.caption = CCodePage::ToQString(services.LoadString(kTypeNameId));
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    auto view = std::make_shared<SPageTrendViewSetup>();
    UnitRecord::ToPage(*this, ViewPage(), *view);
    request.AddPage("CPageTrendView", view);
    auto data = std::make_shared<SPageTrendDataSetup>();
    UnitRecord::ToPage(*this, DataPage(), *data);
    request.AddPage("CPageTrendData", data);
    auto colours = std::make_shared<SPageColorCommonSetup>();
    colours->AddItem(CCodePage::ToQString(services.LoadString(kColorNameId)), &m_curveColor, 1);
    colours->SetColorTable(AppServices().GetPanelIniPath());
    request.AddPage("CPageColorCommon", colours);
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    return true;
}
