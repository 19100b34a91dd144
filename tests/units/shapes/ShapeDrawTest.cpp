/*
 * Draws rectangles, ellipses and round rectangles into an image and checks single pixels, along
 * with the shade and mesh tables the fills rely on. Most tests build a shape with a red outline
 * and blue fill, render it on white and read the colours back at chosen points. Several repeat
 * this at 200 percent to show which edges scale and which stay one device pixel wide. Rendering a
 * gradient also fills a cache kept in the unit, so a later drawing of the same unit depends on the
 * earlier one until the cache is marked stale.
 */
#include "ShapeTestSupport.h"

#include "inhouse/FunctionLibrary.h"
#include "platform/Dc.h"
#include "units/shapes/HatchPatterns.h"
#include "units/shapes/ShadeColor.h"

#include <QImage>

using namespace shapetest;

namespace {

// These values keep red in the low byte and blue in the third, the reverse of Qt's QRgb; At()
// converts pixels to this order.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

class ShapeDraw : public ShapeTest
{
};

// The shape drawn on white at a zoom (1: one to one; 2: the editor's
// mapping at 200 %).
QImage RenderShape(CUnit& unit, int zoom = 1)
{
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the device context before the image is returned and read.
        CDC dc(&image);
        if (zoom != 1) {
            // The mode comes first because GDI ignores extents in its fixed modes. With zoom 2,
            // 100 logical units cover 200 device pixels, so x = 10 lands on pixel 20.
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(100, 100);
            dc.SetViewportExt(100 * zoom, 100 * zoom);
        }
        unit.Draw(&dc, false);
    }
    return image;
}

uint32_t At(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return uint32_t(qRed(p)) | uint32_t(qGreen(p)) << 8 | uint32_t(qBlue(p)) << 16;
}

// Brightness is enough for the gradient tests, which compare light with dark and do not depend on
// exact blended colours.
int Luma(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); }

template <typename T> std::unique_ptr<T> Filled(int style, int x = 10, int y = 10, int w = 20, int h = 10)
{
    auto u = PlacedUnit<T>(x, y, w, h);
    u->m_crLineColor = kRed;
    u->m_crFill = kBlue;
    u->m_nFillStyle = style;
    return u;
}

} // namespace

