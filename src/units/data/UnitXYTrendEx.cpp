/*
 * Stores, downloads and previews an extended X-Y chart whose x and y values come from two sources
 * or share one. The tables cover the properties and most of the saved record; SaveToBuffer and
 * LoadFromBuffer add the scale words behind it and must stay mirror images. The download record is
 * written by hand, because flags sent in it decide which bindings follow. Draw shows four sample
 * points made by the constructor, using the stored colours, line and marker settings.
 */
#include "units/data/UnitXYTrendEx.h"

#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/Dc.h"
#include "platform/PropertySheetService.h"
#include "units/data/ChartPreview.h"
#include "units/data/UnitVar.h"
#include "units/shapes/ShapeSheet.h"

#include <QObject>

#include <algorithm>
#include <cctype>

namespace {
using XYTrendExUnit = CUnitXYTrendEx;

// V9 has a compile-time value only while its bound flag (V15) is 0: its
// binding's value when that resolves (the compile folds it into V9), else
// the field.
CUnitValue V9Value(XYTrendExUnit& u, const SUnitField<XYTrendExUnit>&)
{
    // A nonzero m_v15 hides even a constant in the binding or field, in step with the download
    // record, which then sends the binding too.
    if (u.m_v15 != 0)
        return CUnitValue::None(VT_RUNTIME);
    CUnitValue bound = CUnit::ResolveBinding(u.m_bind9);
    // Only VT_NONE falls back to the field. Other codes, such as a runtime one, are passed on as
    // they are.
    return bound.Code() != VT_NONE ? bound : CUnitValue::U32(uint32_t(u.m_v9));
}
// Zero is a known value; a nonzero flag is reported as known only at run time, whatever number it
// holds.
CUnitValue V15Value(XYTrendExUnit& u, const SUnitField<XYTrendExUnit>&)
{
    return u.m_v15 == 0 ? CUnitValue::U8(0) : CUnitValue::None(VT_RUNTIME);
}
// Used for properties 11 and 12: they report a missing value whether or not a binding is set.
CUnitValue NoSource(XYTrendExUnit&, const SUnitField<XYTrendExUnit>&) { return CUnitValue::None(VT_MISSING); }

constexpr auto kGeometry = GeometryFields<XYTrendExUnit>(13, 14, 132, 133, 1, 10);
// Rows marked Custom get their value from the function at the end of the row. Row 9 still folds as
// an integer, so a constant binding ends up in m_v9 while V9Value answers queries.
constexpr std::array<SUnitField<XYTrendExUnit>, 12> kXYTrendExOwn = {{
    {4, 58074, 9, &XYTrendExUnit::m_v4, &XYTrendExUnit::m_bind4, EFieldValue::Runtime, EFieldFold::None},
    {5, 58066, 0, &XYTrendExUnit::m_frameColor, &XYTrendExUnit::m_bind5, EFieldValue::Color, EFieldFold::Color},
    {6, 136, 0, &XYTrendExUnit::m_backColor, &XYTrendExUnit::m_bind6, EFieldValue::Color, EFieldFold::Color},
    {7, 274, 0, &XYTrendExUnit::m_lineColor, &XYTrendExUnit::m_bind7, EFieldValue::Color, EFieldFold::Color},
    {8, 58067, 0, &XYTrendExUnit::m_pointColor, &XYTrendExUnit::m_bind8, EFieldValue::Color, EFieldFold::Color},
    {9, 58068, 7, &XYTrendExUnit::m_v9, &XYTrendExUnit::m_bind9, EFieldValue::Custom, EFieldFold::Int, nullptr, nullptr,
        &V9Value},
    {10, 405, 10, &XYTrendExUnit::m_v10, &XYTrendExUnit::m_bind10, EFieldValue::U32, EFieldFold::Int},
    {11, 58071, 10, &XYTrendExUnit::m_v11, &XYTrendExUnit::m_bind11, EFieldValue::Custom, EFieldFold::None, nullptr,
        nullptr, &NoSource},
    {12, 58072, 10, &XYTrendExUnit::m_v12, &XYTrendExUnit::m_bind12, EFieldValue::Custom, EFieldFold::None, nullptr,
        nullptr, &NoSource},
    {13, 58069, 10, &XYTrendExUnit::m_v13, &XYTrendExUnit::m_bind13, EFieldValue::Runtime, EFieldFold::None},
    {14, 58070, 10, &XYTrendExUnit::m_v14, &XYTrendExUnit::m_bind14, EFieldValue::Runtime, EFieldFold::None},
    {15, 58075, 9, &XYTrendExUnit::m_v15, &XYTrendExUnit::m_bind15, EFieldValue::Custom, EFieldFold::None, nullptr,
        nullptr, &V15Value},
}};
constexpr auto kXYTrendExFields = JoinFields(kGeometry, kXYTrendExOwn);

// Matches one of the series names anywhere in the model name, ignoring case: "x-rb85w" becomes
// "X-RB85W" and matches, "RB80" does not. The argument is taken by value because it is changed in
// place.
bool IsNarrowSeries(std::string model)
{
    // The lambda takes an unsigned char because toupper is undefined for negative char values.
    std::transform(model.begin(), model.end(), model.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    for (const char* series : {"RA85", "RB85", "RC85"})
        if (model.find(series) != std::string::npos)
            return true;
    return false;
}

using XYTrendExRecItem = RecordItem<XYTrendExUnit>;
// The saved byte order, which follows neither the property numbers nor the download record.
// Property 4 stores its binding alone, without m_v4. An item appended here lands before the scale
// words that SaveToBuffer adds, and so shifts them.
constexpr SRecordItem<XYTrendExUnit> kXYTrendExRecord[] = {
    XYTrendExRecItem::Version(XYTrendExUnit::kVersion), XYTrendExRecItem::Binding(&XYTrendExUnit::m_bind4),
    XYTrendExRecItem::U8(&XYTrendExUnit::m_v10Bound),
    XYTrendExRecItem::I32(&XYTrendExUnit::m_v10), XYTrendExRecItem::Binding(&XYTrendExUnit::m_bind10),
    XYTrendExRecItem::I32(&XYTrendExUnit::m_v15),
    XYTrendExRecItem::Binding(&XYTrendExUnit::m_bind15), XYTrendExRecItem::I32(&XYTrendExUnit::m_v9),
    XYTrendExRecItem::Binding(&XYTrendExUnit::m_bind9),
    XYTrendExRecItem::I32(&XYTrendExUnit::m_displayMode), XYTrendExRecItem::I32(&XYTrendExUnit::m_hollow),
    XYTrendExRecItem::U32(&XYTrendExUnit::m_frameColor),
    XYTrendExRecItem::Binding(&XYTrendExUnit::m_bind5), XYTrendExRecItem::U32(&XYTrendExUnit::m_backColor),
    XYTrendExRecItem::Binding(&XYTrendExUnit::m_bind6),
    XYTrendExRecItem::U32(&XYTrendExUnit::m_lineColor), XYTrendExRecItem::Binding(&XYTrendExUnit::m_bind7),
    XYTrendExRecItem::U32(&XYTrendExUnit::m_pointColor),
    XYTrendExRecItem::Binding(&XYTrendExUnit::m_bind8), XYTrendExRecItem::I32(&XYTrendExUnit::m_markerHalfSize),
    XYTrendExRecItem::U8(&XYTrendExUnit::m_markerShape),
    XYTrendExRecItem::I32(&XYTrendExUnit::m_lineWidth), XYTrendExRecItem::U8(&XYTrendExUnit::m_lineStyle),
    XYTrendExRecItem::I32(&XYTrendExUnit::m_singleSource),
    XYTrendExRecItem::I32(&XYTrendExUnit::m_sourceSetting1), XYTrendExRecItem::I32(&XYTrendExUnit::m_sourceSetting2),
    XYTrendExRecItem::I32(&XYTrendExUnit::m_v11),
    XYTrendExRecItem::Binding(&XYTrendExUnit::m_bind11), XYTrendExRecItem::I32(&XYTrendExUnit::m_v12),
    XYTrendExRecItem::Binding(&XYTrendExUnit::m_bind12),
    XYTrendExRecItem::I32(&XYTrendExUnit::m_v13), XYTrendExRecItem::Binding(&XYTrendExUnit::m_bind13),
    XYTrendExRecItem::I32(&XYTrendExUnit::m_v14),
    XYTrendExRecItem::Binding(&XYTrendExUnit::m_bind14)};
} // namespace

CUnitFieldTable<CUnitXYTrendEx> CUnitXYTrendEx::Fields() { return kXYTrendExFields; }
CUnitRecordLayout<CUnitXYTrendEx> CUnitXYTrendEx::Record() { return kXYTrendExRecord; }

// Sampled once per constructed unit, so redrawing does not change the preview.
CUnitXYTrendEx::CUnitXYTrendEx()
{
    for (int32_t& v : m_previewX)
        v = ChartPreviewSample();
    for (int32_t& v : m_previewY)
        v = ChartPreviewSample();
}

std::string CUnitXYTrendEx::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

// Writes the table's record first, then all x scale words and all y scale words as 32-bit values.
// Nothing is appended if the first part fails.
bool CUnitXYTrendEx::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitLayouts::SaveToBuffer(w, ctx))
        return false;
    for (int32_t word : m_xScale)
        w.I32(word);
    for (int32_t word : m_yScale)
        w.I32(word);
    return ctx.Ok();
}

