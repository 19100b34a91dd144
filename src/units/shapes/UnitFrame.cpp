#include "units/shapes/UnitFrame.h"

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
#include "platform/GdiRect.h"
#include "platform/PropertySheetService.h"
#include "units/shapes/ShapeSheet.h"

#include <QObject>

namespace {
constexpr int kColorFillCheck = 137, kColorFill = 138, kColorFrame = 139;

using U = CUnitFrame;
constexpr auto kFields = JoinFields(GeometryFields<U>(111, 112, 132, 133, 1, 1),
                                    std::array<SUnitField<U>, 3>{{
                                        {4, 134, 0, &U::m_crFrameColor, &U::m_bindFrameColor, EFieldValue::Color,
                                         EFieldFold::Color},
                                        {5, 135, 9, &U::m_bFillOn, &U::m_bindFillOn, EFieldValue::OnOff,
                                         EFieldFold::Int},
                                        {6, 136, 0, &U::m_crFill, &U::m_bindFill, EFieldValue::Color,
                                         EFieldFold::Color},
                                    }});

using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {
    R::Version(U::kVersion),           R::U32(&U::m_crFrameColor),    R::U8(&U::m_bFillOn),
    R::U32(&U::m_crFill),              R::Binding(&U::m_bindFrameColor), R::Binding(&U::m_bindFillOn),
    R::Binding(&U::m_bindFill)};
using D = UnitDownItem<U>;
constexpr auto kDownload = JoinItems(GeometryDownload<U>(), std::array<SDownloadItem<U>, 3>{{
        D::Color(&U::m_crFrameColor, &U::m_bindFrameColor),
        D::Computed(
            ERecordForm::U8, [](const U& u) { return u.m_bFillOn ? 1 : 0; }, &U::m_bindFillOn),
        D::Color(&U::m_crFill, &U::m_bindFill)}});
} // namespace

CUnitFieldTable<CUnitFrame> CUnitFrame::Fields() { return kFields; }
CUnitRecordLayout<CUnitFrame> CUnitFrame::Record() { return kRecord; }
SDownloadLayout<CUnitFrame> CUnitFrame::Download() { return {U::kDownloadTypeCode, EDownDynamic::Bound, kDownload}; }

CUnitFrame::CUnitFrame()
{
    const uint32_t background = PanelSettings().g_ProjectBackground;
    m_crFrameColor = AppServices().GetContrastColor(background);
    m_crFill = background;
}

std::string CUnitFrame::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitFrame::SetDefaultColors(uint32_t contrast, uint32_t normal)
{
    m_crFrameColor = contrast;
    m_crFill = normal;
    return true;
}

void CUnitFrame::Draw(CDC* dc, bool)
{
    if (!dc || !m_display)
        return;
    int code = VT_NONE;
    uint32_t frame = GetBindingRaw(m_bindFrameColor, &code);
    if (code != VT_COLOR)
        frame = m_crFrameColor;
    code = VT_NONE;
    uint32_t fill = GetBindingRaw(m_bindFill, &code);
    if (code != VT_COLOR)
        fill = m_crFill;
    code = VT_NONE;
    int32_t fillOn = GetBindingInt(m_bindFillOn, &code);
    if (code != VT_INT)
        fillOn = m_bFillOn;
    QRect r;
    GetBoundRect(r);
    const int L = r.x(), T = r.y(), R = r.x() + r.width(), B = r.y() + r.height();
    const int saved = dc->SaveDC();
    auto path = [dc](std::initializer_list<QPoint> points) {
        auto it = points.begin();
        dc->MoveTo(it->x(), it->y());
        for (++it; it != points.end(); ++it)
            dc->LineTo(it->x(), it->y());
    };
    auto box = [&](int l, int t, int rr, int b) { path({{l, t}, {l, b}, {rr, b}, {rr, t}, {l, t}}); };
    dc->SelectObject(CPen(PS_SOLID, 1, frame));
    box(L, T, R, B);
    box(L + 2, T + 2, R - 1, B - 1);
    box(L + 3, T + 3, R - 3, B - 3);
    dc->SelectObject(CPen(PS_SOLID, 1, frame ^ 0xFFFFFF));
    path({{L + 1, B - 2}, {L + 1, T + 1}, {R - 1, T + 1}});
    path({{L + 3, B - 2}, {R - 2, B - 2}, {R - 2, T + 4}});
    if (fillOn)
        dc->FillRect(GdiRect::FromEdges(L + 4, T + 4, R - 3, B - 3), CBrush(fill));
    dc->RestoreDC(saved);
}

bool CUnitFrame::ShowPropertyDialog(CWnd* parent)
{
    const SUnitServices& services = UnitServices();
    SPropertySheetRequest request;
    request.sheet = "CUnitFrame";
    request.caption = CCodePage::ToQString(services.LoadString(kSheetCaptionId));
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    auto colours = std::make_shared<SPageColorCommonSetup>();
    colours->SetCheckBox(CCodePage::ToQString(services.LoadString(kColorFillCheck)), 0, 1);
    colours->AppendCheck(&m_bFillOn, 1);
    colours->AddItem(CCodePage::ToQString(services.LoadString(kColorFill)), &m_crFill, 1);
    colours->AddItem(CCodePage::ToQString(services.LoadString(kColorFrame)), &m_crFrameColor, 1);
    colours->SetColorTable(AppServices().GetPanelIniPath());
    request.AddPage("CPageColorCommon", colours);
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    return true;
}
