/*
 * Checks a line unit whose signed width and height record the direction it was drawn in: the start
 * is x and y, the end lies at x plus width and y plus height. The tests take such lines through
 * creation, dragging, saving, download, hit testing and drawing, and compare the results with
 * bytes, rectangles and pixels worked out by hand.
 */
#include "ShapeTestSupport.h"

#include "model/EditorSettings.h"
#include "platform/Dc.h"
#include "units/shapes/ShadeColor.h"
#include "units/shapes/UnitPaintLine.h"

#include <QImage>

using namespace shapetest;

namespace {

// The panel has 24-bit colours and 16-bit coordinates, so the expected download bytes hold three
// per colour and two per coordinate.
class ShapeLine : public ShapeTest
{
protected:
    void SetUp() override
    {
        ShapeTest::SetUp();
        PanelFormat panel;
        panel.g_ColorBits = 24;
        panel.g_CoordBits = 16;
        compile.SetPanel(panel);
    }
    CUnitCompileContext compile;
};

} // namespace

TEST_F(ShapeLine, IdentityAndProperties)
{
    CUnitPaintLine line;
    EXPECT_EQ(line.GetTypeKey(), 32801u);
    EXPECT_EQ(line.GetPropertyCount(), 7);
    EXPECT_EQ(line.GetTypeName(), "#168");
    std::vector<std::string> names;
    std::vector<int> kinds;
    line.ListProperties(names, kinds);
    // Names and kinds run in parallel and a name can repeat: "#133" has kind 10 at one place and
    // kind 4 at another, so only the position tells them apart.
    EXPECT_EQ(names, (std::vector<std::string>{"#13", "#14", "#132", "#133", "#152", "#133", "#130"}));
    EXPECT_EQ(kinds, (std::vector<int>{1, 1, 10, 10, 3, 4, 0}));
    // The old key of the line still reads as a line.
    EXPECT_NE(dynamic_cast<CUnitPaintLine*>(CreateUnitByKey(121).get()), nullptr);
}

TEST_F(ShapeLine, ShadePercentSurvivesSaveAndCompileCopy)
{
    auto line = PlacedUnit<CUnitPaintLine>(10, 20, -30, 5);
    line->m_crLineColor = kLine;
    // Without a percent the record is the shape part of old.
    EXPECT_EQ(OwnPart(*line), U16(5) + U32(kLine) + U32(0) + B(1, FillSolid) + U32(line->m_crFill) + kUnbound +
                                  B(1) + kUnbound + kUnbound + kUnbound + kUnbound);
    line->SetShadePercent(50);
    const Bytes bytes = CUnitRecord::ToBytes(*line);
    std::string error;
    std::unique_ptr<CUnit> back = CUnitRecord::FromBytes(bytes, &ShapeUnitFactory, &error);
    ASSERT_NE(back, nullptr) << error;
    auto* copy = dynamic_cast<CUnitPaintLine*>(back.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ShadePercent(), 50);
    EXPECT_EQ(CUnitRecord::ToBytes(*copy), bytes);
    EXPECT_EQ(copy->m_width, -30) << "direction kept";
    // Every cut from the empty record to one byte short must give a null unit.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_EQ(CUnitRecord::FromBytes(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)), &ShapeUnitFactory), nullptr);

    // The download applies the percent to the colour.
    const Bytes record = Download(*copy, compile);
    EXPECT_EQ(Bytes(record.end() - 3, record.end()), Col(ShadeColor(kLine, 50)));
}

TEST_F(ShapeLine, DownloadRecordByHand)
{
    auto line = PlacedUnit<CUnitPaintLine>(100, 50, -60, 30);
    line->m_crLineColor = kLine;
    line->m_nLineWidth = 3;
    line->m_nPenStyle = 2;
    // The height goes out before the width, and -60 becomes the 16-bit value 0xFFC4, low byte
    // first.
    EXPECT_EQ(Download(*line, compile),
              B(0, 0, 0, 0, 0, 0) + B(100, 0, 50, 0, 30, 0, 0xC4, 0xFF) + B(2) + B(3, 0) + Col(kLine));
    // One bound property changes the whole record: the head grows from 6 to 10 bytes, and a
    // binding mark follows each field, a single 0 where nothing is bound.
    line->m_bindLineColor.variable = AddVar(*line, CUnitValue::None(VT_RUNTIME));
    const Bytes none = B(0);
    EXPECT_EQ(Download(*line, compile), B(0, 255, 0, 0, 1, 0, 0, 0, 0, 0) + B(100, 0) + none + B(50, 0) + none +
                                            B(30, 0) + none + B(0xC4, 0xFF) + none + B(2) + none + B(3, 0) + none +
                                            Col(kLine) + B(1, 1, 0));
}