// Reads in exactly the order SaveToBuffer writes. The scale words are not checked one by one; a
// record that ends too early shows up in the final r.Ok().
bool CUnitXYTrendEx::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitLayouts::LoadFromBuffer(r, ctx))
        return false;
    for (int32_t& word : m_xScale)
        word = r.I32();
    for (int32_t& word : m_yScale)
        word = r.I32();
    return r.Ok();
}

// Writes two bytes describing the variable behind a source: address step and register bit length.
// The property number is used only to name the source in the warning, and must be a valid index
// into the list from ListProperties.
void CUnitXYTrendEx::WriteSourceFormat(CByteWriter& w, CUnitDownloadContext& ctx, const CUnitBinding& source,
                                       int property) const
{
    if (const auto* var = dynamic_cast<const CUnitVar*>(source.variable.Get())) {
        w.U8(uint8_t(var->GetAddressStep(0)));
        w.U8(uint8_t(var->GetRegisterBitLength()));
        return;
    }
    // Two zero bytes take the place of the missing format, so the fields after them keep their
    // positions.
    w.U8(0);
    w.U8(0);
    // The record is also produced in a sizing pass; warning there too would repeat the message.
    if (!ctx.IsSizing()) {
        std::vector<std::string> names;
        std::vector<int> kinds;
        ListProperties(names, kinds);
        ctx.Compile().WarnUnit(*this, "the extended XY trend has no variable bound to its \""
                                          + names[size_t(property)]
                                          + "\": it is sent with address step 0 and register bits 0.");
    }
}

