/*
 * Checks the block, frame and orbit progress units, and the fill data of painted rectangles, byte
 * by byte and pixel by pixel. A typical test places a unit, compares its project record with a
 * hand-built one, sends it through the fixture's compile context, then binds a field to see the
 * dynamic form. Drawing is checked by rendering onto a white image and sampling pixels at edges.
 * Damaged or shortened records must be refused, and the damage tests also look for the reason in
 * the error text.
 */
#include "ShapeTestSupport.h"

#include "model/ImageSource.h"
#include "platform/Dc.h"
#include "platform/GdiRect.h"
#include "units/shapes/UnitBlock.h"
#include "units/shapes/UnitFrame.h"
#include "units/shapes/UnitOrbitProgress.h"

#include <QImage>

#include <climits>

using namespace shapetest;

namespace {

// Fixture with a 24-bit colour, 16-bit coordinate panel; the expected downloads rely on this, with
// three bytes per colour and two per coordinate. GoogleTest builds a new fixture for each test, so
// the compile context and its picture pool are not carried from one test to the next.
class ShapeUnits : public ShapeTest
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

// Saves, reads back and saves again, comparing bytes rather than fields, so a value lost on either
// side shows up. The announced save size must match as well. A failed ASSERT leaves only this
// helper; the calling test carries on.
void CheckBlockFrameRoundTrip(const CUnit& unit)
{
    const Bytes first = CUnitRecord::ToBytes(unit);
    EXPECT_EQ(size_t(unit.GetSaveSize()), first.size());
    std::string error;
    std::unique_ptr<CUnit> back = CUnitRecord::FromBytes(first, &ShapeUnitFactory, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(CUnitRecord::ToBytes(*back), first);
    // Each proper prefix, from the empty one to one byte short, must be refused, so a reader that
    // accepts a cut-off record fails here.
    for (size_t n = 0; n < first.size(); ++n)
        EXPECT_EQ(CUnitRecord::FromBytes(Bytes(first.begin(), first.begin() + std::ptrdiff_t(n)), &ShapeUnitFactory), nullptr)
            << n;
}

// Draws the unit on a white image, so a pixel that is still white was either left alone or painted
// white; tests choose their colours with that in mind.
QImage RenderBlockFrame(CUnit& unit, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    unit.Draw(&dc, false);
    return image;
}

} // namespace

TEST_F(ShapeUnits, BlockRecordDownloadAndProperties)
{
    auto block = PlacedUnit<CUnitBlock>(10, 20, 100, 50);
    block->m_nBlockWidth = 40;
    block->m_nBlockHeight = 25;
    block->m_nHAlign = 2;
    block->m_nVAlign = 0;
    block->m_crColor = 0x00123456;
    // Height is stored before width here too: 25, then 40. The five unbound slots follow together
    // at the end instead of after their values.
    EXPECT_EQ(OwnPart(*block), U16(1) + B(2, 0) + I32(25) + I32(40) + U32(0x00123456) + kUnbound + kUnbound +
                                   kUnbound + kUnbound + kUnbound);
    CheckBlockFrameRoundTrip(*block);
    EXPECT_EQ(Download(*block, compile), Head(0x33, 0) + B(10, 0, 20, 0, 50, 0, 100, 0) + B(2, 0) +
                                             Col(0x00123456) + B(25, 0, 40, 0));
    // Binding the colour alone makes the whole record dynamic.
    block->m_bindColor.variable = AddVar(*block, CUnitValue::None(VT_RUNTIME));
    const Bytes none = B(0);
    // Once one binding exists, each value is followed by a slot: eight are a single zero byte, and
    // only the colour's holds a reference. The two alignments, sent as a pair before, are now
    // split by their slots.
    EXPECT_EQ(Download(*block, compile), HeadWithVar(0x33, 255) + B(10, 0) + none + B(20, 0) + none + B(50, 0) +
                                             none + B(100, 0) + none + B(2) + none + B(0) + none + Col(0x00123456) +
                                             B(1, 1, 0) + B(25, 0) + none + B(40, 0) + none);
    EXPECT_EQ(block->GetPropertyValue(4).Code(), VT_U8);
    EXPECT_EQ(block->GetPropertyValue(7).Code(), VT_RAW);
    EXPECT_EQ(block->GetPropertyValue(9).Code(), VT_MISSING);
    EXPECT_EQ(block->GetPropertyIndex(&block->m_nBlockWidth), 8);
    EXPECT_EQ(block->GetTypeName(), " BLOCK ");
    // Folding a constant alignment stores it and leaves the rest.
    block->m_bindHAlign.variable = AddVar(*block, CUnitValue::Int(1));
    // Only the alignment has a constant source. The colour's variable has a runtime value, so
    // there is nothing to fold and its binding must survive.
    block->FoldConstantBindings();
    EXPECT_EQ(block->m_nHAlign, 1);
    EXPECT_FALSE(block->m_bindHAlign.IsBound());
    EXPECT_TRUE(block->m_bindColor.IsBound());
}

TEST_F(ShapeUnits, BlockGeometry)
{
    // Dragging 101 x 50 either way gives a centred block of half the size.
    for (QPoint from : {QPoint(0, 0), QPoint(101, 50)}) {
        CUnitBlock block;
        block.BeginCreate(from.x(), from.y());
        // The target is the opposite corner: (101, 50) from the origin, or (0, 0) from the far
        // corner. Both drags must give the same normalised rectangle.
        block.TrackCreate(nullptr, 101 - from.x(), 50 - from.y());
        int mode = CUnit::kTrackCreate;
        // The release position (0, 0) must not change the size; the rectangle is the one from the
        // last tracking step.
        block.EndTrack(nullptr, 0, 0, &mode);
        EXPECT_EQ(block.FieldRect(), QRect(0, 0, 101, 50));
        // 101 / 2 is rounded down to 50.
        EXPECT_EQ(block.m_nBlockWidth, 50);
        EXPECT_EQ(block.m_nBlockHeight, 25);
    }
    // Resizing by the right-middle handle from 100 to 150 scales the block.
    auto block = PlacedUnit<CUnitBlock>(0, 0, 100, 40);
    block->m_nBlockWidth = 40;
    block->m_nBlockHeight = 20;
    block->CommitGeometry();
    // The width grows by 150 / 100 = 1.5, so the block goes from 40 to 60; the unit's height stays
    // the same, and so does the block's.
    block->TrackResize(nullptr, QPoint(100, 20), QPoint(150, 20), CUnit::kHandleRight);
    EXPECT_EQ(block->m_nBlockWidth, 60);
    EXPECT_EQ(block->m_nBlockHeight, 20);
    // A unit without width gives no ratio to apply.
    auto flat = PlacedUnit<CUnitBlock>(0, 0, 0, 40);
    flat->m_nBlockWidth = 7;
    flat->CommitGeometry();
    flat->EditProportions().fw = 0.5;
    flat->m_layoutMode = 0;
    // Half of the 100-wide parent would make the unit 50 wide, but the old width is 0, so the
    // ratio 50 / 0 must be skipped and the block keep its 7.
    flat->ApplyProportions(QRect(0, 0, 100, 100));
    EXPECT_EQ(flat->m_nBlockWidth, 7);

    // Alignment table; an alignment from a binding outside 0 .. 2 is centred.
    const QRect r(10, 10, 100, 50);
    EXPECT_EQ(CUnitBlock::BlockRect(r, 0, 0, 40, 20), QRect(10, 10, 40, 20));
    // Centring halves the spare room: 10 + (100 - 40) / 2 = 40 and 10 + (50 - 20) / 2 = 25. An
    // oversized block uses the same sum with a negative remainder, 10 + (100 - 140) / 2 = -10, and
    // is not clipped to the unit.
    EXPECT_EQ(CUnitBlock::BlockRect(r, 1, 1, 40, 20), QRect(40, 25, 40, 20));
    EXPECT_EQ(CUnitBlock::BlockRect(r, 2, 2, 40, 20), QRect(70, 40, 40, 20));
    EXPECT_EQ(CUnitBlock::BlockRect(r, 1, 1, 140, 20), QRect(-10, 25, 140, 20));
    EXPECT_EQ(CUnitBlock::BlockRect(r, 9, 9, 40, 20), QRect(40, 25, 40, 20));
    // A bound size may be anything: the edges stop at twice the screen
    // coordinates' range, so a zoomed view can scale them.
    EXPECT_EQ(CUnitBlock::BlockRect(r, 1, 0, INT_MAX, INT_MAX), GdiRect::FromEdges(-65536, 10, 65534, 65534));
    // Right alignment puts the left edge at 110 - INT_MIN, which does not fit an int, so it stops
    // at 65534. The right edge stays at 110, so the rectangle comes back inverted, not normalised.
    EXPECT_EQ(CUnitBlock::BlockRect(r, 2, 2, INT_MIN, 20), GdiRect::FromEdges(65534, 40, 110, 60));
    auto huge = PlacedUnit<CUnitBlock>(10, 10, 100, 50);
    huge->m_nBlockWidth = INT_MAX;
    huge->m_nBlockHeight = INT_MAX;
    QImage zoomed(60, 40, QImage::Format_RGB32);
    zoomed.fill(Qt::white);
    CDC zoomedDc(&zoomed);
    // GDI takes custom extents only in a mode that allows them, so the mode is set first. The
    // extents then scale by 3 / 2.
    zoomedDc.SetMapMode(MM_ANISOTROPIC);
    zoomedDc.SetWindowExt(2, 2);
    zoomedDc.SetViewportExt(3, 3);
    huge->Draw(&zoomedDc, false);
    EXPECT_EQ(zoomed.pixel(59, 39), qRgb(0, 0, 0)) << "the block covers the view";

    auto drawn = PlacedUnit<CUnitBlock>(10, 10, 100, 50);
    drawn->m_nBlockWidth = 40;
    drawn->m_nBlockHeight = 20;
    drawn->m_crColor = 0x0000FF;
    const QImage image = RenderBlockFrame(*drawn, 120, 70);
    // With the default centred alignment the block starts at (40, 25) and ends at (79, 44), so x =
    // 80 is the first column outside.
    EXPECT_EQ(image.pixel(40, 25), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(79, 44), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(80, 44), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255)) << "no outline";
}

