#include "ShapeTestSupport.h"

#include "model/ImageSource.h"
#include "model/UnitLoadContext.h"
#include "platform/ByteReader.h"
#include "platform/Dc.h"
#include "units/shapes/ShadeColor.h"
#include "units/shapes/UnitPaintBlockEx.h"
#include "units/shapes/UnitPaintFold.h"

#include <QImage>

using namespace shapetest;

namespace {

class ShapeFold : public ShapeTest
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

    // Clicks at the points, the last one a double click.
    template <typename T = CUnitPaintFold> static std::unique_ptr<T> Clicked(std::vector<QPoint> clicks, int* endMode = nullptr)
    {
        auto fold = std::make_unique<T>();
        fold->m_crLineColor = kLine;
        fold->m_crFill = kFill;
        for (const QPoint& p : clicks) {
            fold->BeginCreate(p.x(), p.y());
            int mode = CUnit::kTrackCreate;
            fold->EndTrack(nullptr, p.x(), p.y(), &mode);
        }
        int mode = CUnit::kTrackCreate;
        fold->EndCreate(nullptr, clicks.back().x(), clicks.back().y(), &mode);
        if (endMode)
            *endMode = mode;
        return fold;
    }

    CUnitCompileContext compile;
};

} // namespace

TEST_F(ShapeFold, ClicksMakeAPolygonOrAPolyline)
{
    auto polygon = Clicked({{10, 10}, {110, 10}, {110, 60}, {10, 10}});
    EXPECT_EQ(polygon->m_bOpen, 0);
    EXPECT_EQ(polygon->FieldRect(), QRect(10, 10, 100, 50));
    EXPECT_EQ(polygon->m_points, (std::vector<QPoint>{{0, 0}, {1000000, 0}, {1000000, 1000000}}));
    EXPECT_EQ(polygon->GetPropertyCount(), 6);

    auto polyline = Clicked({{10, 10}, {110, 10}, {110, 60}, {20, 20}});
    EXPECT_EQ(polyline->m_bOpen, 1);
    EXPECT_EQ(polyline->m_points.size(), 4u);
    EXPECT_EQ(polyline->GetPropertyCount(), 4);
    std::vector<std::string> names;
    std::vector<int> kinds;
    polyline->ListProperties(names, kinds);
    EXPECT_EQ(names, (std::vector<std::string>{"#165", "#166", "#152", "#130"}));
    EXPECT_EQ(polyline->GetPropertyIndex(&polyline->m_bFillOn), -1);
    EXPECT_EQ(polygon->GetPropertyIndex(&polygon->m_bFillOn), 4);

    auto vertical = Clicked({{30, 10}, {30, 50}, {30, 90}});
    EXPECT_EQ(vertical->m_width, 0);
    for (const QPoint& p : vertical->m_points)
        EXPECT_EQ(p.x(), 0);

    // A double click at once leaves no outline: the entry is refused.
    int mode = 0;
    auto empty = Clicked({{40, 40}, {40, 40}}, &mode);
    EXPECT_EQ(mode, -1);
    EXPECT_TRUE(empty->m_points.empty());
    mode = 0;
    Clicked({{40, 40}}, &mode);
    EXPECT_EQ(mode, -1);
}

TEST_F(ShapeFold, VertexEntryStopsAtTheLimit)
{
    std::vector<QPoint> clicks;
    for (int i = 0; i < 300; ++i)
        clicks.emplace_back(i, i % 7);
    auto fold = Clicked(clicks);
    EXPECT_EQ(fold->m_points.size(), CUnitPaintFold::kMaxVertices);
}

TEST_F(ShapeFold, LargeUnitsKeepTheirVertices)
{
    // 64-bit arithmetic: a unit 5000 pixels wide keeps its vertex places.
    auto fold = Clicked({{0, 0}, {5000, 0}, {4000, 3000}, {0, 0}});
    EXPECT_EQ(fold->m_points[2], QPoint(800000, 1000000));
    EXPECT_EQ(fold->PixelPoints(false), (std::vector<QPoint>{{0, 0}, {5000, 0}, {4000, 3000}}));
}

