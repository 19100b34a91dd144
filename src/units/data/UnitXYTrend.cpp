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
using U = CUnitXYTrend;
constexpr auto kGeometry = GeometryFields<U>(13, 14, 132, 133, 1, 10);
constexpr std::array<SUnitField<U>, 6> kOwn = {{
    {4, 57969, 10, &U::m_setting1, &U::m_bindSetting1, EFieldValue::Runtime, EFieldFold::Int},
    {5, 57970, 10, &U::m_setting2, &U::m_bindSetting2, EFieldValue::Runtime, EFieldFold::Int},
    {6, 186, 7, &U::m_drawStyle, &U::m_bindDrawStyle, EFieldValue::U8, EFieldFold::None},
    {7, 130, 0, &U::m_pointColor, &U::m_bindColor, EFieldValue::Color, EFieldFold::Color},
    {8, 187, 10, &U::m_setting3, &U::m_bindSetting3, EFieldValue::Runtime, EFieldFold::None},
    {9, 57971, 9, &U::m_setting4, &U::m_bindSetting4, EFieldValue::Runtime, EFieldFold::None},
}};
constexpr auto kFields = JoinFields(kGeometry, kOwn);

using R = UnitItem<U>;
constexpr SRecordItem<U> kRecord[] = {
    R::Version(U::kVersion),
    R::I32(&U::m_setting1),     R::Binding(&U::m_bindSetting1),
    R::I32(&U::m_setting2),     R::Binding(&U::m_bindSetting2),
    R::I32(&U::m_drawStyle),    R::Binding(&U::m_bindDrawStyle),
    R::Color(&U::m_pointColor), R::Binding(&U::m_bindColor),
    R::I32(&U::m_setting3),     R::Binding(&U::m_bindSetting3),
    R::I32(&U::m_setting4),     R::Binding(&U::m_bindSetting4)};
// The draw style's and setting 3's bindings are never sent, yet they make
// the record dynamic.
using D = UnitDownItem<U>;
constexpr auto kDownload = JoinItems(GeometryDownload<U>(), std::array<SDownloadItem<U>, 8>{{
        D::Panel(&U::m_setting1, &U::m_bindSetting1),
        D::Panel(&U::m_setting2, &U::m_bindSetting2),
        D::U8(&U::m_drawStyle),
        D::Color(&U::m_pointColor, &U::m_bindColor),
        D::U16(&U::m_setting3),
        D::U8(&U::m_setting4, &U::m_bindSetting4),
        D::Counts(&U::m_bindDrawStyle),
        D::Counts(&U::m_bindSetting3)}});
} // namespace

CUnitFieldTable<CUnitXYTrend> CUnitXYTrend::Fields() { return kFields; }
CUnitRecordLayout<CUnitXYTrend> CUnitXYTrend::Record() { return kRecord; }
SDownloadLayout<CUnitXYTrend> CUnitXYTrend::Download() { return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload}; }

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
    const int left = r.x(), bottom = r.y() + r.height();
    std::vector<QPoint> points;
    for (size_t i = 0; i < 4; ++i)
        points.emplace_back(int(left + (r.width() * m_previewX[i]) / 100.0),
                            int(bottom - (r.height() * m_previewY[i]) / 100.0));
    const int saved = dc->SaveDC();
    if (m_drawStyle == 0) {
        dc->SelectObject(CPen(PS_SOLID, 1, m_pointColor));
        dc->Polyline(points);
    } else if (m_drawStyle == 1) {
        for (const QPoint& p : points)
            dc->FillRect(QRect(p.x() - 2, p.y() - 2, 4, 4), CBrush(m_pointColor));
    }
    dc->RestoreDC(saved);
}

namespace {
using PU = CUnitXYTrend;
using PS = SPageXYTrendSetup;
constexpr SPagePair<PU, PS> kPage[] = {
    {&PU::m_drawStyle, &PS::drawStyle, PageConvert::kChosen<PU, PS, &PU::m_drawStyle, &PS::drawStyle>},
};
} // namespace

CUnitPageExchange<CUnitXYTrend, SPageXYTrendSetup> CUnitXYTrend::Page() { return kPage; }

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
    colours->AddItem(CCodePage::ToQString(services.LoadString(kColorNameId)), &m_pointColor, 1);
    colours->SetColorTable(AppServices().GetPanelIniPath());
    request.AddPage("CPageColorCommon", colours);
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    return true;
}