TEST_F(ShapeUnits, FrameRecordDownloadAndDrawing)
{
    auto frame = PlacedUnit<CUnitFrame>(0, 0, 10, 10);
    frame->m_crFrameColor = 0x000000;
    frame->m_crFill = 0x0000FF;
    EXPECT_EQ(OwnPart(*frame), U16(1) + U32(0) + B(1) + U32(0x0000FF) + kUnbound + kUnbound + kUnbound);
    CheckBlockFrameRoundTrip(*frame);
    EXPECT_EQ(frame->GetPropertyValue(6).Code(), VT_COLOR);
    EXPECT_EQ(Download(*frame, compile), Head(2, 0) + B(0, 0, 0, 0, 10, 0, 10, 0) + Col(0) + B(1) + Col(0x0000FF));
    frame->m_bindFill.variable = AddVar(*frame, CUnitValue::None(VT_RUNTIME));
    const Bytes none = B(0);
    EXPECT_EQ(Download(*frame, compile), HeadWithVar(2, 255) + B(0, 0) + none + B(0, 0) + none + B(10, 0) + none +
                                             B(10, 0) + none + Col(0) + none + B(1) + none + Col(0x0000FF) +
                                             B(1, 1, 0));
    // The same property reported a colour before the binding was set.
    EXPECT_EQ(frame->GetPropertyValue(6).Code(), VT_RUNTIME) << "a bound value is the source's";
    EXPECT_EQ(frame->GetPropertyValue(7).Code(), VT_MISSING);
    EXPECT_FALSE(frame->GetProperty(7, nullptr, nullptr));

    const QImage image = RenderBlockFrame(*frame, 20, 20);
    EXPECT_EQ(image.pixel(0, 5), qRgb(0, 0, 0)) << "outer outline";
    EXPECT_EQ(image.pixel(2, 5), qRgb(0, 0, 0)) << "second outline";
    EXPECT_EQ(image.pixel(1, 5), qRgb(255, 255, 255)) << "the inverted bevel";
    // The fill is bound to a runtime source by now, yet drawing still shows the stored red.
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0)) << "fill";
    // The last column is 9, so the right-hand inner outline lies at 9 - 2 = 7, mirroring the one
    // at 2.
    EXPECT_EQ(image.pixel(7, 5), qRgb(0, 0, 0)) << "inner outline at 7";
}