TEST_F(ShapeFold, RecordByHandAndOlderVersions)
{
    auto fold = Clicked({{10, 10}, {110, 10}, {110, 60}, {10, 10}});
    const Bytes own = OwnPart(*fold);
    const Bytes part = U16(4) + B(0) + U32(0xFFFFFF) + U32(3) + I32(0) + I32(0) + I32(1000000) + I32(0) +
                       I32(1000000) + I32(1000000);
    ASSERT_GE(own.size(), part.size());
    EXPECT_EQ(Bytes(own.end() - std::ptrdiff_t(part.size()), own.end()), part);
    const Bytes full = CUnitRecord::ToBytes(*fold);
    EXPECT_EQ(size_t(fold->GetSaveSize()), full.size());
    std::string error;
    auto back = CUnitRecord::FromBytes(full, &ShapeUnitFactory, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(CUnitRecord::ToBytes(*back), full);
    for (size_t n = 0; n < full.size(); ++n)
        EXPECT_EQ(CUnitRecord::FromBytes(Bytes(full.begin(), full.begin() + std::ptrdiff_t(n)), &ShapeUnitFactory), nullptr)
            << n;

    const Bytes head(full.begin(), full.end() - std::ptrdiff_t(part.size()));
    // A vertex count beyond the record fails the load.
    EXPECT_EQ(CUnitRecord::FromBytes(head + U16(4) + B(0) + U32(0) + U32(0x10000000) + Bytes(16, 0), &ShapeUnitFactory, &error),
              nullptr);
    EXPECT_NE(error.find("vertex count"), std::string::npos) << error;

    // Version 1: absolute pixels against the unit's rectangle (10, 10, 100,
    // 50), open because first and last differ; the shade percent from 1.
    const Bytes v1 = head + U16(1) + B(1) + U32(0x00ABCDEF) + U32(7) + B(2) + I32(10) + I32(10) + I32(60) + I32(60) +
                     kUnbound + kUnbound;
    auto old = CUnitRecord::FromBytes(v1, &ShapeUnitFactory, &error);
    ASSERT_NE(old, nullptr) << error;
    auto* v1Fold = dynamic_cast<CUnitPaintFold*>(old.get());
    ASSERT_NE(v1Fold, nullptr);
    EXPECT_EQ(v1Fold->m_bOpen, 1);
    EXPECT_EQ(v1Fold->m_points, (std::vector<QPoint>{{0, 0}, {500000, 1000000}}));
    EXPECT_EQ(v1Fold->m_crFill, 0x00ABCDEFu);
    // Version 2: closed when the last vertex repeats the first, which stays;
    // a mesh takes the style value as its density.
    const Bytes v2 = head + U16(2) + B(1, FillDot, 4) + U32(0) + U32(7) + B(3) + I32(0) + I32(0) + I32(5) + I32(5) +
                     I32(0) + I32(0) + kUnbound + kUnbound;
    old = CUnitRecord::FromBytes(v2, &ShapeUnitFactory, &error);
    ASSERT_NE(old, nullptr) << error;
    auto* v2Fold = dynamic_cast<CUnitPaintFold*>(old.get());
    EXPECT_EQ(v2Fold->m_bOpen, 0);
    EXPECT_EQ(v2Fold->m_points.size(), 3u);
    EXPECT_EQ(v2Fold->m_nFillStyle, FillDot);
    EXPECT_EQ(v2Fold->m_crFill, 4u);
    // Version 3 carries the open flag after the first fill value.
    const Bytes v3 = head + U16(3) + B(1, FillMeek, 30) + U32(kFill) + B(1) + U32(7) + B(2) + I32(0) + I32(0) +
                     I32(0) + I32(0) + kUnbound + kUnbound;
    old = CUnitRecord::FromBytes(v3, &ShapeUnitFactory, &error);
    ASSERT_NE(old, nullptr) << error;
    EXPECT_EQ(dynamic_cast<CUnitPaintFold*>(old.get())->m_bOpen, 1);
    EXPECT_EQ(dynamic_cast<CUnitPaintFold*>(old.get())->m_nFill2, 30u);
}

// Records before version 4 carry two bindings that nothing reads now. When
// they were linked (to the unit itself here), their fix-ups were queued for
// a binding local to the reader, gone when the fix-ups ran: the link
// resolution then wrote into the stack (found by the screen body and unit
// copy fuzzers). They are read past now; no reference of them is queued.
TEST_F(ShapeFold, OldRecordsReadPastTheirUnusedBindings)
{
    auto fold = Clicked({{10, 10}, {110, 10}, {110, 60}, {10, 10}});
    // The record without its version 4 part (11 bytes and three vertices).
    const Bytes full = CUnitRecord::ToBytes(*fold);
    const Bytes head(full.begin(), full.end() - std::ptrdiff_t(11 + 3 * 8));
    const Bytes linkToSelf = I32(-1) + I32(0) + B(1) + I32(0);
    for (const Bytes& unused : {linkToSelf + linkToSelf, I32(0) + linkToSelf}) {
        const Bytes v3 = head + U16(3) + B(1, FillSolid, 0) + U32(kFill) + B(1) + U32(7) + B(0) + unused;
        CByteReader r(v3);
        CUnitLoadContext ctx(&ShapeUnitFactory);
        std::unique_ptr<CUnit> read = CUnit::ReadChildUnit(r, ctx);
        ASSERT_NE(read, nullptr) << r.Error();
        EXPECT_EQ(r.Pos(), v3.size());
        EXPECT_TRUE(ctx.linkFixups.empty());
        EXPECT_TRUE(ctx.variableFixups.empty());

        std::string error;
        auto back = CUnitRecord::FromBytes(v3, &ShapeUnitFactory, &error);
        ASSERT_NE(back, nullptr) << error;
        const Bytes written = CUnitRecord::ToBytes(*back);
        EXPECT_EQ(CUnitRecord::ToBytes(*CUnitRecord::FromBytes(written, &ShapeUnitFactory)), written);
    }
}

TEST_F(ShapeFold, NativeRecordsByHand)
{
    auto polygon = Clicked({{10, 20}, {40, 20}, {40, 60}, {10, 20}});
    polygon->m_bFillOn = 0;
    // Type 3: x, y, height, width, 3 vertices relative, pen, outline, fill.
    EXPECT_EQ(Download(*polygon, compile), B(3, 0, 0, 0, 0, 0) + B(10, 0, 20, 0, 40, 0, 30, 0) + B(3) +
                                               B(0, 0, 0, 0, 30, 0, 0, 0, 30, 0, 40, 0) + B(0) + Col(kLine) + B(0) +
                                               Col(kFill));
    // The shade fill gives one colour for outline and fill.
    polygon->m_bFillOn = 1;
    polygon->m_nFillStyle = FillMeek;
    polygon->m_crFill = 0x808080;
    polygon->m_nFill2 = 100;
    const Bytes shaded = Download(*polygon, compile);
    const uint32_t white = ShadeColor(0x808080, 100);
    EXPECT_EQ(Bytes(shaded.end() - 7, shaded.end()), Col(white) + B(1) + Col(white));

    // A polyline is native whatever its fill style; its pen binding alone
    // makes it dynamic with four bindings.
    auto polyline = Clicked({{0, 0}, {10, 0}, {10, 10}});
    polyline->m_nFillStyle = FillHatch;
    polyline->m_bindPenStyle.variable = AddVar(*polyline, CUnitValue::None(VT_RUNTIME));
    const Bytes none = B(0);
    EXPECT_EQ(Download(*polyline, compile), B(4, 255, 0, 0, 1, 0, 0, 0, 0, 0) + B(0, 0) + none + B(0, 0) + none +
                                                B(10, 0, 10, 0) + B(3) + B(0, 0, 0, 0, 10, 0, 0, 0, 10, 0, 10, 0) +
                                                B(0) + B(1, 1, 0) + Col(kLine) + none);
}

TEST_F(ShapeFold, MaskAndPictureForms)
{
    auto polygon = Clicked({{10, 20}, {40, 20}, {40, 60}, {10, 20}});
    polygon->m_bFillOn = 0;
    polygon->m_nLineWidth = 3;
    // 0x0B at (x - 2, y - 2), height + 4 and width + 4.
    Bytes record = Download(*polygon, compile);
    EXPECT_EQ(Bytes(record.begin(), record.begin() + 14), B(0x0B, 0, 0, 0, 0, 0) + B(8, 0, 18, 0, 44, 0, 34, 0));
    polygon->m_bFillOn = 1;
    polygon->m_nLineWidth = 4;
    EXPECT_EQ(Download(*polygon, compile)[0], 0x0C);
    polygon->m_nFillStyle = FillHatch;
    CUnitCompileContext pool(compile.Panel());
    record = Download(*polygon, pool);
    EXPECT_EQ(record, B(0x0D, 0, 0, 0, 0, 0) + B(9, 0, 19, 0) + B(0, 0));
    ASSERT_EQ(pool.g_PicturePool.GetCount(), 1);
    EXPECT_EQ(pool.g_PicturePool.GetAt(0)->GetWidth(), 32);
    EXPECT_EQ(pool.g_PicturePool.GetAt(0)->GetHeight(), 42);
    // A polyline of width 2 is an outline mask.
    auto polyline = Clicked({{0, 0}, {10, 0}, {10, 10}});
    polyline->m_nLineWidth = 2;
    EXPECT_EQ(Download(*polyline, compile)[0], 0x0B);

    // More vertices than the panel's count byte: the same line as a mask,
    // never a wrapped count.
    auto many = std::make_unique<CUnitPaintFold>();
    many->m_x = 0;
    many->m_y = 0;
    many->m_width = 300;
    many->m_height = 10;
    many->m_bOpen = 1;
    for (int i = 0; i < 300; ++i)
        many->m_points.emplace_back(i * 3333, (i % 2) * 1000000);
    EXPECT_EQ(Download(*many, compile)[0], 0x0B);
}

TEST_F(ShapeFold, DrawingFillsTheInsideOnly)
{
    auto polygon = Clicked({{10, 10}, {50, 10}, {50, 50}, {10, 10}});
    polygon->m_crFill = 0xFF0000;
    polygon->m_crLineColor = 0x0000FF;
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(&image);
        polygon->Draw(&dc, false);
    }
    EXPECT_EQ(image.pixel(45, 20), qRgb(0, 0, 255)) << "inside the triangle";
    EXPECT_EQ(image.pixel(20, 45), qRgb(255, 255, 255)) << "outside it";
    EXPECT_EQ(image.pixel(30, 10), qRgb(255, 0, 0)) << "the outline";
    // The mesh draws no outline.
    polygon->m_nFillStyle = FillDot;
    polygon->m_crFill = 8;
    image.fill(Qt::white);
    {
        CDC dc(&image);
        polygon->Draw(&dc, false);
    }
    EXPECT_NE(image.pixel(30, 10), qRgb(255, 0, 0));
}

