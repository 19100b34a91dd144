#include "ShapeTestSupport.h"

#include "model/EditorSettings.h"
#include "model/ImageSource.h"
#include "platform/Dc.h"
#include "platform/GdiRect.h"
#include "units/shapes/ShadeColor.h"
#include "units/shapes/UnitPaintArc.h"

#include <QImage>

#include <algorithm>

using namespace shapetest;

namespace {

Bytes F64(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    return U32(uint32_t(bits)) + U32(uint32_t(bits >> 32));
}

class ShapeArc : public ShapeTest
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

    // The arc of a creating drag from `from` to `to`.
    static std::unique_ptr<CUnitPaintArc> Dragged(QPoint from, QPoint to)
    {
        auto arc = std::make_unique<CUnitPaintArc>();
        arc->m_crLineColor = kLine;
        arc->m_crFill = kFill;
        arc->BeginCreate(from.x(), from.y());
        arc->TrackCreate(nullptr, to.x(), to.y());
        int mode = CUnit::kTrackCreate;
        arc->EndTrack(nullptr, to.x(), to.y(), &mode);
        return arc;
    }
    // An arc over an ellipse rectangle (edges) with its two points.
    static std::unique_ptr<CUnitPaintArc> Arc(QRect edges, QPoint start, QPoint end)
    {
        auto arc = std::make_unique<CUnitPaintArc>();
        arc->m_crLineColor = kLine;
        arc->m_crFill = kFill;
        arc->m_rcEllipse = edges;
        arc->m_ptStart = start;
        arc->m_ptEnd = end;
        arc->UpdateAngles();
        arc->SetRectFromBounds();
        arc->CommitGeometry();
        return arc;
    }

    CUnitCompileContext compile;
};

} // namespace

