/*
 * Implements a frame of nested lines in a colour and its inverse, with an optional filled
 * interior. Tables map its two colours and fill switch to properties, the file record and the
 * panel download, each value with a binding. Draw resolves those three values first, then paints
 * the lines and finally the interior. The property sheet edits the stored fields through pointers,
 * so this unit needs no page exchange of its own for them.
 */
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
// String ids of the labels on the colour page: the fill switch, the fill colour and the frame
// colour.
constexpr int kColorFillCheck = 137, kColorFill = 138, kColorFrame = 139;

using FrameUnit = CUnitFrame;
constexpr auto kFrameFields = JoinFields(
    GeometryFields<FrameUnit>(111, 112, 132, 133, 1, 1), std::array<SUnitField<FrameUnit>, 3>{{
                                        {4, 134, 0, &FrameUnit::m_crFrameColor, &FrameUnit::m_bindFrameColor,
                                            EFieldValue::Color,
                                         EFieldFold::Color},
                                        {5, 135, 9, &FrameUnit::m_bFillOn, &FrameUnit::m_bindFillOn, EFieldValue::OnOff,
                                         EFieldFold::Int},
                                        {6, 136, 0, &FrameUnit::m_crFill, &FrameUnit::m_bindFill, EFieldValue::Color,
                                         EFieldFold::Color},
                                    }});

using FrameRecItem = RecordItem<FrameUnit>;
// The items are read and written in this order: first the three values, then their bindings. It
// has to stay as it is for existing files to load.
constexpr SRecordItem<FrameUnit> kFrameRecord[] = {
    FrameRecItem::Version(FrameUnit::kVersion), FrameRecItem::U32(&FrameUnit::m_crFrameColor),
    FrameRecItem::U8(&FrameUnit::m_bFillOn),
    FrameRecItem::U32(&FrameUnit::m_crFill), FrameRecItem::Binding(&FrameUnit::m_bindFrameColor),
    FrameRecItem::Binding(&FrameUnit::m_bindFillOn),
    FrameRecItem::Binding(&FrameUnit::m_bindFill)};
using FrameDownItem = UnitDownItem<FrameUnit>;
constexpr auto kFrameDownload = JoinItems(GeometryDownload<FrameUnit>(), std::array<SDownloadItem<FrameUnit>, 3>{{
        FrameDownItem::Color(&FrameUnit::m_crFrameColor, &FrameUnit::m_bindFrameColor),
        FrameDownItem::Computed(
            ERecordForm::U8, [](const FrameUnit& u) { return u.m_bFillOn ? 1 : 0; }, &FrameUnit::m_bindFillOn),
        FrameDownItem::Color(&FrameUnit::m_crFill, &FrameUnit::m_bindFill)}});
} // namespace

CUnitFieldTable<CUnitFrame> CUnitFrame::Fields() { return kFrameFields; }
CUnitRecordLayout<CUnitFrame> CUnitFrame::Record() { return kFrameRecord; }
SDownloadLayout<CUnitFrame> CUnitFrame::Download() {
    return {FrameUnit::kDownloadTypeCode, EDownDynamic::Bound, kFrameDownload}; }

CUnitFrame::CUnitFrame()
{
    // The frame contrasts with the project background while the fill equals it, so a new frame
    // shows its lines and its interior blends in.
    const uint32_t background = PanelSettings().g_ProjectBackground;
    m_crFrameColor = AppServices().GetContrastColor(background);
    m_crFill = background;
}

std::string CUnitFrame::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

// Gives the colours the same roles as the constructor does: contrast for the lines, normal for the
// interior. Colours chosen earlier are overwritten.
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
    // The three lookups share `code`. It is reset before each one, so that the type found for one
    // binding cannot be taken for that of the next.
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
    // The right and bottom edges are position plus size: x 10 and width 100 give 110.
    const int L = r.x(), T = r.y(), FrameRecItem = r.x() + r.width(), B = r.y() + r.height();
    // Restored at the end, so the pens selected here do not stay in the caller's context.
    const int saved = dc->SaveDC();
    // Joins the points in order and starts from the first, so the list must not be empty.
    auto path = [dc](std::initializer_list<QPoint> points) {
        auto it = points.begin();
        dc->MoveTo(it->x(), it->y());
        for (++it; it != points.end(); ++it)
            dc->LineTo(it->x(), it->y());
    };
    // Repeats the first corner at the end to close the rectangle.
    auto box = [&](int l, int t, int rr, int b) { path({{l, t}, {l, b}, {rr, b}, {rr, t}, {l, t}}); };
    dc->SelectObject(CPen(PS_SOLID, 1, frame));
    // With a left edge of 0 and a right edge of 100, the three rectangles put vertical lines at 0,
    // 2 and 3 on the left and at 97, 99 and 100 on the right. The gaps at 1 and 98 are left for
    // the inverse colour.
    box(L, T, FrameRecItem, B);
    box(L + 2, T + 2, FrameRecItem - 1, B - 1);
    box(L + 3, T + 3, FrameRecItem - 3, B - 3);
    // Flipping all 24 colour bits gives the inverse, for example 0x0000FF becomes 0xFFFF00. These
    // two open paths run through the gaps, one along the left and top, the other along the bottom
    // and right, and give the frame its relief.
    dc->SelectObject(CPen(PS_SOLID, 1, frame ^ 0xFFFFFF));
    path({{L + 1, B - 2}, {L + 1, T + 1}, {FrameRecItem - 1, T + 1}});
    path({{L + 3, B - 2}, {FrameRecItem - 2, B - 2}, {FrameRecItem - 2, T + 4}});
    // The interior begins just inside the innermost rectangle: edges 0 and 100 give a fill from 4
    // to 97. With the switch off nothing is painted there, and whatever lies beneath stays
    // visible.
    if (fillOn)
        dc->FillRect(GdiRect::FromEdges(L + 4, T + 4, FrameRecItem - 3, B - 3), CBrush(fill));
    dc->RestoreDC(saved);
}

bool CUnitFrame::ShowPropertyDialog(CWnd* parent)
{
    const SUnitServices& services = UnitServices();
    SPropertySheetRequest request;
    request.sheet = "CUnitFrame";
    request.caption = CCodePage::ToQString(services.LoadString(kSheetCaptionId));
    request.subject = this;
    // The cast gives null when parent is null or not a QObject, and the request then has no owner.
    request.owner = dynamic_cast<QObject*>(parent);
    auto colours = std::make_shared<SPageColorCommonSetup>();
    colours->SetCheckBox(CCodePage::ToQString(services.LoadString(kColorFillCheck)), 0, 1);
    // The switch and both colours are handed over as pointers to the unit's fields, so the unit
    // must outlive the sheet's use of them.
    colours->AppendCheck(&m_bFillOn, 1);
    colours->AddItem(CCodePage::ToQString(services.LoadString(kColorFill)), &m_crFill, 1);
    colours->AddItem(CCodePage::ToQString(services.LoadString(kColorFrame)), &m_crFrameColor, 1);
    colours->SetColorTable(AppServices().GetPanelIniPath());
    request.AddPage("CPageColorCommon", colours);
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    return true;
}