TEST_F(ShapeFold, LevelPolygonBandRecordAndDownload)
{
    auto level = Clicked<CUnitPaintBlockEx>({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
    EXPECT_EQ(level->GetTypeName(), "BlockEx");
    EXPECT_EQ(level->GetPropertyCount(), 8);
    EXPECT_EQ(level->GetPropertyIndex(&level->m_nLevel), 4);
    level->m_crFill = 0xFFFFFF;
    level->m_crLineColor = 0;
    level->m_crLevel = 0x0000FF;
    level->m_nLevel = 30;
    level->m_nDirection = CUnitPaintBlockEx::kBottom;
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(Qt::green);
    {
        CDC dc(&image);
        level->Draw(&dc, false);
    }
    EXPECT_EQ(image.pixel(50, 85), qRgb(255, 0, 0)) << "in the band";
    EXPECT_EQ(image.pixel(50, 60), qRgb(255, 255, 255)) << "above it";
    level->m_nLevel = 500;
    EXPECT_EQ(CUnitPaintBlockEx::BandRect(QRect(0, 0, 100, 100), 500, 1), QRect(0, 0, 100, 100));
    EXPECT_TRUE(CUnitPaintBlockEx::BandRect(QRect(0, 0, 100, 100), 5, 9).isEmpty());

    // Record: the polyline part, then the level part.
    level->m_nLevel = 30;
    const Bytes own = OwnPart(*level);
    const Bytes part = U16(0) + I32(30) + U32(0x0000FF) + B(1) + kUnbound + kUnbound;
    EXPECT_EQ(Bytes(own.end() - std::ptrdiff_t(part.size()), own.end()), part);
    const Bytes full = CUnitRecord::ToBytes(*level);
    std::string error;
    auto back = CUnitRecord::FromBytes(full, &ShapeUnitFactory, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(CUnitRecord::ToBytes(*back), full);
    for (size_t n = 0; n < full.size(); ++n)
        EXPECT_EQ(CUnitRecord::FromBytes(Bytes(full.begin(), full.begin() + std::ptrdiff_t(n)), &ShapeUnitFactory), nullptr);
    // A direction outside 0 .. 3 fails the load.
    Bytes bad = full;
    bad[bad.size() - 17] = 7;
    EXPECT_EQ(CUnitRecord::FromBytes(bad, &ShapeUnitFactory, &error), nullptr);
    EXPECT_NE(error.find("direction"), std::string::npos) << error;
    // The old key reads as the level polygon.
    EXPECT_NE(dynamic_cast<CUnitPaintBlockEx*>(CreateUnitByKey(116).get()), nullptr);

    // Download: the outline closed once more (4 stored vertices, 5 sent).
    const Bytes record = Download(*level, compile);
    EXPECT_EQ(record, B(0x49, 0, 0, 0, 0, 0) + B(0, 0, 0, 0, 100, 0, 100, 0) + B(1) + B(30, 0) + Col(0) +
                          Col(0xFFFFFF) + Col(0x0000FF) + U16(5) +
                          B(0, 0, 0, 0, 100, 0, 0, 0, 100, 0, 100, 0, 0, 0, 100, 0, 0, 0, 0, 0));
}
