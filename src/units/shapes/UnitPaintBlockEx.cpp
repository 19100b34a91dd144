/*
 * Keeps, draws and edits a polygon with a level band along one side. Constant tables describe its
 * properties, file record, download record and dialog page, and short static functions hand them
 * to the shared layout code. Draw paints the polygon, gets the band from BandRect and cuts it to
 * the outline from ClosedOutline; the download record sends that same outline, relative to the
 * unit. ShowPropertyDialog fills a sheet from the unit's current values.
 */
#include "units/shapes/UnitPaintBlockEx.h"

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
#include "units/shapes/PageBlockExSetup.h"
#include "units/shapes/ShapeSheet.h"

#include <QObject>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
// String ids of the colour names in the property sheet; the colour rows of the field table carry
// the same numbers.
constexpr int kBlockExColorLine = 57833, kBlockExColorFill = 388, kBlockExColorLevel = 126;

using PaintBlockExUnit = CUnitPaintBlockEx;

// The fill colour is folded as the polygon folds its colour items.
void FoldFill(PaintBlockExUnit& u, const SUnitField<PaintBlockExUnit>& row)
{
    // A vertex list that already ends on its first point leaves the fill binding alone; only an
    // open list has it folded into m_crFill.
    if (!u.FirstEqualsLast())
        CUnit::FoldColorBinding(row.binding.Of(u), u.m_crFill);
}

// Rows 4 to 7 follow the geometry properties 0 to 3. Only the fill row has a custom fold, which is
// why it alone names FoldFill.
constexpr auto kPaintBlockExFields = JoinFields(
    GeometryFields<PaintBlockExUnit>(120, 121, 123, 122, 1, 10),
    std::array<SUnitField<PaintBlockExUnit>, 4>{{
        {4, 127, 10, &PaintBlockExUnit::m_nLevel, &PaintBlockExUnit::m_bindLevel, EFieldValue::Raw, EFieldFold::None},
        {5, 57833, 0, &PaintBlockExUnit::m_crLineColor, &PaintBlockExUnit::m_bindLineColor, EFieldValue::Color,
            EFieldFold::None},
        {6, 388, 0, &PaintBlockExUnit::m_crFill, {&PaintBlockExUnit::m_bindFillColor, 0}, EFieldValue::Color,
            EFieldFold::Custom, nullptr, nullptr,
         nullptr, &FoldFill},
        {7, 126, 0, &PaintBlockExUnit::m_crLevel, &PaintBlockExUnit::m_bindLevelColor, EFieldValue::Color,
            EFieldFold::None},
    }});

using PaintBlockExRecItem = RecordItem<PaintBlockExUnit>;
// The item order and widths are the file layout, so moving or resizing an item makes stored
// records unreadable. The direction takes one byte although its member is an int32_t.
constexpr SRecordItem<PaintBlockExUnit> kPaintBlockExRecord[] = {
    PaintBlockExRecItem::Version(PaintBlockExUnit::kLevelVersion),
    PaintBlockExRecItem::I32(&PaintBlockExUnit::m_nLevel),
    PaintBlockExRecItem::U32(&PaintBlockExUnit::m_crLevel),
    PaintBlockExRecItem::U8(&PaintBlockExUnit::m_nDirection).Check([](uint32_t direction, CByteReader& r) {
        // The value arrives unsigned, so the upper limit is the only test needed: 0 to 3 pass, and
        // 4 fails the read.
        if (direction <= PaintBlockExUnit::kRight)
            return true;
        r.Fail("level polygon direction " + std::to_string(direction) + " is not known");
        return false;
    }),
    PaintBlockExRecItem::Binding(&PaintBlockExUnit::m_bindLevel),
    PaintBlockExRecItem::Binding(&PaintBlockExUnit::m_bindLevelColor)};
