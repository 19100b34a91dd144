// The time chart: its record at both versions, the download record, the
// properties that follow the marks and curves, damaged counts and drawing.

#include "units/data/ChartTestSupport.h"
#include "units/data/UnitTimeChart.h"
#include "units/data/UnitVarRead.h"

#include <functional>

using namespace charttest;

namespace {

// Pixels of a colour in column x between rows 1 and 50.
int InColumn(const QImage& image, int x, QRgb colour)
{
    int n = 0;
    for (int y = 1; y <= 50; ++y)
        n += image.pixel(x, y) == colour ? 1 : 0;
    // At most 50, since the rows are 1 to 50; only exact matches of the colour count, so a blended
    // pixel would not.
    return n;
}

class TimeChartUnit : public ChartTest
{
protected:
    // In the download record an unbound binding takes one zero byte, against the eight bytes of
    // kUnbound in the project record.
    const Bytes none = B(0);
    static Bytes Marks(int n)
    {
        Bytes b;
        // Each mark takes 12 bytes, a 32-bit value and its binding; the offsets in
        // DamagedCountsFailTheRead rely on that.
        for (int i = 0; i < n; ++i)
            b = b + I32(0) + kUnbound;
        return b;
    }
    // The own part of a new chart's record; `version` 0 lacks the
    // subdivisions and has one byte more after value P4.
    static Bytes NewChart(int version)
    {
        // The byte after the version is the grid flag. Near the end, 30 is setting 2, the 6 after
        // it the X mark count and the final I32(0) the curve count. The extra byte of version 0
        // stands directly before the automatic flag and is not zero, so a reader that fails to
        // skip it gets 0xEE for that flag.
        return U16(uint16_t(version)) + B(1) + (version >= 1 ? I32(5) + I32(5) : Bytes{}) + U32(0xFFFFFF) + U32(0) +
               U32(0) + I32(0) + I32(1) + I32(6) + I32(0) + kUnbound + kUnbound + kUnbound + I32(0) +
               (version == 0 ? B(0xEE) : Bytes{}) + B(1) + I32(10) + I32(0) + kUnbound + I32(0) + kUnbound + I32(0) +
               I32(30) + I32(6) + I32(0) + Marks(6) + I32(0);
    }
};

TEST_F(TimeChartUnit, NewChartRecordAtBothVersions)
{
    auto chart = PlacedUnit<CUnitTimeChart>(0, 0, 100, 60);
    EXPECT_EQ(OwnPart(*chart), NewChart(1));
    CheckRoundTrip(*chart);
    // Version 0: subdivisions 5 and 5 and the skipped byte.
    chart->m_xSubdivisions = 9;
    const Bytes base = BasePart(*chart);
    std::string error;
    auto unit = CUnitRecord::FromBytes(base + NewChart(0), &ShapeUnitFactory, &error);
    auto* old = dynamic_cast<CUnitTimeChart*>(unit.get());
    ASSERT_TRUE(old) << error;
    EXPECT_EQ(old->m_xSubdivisions, 5);
    EXPECT_EQ(old->m_automatic, 1);
    // This field lies behind the skipped byte, so it comes out wrong if the reader is off by one.
    EXPECT_EQ(old->m_setting2, 30);
    EXPECT_EQ(old->m_xMarks.size(), 6u);
    EXPECT_EQ(OwnPart(*old), NewChart(1));
}

TEST_F(TimeChartUnit, CurvesScalesAndTheRangeGroup)
{
    auto chart = PlacedUnit<CUnitTimeChart>(0, 0, 100, 60);
    chart->m_automatic = 0;
    // The second argument gives the curve a scale of its own; the second curve goes without.
    ASSERT_TRUE(chart->AddCurve(0x0000FF, true));
    ASSERT_TRUE(chart->AddCurve(0x00FF00, false));
    // The four values differ so that the record shows their order: bound 2 is written before bound
    // 1, and option 2 before option 1.
    chart->m_curves[0]->scale->bound1 = 3;
    chart->m_curves[0]->scale->bound2 = 4;
    chart->m_curves[0]->scale->option1 = 1;
    chart->m_curves[0]->scale->option2 = 2;
    chart->m_curves[0]->name[0] = 'A';
    chart->m_curves[1]->option = 7;
    Bytes name(32, 0);
    name[0] = 'A';
    const Bytes own = OwnPart(*chart);
    // A curve is its colour, option byte, 32-byte name and a flag for the scale. Only with that
    // flag set do the bounds, three option bytes and one mark for each Y mark of the chart follow.
    const Bytes curves = I32(2) + U32(0x0000FF) + B(0) + name + B(1) + I32(4) + I32(3) + B(2, 1, 0) + Marks(6) +
                         U32(0x00FF00) + B(7) + Bytes(32, 0) + B(0);
    ASSERT_GE(own.size(), curves.size());
    EXPECT_EQ(Bytes(own.end() - std::ptrdiff_t(curves.size()), own.end()), curves);
    // The 5 is the range group, a flag byte and a 32-bit value, written because the range is not
    // automatic. The 4 is taken off because the curve count is in both NewChart() and `curves`.
    EXPECT_EQ(own.size(), NewChart(1).size() + 5 + curves.size() - 4);
    CheckRoundTrip(*chart);

    // The height of 60 is sent before the width of 100. Unlike the project record, the download
    // has a scale's options ahead of its bounds and carries no curve names.
    EXPECT_EQ(Download(*chart, compile),
              Head(0x58, 255) + U16(0) + none + U16(0) + none + U16(60) + none + U16(100) + none + B(1, 5, 5) +
                  Col(0) + Col(0xFFFFFF) + Col(0) + B(0, 0) + I32(1) + I32(10) + I32(1) + I32(0) + none + none + none +
                  none + B(2, 6) + Col(0x0000FF) + B(0, 1) + B(2, 1) + I32(4) + I32(3) + Col(0x00FF00) + B(7, 0) +
                  B(6) + I32(30));
    // Automatic: no range group and no B7, B8; the range flag set: no value.
    chart->m_automatic = 1;
    const Bytes automatic = Download(*chart, compile);
    chart->m_automatic = 0;
    chart->m_rangeFlag = 1;
    // One byte is the range flag, sent without its value, and two are the unbound B7 and B8.
    EXPECT_EQ(Download(*chart, compile).size(), automatic.size() + 1 + 2);
    chart->m_gridOn = 0;
    // With the grid off, the two subdivision bytes and two colours of three bytes each drop out.
    // The 1 + 2 stays because the range settings have not changed.
    EXPECT_EQ(Download(*chart, compile).size(), automatic.size() + 1 + 2 - 2 - 6);
    CheckRoundTrip(*chart);
}

TEST_F(TimeChartUnit, PropertiesFollowTheMarksAndCurves)
{
    auto chart = PlacedUnit<CUnitTimeChart>(0, 0, 100, 60);
    // Five fixed properties, six X marks and four more fixed ones make 15. The X marks take the
    // indices from 5 on, so their number shifts everything behind them.
    EXPECT_EQ(chart->GetPropertyCount(), 15);
    std::vector<std::string> names;
    std::vector<int> kinds;
    chart->ListProperties(names, kinds);
    ASSERT_EQ(names.size(), 15u);
    EXPECT_EQ(names[5], "#580220");
    EXPECT_EQ(names[10], "#580225");
    EXPECT_EQ(names[11], "#58020");
    EXPECT_EQ(kinds[12], 8);
    EXPECT_EQ(chart->GetPropertyValue(4).Code(), VT_INT);
    EXPECT_EQ(chart->GetPropertyValue(5).Code(), VT_RUNTIME);
    EXPECT_EQ(chart->GetPropertyValue(13).Code(), VT_INT);
    EXPECT_EQ(chart->GetPropertyValue(15).Code(), VT_MISSING);
    EXPECT_EQ(chart->GetPropertyIndex(&chart->m_p8), 14);
    // The third X mark: 5 + 2.
    EXPECT_EQ(chart->GetPropertyIndex(&chart->m_xMarks[2].value), 7);
    chart->AddCurve(0, false);
    chart->AddCurve(0, true);
    // Only the curve with its own scale adds properties, one for each of its six Y marks: 15 + 6.
    EXPECT_EQ(chart->GetPropertyCount(), 21);
    // The first curve has no scale and takes no index, so the last Y mark of the second is 15 + 5.
    EXPECT_EQ(chart->GetPropertyIndex(&chart->m_curves[1]->scale->yMarks[5].value), 20);
    ASSERT_TRUE(chart->SetXMarkCount(0));
    // A count of 0 still leaves one mark, which gives 5 + 1 + 4 = 10, and the scale's six Y marks
    // follow.
    EXPECT_EQ(chart->GetPropertyCount(), 10 + 6);
    ASSERT_TRUE(chart->SetYMarkCount(2));
    // The argument is one less than the number of marks, and existing scales are resized along
    // with the chart.
    EXPECT_EQ(chart->m_curves[1]->scale->yMarks.size(), 3u);
    // 255 would make 256 marks, a count the reader refuses as well.
    EXPECT_FALSE(chart->SetXMarkCount(255));
    EXPECT_FALSE(chart->SetYMarkCount(-1));
    // A bound mark answers its source.
    chart->m_xMarks[0].binding.variable = AddVar(*chart, CUnitValue::Int(4));
    EXPECT_EQ(chart->GetPropertyValue(5).Code(), VT_INT);
}

TEST_F(TimeChartUnit, DamagedCountsFailTheRead)
{
    auto chart = PlacedUnit<CUnitTimeChart>(0, 0, 100, 60);
    const Bytes base = BasePart(*chart);
    const Bytes good = NewChart(1);
    struct Case
    {
        // The Y mark count is at 31: version and grid flag take 3 bytes, then come two
        // subdivisions, three colours and two more 32-bit fields, 28 bytes together. The X mark
        // count is found from the end, before one more field, six marks of 12 bytes and the curve
        // count.
        size_t offset;
        int32_t value;
        // Empty for a count that is acceptable in itself but asks for more bytes than the record
        // has, such as 200 marks of 12 bytes. An empty string is found in any message, so these
        // cases check only that the read fails.
        const char* says;
    } cases[] = {
        {3 + 16 + 12, -1, "Y mark count -1"},
        {3 + 16 + 12, 256, "Y mark count 256"},
        {good.size() - 4 - 6 * 12 - 8, -3, "X mark count -3"},
        {good.size() - 4 - 6 * 12 - 8, 200, ""},
        {good.size() - 4, 1000, "curve count 1000"},
        {good.size() - 4, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        Bytes own = good;
        const Bytes v = I32(c.value);
        std::copy(v.begin(), v.end(), own.begin() + std::ptrdiff_t(c.offset));
        std::string error;
        EXPECT_EQ(CUnitRecord::FromBytes(base + own, &ShapeUnitFactory, &error), nullptr);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST_F(TimeChartUnit, GridLinesNeedTwoMarksAndSubdivisionsOfZeroDrawTheMajorOnes)
{
    auto chart = PlacedUnit<CUnitTimeChart>(0, 0, 100, 60);
    chart->m_gridColor = 0x0000FF;
    // Unit colours have red in the low byte, so 0x0000FF is drawn red and 0xFF0000 further down
    // blue.
    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
    // Plot area 5 .. 100 x 0 .. 55: major X step 19, minor 3.8.
    QImage image = Render(*chart, 110, 70);
    // The plot is 95 wide with five steps between six marks, so the first line after the axis is
    // at 5 + 19 = 24. Row 30 lies between the horizontal lines at 22 and 33.
    EXPECT_EQ(image.pixel(24, 30), red) << "the solid line at the first X mark";
    // The first minor line is at 5 + 3.8, drawn in column 9.
    EXPECT_GT(InColumn(image, 9, red), 10) << "the first dotted line";
    EXPECT_LT(InColumn(image, 9, red), 45) << "dotted";
    chart->m_xSubdivisions = 0;
    chart->m_ySubdivisions = 0;
    image = Render(*chart, 110, 70);
    EXPECT_EQ(image.pixel(24, 30), red);
    // Five steps over 55 rows put the major lines at rows 11, 22, 33 and 44, so four red pixels
    // are expected.
    EXPECT_LT(InColumn(image, 9, red), 6) << "only where the four major horizontal lines cross";
    // One mark is left on each axis, and without a second one there is no step to draw grid lines
    // by.
    chart->SetXMarkCount(0);
    chart->SetYMarkCount(0);
    chart->AddCurve(0xFF0000, false);
    chart->m_curves[0]->preview = {50, 50, 50, 50, 50, 50};
    image = Render(*chart, 110, 70);
    EXPECT_EQ(image.pixel(24, 30), white) << "no vertical grid lines";
    EXPECT_EQ(image.pixel(40, 28), qRgb(0, 0, 255)) << "the curve at 55 - 55 * 50 / 100";
    // Axes mode with one mark draws the axes only, and the curve.
    chart->m_gridOn = 0;
    image = Render(*chart, 110, 70);
    EXPECT_EQ(image.pixel(50, 55), qRgb(0, 0, 0)) << "the time axis";
}

TEST_F(TimeChartUnit, SubdivisionsBeyondThePagesRangeDrawAsItsLargest)
{
    // A file may hold any number of subdivisions (two billion made a grid
    // that never finished drawing); the page takes 1 to 255.
    auto chart = PlacedUnit<CUnitTimeChart>(0, 0, 100, 60);
    chart->m_gridColor = 0x0000FF;
    chart->m_xSubdivisions = 255;
    chart->m_ySubdivisions = 255;
    const QImage largest = Render(*chart, 110, 70);
    chart->m_xSubdivisions = INT32_MAX;
    chart->m_ySubdivisions = 1000;
    // Comparing whole images shows that both directions are limited, since each count is beyond
    // 255.
    EXPECT_EQ(Render(*chart, 110, 70), largest);
}

} // namespace

// The member-wise copy gives the chart its record reads back as, down to the
// fields the record leaves out (the grid's with the grid off, the range's
// with the automatic range) or keeps in a byte, with curves and marks of its
// own; a chart whose counts the record cannot carry is left to the record
// copy, which says why.
TEST_F(TimeChartUnit, CopiedMemberwiseAsItsRecordReadsBack)
{
    struct Case
    {
        const char* what;
        // Changes a freshly placed chart; the copy is then held against what a save and a read
        // make of it.
        std::function<void(CUnitTimeChart&)> set;
    } cases[] = {
        {"a new chart", [](CUnitTimeChart&) {}},
        {"the grid off, its subdivisions and colours changed",
         [](CUnitTimeChart& c) {
             c.m_gridOn = 0;
             c.m_xSubdivisions = 9;
             c.m_ySubdivisions = 2;
             c.m_backColor = 0x123456;
             c.m_gridColor = 0x654321;
         }},
        {"a grid flag of 256, which a byte keeps as off",
         [](CUnitTimeChart& c) {
             // The low byte of 0x100 is 0, so the chart reads back with the grid off. The copy has
             // to decide by that byte too and must not keep the 9.
             c.m_gridOn = 0x100;
             c.m_xSubdivisions = 9;
         }},
        {"the automatic range with a range set",
         [](CUnitTimeChart& c) {
             // A new chart has the automatic range on, so the record has no place for these two
             // values and the copy must not carry them over.
             c.m_rangeFlag = 1;
             c.m_rangeValue = 77;
         }},
        {"the range flag set",
         [](CUnitTimeChart& c) {
             c.m_automatic = 0;
             c.m_rangeFlag = 1;
             c.m_rangeValue = 77;
         }},
        {"a range value",
         [](CUnitTimeChart& c) {
             c.m_automatic = 0;
             c.m_rangeValue = 77;
         }},
        {"byte fields beyond a byte",
         [](CUnitTimeChart& c) {
             // 0x100 is saved as 0, which tells the reader that the range group follows. The
             // writer has to go by the same byte, or the fields behind it would be read from the
             // wrong place.
             c.m_automatic = 0x100;
             c.m_rangeFlag = 0x200;
             c.m_rangeValue = 5;
             c.AddCurve(0x0000FF, true);
             // Cut to a byte this is 0xFF; likewise 0x102 becomes 2, and both -1 and 0x3FF become
             // 0xFF.
             c.m_curves[0]->option = 0x1FF;
             c.m_curves[0]->scale->option1 = 0x102;
             c.m_curves[0]->scale->option2 = -1;
             c.m_curves[0]->scale->option3 = 0x3FF;
         }},
        {"curves, marks and a stale mark count",
         [](CUnitTimeChart& c) {
             c.SetXMarkCount(2);
             c.SetYMarkCount(3);
             c.AddCurve(0x00FF00, true);
             c.AddCurve(0xFF0000, false);
             c.AddCurve(0x0000FF, true);
             c.m_curves[2]->name[0] = 'Z';
             c.m_curves[2]->scale->bound1 = -40;
             c.m_curves[2]->scale->yMarks[3].value = 12;
             c.m_xMarks[1].value = 8;
             // The chart has three X marks at this point. The copy must end up with the count that
             // the read gives, not with this 99.
             c.m_xMarkCount = 99;
             c.m_p4 = 3, c.m_p5 = 4, c.m_p6 = 5, c.m_p7 = 6, c.m_p8 = 7;
             c.m_setting1 = 11, c.m_setting2 = 12, c.m_setting3 = 13, c.m_setting4 = 14, c.m_setting5 = 15;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto chart = PlacedUnit<CUnitTimeChart>(0, 0, 100, 60);
        c.set(*chart);
        // The chart read back is the reference for the copy; the source itself still holds values
        // that the record drops or shortens.
        const std::unique_ptr<CUnitTimeChart> read = SavedAndReadBack<CUnitTimeChart>(*chart);
        ASSERT_TRUE(read);
        // The panel gets what it gets of the chart read back.
        EXPECT_EQ(Download(*chart, compile), Download(*read, compile));
        std::unique_ptr<CUnit> cloned = chart->Clone();
        auto* copy = dynamic_cast<CUnitTimeChart*>(cloned.get());
        ASSERT_TRUE(copy);
        // Equal records say nothing about fields that both leave out, which is why the fields are
        // compared one by one below.
        EXPECT_EQ(CUnitRecord::ToBytes(*copy), CUnitRecord::ToBytes(*read));
        EXPECT_EQ(Download(*copy, compile), Download(*read, compile));
        // What neither record shows.
        EXPECT_EQ(copy->m_gridOn, read->m_gridOn);
        EXPECT_EQ(copy->m_xSubdivisions, read->m_xSubdivisions);
        EXPECT_EQ(copy->m_ySubdivisions, read->m_ySubdivisions);
        EXPECT_EQ(copy->m_backColor, read->m_backColor);
        EXPECT_EQ(copy->m_gridColor, read->m_gridColor);
        EXPECT_EQ(copy->m_automatic, read->m_automatic);
        EXPECT_EQ(copy->m_rangeFlag, read->m_rangeFlag);
        EXPECT_EQ(copy->m_rangeValue, read->m_rangeValue);
        EXPECT_EQ(copy->m_xMarkCount, read->m_xMarkCount);
        ASSERT_EQ(copy->m_curves.size(), read->m_curves.size());
        for (size_t i = 0; i < copy->m_curves.size(); ++i) {
            const TimeChartCurve& a = *copy->m_curves[i];
            const TimeChartCurve& b = *read->m_curves[i];
            EXPECT_EQ(a.option, b.option);
            // Both must agree on having a scale before either one is followed.
            ASSERT_EQ(bool(a.scale), bool(b.scale));
            if (a.scale) {
                EXPECT_EQ(a.scale->option1, b.scale->option1);
                EXPECT_EQ(a.scale->option2, b.scale->option2);
                EXPECT_EQ(a.scale->option3, b.scale->option3);
            }
            // Curves of its own, showing the same made-up samples.
            EXPECT_NE(&a, chart->m_curves[i].get());
            // The samples are not part of the record, so they are compared with the source and not
            // with the chart read back.
            EXPECT_EQ(a.preview, chart->m_curves[i]->preview);
        }
        // The source's curves and marks gone leave the copy as it was.
        const Bytes record = CUnitRecord::ToBytes(*copy);
        chart->m_curves.clear();
        chart->m_xMarks.clear();
        EXPECT_EQ(CUnitRecord::ToBytes(*copy), record);
    }

    // A value mark bound to the chart's own variable is bound to the copy's.
    auto chart = PlacedUnit<CUnitTimeChart>(0, 0, 100, 60);
    ASSERT_TRUE(chart->AddCurve(0x00FF00, true));
    // The chart owns the variable and two marks point to it. The clone gets a variable of its own,
    // and pointers copied as they are would still lead into the source.
    CUnit* var = chart->AddVariable(std::make_unique<CUnitVarRead>());
    chart->m_curves[0]->scale->yMarks[2].binding.variable = var;
    chart->m_xMarks[0].binding.variable = var;
    std::unique_ptr<CUnit> cloned = chart->Clone();
    auto* copy = dynamic_cast<CUnitTimeChart*>(cloned.get());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->m_vars.size(), 1u);
    EXPECT_EQ(copy->m_curves[0]->scale->yMarks[2].binding.variable, copy->m_vars[0].get());
    EXPECT_EQ(copy->m_xMarks[0].binding.variable, copy->m_vars[0].get());
    EXPECT_EQ(CUnitRecord::ToBytes(*copy), CUnitRecord::ToBytes(*chart));

    // A curve whose marks do not match the chart's count: no record, no copy.
    chart->m_curves[0]->scale->yMarks.pop_back();
    EXPECT_EQ(chart->Clone(), nullptr);
    std::string error;
    EXPECT_TRUE(CUnitRecord::ToBytes(*chart, &error).empty());
    EXPECT_NE(error.find("marks, not 6"), std::string::npos) << error;
}