TEST_F(ShapeArc, AngleOfPointTable)
{
    struct Case
    {
        int px, py, want;
    } cases[] = {{10, -10, 45}, {3, -1, 18}, {0, 10, 270}, {-10, 0, 180}, {0, -5, 90}, {5, 0, 0}, {-3, 3, 225},
                 {0, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
        EXPECT_EQ(CUnitPaintArc::AngleOfPoint(0, 0, c.px, c.py), c.want);
    }
}

TEST_F(ShapeArc, CreatingDragGivesAQuarterArc)
{
    auto arc = Dragged({100, 100}, {150, 130});
    EXPECT_EQ(arc->m_rcEllipse, GdiRect::FromEdges(50, 100, 150, 160));
    EXPECT_EQ(arc->m_ptStart, QPoint(100, 100));
    EXPECT_EQ(arc->m_ptEnd, QPoint(150, 130));
    EXPECT_EQ(arc->m_nStartAngle, 90);
    EXPECT_EQ(arc->m_nEndAngle, 0);
    EXPECT_EQ(arc->FieldRect(), QRect(100, 100, 50, 30));
    // Property 7: the start angle as a 4-byte int.
    const CUnitValue start = arc->GetPropertyValue(7);
    EXPECT_EQ(start.Code(), VT_INT);
    EXPECT_EQ(arc->GetPropertyValue(8).Code(), VT_INT);
    EXPECT_EQ(arc->GetPropertyCount(), 10);
}

TEST_F(ShapeArc, BoundsTable)
{
    const QRect e = GdiRect::FromEdges(0, 0, 100, 100);
    struct Case
    {
        QPoint s, n;
        QRect want;
    } cases[] = {
        {{10, 40}, {20, 30}, GdiRect::FromEdges(10, 30, 50, 50)},
        {{20, 30}, {10, 40}, GdiRect::FromEdges(0, 0, 100, 100)},
        {{30, 30}, {30, 30}, GdiRect::FromEdges(0, 0, 100, 100)},
        {{10, 10}, {90, 10}, GdiRect::FromEdges(10, 0, 90, 50)},
        {{90, 90}, {10, 90}, GdiRect::FromEdges(10, 50, 90, 100)},
        {{90, 10}, {90, 90}, GdiRect::FromEdges(50, 10, 100, 90)},
        {{10, 90}, {10, 10}, GdiRect::FromEdges(0, 10, 50, 90)},
        {{10, 10}, {10, 90}, GdiRect::FromEdges(10, 0, 100, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s.x() << "," << c.s.y() << " to " << c.n.x() << "," << c.n.y());
        auto arc = Arc(e, c.s, c.n);
        EXPECT_EQ(arc->GetArcBounds(), c.want);
    }
}

TEST_F(ShapeArc, AngleHandlesWinOverGripsAndSlideOnTheEllipse)
{
    EditorSettings().g_HandleSize = 3;
    auto arc = Dragged({100, 100}, {150, 130});
    // The start handle lies on the top-left grip.
    EXPECT_EQ(arc->HitTest(100, 100), CUnitPaintArc::kHandleStart);
    EXPECT_EQ(arc->HitTest(149, 131), CUnitPaintArc::kHandleEnd);
    EXPECT_EQ(arc->HitTest(150, 100), CUnit::kHandleTopRight);
    EXPECT_EQ(arc->HitTest(120, 115), CUnit::kHitInside);
    EXPECT_EQ(arc->HitTest(300, 300), CUnit::kHitOutside);

    // Dragging the end far to the left puts it on the ellipse along the ray.
    arc->TrackResize(nullptr, QPoint(150, 130), QPoint(-500, 130), CUnitPaintArc::kHandleEnd);
    EXPECT_EQ(arc->m_ptEnd, QPoint(50, 130));
    int mode = CUnitPaintArc::kHandleEnd;
    arc->EndTrack(nullptr, 0, 0, &mode);
    EXPECT_EQ(arc->m_nEndAngle, 180);
    EXPECT_EQ(arc->FieldRect(), QRect(50, 100, 100, 60)) << "three quarters, clockwise from the top to the left";

    // The centre gives the point back instead of dividing by zero; an
    // ellipse of no size is its centre, wherever the point lies (a point far
    // off must not take the arc's bounds with it).
    EXPECT_EQ(arc->ArcPointOnEllipse(QPoint(100, 130)), QPoint(100, 130));
    CUnitPaintArc flat;
    flat.m_rcEllipse = QRect(10, 10, 0, 0);
    EXPECT_EQ(flat.ArcPointOnEllipse(QPoint(40, 40)), QPoint(10, 10));
    EXPECT_EQ(flat.ArcPointOnEllipse(QPoint(100000, -70000)), QPoint(10, 10));
    EXPECT_EQ(flat.PointAtAngle(45), QPoint(10, 10));
}

// The record writes the angles and radii its reader derives again, so an
// arc whose own copies are stale (only its rectangle set, or resized by a
// grip) writes, reads and writes the same bytes.
TEST_F(ShapeArc, StaleAnglesWriteAsTheReaderDerivesThem)
{
    CUnitPaintArc rectOnly;
    rectOnly.m_x = 24;
    rectOnly.m_y = 32;
    rectOnly.m_width = 60;
    rectOnly.m_height = 20;
    auto resized = Dragged({100, 100}, {150, 130});
    resized->TrackResize(nullptr, QPoint(150, 115), QPoint(200, 115), CUnit::kHandleRight);
    EXPECT_EQ(resized->m_nRadiusX, 50) << "a grip resize keeps the old radius";
    for (CUnitPaintArc* arc : {&rectOnly, resized.get()}) {
        std::string error;
        const Bytes first = CUnitRecord::ToBytes(*arc, &error);
        ASSERT_FALSE(first.empty()) << error;
        auto back = CUnitRecord::FromBytes(first, &ShapeUnitFactory, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(CUnitRecord::ToBytes(*back), first);
        EXPECT_EQ(back->FieldRect(), arc->FieldRect());
    }
    auto back = CUnitRecord::FromBytes(CUnitRecord::ToBytes(*resized), &ShapeUnitFactory);
    EXPECT_EQ(static_cast<CUnitPaintArc&>(*back).m_nRadiusX, 100);
}

TEST_F(ShapeArc, MovingAndResizingCarryTheEllipse)
{
    auto arc = Dragged({100, 100}, {150, 130});
    arc->TrackMove(nullptr, QPoint(0, 0), QPoint(10, -5));
    EXPECT_EQ(arc->m_rcEllipse, GdiRect::FromEdges(60, 95, 160, 155));
    EXPECT_EQ(arc->m_ptStart, QPoint(110, 95));
    EXPECT_EQ(arc->FieldRect(), QRect(110, 95, 50, 30));
    int mode = CUnit::kTrackMove;
    arc->EndTrack(nullptr, 0, 0, &mode);
    // The right grip doubles the width about the left edge.
    arc->TrackResize(nullptr, QPoint(160, 110), QPoint(210, 110), CUnit::kHandleRight);
    EXPECT_EQ(arc->m_rcEllipse, GdiRect::FromEdges(10, 95, 210, 155));
    EXPECT_EQ(arc->FieldRect(), QRect(110, 95, 100, 30));
    // A locked arc does not follow the mouse.
    arc->RestoreGeometry();
    arc->m_lock = 1;
    arc->TrackMove(nullptr, QPoint(0, 0), QPoint(10, 10));
    EXPECT_EQ(arc->FieldRect(), QRect(110, 95, 50, 30));
}

TEST_F(ShapeArc, RecordVersionFourByHandAndOlderVersions)
{
    auto arc = Arc(GdiRect::FromEdges(0, 0, 100, 60), QPoint(50, 0), QPoint(100, 30));
    arc->m_bPie = 1;
    arc->m_dPointProp = {0.5, 0.0, 1.0, 0.25};
    const Bytes own = OwnPart(*arc);
    const Bytes arcPart = U16(4) + I32(100) + I32(30) + I32(50) + I32(0) + F64(0.5) + F64(0.0) + F64(1.0) +
                          F64(0.25) + I32(0) + I32(0) + I32(100) + I32(60) + U32(0x0000FF) + U32(0x00FF00) +
                          U16(90) + U16(0) + I32(50) + I32(30) + B(1) + kUnbound + kUnbound + kUnbound + kUnbound +
                          kUnbound + kUnbound;
    ASSERT_GE(own.size(), arcPart.size());
    EXPECT_EQ(Bytes(own.end() - std::ptrdiff_t(arcPart.size()), own.end()), arcPart);

    const Bytes full = CUnitRecord::ToBytes(*arc);
    EXPECT_EQ(size_t(arc->GetSaveSize()), full.size());
    std::string error;
    auto back = CUnitRecord::FromBytes(full, &ShapeUnitFactory, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(CUnitRecord::ToBytes(*back), full);
    for (size_t n = 0; n < full.size(); ++n)
        EXPECT_EQ(CUnitRecord::FromBytes(Bytes(full.begin(), full.begin() + std::ptrdiff_t(n)), &ShapeUnitFactory), nullptr)
            << n;

    // Version 2: the pie flag and the fill of that time (style 1: the density
    // from the value byte); the stored angles give way to the points'.
    const Bytes head(full.begin(), full.end() - std::ptrdiff_t(own.size()));
    const Bytes shape(own.begin(), own.end() - std::ptrdiff_t(arcPart.size()));
    const Bytes v2 = head + shape + U16(2) + I32(100) + I32(30) + I32(50) + I32(0) + I32(0) + I32(0) + I32(100) +
                     I32(60) + U32(0x0000FF) + U32(0x00FF00) + U16(7) + U16(7) + I32(1) + I32(1) + B(1) + B(1) +
                     U32(0x123456) + B(1, 6) + kUnbound + kUnbound + kUnbound + kUnbound + kUnbound + kUnbound +
                     kUnbound + kUnbound;
    auto old = CUnitRecord::FromBytes(v2, &ShapeUnitFactory, &error);
    ASSERT_NE(old, nullptr) << error;
    auto* oldArc = dynamic_cast<CUnitPaintArc*>(old.get());
    ASSERT_NE(oldArc, nullptr);
    EXPECT_EQ(oldArc->m_bPie, 1);
    EXPECT_EQ(oldArc->m_nFillStyle, FillDot);
    EXPECT_EQ(oldArc->m_crFill, 6u);
    EXPECT_EQ(oldArc->m_nStartAngle, 90);
    EXPECT_EQ(oldArc->m_nRadiusX, 50);
    // Version 1: no proportions, no pie.
    const Bytes v1 = head + shape + U16(1) + I32(100) + I32(30) + I32(50) + I32(0) + I32(0) + I32(0) + I32(100) +
                     I32(60) + U32(0x0000FF) + U32(0x00FF00) + U16(7) + U16(7) + I32(1) + I32(1) + kUnbound +
                     kUnbound + kUnbound + kUnbound + kUnbound + kUnbound;
    old = CUnitRecord::FromBytes(v1, &ShapeUnitFactory, &error);
    ASSERT_NE(old, nullptr) << error;
    EXPECT_EQ(dynamic_cast<CUnitPaintArc*>(old.get())->m_bPie, 0);
    // An unknown version fails with its number.
    const Bytes v9 = head + shape + U16(9) + Bytes(200, 0);
    EXPECT_EQ(CUnitRecord::FromBytes(v9, &ShapeUnitFactory, &error), nullptr);
    EXPECT_NE(error.find("9"), std::string::npos) << error;
}

TEST_F(ShapeArc, PointsAndEdgesKeepToTheGeometryRange)
{
    // The arc's points and its ellipse's edges from a file: beyond the range
    // of a unit's geometry the centre of the ellipse overflowed on load.
    auto arc = Arc(GdiRect::FromEdges(0, 0, 100, 60), QPoint(50, 0), QPoint(100, 30));
    const Bytes full = CUnitRecord::ToBytes(*arc);
    // Version 4: end point, start point, four proportions, then the edges.
    const Bytes points = I32(100) + I32(30) + I32(50) + I32(0);
    const auto at = std::search(full.begin(), full.end(), points.begin(), points.end());
    ASSERT_NE(at, full.end());
    const size_t start = size_t(at - full.begin());
    for (const size_t field : {start, start + 12, start + 16 + 32 + 8, start + 16 + 32 + 12}) {
        for (const int32_t v : {INT32_MAX, 32768, -32769}) {
            SCOPED_TRACE(testing::Message() << field - start << ": " << v);
            Bytes bad = full;
            const Bytes value = I32(v);
            std::copy(value.begin(), value.end(), bad.begin() + std::ptrdiff_t(field));
            std::string error;
            EXPECT_EQ(CUnitRecord::FromBytes(bad, &ShapeUnitFactory, &error), nullptr);
            EXPECT_NE(error.find("outside -32768 to 32767"), std::string::npos) << error;
        }
    }
    // The writer refuses them too; the ends of the range are kept.
    auto far = Arc(GdiRect::FromEdges(32700, -32768, 32767, -32700), QPoint(32767, -32768), QPoint(32700, -32700));
    std::string error;
    auto back = CUnitRecord::FromBytes(CUnitRecord::ToBytes(*far, &error), &ShapeUnitFactory, &error);
    ASSERT_NE(back, nullptr) << error;
    far->m_ptEnd = QPoint(40000, 0);
    error.clear();
    EXPECT_TRUE(CUnitRecord::ToBytes(*far, &error).empty());
    EXPECT_NE(error.find("outside"), std::string::npos) << error;
}

TEST_F(ShapeArc, OpenArcRecordsByHand)
{
    auto arc = Dragged({100, 100}, {150, 130});
    // Type 9: centre (100, 130), radii 50 and 30, end angle 0, start 90.
    EXPECT_EQ(Download(*arc, compile), B(9, 0, 0, 0, 0, 0) + B(100, 0, 130, 0) + B(0) + Col(kLine) + B(50, 0, 30, 0) +
                                           U16(0) + U16(90) + B(50, 0, 0, 0, 0, 0, 30, 0));
    // Bound angles or radii do not make type 9 dynamic.
    arc->m_bindStartAngle.variable = AddVar(*arc, CUnitValue::None(VT_RUNTIME));
    EXPECT_EQ(Download(*arc, compile)[1], 0);
    // Type 10 with line width 2, every binding present once one is bound;
    // the shade fill shades the line colour.
    arc->m_nLineWidth = 2;
    arc->m_nFillStyle = FillMeek;
    arc->m_nFill2 = 50;
    const Bytes none = B(0);
    EXPECT_EQ(Download(*arc, compile), B(10, 255, 0, 0, 1, 0, 0, 0, 0, 0) + B(100, 0) + none + B(130, 0) + none +
                                           B(0) + none + Col(ShadeColor(kLine, 50)) + none + B(50, 0) + none +
                                           B(30, 0) + none + B(2, 0) + none + U16(0) + none + U16(90) + B(1, 1, 0));
}

TEST_F(ShapeArc, PieMasksAndPicture)
{
    // A pie over the whole ellipse (10, 20) - (60, 50) of line width 1:
    // bounds G = (10, 20, 60, 50), mask rectangle (9, 20, 61, 51).
    auto pie = Arc(GdiRect::FromEdges(10, 20, 60, 50), QPoint(35, 20), QPoint(35, 20));
    pie->m_bPie = 1;
    pie->m_bFillOn = 0;
    Bytes record = Download(*pie, compile);
    ASSERT_GE(record.size(), 14u);
    EXPECT_EQ(Bytes(record.begin(), record.begin() + 14), B(0x0B, 0, 0, 0, 0, 0) + B(9, 0, 20, 0, 31, 0, 52, 0));
    // 0x0B: line colour, 1, black, then the outline mask of 31 rows of 7 bytes.
    const size_t maskBytes = 31 * 7;
    EXPECT_EQ(record.size(), 14u + 3 + 1 + 3 + 4 + maskBytes);
    EXPECT_EQ(Bytes(record.begin() + 14, record.begin() + 25), Col(kLine) + B(1) + Col(0) + U32(maskBytes));
    auto bit = [&](size_t start, int x, int y) {
        return (record[start + size_t(y) * 7 + size_t(x / 8)] >> (7 - x % 8)) & 1;
    };
    EXPECT_EQ(bit(25, 1, 15), 1) << "the left outline";
    EXPECT_EQ(bit(25, 16, 15), 0) << "the inside is no outline";

    // Filled solid: 0x0C with shape and fill masks.
    pie->m_bFillOn = 1;
    record = Download(*pie, compile);
    EXPECT_EQ(record[0], 0x0C);
    EXPECT_EQ(record.size(), 14u + 3 + 4 + maskBytes + 1 + 3 + 4 + maskBytes);
    const size_t fillMask = 14 + 3 + 4 + maskBytes + 1 + 3 + 4;
    EXPECT_EQ(bit(21, 16, 15), 1) << "shape mask: inside";
    EXPECT_EQ(bit(fillMask, 16, 15), 1) << "fill mask: inside";
    EXPECT_EQ(bit(fillMask, 1, 15), 0) << "fill mask: not the outline";

    // Hatch: the picture form, line width 1 afterwards.
    pie->m_nFillStyle = FillHatch;
    pie->m_nLineWidth = 5;
    CUnitCompileContext pool(compile.Panel());
    record = Download(*pie, pool);
    EXPECT_EQ(record, B(0x0D, 0, 0, 0, 0, 0) + B(9, 0, 20, 0) + B(0, 0));
    EXPECT_EQ(pie->m_nLineWidth, 1);
    ASSERT_EQ(pool.g_PicturePool.GetCount(), 1);
    EXPECT_EQ(pool.g_PicturePool.GetAt(0)->GetWidth(), 52);
    EXPECT_TRUE(pool.g_PicturePool.GetAt(0)->HasMask());

    // A constant start x binding is folded into the point.
    auto folded = Arc(GdiRect::FromEdges(0, 0, 100, 100), QPoint(50, 0), QPoint(100, 50));
    folded->m_bPie = 1;
    folded->m_bindStartX.variable = AddVar(*folded, CUnitValue::Int(40));
    Download(*folded, compile);
    EXPECT_EQ(folded->m_ptStart.x(), 40);
    EXPECT_FALSE(folded->m_bindStartX.IsBound());
}

TEST_F(ShapeArc, PieDrawingByQuarter)
{
    // A pie from 90 to 0 degrees: the upper-right quarter.
    auto pie = Arc(GdiRect::FromEdges(0, 0, 41, 41), QPoint(20, 0), QPoint(40, 20));
    pie->m_bPie = 1;
    pie->m_crFill = 0xFF0000;
    pie->m_crLineColor = 0x0000FF;
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(&image);
        pie->Draw(&dc, false);
    }
    EXPECT_EQ(image.pixel(30, 10), qRgb(0, 0, 255)) << "upper right: filled";
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(10, 30), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(30, 30), qRgb(255, 255, 255));
    // From 0 to 90: the other three quarters.
    std::swap(pie->m_ptStart, pie->m_ptEnd);
    image.fill(Qt::white);
    {
        CDC dc(&image);
        pie->Draw(&dc, false);
    }
    EXPECT_EQ(image.pixel(30, 10), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(10, 30), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(30, 30), qRgb(0, 0, 255));
}
