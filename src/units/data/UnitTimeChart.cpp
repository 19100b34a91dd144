/*
 * Keeps, stores, sends and draws a chart of curves against a time axis. Describe turns a property
 * index into a field, binding and name, and the property lookups work through it, so the indexes
 * shift with the X mark count and the curves' scales. The project record has one fixed field order
 * shared by saving and loading; the download record carries a smaller selection in another order.
 * All curve scales share m_yMarkCount: each must hold exactly that many marks, which
 * RecordCountsError checks before a save or a copy. Draw works out the plot area, and DrawCurves
 * puts the preview samples into it.
 */
#include "units/data/UnitTimeChart.h"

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

#include <algorithm>
#include <functional>

namespace {

// Positions of the drawing: rounded by adding 0.5 and truncating.
int Round(double v) { return int(v + 0.5); }

// Lines across one axis, k = first .. last, at from + k * step along it
// (rightwards on the time axis, upwards on the value axis), each from `a` to
// `b` across the axis; `pen(k)` chooses a line's pen when given.
void AcrossAxis(CDC* dc, bool timeAxis, double from, double step, int first, int last, int a, int b,
                const std::function<void(int)>& pen = {})
{
    for (int k = first; k <= last; ++k) {
        if (pen)
            pen(k);
        // Each position is worked out from k, not added up line by line, so rounding errors do not
        // pile up along the axis. The value axis subtracts because y grows downwards on the
        // screen.
        const int at = Round(timeAxis ? from + k * step : from - k * step);
        if (timeAxis)
            dc->Polyline({QPoint(at, a), QPoint(at, b)});
        else
            dc->Polyline({QPoint(a, at), QPoint(b, at)});
    }
}

// A mark count read from a record: 0 .. 255, and no more marks than the
// record can hold (each at least 8 bytes).
bool ReadCount(CByteReader& r, int32_t count, int32_t max, size_t minElement, const char* what)
{
    // After a failed read the count means nothing, so the reader's first error is kept instead of
    // a range error being added.
    if (!r.Ok())
        return false;
    if (count < 0 || count > max) {
        r.Fail(std::string("time chart ") + what + " " + std::to_string(count) + " is not between 0 and " +
               std::to_string(max));
        return false;
    }
    // With `minElement` 0 only the range counts. The Y mark count is read that way, since its
    // marks come much later, inside the curves.
    return r.CanHold(uint64_t(count), minElement);
}

void WriteMarks(CByteWriter& w, const std::vector<TimeChartMark>& marks, CUnitSaveContext& ctx)
{
    for (const TimeChartMark& m : marks) {
        w.I32(m.value);
        WriteBinding(w, m.binding, ctx);
    }
}

} // namespace

CUnitTimeChart::CUnitTimeChart()
{
    SetPaletteGridColors();
    // The mark array must match m_xMarkCount from the start, because saving, drawing and the
    // property indexes go by the array's size.
    m_xMarks.resize(size_t(m_xMarkCount));
}

void CUnitTimeChart::SetPaletteGridColors()
{
    const std::vector<uint32_t> palette = AppServices().GetPalette();
    // A palette of fewer than two entries falls back to black for the grid and white for the
    // background, each on its own.
    m_gridColor = palette.size() > 0 ? palette[0] : 0x000000;
    m_backColor = palette.size() > 1 ? palette[1] : 0xFFFFFF;
}