TEST_F(ShapeUnits, OrbitProgressRecordDownloadAndPlaceholder)
{
    auto orbit = PlacedUnit<CUnitOrbitProgress>(0, 0, 10, 10);
    EXPECT_EQ(OwnPart(*orbit), U16(1) + U32(0) + U32(0xFFFFFF) + U32(0) + U32(0) + U32(0));
    orbit->SetColor1(0x111111);
    orbit->SetColor2(0x222222);
    orbit->SetColor3(0x333333);
    orbit->SetColor4(0x444444);
    orbit->SetStyle(6);
    CheckBlockFrameRoundTrip(*orbit);
    // The record is marked 255 without any binding set, and colour 2 goes out before colour 1.
    EXPECT_EQ(Download(*orbit, compile), Head(0x63, 255) + B(0, 0, 0, 0, 0, 0) + B(10, 0, 10, 0) + Col(0x222222) +
                                             Col(0x111111) + Col(0x333333) + Col(0x444444) + B(6));
    EXPECT_EQ(CUnitOrbitProgress::GetStyleName(6), "#58134");
    EXPECT_EQ(CUnitOrbitProgress::GetStyleName(7), "");
    EXPECT_EQ(orbit->GetPropertyCount(), 2);
    EXPECT_FALSE(orbit->GetProperty(2, nullptr, nullptr));
    EXPECT_EQ(orbit->GetValue().Code(), VT_RUNTIME);
    // A style outside 0 .. 6 in a file fails the load.
    Bytes bad = CUnitRecord::ToBytes(*orbit);
    // The style is the last field, four bytes with the lowest first, so this byte turns 6 into 9.
    bad[bad.size() - 4] = 9;
    std::string error;
    EXPECT_EQ(CUnitRecord::FromBytes(bad, &ShapeUnitFactory, &error), nullptr);
    EXPECT_NE(error.find("style"), std::string::npos) << error;

    orbit->SetColor1(0x000000);
    orbit->SetColor2(0xFFFFFF);
    orbit->SetColor3(0x0000FF);
    const QImage image = RenderBlockFrame(*orbit, 20, 20);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    // A quarter of 10 is 2 in whole pixels, so the mark in colour 3 begins at (2, 2), while the
    // corner shows colour 1.
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 0, 0)) << "the mark starts at a quarter";
    EXPECT_EQ(image.pixel(5, 2), qRgb(255, 0, 0));
    // A unit without width must not paint even the pixel at its origin.
    auto empty = PlacedUnit<CUnitOrbitProgress>(0, 0, 0, 10);
    const QImage none = RenderBlockFrame(*empty, 20, 20);
    EXPECT_EQ(none.pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(ShapeUnits, DamagedFillValuesFailTheLoad)
{
    // One damaged byte per row: the fill style to save with, the place and value of the damage,
    // and the text the error must contain. Stop counts are tried both too high and too low.
    struct Case
    {
        const char* name;
        int style;
        size_t offset; // in the shape part
        uint8_t value;
        const char* says;
    } cases[] = {
        {"fill style", FillSolid, 11, 9, "fill style 9"},
        {"stop count", FillLinear, 44, 7, "stop count 7"},
        {"stop count", FillLinear, 44, 1, "stop count 1"},
        {"hatch style", FillHatch, 28, 200, "hatch style 200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rect = PlacedUnit<CUnitPaintRect>(0, 0, 10, 10);
        rect->m_nFillStyle = c.style;
        Bytes bytes = CUnitRecord::ToBytes(*rect);
        // The shape part is the tail of the record, so its start is the total size less its own.
        // Both sizes must come from the same unit with the same fill style, or the offset would
        // hit another field.
        const size_t shapeStart = bytes.size() - OwnPart(*rect).size();
        bytes[shapeStart + c.offset] = c.value;
        std::string error;
        EXPECT_EQ(CUnitRecord::FromBytes(bytes, &ShapeUnitFactory, &error), nullptr);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST_F(ShapeUnits, OnePixelShapesHaveAPicture)
{
    auto rect = PlacedUnit<CUnitPaintRect>(0, 0, 1, 1);
    rect->m_nFillStyle = FillHatch;
    // The returned bytes do not matter here; the hatch fill leaves its picture in the context's
    // pool, and that is what is examined. A size rounded down or reduced by an edge would give an
    // empty picture.
    Download(*rect, compile);
    ASSERT_EQ(compile.g_PicturePool.GetCount(), 1);
    EXPECT_EQ(compile.g_PicturePool.GetAt(0)->GetWidth(), 1);
    EXPECT_EQ(compile.g_PicturePool.GetAt(0)->GetHeight(), 1);
}
