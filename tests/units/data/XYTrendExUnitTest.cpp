// The extended XY trend: its record, the download record with the sources'
// address formats, the notes the compile keeps, properties, folds, preview.

#include "units/data/ChartTestSupport.h"
#include "units/data/VarTestSupport.h"
#include "units/data/UnitVarRead.h"
#include "units/data/UnitXYTrendEx.h"

using namespace charttest;

namespace {

// A read variable whose address format is given.
class FormatVar final : public CUnitVarRead
{
public:
    // Both numbers are fixed per object and the index given to GetAddressStep is ignored, so a
    // test knows the expected format bytes without a panel or device being loaded.
    FormatVar(int step, uint16_t bits) : m_step(step), m_bits(bits) {}
    int GetAddressStep(int) const override { return m_step; }
    uint16_t GetRegisterBitLength() const override { return m_bits; }

private:
    int m_step;
    uint16_t m_bits;
};

// The helpers spell out the download of a unit with default values placed at 0, 0, 40, 30. A test
// that changes the placement or a default must write the affected bytes itself.
class XYTrendExUnit : public ChartTest
{
protected:
    // A variable outside the record: its binding reads "1, 0xFFFF".
    FormatVar m_x{2, 16};
    // Differs from m_x in both step and bit length, because the two bindings read the same in the
    // download and only the formats can tell the sources apart.
    FormatVar m_y{4, 32};
    const Bytes outside = B(1, 0xFF, 0xFF);
    const Bytes none = B(0);