// Flags are cut to a byte first, as saving does, and the later choices use the cut value: a
// m_gridOn of 256 becomes 0, so the copy counts as having no grid. The X mark count comes from the
// array's size, not from the other chart's field.
CUnitTimeChart::CUnitTimeChart(const CUnitTimeChart& other)
    : CUnit(other),
      m_axisColor(other.m_axisColor),
      m_bind6(other.m_bind6),
      m_bind7(other.m_bind7),
      m_bind8(other.m_bind8),
      m_xMarks(other.m_xMarks),
      // The record keeps these in a byte.
      m_gridOn(uint8_t(other.m_gridOn)),
      m_setting1(other.m_setting1),
      m_setting2(other.m_setting2),
      m_xMarkCount(int32_t(other.m_xMarks.size())),
      m_setting3(other.m_setting3),
      m_automatic(uint8_t(other.m_automatic)),
      m_setting4(other.m_setting4),
      m_yMarkCount(other.m_yMarkCount),
      m_setting5(other.m_setting5),
      m_p4(other.m_p4),
      m_bind4(other.m_bind4),
      m_p5(other.m_p5),
      m_bind5(other.m_bind5),
      m_p6(other.m_p6),
      m_p7(other.m_p7),
      m_p8(other.m_p8)
{
    // Without the grid the record keeps neither its subdivisions nor its
    // colours: they stay as a new chart has them.
    if (m_gridOn) {
        m_xSubdivisions = other.m_xSubdivisions;
        m_ySubdivisions = other.m_ySubdivisions;
        m_backColor = other.m_backColor;
        m_gridColor = other.m_gridColor;
    } else {
        SetPaletteGridColors();
    }
    // Nor the range with the automatic range, nor its value with the flag set.
    if (m_automatic == 0) {
        // With the automatic range on, the copy keeps the defaults from the class: flag 0 and
        // value 1.
        m_rangeFlag = uint8_t(other.m_rangeFlag);
        if (m_rangeFlag == 0)
            m_rangeValue = other.m_rangeValue;
    }
    m_curves.reserve(other.m_curves.size());
    for (const auto& from : other.m_curves) {
        // The preview samples are copied although the record does not hold them, so a copy shows
        // the same picture while a loaded chart gets new samples.
        auto curve = std::make_unique<TimeChartCurve>(TimeChartCurve{from->color, uint8_t(from->option), nullptr,
                                                                     from->name, from->preview});
        if (const TimeChartScale* s = from->scale.get())
            curve->scale = std::make_unique<TimeChartScale>(TimeChartScale{
                // The values follow the member order of TimeChartScale, bound1 before bound2; the
                // project record has the two the other way round.
                uint8_t(s->option1), uint8_t(s->option2), s->bound1, s->bound2, uint8_t(s->option3), s->yMarks});
        m_curves.push_back(std::move(curve));
    }
}

std::unique_ptr<CUnit> CUnitTimeChart::CopySelf() const
{
    if (!RecordCountsError().empty())
        return nullptr;
    return CopyOf(*this);
}

std::string CUnitTimeChart::RecordCountsError() const
{
    // X marks are checked by the array's size, because that is the count saved, and Y marks by the
    // shared field.
    if (m_xMarks.size() > size_t(kMaxMarks) || m_yMarkCount < 0 || m_yMarkCount > kMaxMarks ||
        m_curves.size() > size_t(kMaxCurves))
        return "a time chart has more marks or curves than its records can carry";
    // The record holds the Y mark count once, and loading reads that many marks for each scale. A
    // scale with another number would shift everything read after it.
    for (const auto& curve : m_curves)
        if (curve->scale && curve->scale->yMarks.size() != size_t(m_yMarkCount))
            return "a time chart curve has " + std::to_string(curve->scale->yMarks.size()) + " marks, not " +
                   std::to_string(m_yMarkCount);
    return {};
}

std::string CUnitTimeChart::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitTimeChart::SetYMarkCount(int n)
{
    // `n` is the number of intervals: 5 gives 6 marks, 0 gives a single mark, and 254 is the
    // largest accepted.
    if (n < 0 || n + 1 > kMaxMarks)
        return false;
    m_yMarkCount = n + 1;
    // Old label values and bindings are dropped, not carried over. The arrays may also move, so
    // field pointers obtained earlier from GetProperty no longer hold.
    for (auto& curve : m_curves)
        if (curve->scale)
            curve->scale->yMarks.assign(size_t(n + 1), TimeChartMark{});
    return true;
}