using PaintBlockExDownItem = UnitDownItem<PaintBlockExUnit>;
// The order here is the byte order of the download record.
constexpr auto kPaintBlockExDownload = JoinItems(
    GeometryDownload<PaintBlockExUnit>(), std::array<SDownloadItem<PaintBlockExUnit>, 6>{{
        PaintBlockExDownItem::U8(&PaintBlockExUnit::m_nDirection),
        PaintBlockExDownItem::Panel(&PaintBlockExUnit::m_nLevel, &PaintBlockExUnit::m_bindLevel),
        PaintBlockExDownItem::Color(&PaintBlockExUnit::m_crLineColor, &PaintBlockExUnit::m_bindLineColor),
        PaintBlockExDownItem::Color(&PaintBlockExUnit::m_crFill, {&PaintBlockExUnit::m_bindFillColor, 0}),
        PaintBlockExDownItem::Color(&PaintBlockExUnit::m_crLevel, &PaintBlockExUnit::m_bindLevelColor),
        // The closed outline, relative to the unit: a count and the points.
        PaintBlockExDownItem::Hook([](PaintBlockExUnit& u, CByteWriter& w, CUnitDownloadContext& ctx) {
            // The count includes the closing point: a triangle stored as three vertices sends 4
            // and then eight coordinates.
            const std::vector<QPoint> outline = u.ClosedOutline(true);
            w.U16(uint16_t(outline.size()));
            for (const QPoint& p : outline) {
                ctx.Value(w, p.x());
                ctx.Value(w, p.y());
            }
        })}});
} // namespace

CUnitFieldTable<CUnitPaintBlockEx> CUnitPaintBlockEx::Fields() { return kPaintBlockExFields; }
CUnitRecordLayout<CUnitPaintBlockEx> CUnitPaintBlockEx::Record() { return kPaintBlockExRecord; }
SDownloadLayout<CUnitPaintBlockEx> CUnitPaintBlockEx::Download() {
    return {PaintBlockExUnit::kDownloadTypeCode, EDownDynamic::Bound, kPaintBlockExDownload}; }

CUnitPaintBlockEx::CUnitPaintBlockEx()
{
    const std::vector<uint32_t>& palette = PanelSettings().g_PanelPalette;
    // An empty palette has no front element, so the level colour is then 0, black.
    m_crLevel = palette.empty() ? 0 : palette.front();
}

std::vector<QPoint> CUnitPaintBlockEx::ClosedOutline(bool relative) const
{
    std::vector<QPoint> points = PixelPoints(relative);
    // An empty list stays empty, since front() needs an element; Draw relies on this to leave
    // early.
    if (!points.empty() && !FirstEqualsLast())
        points.push_back(points.front());
    return points;
}

// For a rectangle from y 20 to 70, level 30 and kBottom give a band from 40 to 70. Level 80 is cut
// to the extent of 50 and fills the rectangle; a negative level gives no thickness.
QRect CUnitPaintBlockEx::BandRect(const QRect& r, int level, int direction)
{
    const int left = r.x(), top = r.y(), right = GdiRect::Right(r), bottom = GdiRect::Bottom(r);
    const bool vertical = direction == kTop || direction == kBottom;
    const int extent = vertical ? r.height() : r.width();
    // std::clamp requires the lower limit not to exceed the upper one, so an extent below 1 is
    // handled first.
    const int t = extent < 1 ? 0 : std::clamp(level, 0, extent);
    switch (direction) {
    case kTop: return GdiRect::FromEdges(left, top, right, top + t);
    case kBottom: return GdiRect::FromEdges(left, bottom - t, right, bottom);
    case kLeft: return GdiRect::FromEdges(left, top, left + t, bottom);
    case kRight: return GdiRect::FromEdges(right - t, top, right, bottom);
    default: return QRect();
    }
}

