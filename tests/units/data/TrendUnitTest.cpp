// The trend unit: its project record, download record, properties, folds and
// the editor's preview.

#include "units/data/ChartTestSupport.h"
#include "model/UnitGroup.h"
#include "units/data/UnitTrend.h"
#include "units/data/UnitVarRead.h"

using namespace charttest;

namespace {

class TrendUnit : public ChartTest
{
protected:
    std::unique_ptr<CUnitTrend> Trend()
    {
        auto t = PlacedUnit<CUnitTrend>(10, 20, 40, 30);
        t->m_numeric1 = 0x1234;
        t->m_numeric2 = 5;
        t->m_drawStyle = 1;
        t->m_direction = 1;
        t->m_dataOption = 1;
        t->m_startPosition = 2;
        t->m_curveColor = 0x112233;
        t->m_numeric3 = 7;
        t->m_numeric4 = 9;
        t->m_storageExponent = 3;
        t->m_storageOption = 1;
        t->m_numeric5 = 4;
        return t;
    }
};

TEST_F(TrendUnit, ProjectRecordHoldsEveryFieldInItsOrder)
{
    auto t = Trend();
    Bytes bindings;
    for (int i = 0; i < 11; ++i)
        bindings = bindings + kUnbound;
    EXPECT_EQ(OwnPart(*t), U16(0) + B(2) + U32(0x112233) + B(4, 9, 3, 1, 7, 1, 1, 1, 5) + U32(0x1234) + bindings);
    CheckRoundTrip(*t);
    auto back = SavedAndReadBack<CUnitTrend>(*t);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_numeric5, 4);
    EXPECT_EQ(back->m_startPosition, 2);
    EXPECT_EQ(back->m_numeric1, 0x1234);
    // Byte fields keep only their low byte in the file.
    t->m_numeric3 = 0x1FF;
    EXPECT_EQ(SavedAndReadBack<CUnitTrend>(*t)->m_numeric3, 0xFF);
}

TEST_F(TrendUnit, DownloadRecordEndsWithTheSampleStorage)
{
    auto t = Trend();
    const Bytes fields = U16(0x1234) + U16(5) + B(0) + B(1) + Col(0x112233) + B(0) + B(1, 1, 2) + U16(7) + B(0) +
                         B(1, 9) + B(0);
    const Bytes geometry = U16(10) + B(0) + U16(20) + B(0) + U16(30) + B(0) + U16(40) + B(0);
    EXPECT_EQ(Download(*t, compile), Head(0x3B, 255) + geometry + fields + B(5) + Zeros(8));

    struct Case
    {
        int exponent;
        uint8_t sent;
        size_t storage;
    } cases[] = {{0, 2, 1}, {10, 12, 1024}, {16, 18, 65536}, {17, 18, 65536}, {255, 18, 65536}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exponent);
        t->m_storageExponent = c.exponent;
        const Bytes record = Download(*t, compile);
        ASSERT_EQ(record.size(), Head(0x3B, 255).size() + geometry.size() + fields.size() + 1 + c.storage);
        EXPECT_EQ(record[record.size() - c.storage - 1], c.sent);
    }
    // An exponent of 255 read from a file is kept in the project as it came.
    t->m_storageExponent = 255;
    EXPECT_EQ(SavedAndReadBack<CUnitTrend>(*t)->m_storageExponent, 255);
}

TEST_F(TrendUnit, PropertiesAnswerAsTheirTableSays)
{
    auto t = Trend();
    EXPECT_EQ(t->GetPropertyCount(), 15);
    std::vector<std::string> names;
    std::vector<int> kinds;
    t->ListProperties(names, kinds);
    ASSERT_EQ(names.size(), 15u);
    EXPECT_EQ(names[0], "#13");
    EXPECT_EQ(names[4], "#180");
    EXPECT_EQ(names[14], "#188");
    EXPECT_EQ(kinds, (std::vector<int>{1, 1, 10, 10, 7, 0, 10, 10, 7, 7, 10, 7, 7, 10, 10}));
    EXPECT_EQ(t->GetPropertyValue(11).Code(), VT_U8);
    EXPECT_EQ(t->GetPropertyValue(11).Bits8(), 1);
    EXPECT_EQ(t->GetPropertyValue(5).Code(), VT_COLOR);
    EXPECT_EQ(t->GetPropertyValue(14).Code(), VT_INT);
    for (int runtime : {6, 7, 13})
        EXPECT_EQ(t->GetPropertyValue(runtime).Code(), VT_RUNTIME) << runtime;
    EXPECT_EQ(t->GetPropertyValue(15).Code(), VT_MISSING);
    EXPECT_EQ(t->GetPropertyIndex(&t->m_dataOption), 11);
    EXPECT_EQ(t->GetPropertyIndex(&t->m_curveColor), 5);
    // Property 11 answers its binding's value when that resolves.
    t->m_bindDataOption.variable = AddVar(*t, CUnitValue::U8(3));
    EXPECT_EQ(t->GetPropertyValue(11).Bits8(), 3);
}