bool CUnitTimeChart::SetXMarkCount(int n)
{
    if (n < 0 || n + 1 > kMaxMarks)
        return false;
    m_xMarkCount = n + 1;
    // A new X mark count moves the index of every property behind the X marks: going from 6 to 8
    // marks shifts m_p5 from index 11 to 13.
    m_xMarks.assign(size_t(n + 1), TimeChartMark{});
    return true;
}

bool CUnitTimeChart::AddCurve(uint32_t color, bool withScale)
{
    if (m_curves.size() >= size_t(kMaxCurves))
        return false;
    auto curve = std::make_unique<TimeChartCurve>();
    curve->color = color;
    if (withScale) {
        curve->scale = std::make_unique<TimeChartScale>();
        // The new scale takes the shared count, so it agrees with the scales already there and
        // passes the check made before saving.
        curve->scale->yMarks.resize(size_t(m_yMarkCount));
    }
    for (int32_t& s : curve->preview)
        s = ChartPreviewSample();
    m_curves.push_back(std::move(curve));
    return true;
}

// ---- properties --------------------------------------------------------------

bool CUnitTimeChart::Describe(int index, SProperty& out)
{
    // The index order, with 6 X marks as an example: 4 is m_p4, 5 .. 10 are the X marks, 11 .. 14
    // are m_p5 to m_p8, and the Y marks of the scaled curves start at 15. Indexes 0 .. 3 belong to
    // the base class and give false here.
    const SUnitServices& services = UnitServices();
    const int n = int(m_xMarks.size());
    if (index == 4) {
        out = {&m_p4, &m_bind4, services.LoadString(74), 10, true};
        return true;
    }
    if (index >= 5 && index < n + 5) {
        TimeChartMark& m = m_xMarks[size_t(index - 5)];
        // The number in the name counts from 0, so index 5 is mark 0.
        out = {&m.value, &m.binding, services.LoadString(58022) + std::to_string(index - 5), 10, false};
        return true;
    }
    if (index == n + 5) {
        out = {&m_p5, &m_bind5, services.LoadString(58020), 10, false};
        return true;
    }
    if (index == n + 6) {
        out = {&m_p6, &m_bind6, services.LoadString(58021), 8, false};
        return true;
    }
    if (index == n + 7) {
        out = {&m_p7, &m_bind7, services.LoadString(81), 10, true};
        return true;
    }
    if (index == n + 8) {
        out = {&m_p8, &m_bind8, services.LoadString(82), 10, true};
        return true;
    }
    // `next` is the index of the first Y mark of the curve at hand. Curves without a scale take no
    // indexes and do not move it.
    int next = n + 9;
    for (size_t c = 0; c < m_curves.size(); ++c) {
        TimeChartScale* scale = m_curves[c]->scale.get();
        if (!scale)
            continue;
        const int count = int(scale->yMarks.size());
        if (index < next + count) {
            // Negative for an index below the first Y mark that matched nothing above, such as 2;
            // without the test it would reach outside the array.
            const int mark = index - next;
            if (mark < 0)
                return false;
            TimeChartMark& m = scale->yMarks[size_t(mark)];
            // The format names the curve's position in the whole list, then the mark.
            std::string name = services.LoadString(58025);
            for (int number : {int(c), mark}) {
                // Each pass replaces the first "%d" still there, so the curve number goes into the
                // first and the mark number into the second. A text with fewer of them stays as it
                // is from there on.
                const size_t at = name.find("%d");
                if (at != std::string::npos)
                    name.replace(at, 2, std::to_string(number));
            }
            out = {&m.value, &m.binding, name, 10, false};
            return true;
        }
        next += count;
    }
    return false;
}

int CUnitTimeChart::GetPropertyCount() const
{
    // The 9 are the four base properties and m_p4 to m_p8. The sum must agree with the indexes
    // Describe accepts: 6 X marks and one scale with 6 Y marks give 21, and the last valid index
    // is 20.
    int count = int(m_xMarks.size()) + 9;
    for (const auto& curve : m_curves)
        if (curve->scale)
            count += int(curve->scale->yMarks.size());
    return count;
}