void CUnitPaintBlockEx::Draw(CDC* dc, bool)
{
    if (!dc || !m_display)
        return;
    const std::vector<QPoint> outline = ClosedOutline(false);
    if (outline.empty())
        return;
    // A bound value counts only if it comes as a colour; otherwise the stored field is used.
    auto colour = [](const CUnitBinding& b, uint32_t field) {
        int code = VT_NONE;
        const uint32_t v = GetBindingRaw(b, &code);
        return code == VT_COLOR ? v : field;
    };
    const int saved = dc->SaveDC();
    dc->SelectObject(CPen(m_nPenStyle, 1, colour(m_bindLineColor, m_crLineColor)));
    dc->SelectObject(CBrush(colour(m_bindFillColor[0], m_crFill)));
    dc->Polygon(outline);
    // The pen and brush go back before the band is drawn, which uses the painter directly.
    dc->RestoreDC(saved);

    QRect r;
    GetBoundRect(r);
    const QRect band = BandRect(r, m_nLevel, m_nDirection);
    QPainter* p = dc->Painter();
    if (!p || GdiRect::IsEmpty(band))
        return;
    QPainterPath polygon;
    polygon.moveTo(outline.front());
    for (size_t i = 1; i < outline.size(); ++i)
        polygon.lineTo(outline[i]);
    polygon.closeSubpath();
    // Set before the intersection, which depends on it: areas that a self-crossing outline
    // encloses twice get no band.
    polygon.setFillRule(Qt::OddEvenFill);
    QPainterPath bandPath;
    bandPath.addRect(QRectF(band));
    // The cut is made in logical coordinates and mapped to the device here. The painter's
    // transform is reset below, or the mapping would apply twice.
    const QPainterPath area = dc->DeviceTransform().map(polygon.intersected(bandPath));
    const uint32_t level = colour(m_bindLevelColor, m_crLevel);
    p->save();
    p->resetTransform();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setRenderHint(QPainter::Antialiasing, false);
    // Red is the lowest byte: 0xFF8040 gives red 64, green 128 and blue 255.
    p->fillPath(area, QColor(int(level & 0xFF), int((level >> 8) & 0xFF), int((level >> 16) & 0xFF)));
    p->restore();
}

namespace {
using PaintBlockExUnit = CUnitPaintBlockEx;
constexpr SPagePair<PaintBlockExUnit, SPageBlockExSetup> kPaintBlockExPages[] = {
    {&PaintBlockExUnit::m_nLevel, &SPageBlockExSetup::level},
    {&PaintBlockExUnit::m_nDirection, &SPageBlockExSetup::direction, PageConvert::kChosen<PaintBlockExUnit,
        SPageBlockExSetup, &PaintBlockExUnit::m_nDirection, &SPageBlockExSetup::direction>},
};
} // namespace

CUnitPageExchange<CUnitPaintBlockEx, SPageBlockExSetup> CUnitPaintBlockEx::Page() { return kPaintBlockExPages; }

bool CUnitPaintBlockEx::ShowPropertyDialog(CWnd* parent)
{
    const SUnitServices& services = UnitServices();
    SPropertySheetRequest request;
    request.sheet = "CUnitPaintBlockEx";
    request.caption = CCodePage::ToQString(services.LoadString(kSheetCaptionId));
    request.subject = this;
    // The cast gives null for a parent that is not a QObject, and the sheet then has no owner.
    request.owner = dynamic_cast<QObject*>(parent);
    auto level = std::make_shared<SPageBlockExSetup>();
    // The level page works on a copy of the level and direction, made here through the Page()
    // table.
    UnitRecord::ToPage(*this, Page(), *level);
    request.AddPage("CPageBlockEx", level);
    auto colours = std::make_shared<SPageColorCommonSetup>();
    // The colour page gets the addresses of the members, not copies, so the unit must outlive the
    // page's use of them.
    colours->AddItem(CCodePage::ToQString(services.LoadString(kBlockExColorLine)), &m_crLineColor, 1);
    colours->AddItem(CCodePage::ToQString(services.LoadString(kBlockExColorFill)), &m_crFill, 1);
    colours->AddItem(CCodePage::ToQString(services.LoadString(kBlockExColorLevel)), &m_crLevel, 1);
    colours->SetColorTable(AppServices().GetPanelIniPath());
    request.AddPage("CPageColorCommon", colours);
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    // The result is true however the sheet was closed.
    return true;
}