// Positive percentages move each channel towards white, negative ones towards black: -50 turns 200
// into 100. Values past 100 either way add nothing, so a zero channel ends at 254 for 150 just as
// for 100, and -300 gives black.
TEST_F(ShapeDraw, ShadeColorTable)
{
    struct Case
    {
        uint32_t colour;
        int percent;
        uint32_t want;
    } cases[] = {
        {RGB(100, 200, 0), 50, RGB(177, 227, 127)}, {RGB(100, 200, 0), -50, RGB(50, 100, 0)},
        {RGB(100, 200, 0), 150, RGB(255, 255, 254)}, {RGB(0, 0, 0), 100, RGB(254, 254, 254)},
        {RGB(1, 2, 3), 0, RGB(1, 2, 3)},             {RGB(100, 200, 40), -300, RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(ShadeColor(c.colour, c.percent), c.want);
    }
    // On a panel with a palette the function library picks its nearest colour.
    const auto library = CFunctionLibrary::Load(CFunctionLibrary::kDefaultFile);
    ASSERT_NE(library, nullptr);
    // The library belongs to this test, so the previous one is put back at the end, before the
    // local pointer frees this one.
    const CFunctionLibrary* previous = CFunctionLibrary::SetCurrent(library.get());
    EXPECT_EQ(ShadeColor(RGB(100, 200, 0), 50, {RGB(0, 0, 0), RGB(255, 255, 255), RGB(200, 200, 100)}),
              RGB(200, 200, 100));
    // An empty palette gives the plain shade even with a library set.
    EXPECT_EQ(ShadeColor(RGB(100, 200, 0), 50, {}), RGB(177, 227, 127));
    CFunctionLibrary::SetCurrent(previous);
}

// Each row's pattern is in its top three bits, and a clear bit is a dot: density 1 starts with
// 0x60, binary 011, one dot at the left. On a dark screen density d gives 9 - d dots, so 1 becomes
// the pattern of 8.
TEST_F(ShapeDraw, MeshPatternTable)
{
    struct Case
    {
        const char* name;
        // The offsets rotate the cell. One to the right turns 011 into 101; the 0x10 left over in
        // 0xB0 lies outside the three columns. Offsets down count modulo 3, so 5 moves the rows by
        // two.
        int density, left, top;
        uint32_t background;
        Bytes want;
    } cases[] = {
        {"density 1", 1, 0, 0, kWhite, B(0x60, 0, 0xE0, 0, 0xE0, 0)},
        {"density 8", 8, 0, 0, kWhite, B(0x00, 0, 0x40, 0, 0x00, 0)},
        {"clamped up", -4, 0, 0, kWhite, B(0x60, 0, 0xE0, 0, 0xE0, 0)},
        {"clamped down", 12, 0, 0, kWhite, B(0x00, 0, 0x40, 0, 0x00, 0)},
        {"dark screen turns it over", 1, 0, 0, kBlack, B(0x00, 0, 0x40, 0, 0x00, 0)},
        {"one to the right", 1, 1, 0, kWhite, B(0xB0, 0, 0xF0, 0, 0xF0, 0)},
        {"two to the right", 2, 2, 0, kWhite, B(0xA0, 0, 0xC0, 0, 0xE0, 0)},
        {"one down", 2, 0, 1, kWhite, B(0xE0, 0, 0xC0, 0, 0x60, 0)},
        {"two down", 2, 0, 5, kWhite, B(0x60, 0, 0xE0, 0, 0xC0, 0)},
        {"negative offsets shift nothing", 2, -1, -2, kWhite, B(0xC0, 0, 0x60, 0, 0xE0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelSettings().g_ProjectBackground = c.background;
        // Three rows of two bytes, the second byte of each being padding.
        uint8_t bits[6];
        CUnitPaint::MakeMeshPattern(c.density, c.left, c.top, bits);
        EXPECT_EQ(Bytes(bits, bits + 6), c.want);
    }
}

TEST_F(ShapeDraw, RectangleEdgesAtTwoZooms)
{
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        // The shape covers x 10 to 29 and y 10 to 19, so all edges below scale with z while the "-
        // 1" and "- 2" stay device pixels.
        const int z = zoom;
        auto solid = Filled<CUnitPaintRect>(FillSolid);
        const QImage a = RenderShape(*solid, zoom);
        EXPECT_EQ(At(a, 10 * z, 10 * z), kRed) << "outline";
        EXPECT_EQ(At(a, 15 * z, 15 * z), kBlue) << "fill";
        EXPECT_EQ(At(a, 30 * z - 1, 15 * z), kRed) << "right edge is x + width - 1";
        EXPECT_EQ(At(a, 30 * z, 15 * z), kWhite);
        EXPECT_EQ(At(a, 15 * z, 20 * z), kWhite) << "bottom edge left out";

        auto hollow = Filled<CUnitPaintRect>(FillSolid);
        hollow->m_bFillOn = 0;
        const QImage b = RenderShape(*hollow, zoom);
        EXPECT_EQ(At(b, 10 * z, 10 * z), kRed);
        EXPECT_EQ(At(b, 15 * z, 15 * z), kWhite) << "unfilled interior untouched";

        // The shade has no outline and, without a pen, stops one pixel short.
        auto shade = Filled<CUnitPaintRect>(FillMeek);
        // The field is unsigned but holds a signed percentage here; -50 wraps around and is read
        // back as a darkening shade.
        shade->m_nFill2 = uint32_t(-50);
        const QImage c = RenderShape(*shade, zoom);
        const uint32_t shaded = ShadeColor(kBlue, -50);
        EXPECT_EQ(At(c, 10 * z, 10 * z), shaded);
        EXPECT_EQ(At(c, 30 * z - 2, 15 * z), shaded);
        EXPECT_EQ(At(c, 30 * z - 1, 15 * z), kWhite);
    }
}

TEST_F(ShapeDraw, BoundValuesAreDrawnAndHiddenShapesAreNot)
{
    auto u = Filled<CUnitPaintRect>(FillSolid);
    u->m_bindFillColor[0].variable = AddVar(*u, CUnitValue::Color(0x00FF00));
    // The bound 50 replaces the stored x of 10, so the shape covers 50 to 69 and its old place at
    // (15, 15) stays white.
    u->m_bindX.variable = AddVar(*u, CUnitValue::Int(50));
    QImage image = RenderShape(*u);
    EXPECT_EQ(At(image, 55, 15), 0x00FF00u);
    EXPECT_EQ(At(image, 15, 15), kWhite);
    u->m_display = 0;
    image = RenderShape(*u);
    EXPECT_EQ(At(image, 55, 15), kWhite);
}

TEST_F(ShapeDraw, MeshDotsPerCellFollowTheScreenBackground)
{
    // With density 3 a light background gets 3 dots in 9 pixels and a dark one 9 - 3 = 6.
    for (auto [background, dots] : {std::pair{kWhite, 3}, {kBlack, 6}}) {
        for (int zoom : {1, 2}) {
            SCOPED_TRACE(dots);
            SCOPED_TRACE(zoom);
            PanelSettings().g_ProjectBackground = background;
            auto u = Filled<CUnitPaintRect>(FillDot, 0, 0, 30, 30);
            // For a mesh fill this field is the density, not a colour.
            u->m_crFill = 3;
            const QImage image = RenderShape(*u, zoom);
            // Every 3 x 3 cell of device pixels inside the fill holds the same
            // number of dots.
            for (int cell = 0; cell < 4; ++cell) {
                int black = 0;
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 3; ++x)
                        black += At(image, cell * 3 + x, cell * 3 + y) == kBlack;
                EXPECT_EQ(black, dots) << "cell " << cell;
            }
        }
    }
    // A shape moved one pixel keeps its pattern relative to its corner.
    auto at0 = Filled<CUnitPaintRect>(FillDot, 0, 0, 12, 12);
    auto at1 = Filled<CUnitPaintRect>(FillDot, 1, 0, 12, 12);
    at0->m_crFill = at1->m_crFill = 1;
    const QImage i0 = RenderShape(*at0), i1 = RenderShape(*at1);
    // Nine by nine pixels hold three whole cells each way and stay clear of the edges of the
    // 12-pixel shapes.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(At(i0, x, y), At(i1, x + 1, y)) << x << "," << y;
}

TEST_F(ShapeDraw, HatchIsAnchoredAtTheShapePlusItsOrigin)
{
    auto u = Filled<CUnitPaintRect>(FillHatch, 10, 10, 16, 16);
    // In a hatch the fill colour draws the lines and the second fill value the ground between
    // them.
    u->m_crFill = kRed;
    u->m_nFill2 = kBlue;
    u->m_FillSlot = {0, 0, 0, 0, 0}; // horizontal lines every 8 rows
    QImage image = RenderShape(*u);
    EXPECT_EQ(At(image, 12, 10), kRed);
    EXPECT_EQ(At(image, 12, 11), kBlue);
    EXPECT_EQ(At(image, 12, 18), kRed);
    EXPECT_EQ(At(image, 25, 25), kBlue) << "the hatch covers the whole rectangle, no outline";
    EXPECT_EQ(At(image, 26, 25), kWhite);
    // This slot moves the pattern down by 3: the line at row 10 goes to 13, and row 10 shows the
    // ground.
    u->m_FillSlot[2] = 3;
    image = RenderShape(*u);
    EXPECT_EQ(At(image, 12, 10), kBlue);
    EXPECT_EQ(At(image, 12, 13), kRed);
    // Every style has a cell; styles outside the table take the first.
    EXPECT_EQ(HatchPattern(99), HatchPattern(0));
    EXPECT_NE(HatchPattern(52), HatchPattern(0));
}

TEST_F(ShapeDraw, GradientsRunTheirWayWithoutOutline)
{
    struct Case
    {
        const char* name;
        int mode;
        // One point near each end of the run. The dark one must be more than 150 grey levels below
        // the light one.
        QPoint dark, light;
    } cases[] = {
        {"horizontal", 0, {2, 30}, {97, 30}},   {"vertical", 1, {50, 1}, {50, 58}},
        {"forward diagonal", 2, {1, 1}, {98, 58}}, {"backward diagonal", 3, {98, 1}, {1, 58}},
        {"angle 90", 4, {50, 1}, {50, 58}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto u = Filled<CUnitPaintRect>(FillLinear, 0, 0, 100, 60);
        u->m_nStopCount = 2;
        u->m_FillSlot = {kBlack, kWhite, 0, 0, 0};
        u->m_nGradientMode = uint8_t(c.mode);
        // The angle is set for every mode, yet modes 0 to 3 keep their own direction; mode 4 with
        // 90 runs like the vertical one.
        u->m_nGradientAngle = 90;
        u->m_fStopPos = {std::nanf(""), 2.0f, -1.0f}; // not read with two stops
        const QImage image = RenderShape(*u);
        EXPECT_LT(Luma(image, c.dark.x(), c.dark.y()) + 150, Luma(image, c.light.x(), c.light.y()));
        // Drawing has rendered the cache and cleared the stale mark.
        EXPECT_EQ(u->m_bCacheStale, 0);
    }
    // Three stops: black, white in the middle, black.
    auto three = Filled<CUnitPaintRect>(FillLinear, 0, 0, 100, 10);
    three->m_nStopCount = 3;
    three->m_FillSlot = {kBlack, kWhite, kBlack, 0, 0};
    // Only the middle stop needs a position. The outer two sit at the ends, as the dark pixels at
    // 1 and 98 show.
    three->m_fStopPos = {0.5f, 0, 0};
    QImage image = RenderShape(*three);
    EXPECT_GT(Luma(image, 50, 5), 200);
    EXPECT_LT(Luma(image, 1, 5), 50);
    EXPECT_LT(Luma(image, 98, 5), 50);
    // A damaged stop count is painted with the stops there are.
    three->m_nStopCount = 200;
    // Writing the field directly does not mark the cache, so without this line the old picture
    // could be copied and the count of 200 never tried. The usable count is held to the five
    // slots.
    three->m_bCacheStale = 1;
    image = RenderShape(*three);
    EXPECT_EQ(three->UsableStopCount(), 5);

    // The centre gradient: the centre colour at the centre point.
    auto centre = Filled<CUnitPaintRect>(FillCenter, 0, 0, 60, 60);
    centre->m_crFill = kWhite;
    centre->m_nFill2 = kBlack;
    // The first two slots hold floats here, the centre as a fraction of the size: 0.5 of 60 is
    // pixel 30. The fill colour belongs to that point and the second fill value to the rim.
    centre->SetSlotFloat(0, 0.5f);
    centre->SetSlotFloat(1, 0.5f);
    centre->SetSlotFloat(2, 0.0f);
    centre->SetSlotFloat(3, 0.0f);
    image = RenderShape(*centre);
    EXPECT_GT(Luma(image, 30, 30), 230);
    EXPECT_LT(Luma(image, 0, 0), 20);
    EXPECT_LT(Luma(image, 0, 0), Luma(image, 15, 15));
}

TEST_F(ShapeDraw, TheCacheIsRenderedOnceUntilStale)
{
    auto u = Filled<CUnitPaintRect>(FillLinear, 0, 0, 40, 10);
    u->m_FillSlot = {kBlack, kWhite, 0, 0, 0};
    RenderShape(*u);
    // Qt gives an image a new key when its contents change, so an equal key means the cache was
    // not rendered again.
    const qint64 key = u->m_bmpCache.Get().cacheKey();
    // A moved shape copies the same cache.
    u->m_x = 50;
    const QImage moved = RenderShape(*u);
    EXPECT_EQ(u->m_bmpCache.Get().cacheKey(), key);
    EXPECT_LT(Luma(moved, 51, 5), Luma(moved, 88, 5));
    // Dragging the right handle from 90 to 100 widens the shape from 40 to 50. The resize must
    // make the cache stale, or the old 40-pixel picture would be used.
    u->TrackResize(nullptr, QPoint(90, 10), QPoint(100, 10), CUnit::kHandleRight);
    RenderShape(*u);
    EXPECT_NE(u->m_bmpCache.Get().cacheKey(), key);
    EXPECT_EQ(u->m_bmpCache.Get().width(), 50);
}

TEST_F(ShapeDraw, EllipseAndRoundCornersLeaveTheCornersAlone)
{
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        const int z = zoom;
        for (int style : {FillSolid, FillMeek, FillDot, FillHatch, FillLinear, FillCenter}) {
            SCOPED_TRACE(style);
            auto e = Filled<CUnitPaintEllipse>(style, 10, 10, 40, 30);
            e->m_FillSlot = {kRed, kRed, 0, 0, 0};
            // The second fill value is a percentage for the shade and a colour for the other
            // styles that read it, so it cannot be red for all of them.
            e->m_nFill2 = style == FillMeek ? 0 : kRed;
            // Density 8 leaves one pixel in nine light, which lets the checks for a painted pixel
            // hold for the mesh as well.
            e->m_crFill = style == FillDot ? 8 : kBlue;
            const QImage image = RenderShape(*e, zoom);
            EXPECT_EQ(At(image, 10 * z, 10 * z), kWhite) << "outside the ellipse";
            EXPECT_EQ(At(image, 49 * z, 39 * z), kWhite);
            EXPECT_NE(At(image, 30 * z, 25 * z), kWhite) << "inside";

            auto r = Filled<CUnitPaintRectRound>(style, 10, 10, 40, 30);
            r->m_FillSlot = e->m_FillSlot;
            r->m_nFill2 = e->m_nFill2;
            r->m_crFill = e->m_crFill;
            const QImage round = RenderShape(*r, zoom);
            EXPECT_EQ(At(round, 10 * z, 10 * z), kWhite) << "the rounded corner";
            EXPECT_NE(At(round, 30 * z, 25 * z), kWhite);
            // This point lies one unit below the top, midway between the corners, where a round
            // rectangle is painted but an ellipse of other proportions need not be.
            EXPECT_NE(At(round, 30 * z, 11 * z), kWhite) << "the straight top edge";
        }
    }
    // A corner larger than the shape draws an ellipse as wide as the shape.
    auto narrow = Filled<CUnitPaintRectRound>(FillSolid, 10, 10, 6, 40);
    narrow->m_nRadius = 10;
    const QImage a = RenderShape(*narrow);
    EXPECT_EQ(At(a, 10, 10), kWhite);
    EXPECT_EQ(At(a, 12, 30), kBlue);
}

TEST_F(ShapeDraw, RubberBandsAreErasedByDrawingThemAgain)
{
    for (bool round : {false, true}) {
        SCOPED_TRACE(round);
        std::unique_ptr<CUnitPaint> u;
        if (round)
            u = std::make_unique<CUnitPaintRectRound>();
        else
            u = std::make_unique<CUnitPaintEllipse>();
        u->BeginCreate(10, 10);
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            CDC dc(&image);
            // Each call draws the previous band a second time to remove it, then draws the new
            // one. The size is the distance from the start: 50 - 10 = 40 and 40 - 10 = 30.
            u->TrackCreate(&dc, 50, 40);
            EXPECT_EQ(u->m_width, 40);
            EXPECT_EQ(u->m_height, 30);
            u->TrackCreate(&dc, 30, 60);
            // Back where it started: the first band erased, the second left.
            u->TrackCreate(&dc, 10, 10);
        }
        // Both bands must be gone to the last pixel, and the final band of no size must leave no
        // mark.
        int changed = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                changed += At(image, x, y) != kWhite;
        EXPECT_EQ(changed, 0);
    }
}

TEST_F(ShapeDraw, HitTestingAndHandlesAreTheUnits)
{
    auto u = Filled<CUnitPaintEllipse>(FillSolid, 10, 10, 40, 30);
    EXPECT_EQ(u->HitTest(30, 25), CUnit::kHitInside);
    // The hit test works on the unit's box: (10, 10) lies outside the ellipse but still finds a
    // handle. The bottom right one sits at x + width and y + height, (50, 40), one pixel past the
    // box.
    EXPECT_EQ(u->HitTest(10, 10), CUnit::kHandleTopLeft);
    EXPECT_EQ(u->HitTest(50, 40), CUnit::kHandleBottomRight);
    EXPECT_EQ(u->HitTest(200, 200), CUnit::kHitOutside);
}