bool CUnitTimeChart::GetProperty(int index, void** valueField, CUnitBinding** binding)
{
    // A negative index passes this test but is refused by Describe.
    if (index >= 0 && index <= 3)
        return CUnit::GetProperty(index, valueField, binding);
    SProperty p;
    if (!Describe(index, p))
        return false;
    // Either output may be null; IsIntProperty passes null for both just to learn whether the
    // index exists.
    if (valueField)
        *valueField = p.field;
    if (binding)
        *binding = p.binding;
    return true;
}

int CUnitTimeChart::GetPropertyIndex(const void* valueField) const
{
    // The base class is asked first, and its answer counts unless it is negative or 0xFF, the
    // value for "not found".
    const int base = CUnit::GetPropertyIndex(valueField);
    if (base >= 0 && base != 0xFF)
        return base;
    if (!valueField)
        return 0xFF;
    // Describe hands out writable pointers and so is not const; here they are only compared.
    auto* self = const_cast<CUnitTimeChart*>(this);
    const int count = GetPropertyCount();
    for (int i = 4; i < count; ++i) {
        SProperty p;
        if (self->Describe(i, p) && p.field == valueField)
            return i;
    }
    return 0xFF;
}

void CUnitTimeChart::ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const
{
    const SUnitServices& services = UnitServices();
    // The four base properties come first, so that position i in both lists belongs to property
    // index i. The loop below goes on from 4 for the same reason.
    for (int id : {13, 14, 132, 133})
        names.push_back(services.LoadString(id));
    for (int kind : {1, 1, 10, 10})
        kinds.push_back(kind);
    auto* self = const_cast<CUnitTimeChart*>(this);
    const int count = GetPropertyCount();
    for (int i = 4; i < count; ++i) {
        SProperty p;
        self->Describe(i, p);
        names.push_back(p.name);
        kinds.push_back(p.kind);
    }
}

CUnitValue CUnitTimeChart::GetPropertyValue(int index)
{
    if (index >= 0 && index <= 3)
        return CUnit::GetPropertyValue(index);
    SProperty p;
    if (!Describe(index, p))
        return CUnitValue::None(VT_MISSING);
    // A binding that yields a value wins over the stored number; the field is looked at only when
    // the result is VT_NONE.
    CUnitValue bound = ResolveBinding(*p.binding);
    if (bound.Code() != VT_NONE)
        return bound;
    // Unbound, only m_p4, m_p7 and m_p8 answer with their number; the marks, m_p5 and m_p6 give
    // VT_RUNTIME. The cast holds because every field Describe hands out is an int32_t.
    return p.valueInt ? CUnitValue::Int(*static_cast<int32_t*>(p.field)) : CUnitValue::None(VT_RUNTIME);
}

// ---- records -------------------------------------------------------------------