    // The last two numbers come in the reverse order of PlacedUnit's arguments: 0, 0, 40, 30 is
    // sent as 0, 0, 30, 40, each followed by an unbound binding.
    Bytes Geometry() { return U16(0) + none + U16(0) + none + U16(30) + none + U16(40) + none; }
    // The download carries one such block per axis, X first. Only the closing two bytes depend on
    // the source: its address step and its register bit length.
    Bytes Scale(uint8_t step, uint8_t bits) { return B(0) + I32(100) + I32(0) + B(step, bits); }
    Bytes Tail()
    {
        return B(2, 0, 2) + B(1) + Col(0) + none + Col(0xFFFFFF) + none + Col(0) + none + Col(0) + none + I32(4) +
               B(0) + I32(1) + B(0);
    }
};

TEST_F(XYTrendExUnit, NewUnitRecordAndRoundTrip)
{
    auto t = PlacedUnit<CUnitXYTrendEx>(0, 0, 40, 30);
    Bytes sources;
    for (int i = 0; i < 4; ++i)
        sources = sources + I32(0) + kUnbound;
    const Bytes scale = I32(0) + I32(0) + I32(100) + I32(0);
    EXPECT_EQ(OwnPart(*t), U16(1) + kUnbound + B(0) + I32(100) + kUnbound + I32(0) + kUnbound + I32(2) + kUnbound +
                               I32(2) + I32(1) + U32(0) + kUnbound + U32(0xFFFFFF) + kUnbound + U32(0) + kUnbound +
                               U32(0) + kUnbound + I32(4) + B(0) + I32(1) + B(0) + I32(1) + I32(0) + I32(0) +
                               sources + scale + scale);
    // A value other than 0, so that reading back 0 shows the field was left out of the record.
    t->m_v4 = 9;
    t->m_xScale = {1, 2, 3, 4};
    t->m_singleSource = 0;
    CheckRoundTrip(*t);
    auto back = SavedAndReadBack<CUnitXYTrendEx>(*t);
    EXPECT_EQ(back->m_v4, 0) << "V4 is not saved";
    EXPECT_EQ(back->m_xScale, (std::array<int32_t, 4>{1, 2, 3, 4}));
}

// A new unit has m_singleSource at 1, so binding m_bind11 alone must put the format 2, 16 into
// both scale blocks.
TEST_F(XYTrendExUnit, OneSourceGivesBothFormats)
{
    auto t = PlacedUnit<CUnitXYTrendEx>(0, 0, 40, 30);
    t->m_bind11.variable = &m_x;
    EXPECT_EQ(Download(*t, compile), Head(0x5B, 255) + Geometry() + none + B(0) + I32(100) + B(1) + I32(0) + outside +
                                         none + Scale(2, 16) + Scale(2, 16) + Tail());
    EXPECT_TRUE(compile.unitWarnings.empty());
}

TEST_F(XYTrendExUnit, ASeparateYSourceAndTheBoundFlags)
{
    auto t = PlacedUnit<CUnitXYTrendEx>(0, 0, 40, 30);
    t->m_singleSource = 0;
    t->m_sourceSetting2 = 7;
    t->m_bind11.variable = &m_x;
    t->m_bind12.variable = &m_y;
    t->m_v10Bound = 1;
    t->m_v15 = 1;
    const Bytes tail = Tail();
    // Each flag turns a 0 byte into 1 and brings in bindings that are otherwise not sent: one
    // after the 100, two after the bytes 2, 1, 2. The usual tail then resumes behind its first
    // three bytes, hence begin() + 3. Clearing m_singleSource adds the second source, with its
    // setting 7.
    EXPECT_EQ(Download(*t, compile), Head(0x5B, 255) + Geometry() + none + B(1) + I32(100) + none + B(0) + I32(0) +
                                         outside + none + I32(7) + outside + none + Scale(2, 16) + Scale(4, 32) +
                                         B(2, 1, 2) + none + none + Bytes(tail.begin() + 3, tail.end()));
}

TEST_F(XYTrendExUnit, TheFormatOfARealPanelRegister)
{
    vartest::CVarInstall install;
    CUnitVarRead v;
    v.SetLocalRegister(300);
    ASSERT_EQ(v.GetRegisterBitLength(), 16);
    auto t = PlacedUnit<CUnitXYTrendEx>(0, 0, 40, 30);
    t->m_bind11.variable = &v;
    // The step is taken from the variable itself, so the test shows that it is passed on and
    // doesn't fix its value; the bit length is held to 16 above.
    const uint8_t step = uint8_t(v.GetAddressStep(0));
    EXPECT_EQ(Download(*t, compile), Head(0x5B, 255) + Geometry() + none + B(0) + I32(100) + B(1) + I32(0) + outside +
                                         none + Scale(step, 16) + Scale(step, 16) + Tail());
}

TEST_F(XYTrendExUnit, AnUnboundSourceSendsZeroFormatsWithANote)
{
    auto t = PlacedUnit<CUnitXYTrendEx>(0, 0, 40, 30);
    EXPECT_EQ(Download(*t, compile), Head(0x5B, 255) + Geometry() + none + B(0) + I32(100) + B(1) + I32(0) + none +
                                         none + Scale(0, 0) + Scale(0, 0) + Tail());
    // One note covers both axes, as they share the missing source, and the record is still
    // produced in full.
    ASSERT_EQ(compile.unitWarnings.size(), 1u);
    EXPECT_NE(compile.unitWarnings[0].find("#58071"), std::string::npos) << compile.unitWarnings[0];
}

TEST_F(XYTrendExUnit, PanelsOfTheNarrowSeriesGetTheNoteAndTheRecord)
{
    for (const char* model : {"Rb85T", "ra85", "XRC85-7"}) {
        SCOPED_TRACE(model);
        PanelFormat panel = compile.Panel();
        panel.panelModelName = model;
        // Notes gather in the context, so each model gets a fresh one; the exact comparison below
        // would otherwise also see the notes of earlier models.
        CUnitCompileContext narrow(panel);
        auto t = PlacedUnit<CUnitXYTrendEx>(0, 0, 40, 30);
        // Bound so that the note about a missing source doesn't join the one expected here.
        t->m_bind11.variable = &m_x;
        EXPECT_FALSE(Download(*t, narrow).empty());
        EXPECT_EQ(narrow.unitWarnings, (std::vector<std::string>{"#58084"}));
    }
}

TEST_F(XYTrendExUnit, PropertiesAndFolds)
{
    auto t = PlacedUnit<CUnitXYTrendEx>(0, 0, 40, 30);
    EXPECT_EQ(t->GetPropertyCount(), 16);
    EXPECT_EQ(t->GetPropertyValue(9).Code(), VT_U32);
    EXPECT_EQ(t->GetPropertyValue(15).Code(), VT_U8);
    // The flag turns values 9 and 15 into runtime ones, while value 10 keeps its plain type.
    t->m_v15 = 1;
    const Bytes tail = Tail();
    EXPECT_EQ(t->GetPropertyValue(9).Code(), VT_RUNTIME);
    EXPECT_EQ(t->GetPropertyValue(15).Code(), VT_RUNTIME);
    EXPECT_EQ(t->GetPropertyValue(10).Code(), VT_U32);
    EXPECT_EQ(t->GetPropertyValue(11).Code(), VT_MISSING);
    EXPECT_EQ(t->GetPropertyValue(13).Code(), VT_RUNTIME);
    EXPECT_EQ(t->GetPropertyValue(6).Code(), VT_COLOR);
    EXPECT_EQ(t->GetPropertyIndex(&t->m_backColor), 6);
    // V9 answers its binding's constant, which the fold stores into it.
    t->m_v15 = 0;
    t->m_bind9.variable = AddVar(*t, CUnitValue::Int(7));
    // The type tells where the answer comes from: VT_INT is the bound constant's own type, and
    // after the fold the same property gives VT_U32 from the field again.
    EXPECT_EQ(t->GetPropertyValue(9).Code(), VT_INT);
    t->m_bind6.variable = AddVar(*t, CUnitValue::Color(0x123456));
    t->m_bind10.variable = AddVar(*t, CUnitValue::Int(50));
    t->FoldConstantBindings();
    EXPECT_EQ(t->m_backColor, 0x123456u);
    EXPECT_FALSE(t->m_bind6.IsBound());
    EXPECT_EQ(t->m_v10, 50);
    EXPECT_EQ(t->m_v9, 7);
    EXPECT_EQ(t->GetPropertyValue(9).Code(), VT_U32);
}

TEST_F(XYTrendExUnit, PreviewFrameLineAndMarkers)
{
    auto t = PlacedUnit<CUnitXYTrendEx>(0, 0, 40, 40);
    // The points are percentages of the unit, with Y growing upwards. On 40 pixels, 25 lands near
    // (10, 30) and 50 near (20, 20), so the line between them passes (15, 25).
    t->m_previewX = {10, 25, 50, 75};
    t->m_previewY = {10, 25, 50, 75};
    t->m_frameColor = 0x000000;
    t->m_backColor = 0x00FF00;
    // Colours keep red in the low byte: 0x0000FF draws the line red, and 0xFF0000 below draws the
    // markers blue.
    t->m_lineColor = 0x0000FF;
    t->m_pointColor = 0xFF0000;
    t->m_markerHalfSize = 2;
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), green = qRgb(0, 255, 0), white = qRgb(255, 255, 255);
    QImage image = Render(*t, 40, 40);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(35, 35), white) << "hollow";
    EXPECT_EQ(image.pixel(15, 25), red) << "the line between the points";
    EXPECT_EQ(image.pixel(19, 19), blue) << "a marker";
    t->m_hollow = 0;
    t->m_displayMode = 0;
    image = Render(*t, 40, 40);
    EXPECT_EQ(image.pixel(35, 35), green);
    // This pixel is inside the marker around (20, 20) but beside the line, which falls from left
    // to right in X as Y rises, so the background shows once markers are off.
    EXPECT_EQ(image.pixel(19, 19), green) << "no markers";
    t->m_displayMode = 3;
    image = Render(*t, 40, 40);
    EXPECT_EQ(image.pixel(15, 25), green) << "another mode draws only the frame";
    // A marker size from a file may be anything: the preview holds it to the
    // screen's range (twice the largest int overflowed); either way round the
    // square covers the unit.
    t->m_displayMode = 1;
    t->m_markerShape = 0;
    for (const int32_t size : {INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(size);
        t->m_markerHalfSize = size;
        image = Render(*t, 40, 40);
        // The corner is far from the points and the line, so blue here means a marker has spread
        // over the unit.
        EXPECT_EQ(image.pixel(39, 39), blue);
    }
}

} // namespace