// Writes the fields in a fixed order in which some flags announce optional parts. Each condition
// below has to agree with the flag byte sent before it, or the reader loses its place.
void CUnitXYTrendEx::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    // This only warns; the record is still written in full for these models.
    if (!ctx.IsSizing() && IsNarrowSeries(ctx.Panel().panelModelName))
        ctx.Compile().Warn(UnitServices().LoadString(kSeriesMessageId));
    // Set to a fixed value whatever is bound, unlike the plain XY trend, whose form depends on its
    // bindings. It must precede the BoundValue calls that take it.
    m_dynamic = 255;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
    ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
    ctx.BoundValue(w, m_height, m_bindHeight, m_dynamic);
    ctx.BoundValue(w, m_width, m_bindWidth, m_dynamic);
    ctx.Binding(w, m_bind4);
    w.U8(uint8_t(m_v10Bound));
    w.I32(m_v10);
    // With the flag at 0 no bytes of this binding follow, even if one is set.
    if (m_v10Bound != 0)
        ctx.Binding(w, m_bind10);
    // With a single source, the second source setting and bindings 12 and 14 are left out
    // altogether.
    const bool separateY = m_singleSource == 0;
    w.U8(uint8_t(m_singleSource));
    w.I32(m_sourceSetting1);
    ctx.Binding(w, m_bind11);
    ctx.Binding(w, m_bind13);
    if (separateY) {
        w.I32(m_sourceSetting2);
        ctx.Binding(w, m_bind12);
        ctx.Binding(w, m_bind14);
    }
    // Words 0, 2 and 3 of each scale are sent, the first cut to a byte. Word 1 is saved with the
    // unit but not sent.
    w.U8(uint8_t(m_xScale[0]));
    w.I32(m_xScale[2]);
    w.I32(m_xScale[3]);
    WriteSourceFormat(w, ctx, m_bind11, 11);
    w.U8(uint8_t(m_yScale[0]));
    w.I32(m_yScale[2]);
    w.I32(m_yScale[3]);
    // With a single source the y axis repeats the format of binding 11, so a missing variable
    // there is warned about twice, once for each axis.
    WriteSourceFormat(w, ctx, separateY ? m_bind12 : m_bind11, separateY ? 12 : 11);
    w.U8(uint8_t(m_displayMode));
    w.U8(uint8_t(m_v15));
    w.U8(uint8_t(m_v9));
    // Both bindings depend on m_v15 alone: at 0, a binding on property 9 is not sent and only the
    // byte of m_v9 goes out.
    if (m_v15 != 0) {
        ctx.Binding(w, m_bind15);
        ctx.Binding(w, m_bind9);
    }
    w.U8(uint8_t(m_hollow));
    // Unlike the optional parts above, the four colours are each followed by their binding call
    // unconditionally.
    ctx.Color(w, m_frameColor);
    ctx.Binding(w, m_bind5);
    ctx.Color(w, m_backColor);
    ctx.Binding(w, m_bind6);
    ctx.Color(w, m_lineColor);
    ctx.Binding(w, m_bind7);
    ctx.Color(w, m_pointColor);
    ctx.Binding(w, m_bind8);
    w.I32(m_markerHalfSize);
    w.U8(uint8_t(m_markerShape));
    w.I32(m_lineWidth);
    w.U8(uint8_t(m_lineStyle));
}