bool CUnitTimeChart::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    // Checked before the first byte goes out, so a chart with unfit counts writes nothing at all.
    if (const std::string error = RecordCountsError(); !error.empty()) {
        ctx.Fail(error);
        return false;
    }
    if (!CUnit::SaveToBuffer(w, ctx))
        return false;
    w.U16(kVersion);
    // The flags go in bytes, and what follows them follows the bytes: the
    // reader (and the panel) sees only those.
    const uint8_t gridOn = uint8_t(m_gridOn), automatic = uint8_t(m_automatic), rangeFlag = uint8_t(m_rangeFlag);
    w.U8(gridOn);
    if (gridOn) {
        w.I32(m_xSubdivisions);
        w.I32(m_ySubdivisions);
        w.U32(m_backColor);
        w.U32(m_gridColor);
    }
    // From here the order must stay in step with LoadFromBuffer field by field: the record carries
    // no names or tags that could show a shift.
    w.U32(m_axisColor);
    w.I32(m_p6);
    w.I32(m_setting1);
    w.I32(m_yMarkCount);
    w.I32(m_setting5);
    WriteBinding(w, m_bind4, ctx);
    WriteBinding(w, m_bind5, ctx);
    WriteBinding(w, m_bind6, ctx);
    w.I32(m_p4);
    w.U8(automatic);
    w.I32(m_setting4);
    w.I32(m_p7);
    WriteBinding(w, m_bind7, ctx);
    w.I32(m_p8);
    WriteBinding(w, m_bind8, ctx);
    w.I32(m_p5);
    if (automatic == 0) {
        w.U8(rangeFlag);
        if (rangeFlag == 0)
            w.I32(m_rangeValue);
    }
    w.I32(m_setting2);
    // The count written is the number of marks that follow.
    w.I32(int32_t(m_xMarks.size()));
    w.I32(m_setting3);
    WriteMarks(w, m_xMarks, ctx);
    w.I32(int32_t(m_curves.size()));
    for (const auto& curve : m_curves) {
        w.U32(curve->color);
        w.U8(uint8_t(curve->option));
        // The name goes out as its whole fixed array of 32 bytes, zeros included, so it needs no
        // length in front.
        w.Bytes(curve->name.data(), curve->name.size());
        w.U8(curve->scale ? 1 : 0);
        if (const TimeChartScale* s = curve->scale.get()) {
            // Here bound2 comes before bound1 and option2 before option1, unlike in the struct;
            // loading reads them in the same turned order.
            w.I32(s->bound2);
            w.I32(s->bound1);
            w.U8(uint8_t(s->option2));
            w.U8(uint8_t(s->option1));
            w.U8(uint8_t(s->option3));
            WriteMarks(w, s->yMarks, ctx);
        }
    }
    // Bindings report their trouble to the context, so the result is known only after the last one
    // is written.
    return ctx.Ok();
}

bool CUnitTimeChart::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    const uint16_t version = r.U16();
    // The reader's state is tested first, so that a record that ends too early is not reported as
    // one of a newer version.
    if (r.Ok() && version > kVersion) {
        r.Fail("time chart record version " + std::to_string(version) + " is newer than this program reads");
        return false;
    }
    m_gridOn = r.U8();
    if (m_gridOn) {
        // Version 0 has no subdivisions, so the chart keeps its own: 5 on each axis when newly
        // made.
        if (version >= 1) {
            m_xSubdivisions = r.I32();
            m_ySubdivisions = r.I32();
        }
        m_backColor = r.U32();
        m_gridColor = r.U32();
    }
    m_axisColor = r.U32();
    m_p6 = r.I32();
    m_setting1 = r.I32();
    const int32_t yMarks = r.I32();
    m_setting5 = r.I32();
    // The count is checked before it is stored, because it later sets the size of each scale's
    // mark array.
    if (!ReadCount(r, yMarks, kMaxMarks, 0, "Y mark count"))
        return false;
    m_yMarkCount = yMarks;
    ReadBinding(r, m_bind4, ctx);
    ReadBinding(r, m_bind5, ctx);
    ReadBinding(r, m_bind6, ctx);
    m_p4 = r.I32();
    // Version 0 has one more byte in front of the automatic flag; without the skip all later
    // fields would be read one byte off.
    if (version == 0)
        r.Skip(1);
    m_automatic = r.U8();
    m_setting4 = r.I32();
    m_p7 = r.I32();
    ReadBinding(r, m_bind7, ctx);
    m_p8 = r.I32();
    ReadBinding(r, m_bind8, ctx);
    m_p5 = r.I32();
    if (m_automatic == 0) {
        m_rangeFlag = r.U8();
        if (m_rangeFlag == 0)
            m_rangeValue = r.I32();
    }
    m_setting2 = r.I32();
    const int32_t xMarks = r.I32();
    m_setting3 = r.I32();
    // Tested before the array is made, so a wrong count is refused without reserving memory for
    // it.
    if (!ReadCount(r, xMarks, kMaxMarks, 8, "X mark count"))
        return false;
    m_xMarkCount = xMarks;
    m_xMarks.assign(size_t(xMarks), TimeChartMark{});
    for (TimeChartMark& m : m_xMarks) {
        m.value = r.I32();
        ReadBinding(r, m.binding, ctx);
    }
    const int32_t curves = r.I32();
    // 38 bytes is the smallest curve: 4 for the colour, 1 for the option, 32 for the name and 1
    // for the scale flag.
    if (!ReadCount(r, curves, kMaxCurves, 38, "curve count"))
        return false;
    for (int32_t c = 0; c < curves && r.Ok(); ++c) {
        auto curve = std::make_unique<TimeChartCurve>();
        curve->color = r.U32();
        curve->option = r.U8();
        r.Bytes(curve->name.data(), curve->name.size());
        const uint8_t hasScale = r.U8();
        // Any other flag value fails the load instead of being taken as 1.
        if (hasScale > 1 && r.Ok()) {
            r.Fail("time chart curve scale flag " + std::to_string(hasScale) + " is not 0 or 1");
            return false;
        }
        if (hasScale) {
            auto scale = std::make_unique<TimeChartScale>();
            scale->bound2 = r.I32();
            scale->bound1 = r.I32();
            scale->option2 = r.U8();
            scale->option1 = r.U8();
            scale->option3 = r.U8();
            // The Y mark count was only range-checked when read, so each scale tests here that its
            // marks fit: 6 marks need at least 48 bytes.
            if (!r.CanHold(uint64_t(m_yMarkCount), 8))
                return false;
            scale->yMarks.assign(size_t(m_yMarkCount), TimeChartMark{});
            for (TimeChartMark& m : scale->yMarks) {
                m.value = r.I32();
                ReadBinding(r, m.binding, ctx);
            }
            curve->scale = std::move(scale);
        }
        for (int32_t& s : curve->preview)
            s = ChartPreviewSample();
        // Curves are added to the list, not put in place of old ones, so the chart to load into
        // must have none, as the constructor leaves it.
        m_curves.push_back(std::move(curve));
    }
    return r.Ok();
}

