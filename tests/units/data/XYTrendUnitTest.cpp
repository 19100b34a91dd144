// The XY trend unit: records, the dynamic flag, properties, folds and preview.

#include "units/data/ChartTestSupport.h"
#include "units/data/UnitXYTrend.h"

using namespace charttest;

namespace {

// Fixture whose unit carries a distinct value in each setting, so a swapped or misplaced field
// changes the expected bytes.
class XYTrendUnit : public ChartTest
{
protected:
    std::unique_ptr<CUnitXYTrend> Trend()
    {
        auto t = PlacedUnit<CUnitXYTrend>(10, 20, 40, 30);
        t->m_setting1 = 100;
        // A negative setting shows the sign handling: the project record keeps -2 in 32 bits,
        // while the download carries 0xFFFE in 16.
        t->m_setting2 = -2;
        t->m_setting3 = 0x1234;
        t->m_setting4 = 9;
        t->m_drawStyle = 1;
        t->m_pointColor = 0x0000FF;
        return t;
    }
};

TEST_F(XYTrendUnit, ProjectRecordIsSixFieldsWithTheirBindings)
{
    auto t = Trend();
    // Draw style and colour come between settings 2 and 3, so the stored order does not follow the
    // numbering of the settings.
    EXPECT_EQ(OwnPart(*t), U16(1) + I32(100) + kUnbound + I32(-2) + kUnbound + I32(1) + kUnbound + U32(0x0000FF) +
                               kUnbound + I32(0x1234) + kUnbound + I32(9) + kUnbound);
    CheckRoundTrip(*t);
}

TEST_F(XYTrendUnit, AColourThePanelCannotShowReadsBackAsTheNearestOne)
{
    PanelSettings().g_ColorBits = 16;
    auto t = Trend();
    t->m_pointColor = 0x00030507;
    auto back = SavedAndReadBack<CUnitXYTrend>(*t);
    ASSERT_TRUE(back);
    // The expected colour comes from the panel conversion itself, which changes its argument in
    // place; the test therefore pins that saving and reading back applies it, not one particular
    // rounding.
    uint32_t nearest = 0x00030507;
    CUnit::ToPanelColor(nearest);
    EXPECT_EQ(back->m_pointColor, nearest);
}

TEST_F(XYTrendUnit, DownloadIsDynamicOnlyWithABinding)
{
    auto t = Trend();
    // Height (30) goes out before width (40), and the draw style and setting 4 shrink to one byte
    // each.
    EXPECT_EQ(Download(*t, compile), Head(0x51, 0) + U16(10) + U16(20) + U16(30) + U16(40) + U16(100) + U16(0xFFFE) +
                                         B(1) + Col(0x0000FF) + U16(0x1234) + B(9));
    // Setting 1's binding alone: every sent binding follows, seven unbound.
    t->m_bindSetting1.variable = AddVar(*t, CUnitValue::None(VT_RUNTIME));
    const Bytes none = B(0);
    // The unbound slots belong to x, y, height, width, setting 2, the colour and setting 4. The
    // draw style and setting 3 have no slot even in the dynamic form.
    EXPECT_EQ(Download(*t, compile), HeadWithVar(0x51, 255) + U16(10) + none + U16(20) + none + U16(30) + none +
                                         U16(40) + none + U16(100) + B(1, 1, 0) + U16(0xFFFE) + none + B(1) +
                                         Col(0x0000FF) + none + U16(0x1234) + B(9) + none);
    // The draw style's binding is never sent, yet it makes the record dynamic.
    auto s = Trend();
    s->m_bindDrawStyle.variable = AddVar(*s, CUnitValue::None(VT_RUNTIME));
    const Bytes record = Download(*s, compile);
    EXPECT_EQ(record[1], 255);
    // After the head: four geometry values of 2 + 1 bytes, settings 1 and 2 likewise, the style,
    // the colour, its slot, settings 3 and 4 together, and setting 4's slot.
    EXPECT_EQ(record.size(), HeadWithVar(0x51, 255).size() + 12 + 6 + 1 + 3 + 1 + 3 + 1);
}

TEST_F(XYTrendUnit, PropertiesAndFolds)
{
    auto t = Trend();
    EXPECT_EQ(t->GetPropertyCount(), 10);
    EXPECT_EQ(t->GetPropertyIndex(&t->m_drawStyle), 6);
    EXPECT_EQ(t->GetPropertyIndex(&t->m_pointColor), 7);
    EXPECT_EQ(t->GetPropertyIndex(&t->m_setting4), 9);
    EXPECT_EQ(t->GetPropertyValue(6).Code(), VT_U8);
    EXPECT_EQ(t->GetPropertyValue(7).Code(), VT_COLOR);
    // These report a runtime value although nothing is bound yet, unlike the style and the colour.
    for (int runtime : {4, 5, 8, 9})
        EXPECT_EQ(t->GetPropertyValue(runtime).Code(), VT_RUNTIME) << runtime;
    EXPECT_EQ(t->GetPropertyValue(10).Code(), VT_MISSING);
    EXPECT_FALSE(t->GetProperty(10, nullptr, nullptr));
    t->m_bindSetting1.variable = AddVar(*t, CUnitValue::Int(5));
    t->m_bindColor.variable = AddVar(*t, CUnitValue::Color(0x00FF00));
    t->m_bindSetting3.variable = AddVar(*t, CUnitValue::Int(6));
    // Folding copies a constant into its field and drops the binding, so later code sees a plain
    // value.
    t->FoldConstantBindings();
    EXPECT_EQ(t->m_setting1, 5);
    EXPECT_EQ(t->m_pointColor, 0x00FF00u);
    EXPECT_FALSE(t->m_bindColor.IsBound());
    EXPECT_TRUE(t->m_bindSetting3.IsBound()) << "setting 3 is not folded";
}

TEST_F(XYTrendUnit, PreviewDrawsFourPointsOrNothing)
{
    auto t = PlacedUnit<CUnitXYTrend>(0, 0, 40, 40);
    t->m_previewX = {10, 25, 50, 75};
    t->m_previewY = {10, 25, 50, 75};
    t->m_pointColor = 0x0000FF;
    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
    // Preview values act as percentages with y counted upwards: 10 in a 40-pixel unit gives x = 4
    // and y = 40 - 4 = 36.
    t->m_drawStyle = 1; // squares around (4, 36), (10, 30), (20, 20), (30, 10)
    QImage image = Render(*t, 40, 40);
    // The samples lie 2 before or 1 after a centre; (6, 38), 2 after the first one, must already
    // be background.
    for (QPoint p : {QPoint(2, 34), QPoint(5, 37), QPoint(18, 18), QPoint(31, 11)})
        EXPECT_EQ(image.pixel(p), red) << p.x() << "," << p.y();
    EXPECT_EQ(image.pixel(6, 38), white);
    t->m_drawStyle = 0;
    image = Render(*t, 40, 40);
    EXPECT_EQ(image.pixel(15, 25), red) << "the line from (10, 30) to (20, 20)";
    t->m_drawStyle = 2;
    image = Render(*t, 40, 40);
    // Style 2 leaves both the line's midpoint and a point's centre unpainted.
    EXPECT_EQ(image.pixel(15, 25), white);
    EXPECT_EQ(image.pixel(20, 20), white);
}

} // namespace