TEST_F(TrendUnit, ConstantBindingsOfTheSentSettingsAreFolded)
{
    auto t = Trend();
    t->m_bindNumeric1.variable = AddVar(*t, CUnitValue::Int(77));
    t->m_bindColor.variable = AddVar(*t, CUnitValue::Color(0x445566));
    t->m_bindNumeric3.variable = AddVar(*t, CUnitValue::None(VT_RUNTIME));
    t->m_bindDataOption.variable = AddVar(*t, CUnitValue::U8(1));
    t->FoldConstantBindings();
    EXPECT_EQ(t->m_numeric1, 77);
    EXPECT_FALSE(t->m_bindNumeric1.IsBound());
    EXPECT_EQ(t->m_curveColor, 0x445566u);
    EXPECT_FALSE(t->m_bindColor.IsBound());
    EXPECT_TRUE(t->m_bindNumeric3.IsBound()) << "a value known only on the panel keeps its binding";
    EXPECT_TRUE(t->m_bindDataOption.IsBound()) << "the data option is not folded";
}

TEST_F(TrendUnit, PreviewDrawsTheChosenStyle)
{
    auto t = PlacedUnit<CUnitTrend>(0, 0, 40, 40);
    t->m_preview = {50, 50, 50, 50, 50, 50};
    t->m_curveColor = 0x0000FF;
    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
    // Bars: x step (40 - 4) / 9 = 4, y = 40 - trunc(50 * 0.36) = 22; the first
    // sample gets no bar, so five bars at x = 4, 8 ... 20.
    t->m_drawStyle = 2;
    QImage image = Render(*t, 40, 40);
    EXPECT_EQ(image.pixel(0, 30), white);
    for (int x : {3, 4, 19, 20})
        EXPECT_EQ(image.pixel(x, 30), red) << x;
    EXPECT_EQ(image.pixel(23, 30), white);
    EXPECT_EQ(image.pixel(4, 21), white);
    EXPECT_EQ(image.pixel(4, 22), red);
    // Squares of 4 x 4 around each sample.
    t->m_drawStyle = 1;
    image = Render(*t, 40, 40);
    EXPECT_EQ(image.pixel(2, 20), red);
    EXPECT_EQ(image.pixel(5, 23), red);
    EXPECT_EQ(image.pixel(6, 24), white);
    // Top to bottom: x = trunc(50 * 0.36) = 18, y = 4 i.
    t->m_direction = 1;
    t->m_drawStyle = 0;
    image = Render(*t, 40, 40);
    EXPECT_EQ(image.pixel(18, 8), red);
    EXPECT_EQ(image.pixel(25, 8), white);
    // Another style draws nothing; a hidden unit draws nothing.
    t->m_drawStyle = 3;
    EXPECT_EQ(Render(*t, 40, 40).pixel(18, 8), white);
    t->m_drawStyle = 0;
    t->m_display = 0;
    EXPECT_EQ(Render(*t, 40, 40).pixel(18, 8), white);
}

// A trend chart stretched as every resize does it (its handles, its sheet's
// Position page and a panel change all go through TrackResize), in both
// layout modes: its curves take the new rectangle, their variables move with
// them, and each curve's trend data number (its first variable's width
// field) stays what it was.
TEST_F(TrendUnit, StretchingAChartKeepsItsCurvesTrendDataNumbers)
{
    struct Case
    {
        int layoutMode;
        QPoint corner; // where the bottom-right handle goes from (110, 80)
        QRect curve;   // the second curve afterwards
        QPoint var;    // its variable's place afterwards
    };
    const Case cases[] = {
        // Scaled about the top-left corner: 2 x 11/6, 1/2 x 1/2, to nothing.
        {1, {210, 130}, {10, 20, 200, 110}, {30, 38}},
        {1, {60, 50}, {10, 20, 50, 30}, {15, 25}},
        {1, {10, 20}, {10, 20, 0, 0}, {10, 20}},
        // Placed by their proportions of the chart's rectangle.
        {0, {210, 130}, {10, 20, 200, 110}, {30, 38}},
        {0, {60, 50}, {10, 20, 50, 30}, {15, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout mode " << c.layoutMode << " to " << c.corner.x() << ", "
                                        << c.corner.y());
        auto chart = PlacedUnit<CUnitGroup>(10, 20, 100, 60);
        chart->m_templateCode = 31;
        for (int32_t number : {0, 7}) {
            CUnitTrend* curve = static_cast<CUnitTrend*>(chart->AddSubUnit(PlacedUnit<CUnitTrend>(10, 20, 100, 60)));
            CUnit* source = curve->AddVariable(PlacedUnit<CUnitVarRead>(20, 30, 0, 0));
            source->m_width = number;
            source->m_height = 16;
            source->CommitGeometry();
        }
        if (c.layoutMode == 0)
            chart->StoreProportions(0, nullptr);
        chart->TrackResize(nullptr, QPoint(110, 80), c.corner, CUnit::kHandleBottomRight);
        int mode = CUnit::kHandleBottomRight;
        chart->EndTrack(nullptr, c.corner.x(), c.corner.y(), &mode);

        EXPECT_EQ(chart->m_subUnits[1]->FieldRect(), c.curve);
        const CUnit& var = *chart->m_subUnits[1]->m_vars.front();
        EXPECT_EQ(QPoint(var.m_x, var.m_y), c.var);
        EXPECT_EQ(chart->m_subUnits[0]->m_vars.front()->m_width, 0);
        EXPECT_EQ(var.m_width, 7) << "the trend data number";
        EXPECT_EQ(var.m_height, 16);
    }
}

} // namespace