void CUnitTimeChart::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    // Set before the head is written, and it stays set on the chart afterwards. The position and
    // size below are sent with the same value.
    m_dynamic = 255;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
    ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
    ctx.BoundValue(w, m_height, m_bindHeight, m_dynamic);
    ctx.BoundValue(w, m_width, m_bindWidth, m_dynamic);
    const uint8_t gridOn = uint8_t(m_gridOn), automatic = uint8_t(m_automatic), rangeFlag = uint8_t(m_rangeFlag);
    w.U8(gridOn);
    if (gridOn) {
        // The subdivisions take one byte each here but 32 bits in the project record. The colours
        // are turned round too: the grid colour goes first here, the background first there.
        w.U8(uint8_t(m_xSubdivisions));
        w.U8(uint8_t(m_ySubdivisions));
        ctx.Color(w, m_gridColor);
        ctx.Color(w, m_backColor);
    }
    ctx.Color(w, m_axisColor);
    w.U8(automatic);
    if (automatic == 0) {
        w.U8(rangeFlag);
        if (rangeFlag == 0)
            w.I32(m_rangeValue);
    }
    w.I32(m_setting4);
    w.I32(m_setting1);
    w.I32(m_p4);
    ctx.Binding(w, m_bind4);
    ctx.Binding(w, m_bind6);
    // Sent only with the automatic range off, unlike in the project record, which always holds
    // both bindings.
    if (automatic == 0) {
        ctx.Binding(w, m_bind7);
        ctx.Binding(w, m_bind8);
    }
    // The panel gets only the numbers of curves and marks. Label values, their bindings and the
    // curve names are not part of this record.
    w.U8(uint8_t(m_curves.size()));
    w.U8(uint8_t(m_yMarkCount));
    for (const auto& curve : m_curves) {
        ctx.Color(w, curve->color);
        w.U8(uint8_t(curve->option));
        w.U8(curve->scale ? 1 : 0);
        if (const TimeChartScale* s = curve->scale.get()) {
            w.U8(uint8_t(s->option2));
            w.U8(uint8_t(s->option1));
            w.I32(s->bound2);
            w.I32(s->bound1);
        }
    }
    w.U8(uint8_t(m_xMarks.size()));
    w.I32(m_setting2);
}

