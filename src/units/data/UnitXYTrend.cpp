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
} // namespace

CUnitFieldTable<CUnitXYTrend> CUnitXYTrend::Fields() { return kFields; }

CUnitXYTrend::CUnitXYTrend()
{
    for (int32_t& v : m_previewX)
        v = ChartPreviewSample();
    for (int32_t& v : m_previewY)
        v = ChartPreviewSample();
}

std::string CUnitXYTrend::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitXYTrend::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnit::SaveToBuffer(w, ctx))
        return false;
    w.U16(kVersion);
    w.I32(m_setting1);
    WriteBinding(w, m_bindSetting1, ctx);
    w.I32(m_setting2);
    WriteBinding(w, m_bindSetting2, ctx);
    w.I32(m_drawStyle);
    WriteBinding(w, m_bindDrawStyle, ctx);
    w.U32(m_pointColor);
    WriteBinding(w, m_bindColor, ctx);
    w.I32(m_setting3);
    WriteBinding(w, m_bindSetting3, ctx);
    w.I32(m_setting4);
    WriteBinding(w, m_bindSetting4, ctx);
    return ctx.Ok();
}

bool CUnitXYTrend::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // the version changes nothing
    m_setting1 = r.I32();
    ReadBinding(r, m_bindSetting1, ctx);
    m_setting2 = r.I32();
    ReadBinding(r, m_bindSetting2, ctx);
    m_drawStyle = r.I32();
    ReadBinding(r, m_bindDrawStyle, ctx);
    m_pointColor = r.U32();
    ToPanelColor(m_pointColor);
    ReadBinding(r, m_bindColor, ctx);
    m_setting3 = r.I32();
    ReadBinding(r, m_bindSetting3, ctx);
    m_setting4 = r.I32();
    ReadBinding(r, m_bindSetting4, ctx);
    return r.Ok();
}

void CUnitXYTrend::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    // The draw style's and setting 3's bindings are never sent, yet they make
    // the record dynamic.
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindX, &m_bindY, &m_bindHeight, &m_bindWidth, &m_bindSetting1,
                                                   &m_bindSetting2, &m_bindSetting4, &m_bindSetting3,
                                                   &m_bindDrawStyle, &m_bindColor});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
    ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
    ctx.BoundValue(w, m_height, m_bindHeight, m_dynamic);
    ctx.BoundValue(w, m_width, m_bindWidth, m_dynamic);
    ctx.BoundValue(w, m_setting1, m_bindSetting1, m_dynamic);
    ctx.BoundValue(w, m_setting2, m_bindSetting2, m_dynamic);
    w.U8(uint8_t(m_drawStyle));
    ctx.Color(w, m_pointColor);
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindColor);
    w.U16(uint16_t(m_setting3));
    w.U8(uint8_t(m_setting4));
    if (m_dynamic == 255)
        ctx.Binding(w, m_bindSetting4);
}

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