TEST_F(ShapeLine, HitTestTable)
{
    // Results 3 and 7 are the start and the end of the line, 2 its body, 0 a miss. They follow the
    // direction, not the screen: the line from (50,30) by -40, -20 gives 7 at its upper left end
    // (10,10).
    EditorSettings().g_HandleSize = 2;
    struct Case
    {
        int x, y, w, h, sel, px, py, want;
    } cases[] = {
        {10, 10, 40, 20, 0, 10, 10, 3},  {10, 10, 40, 20, 0, 51, 29, 7},  {10, 10, 40, 20, 0, 30, 20, 2},
        {10, 10, 40, 20, 0, 30, 25, 0},  {10, 10, 40, 20, 5, 30, 24, 2},  {10, 10, 40, 20, 0, 60, 35, 0},
        {10, 10, 0, 40, 0, 10, 30, 0},   {10, 10, 0, 40, 3, 12, 30, 2},   {10, 10, 0, 40, 3, 14, 30, 0},
        {10, 10, 40, 0, 3, 30, 8, 2},    {50, 30, -40, -20, 0, 30, 20, 2}, {50, 30, -40, -20, 0, 10, 10, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py << " sel " << c.sel);
        EditorSettings().g_SelectWidth = c.sel;
        auto line = PlacedUnit<CUnitPaintLine>(c.x, c.y, c.w, c.h);
        EXPECT_EQ(line->HitTest(c.px, c.py), c.want);
    }
}

TEST_F(ShapeLine, CreatingAndDraggingEnds)
{
    CUnitPaintLine line;
    line.BeginCreate(100, 50);
    line.TrackCreate(nullptr, 40, 80);
    int mode = CUnit::kTrackCreate;
    line.EndTrack(nullptr, 40, 80, &mode);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(line.FieldRect(), QRect(100, 50, -60, 30)) << "direction kept";

    // The start moves by (10,-5), so the size must change by the opposite amount: -60 - 10 = -70
    // and 30 + 5 = 35 leave the end at (40,80).
    line.TrackResize(nullptr, QPoint(100, 50), QPoint(110, 45), CUnit::kHandleTopLeft);
    EXPECT_EQ(line.FieldRect(), QRect(110, 45, -70, 35)) << "the start moved, the end stayed";
    // Without this the next drag would begin from the moved start.
    line.RestoreGeometry();
    line.TrackResize(nullptr, QPoint(40, 80), QPoint(45, 90), CUnit::kHandleBottomRight);
    EXPECT_EQ(line.FieldRect(), QRect(100, 50, -55, 40));
    line.RestoreGeometry();
    line.TrackResize(nullptr, QPoint(40, 80), QPoint(45, 90), CUnit::kHandleTop);
    EXPECT_EQ(line.FieldRect(), QRect(100, 50, -60, 30)) << "other handles do nothing";

    // Scaling keeps a horizontal line horizontal.
    auto flat = PlacedUnit<CUnitPaintLine>(10, 10, 40, 0);
    flat->ScaleAbout(0, 0, 2, 2);
    EXPECT_EQ(flat->FieldRect(), QRect(20, 20, 80, 0));
}

TEST_F(ShapeLine, DrawsFromStartToEnd)
{
    auto line = PlacedUnit<CUnitPaintLine>(30, 5, -20, 0);
    line->m_crLineColor = 0x0000FF;
    line->m_nLineWidth = 1;
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block destroys the dc before the pixels are read.
        CDC dc(&image);
        line->Draw(&dc, false);
    }
    EXPECT_EQ(image.pixel(30, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(11, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(10, 5), qRgb(255, 255, 255)) << "the last pixel is left out";
    EXPECT_EQ(image.pixel(20, 6), qRgb(255, 255, 255));
}