// ---- drawing --------------------------------------------------------------------

void CUnitTimeChart::DrawCurves(CDC* dc, int left, int top, int right, int bottom) const
{
    const int width = right - left, height = bottom - top;
    for (const auto& curve : m_curves) {
        std::vector<QPoint> points;
        // Six samples make five equal steps, so the first lies on the left edge and the last on
        // the right one. A sample counts as a percentage of the height: 25 in a plot 200 high lies
        // 50 above the bottom.
        for (int i = 0; i < 6; ++i)
            points.emplace_back(left + Round(i * double(width) / 5), bottom - (height * curve->preview[size_t(i)]) / 100);
        dc->SelectObject(CPen(PS_SOLID, 1, curve->color));
        dc->Polyline(points);
    }
}

void CUnitTimeChart::Draw(CDC* dc, bool)
{
    if (!dc || !m_display)
        return;
    QRect r;
    GetBoundRect(r);
    // The edges are added up because QRect's own right() and bottom() lie one less than position
    // plus size.
    const int L = r.x(), T = r.y(), Rt = r.x() + r.width(), B = r.y() + r.height();
    // The strips of 5 at the left and the bottom are kept for the ticks.
    int pl = L + 5, pt = T, pr = Rt, pb = B - 5;
    // One mark or none has no interval: no ticks and no grid lines then.
    const int xIntervals = int(m_xMarks.size()) - 1, yIntervals = m_yMarkCount - 1;
    const int saved = dc->SaveDC();
    if (!m_gridOn) {
        dc->SelectObject(CPen(PS_SOLID, 1, m_axisColor));
        // The line runs to the tip and back along one half of the arrowhead; the next call adds
        // the other half. The value axis below is drawn the same way.
        dc->Polyline({QPoint(L, B - 5), QPoint(Rt, B - 5), QPoint(Rt - 5, B)});
        dc->Polyline({QPoint(Rt, B - 5), QPoint(Rt - 5, B - 10)});
        dc->Polyline({QPoint(L + 5, B), QPoint(L + 5, T), QPoint(L, T + 5)});
        dc->Polyline({QPoint(L + 5, T), QPoint(L + 10, T + 5)});
        // The plot area ends 7 before the arrow tips, so the last tick and the curves stay clear
        // of them.
        pt = T + 7;
        pr = Rt - 7;
        // The test also prevents a division by zero. Ticks start at 1, as the axes cross at 0:
        // with pl 5, pr 105 and 6 marks they lie at 25, 45 .. 105.
        if (xIntervals > 0)
            AcrossAxis(dc, true, pl, double(pr - pl) / xIntervals, 1, xIntervals, pb, B);
        if (yIntervals > 0)
            AcrossAxis(dc, false, pb, double(pb - pt) / yIntervals, 1, yIntervals, L, pl);
    } else {
        dc->FillSolidRect(r, m_backColor);
        // In GDI the background colour fills the gaps of a dotted line, so it is set to the colour
        // just painted.
        dc->SetBkColor(m_backColor);
        const CPen dotted(PS_DOT, 1, m_gridColor), solid(PS_SOLID, 1, m_gridColor);
        // Subdivisions below 1 draw the major lines only; the page takes at
        // most 255 (a file may hold any number).
        const int xSub = std::clamp<int32_t>(m_xSubdivisions, 1, 255), ySub = std::clamp<int32_t>(m_ySubdivisions, 1, 255);
        const double majorX = xIntervals > 0 ? double(pr - pl) / xIntervals : 0;
        const double majorY = yIntervals > 0 ? double(pb - pt) / yIntervals : 0;
        // Every subdivision-th line is solid, the others dotted.
        auto gridPen = [&](int sub) {
            return [&dc, &solid, &dotted, sub](int k) { dc->SelectObject(k % sub == 0 ? solid : dotted); };
        };
        if (xIntervals > 0)
            AcrossAxis(dc, true, pl, majorX / xSub, 1, xIntervals * xSub - 1, pt, pb, gridPen(xSub));
        if (yIntervals > 0)
            AcrossAxis(dc, false, pb, majorY / ySub, 1, yIntervals * ySub - 1, pl, pr, gridPen(ySub));
        dc->SelectObject(CPen(PS_SOLID, 1, m_axisColor));
        // With the grid the ticks start at 0, so both ends of each axis get one.
        if (xIntervals > 0)
            AcrossAxis(dc, true, pl, majorX, 0, xIntervals, pb, B);
        if (yIntervals > 0)
            AcrossAxis(dc, false, pb, majorY, 0, yIntervals, L, pl);
        dc->Polyline({QPoint(pl, pt), QPoint(pr, pt), QPoint(pr, pb), QPoint(pl, pb), QPoint(pl, pt)});
    }
    // Drawn last, so that the curves lie over the grid and the frame.
    DrawCurves(dc, pl, pt, pr, pb);
    dc->RestoreDC(saved);
}