// Paints the frame and background first, then the line, then the markers, so that the markers lie
// on top.
void CUnitXYTrendEx::Draw(CDC* dc, bool)
{
    if (!dc || !m_display)
        return;
    QRect r;
    GetBoundRect(r);
    const int left = r.x(), bottom = r.y() + r.height();
    const int saved = dc->SaveDC();
    dc->SelectObject(CPen(PS_SOLID, 1, m_frameColor));
    // A hollow chart gets a null brush, so Rectangle draws just the frame and leaves what is
    // behind it visible.
    if (m_hollow == 0)
        dc->SelectObject(CBrush(m_backColor));
    else
        dc->SelectObject(CBrush::Null());
    dc->Rectangle(r);
    std::vector<QPoint> points;
    // Samples are percentages: with left 10 and width 300, a sample of 33 gives 109; with bottom
    // 220 and height 200, a sample of 75 gives 70.
    for (size_t i = 0; i < 4; ++i)
        points.emplace_back(int(float(left) + float(r.width() * m_previewX[i]) / 100.0f),
                            int(float(bottom) - float(r.height() * m_previewY[i]) / 100.0f));
    // Mode 0 is the line, 1 the markers, 2 both. Any other mode leaves the rectangle without
    // points.
    const bool line = m_displayMode == 0 || m_displayMode == 2;
    const bool markers = m_displayMode == 1 || m_displayMode == 2;
    if (line) {
        dc->SelectObject(CPen(m_lineStyle, m_lineWidth, m_lineColor));
        dc->Polyline(points);
    }
    if (markers) {
        // The marker size is the file's (the panel's); the preview keeps it
        // to what a screen can show.
        const int h = std::clamp<int32_t>(m_markerHalfSize, -CUnitLoadContext::kMaxCoordinate,
                                          CUnitLoadContext::kMaxCoordinate);
        for (const QPoint& p : points) {
            // With h = 3, the point (109, 70) gets a 6 by 6 square starting at (106, 67).
            const QRect square(p.x() - h, p.y() - h, 2 * h, 2 * h);
            if (m_markerShape == 0) {
                dc->FillSolidRect(square, m_pointColor);
            } else if (m_markerShape == 1) {
                // Pen and brush both take the point colour; otherwise the ellipse would be
                // outlined with the pen selected earlier.
                dc->SelectObject(CPen(PS_SOLID, 1, m_pointColor));
                dc->SelectObject(CBrush(m_pointColor));
                // Ellipse gets two corners and not a size: (106, 67) and (112, 73) for the square
                // above.
                dc->Ellipse(square.x(), square.y(), square.x() + square.width(), square.y() + square.height());
            }
        }
    }
    // Puts back the pens and brushes replaced since SaveDC, so later drawing does not inherit
    // them.
    dc->RestoreDC(saved);
}

bool CUnitXYTrendEx::ShowPropertyDialog(CWnd* parent)
{
    // A unit with a template tries the base class's dialog first. If that returns false, the sheet
    // below opens as it does for a unit without one.
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    SPropertySheetRequest request;
    request.sheet = "CUnitXYTrendEx";
    request.caption = CCodePage::ToQString(UnitServices().LoadString(kTypeNameId));
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    // The position page is the only one added here, so the chart's own properties are not offered
    // in this sheet.
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    return true;
}