// ---- sheet -----------------------------------------------------------------------

bool CUnitTimeChart::ShowPropertyDialog(CWnd* parent)
{
    // A template unit goes to its plug-in first.
    if (m_templateCode != kNoTemplate && CUnit::ShowPropertyDialog(parent))
        return true;
    const SUnitServices& services = UnitServices();
    SPropertySheetRequest request;
    request.sheet = "CUnitTimeChart";
    request.caption = CCodePage::ToQString(services.LoadString(kTypeNameId));
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    auto page = std::make_shared<SPageTimeChartSetup>();
    page->gridOn = m_gridOn;
    page->xSubdivisions = m_xSubdivisions;
    page->ySubdivisions = m_ySubdivisions;
    // Taken from the array, so that it agrees with the label values listed for the page below.
    page->xMarkCount = int(m_xMarks.size());
    page->yMarkCount = m_yMarkCount;
    page->automatic = m_automatic;
    page->rangeFlag = m_rangeFlag;
    page->rangeValue = m_rangeValue;
    page->setting1 = m_setting1;
    page->setting2 = m_setting2;
    page->setting4 = m_setting4;
    for (const TimeChartMark& mark : m_xMarks)
        page->xMarks.push_back(mark.value);
    for (const auto& curve : m_curves) {
        SPageTimeChartSetup::SCurve c;
        c.color = curve->color;
        c.option = curve->option;
        // The name ends at its first zero byte; without one, all 32 bytes belong to it.
        const auto end = std::find(curve->name.begin(), curve->name.end(), uint8_t(0));
        c.name.assign(curve->name.begin(), end);
        if (const TimeChartScale* scale = curve->scale.get()) {
            c.scale = true;
            c.scaleOption1 = scale->option1;
            c.scaleOption2 = scale->option2;
            c.scaleOption3 = scale->option3;
            c.bound1 = scale->bound1;
            c.bound2 = scale->bound2;
            for (const TimeChartMark& mark : scale->yMarks)
                c.yMarks.push_back(mark.value);
        }
        page->curves.push_back(std::move(c));
    }
    request.AddPage("CPageTimeChart", page);
    // This page is given the addresses of the chart's own colours, while the chart page above is
    // given copies of the values.
    auto colours = std::make_shared<SPageColorCommonSetup>();
    colours->AddItem(QObject::tr("Grid"), &m_gridColor, 1);
    colours->AddItem(CCodePage::ToQString(services.LoadString(136)), &m_backColor, 1);
    colours->AddItem(QObject::tr("Axes"), &m_axisColor, 1);
    colours->SetColorTable(AppServices().GetPanelIniPath());
    request.AddPage("CPageColorCommon", colours);
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    return true;
}
