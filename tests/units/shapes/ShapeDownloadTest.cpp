/*
 * Checks the bytes that rectangles, ellipses and round rectangles send to a panel, and the
 * pictures they add to the compile's pool when their fill goes out as a picture. The fixture holds
 * one compile context set to 24-bit colour and 16-bit coordinates and builds shapes in fixed line
 * and fill colours. The tests set a few fields, download the shape and compare the result with
 * bytes written out by hand or with the pooled picture. Pool counts and picture indexes depend on
 * what the same context has compiled before, so order matters within a test.
 */
#include "ShapeTestSupport.h"

#include "model/ImageSource.h"
#include "units/shapes/ShadeColor.h"

using namespace shapetest;

namespace {

// A colour as a 24-bit panel takes it: blue, green, red.
// The head of a record whose only child is one test variable (its record is
// the base part: two empty lists).

class ShapeDownload : public ShapeTest
{
protected:
    // The expected records hold for this panel format only: 16 coordinate bits give two bytes per
    // position or size, low byte first, and 24 colour bits give three per colour.
    void SetUp() override
    {
        ShapeTest::SetUp();
        PanelFormat panel;
        panel.g_ColorBits = 24;
        panel.g_CoordBits = 16;
        compile.SetPanel(panel);
    }

    template <typename T> std::unique_ptr<T> Shape(int x, int y, int w, int h)
    {
        auto u = PlacedUnit<T>(x, y, w, h);
        u->m_crLineColor = kLine;
        u->m_crFill = kFill;
        return u;
    }

    CUnitCompileContext compile;
};

} // namespace

TEST_F(ShapeDownload, NativeRecordsByHand)
{
    // Red sits in the low byte: 0x64 is 100, 0xC8 is 200. Shading by 50 moves each channel halfway
    // to 255 and drops the fraction: 100 + 77.5 gives 177, 200 + 27.5 gives 227, 0 + 127.5 gives
    // 127.
    const uint32_t shadeBase = 0x0000C864; // RGB(100, 200, 0)
    const uint32_t shaded = ShadeColor(shadeBase, 50);
    ASSERT_EQ(shaded, 0x007FE3B1u); // RGB(177, 227, 127)

    struct Case
    {
        const char* name;
        std::unique_ptr<CUnitPaint> unit;
        Bytes want;
    };
    std::vector<Case> cases;
    {
        // The record puts height before width: x 0x0A, y 0x14, then 0x28 (40) and 0x1E (30). Pen
        // style, line width, line colour, fill flag and fill colour follow. The fill colour is
        // sent even with the fill off.
        auto u = Shape<CUnitPaintRect>(10, 20, 30, 40);
        u->m_nLineWidth = 2;
        u->m_bFillOn = 0;
        cases.push_back({"unfilled rectangle", std::move(u),
                         Head(1, 0) + B(0x0A, 0, 0x14, 0, 0x28, 0, 0x1E, 0) + B(0) + B(2, 0) + Col(kLine) + B(0) +
                             Col(kFill)});
    }
    {
        auto u = Shape<CUnitPaintRect>(10, 20, 30, 40);
        u->m_nFillStyle = FillMeek;
        u->m_crFill = shadeBase;
        u->m_nFill2 = 50;
        u->m_nLineWidth = 3;
        cases.push_back({"shaded rectangle: the shade as outline and fill", std::move(u),
                         Head(1, 0) + B(0x0A, 0, 0x14, 0, 0x28, 0, 0x1E, 0) + B(0) + B(3, 0) + Col(shaded) + B(1) +
                             Col(shaded)});
    }
    {
        // With the fill off the shade is not applied at all: the outline stays kLine and the fill
        // colour goes out as the unshaded base.
        auto u = Shape<CUnitPaintRect>(10, 20, 30, 40);
        u->m_nFillStyle = FillMeek;
        u->m_crFill = shadeBase;
        u->m_nFill2 = 50;
        u->m_bFillOn = 0;
        cases.push_back({"unfilled shaded rectangle keeps its line colour", std::move(u),
                         Head(1, 0) + B(0x0A, 0, 0x14, 0, 0x28, 0, 0x1E, 0) + B(0) + B(1, 0) + Col(kLine) + B(0) +
                             Col(shadeBase)});
    }
    {
        // A 21 by 11 box has its centre at (10, 5) and radii 10 and 5, that is (size - 1) / 2. Of
        // the pen style 0x102 only the low byte, 2, is sent.
        auto u = Shape<CUnitPaintEllipse>(0, 0, 21, 11);
        u->m_nPenStyle = 0x102;
        cases.push_back({"ellipse: centre and radii", std::move(u),
                         Head(6, 0) + B(10, 0, 5, 0, 10, 0, 5, 0) + B(2) + B(1, 0) + Col(kLine) + B(1) + Col(kFill)});
    }
    {
        // Negative sizes stay signed: the centre is 30 - 10 = 20 and 10 - 5 = 5, and the radii -10
        // and -5 go out as 0xFFF6 and 0xFFFB.
        auto u = Shape<CUnitPaintEllipse>(30, 10, -20, -10);
        cases.push_back({"ellipse drawn backwards", std::move(u),
                         Head(6, 0) + B(20, 0, 5, 0, 0xF6, 0xFF, 0xFB, 0xFF) + B(0) + B(1, 0) + Col(kLine) + B(1) +
                             Col(kFill)});
    }
    {
        // The radius follows the fill colour and loses its upper bits: 0x12345 is sent as 0x2345,
        // low byte first.
        auto u = Shape<CUnitPaintRectRound>(1, 2, 3, 4);
        u->m_nRadius = 0x12345;
        cases.push_back({"round rectangle: radius in 16 bits", std::move(u),
                         Head(0x4D, 0) + B(1, 0, 2, 0, 4, 0, 3, 0) + B(0) + B(1, 0) + Col(kLine) + B(1) + Col(kFill) +
                             B(0x45, 0x23)});
    }
    {
        // Unlike the shaded rectangle, which keeps its width of 3, this shape is given 4 and sends
        // 1. The closing 10 is the radius, which the test leaves as constructed.
        auto u = Shape<CUnitPaintRectRound>(1, 2, 3, 4);
        u->m_nFillStyle = FillMeek;
        u->m_crFill = shadeBase;
        u->m_nFill2 = 50;
        u->m_nLineWidth = 4;
        cases.push_back({"shaded round rectangle: line width 1", std::move(u),
                         Head(0x4D, 0) + B(1, 0, 2, 0, 4, 0, 3, 0) + B(0) + B(1, 0) + Col(shaded) + B(1) +
                             Col(shaded) + B(10, 0)});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Download(*c.unit, compile), c.want);
        // All cases share one context, so a count still at zero shows that none of these fills
        // fell back to a picture.
        EXPECT_EQ(compile.g_PicturePool.GetCount(), 0);
    }
}

TEST_F(ShapeDownload, OneBoundValueCarriesEveryBinding)
{
    auto rect = Shape<CUnitPaintRect>(10, 20, 30, 40);
    // Binding the fill colour alone turns the head's flag from 0 to 255, and then each value is
    // followed by its own binding: a single 0 when unbound, 1, 1, 0 for the variable.
    rect->m_bindFillColor[0].variable = AddVar(*rect, CUnitValue::None(VT_RUNTIME));
    const Bytes none = B(0);
    EXPECT_EQ(Download(*rect, compile),
              HeadWithVar(1, 255) + B(0x0A, 0) + none + B(0x14, 0) + none + B(0x28, 0) + none + B(0x1E, 0) + none +
                  B(0) + none + B(1, 0) + none + Col(kLine) + none + B(1) + none + Col(kFill) + B(1, 1, 0));

    // The shaded ellipse sends line width 1 unbound, and its outline follows
    // the fill colour's binding.
    auto ellipse = Shape<CUnitPaintEllipse>(0, 0, 21, 11);
    ellipse->m_nFillStyle = FillMeek;
    // A shade of 0 percent leaves the colour as it is, so the expected outline and fill are both
    // plain kFill.
    ellipse->m_nFill2 = 0;
    ellipse->m_nLineWidth = 5;
    // Line width and fill colour share one variable. The width's binding must vanish from the
    // record while the fill's appears twice, after the outline colour and after the fill colour.
    ellipse->m_bindLineWidth.variable = AddVar(*ellipse, CUnitValue::None(VT_RUNTIME));
    ellipse->m_bindFillColor[0].variable = ellipse->m_bindLineWidth.variable;
    const Bytes var = B(1, 1, 0);
    EXPECT_EQ(Download(*ellipse, compile),
              HeadWithVar(6, 255) + B(10, 0) + none + B(5, 0) + none + B(10, 0) + none + B(5, 0) + none + B(0) + none +
                  B(1, 0) + none + Col(kFill) + var + B(1) + none + Col(kFill) + var);
}

TEST_F(ShapeDownload, PicturedFillsGoToThePool)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<CUnitPaint> unit;
        int style;
        QSize picture;
        bool mask;
    };
    std::vector<Case> cases;
    // A pictured rectangle is one pixel smaller each way than its unit, 29 by 39 for 30 by 40, and
    // has no mask. The ellipses and the round rectangle keep the full size and need a mask for
    // their corners.
    cases.push_back({"hatch rectangle", Shape<CUnitPaintRect>(10, 20, 30, 40), FillHatch, QSize(29, 39), false});
    cases.push_back({"mesh rectangle", Shape<CUnitPaintRect>(10, 20, 30, 40), FillDot, QSize(29, 39), false});
    cases.push_back({"linear ellipse", Shape<CUnitPaintEllipse>(10, 20, 30, 40), FillLinear, QSize(30, 40), true});
    cases.push_back({"mesh ellipse", Shape<CUnitPaintEllipse>(10, 20, 30, 40), FillDot, QSize(30, 40), true});
    cases.push_back(
        {"centre round rectangle", Shape<CUnitPaintRectRound>(10, 20, 30, 40), FillCenter, QSize(30, 40), true});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh context per case makes the count start at zero and the picture index in the
        // record 0.
        CUnitCompileContext pool(compile.Panel());
        c.unit->m_nFillStyle = c.style;
        c.unit->m_nLineWidth = 4;
        c.unit->m_nStopCount = 3;
        c.unit->SetSlotFloat(0, 0.5f);
        c.unit->SetSlotFloat(1, 0.5f);
        // Bound colours do not make the picture record dynamic.
        c.unit->m_bindFillColor[0].variable = AddVar(*c.unit, CUnitValue::None(VT_RUNTIME));
        const Bytes record = Download(*c.unit, pool);
        EXPECT_EQ(record, HeadWithVar(0x0D, 0) + B(10, 0, 20, 0) + B(0, 0));
        ASSERT_EQ(pool.g_PicturePool.GetCount(), 1);
        const CImageSource* picture = pool.g_PicturePool.GetAt(0);
        EXPECT_EQ(QSize(picture->GetWidth(), picture->GetHeight()), c.picture);
        EXPECT_EQ(picture->HasMask(), c.mask);
        // Download writes to the unit itself here: the line width set to 4 above reads 1
        // afterwards. The rectangle is left out of this check.
        if (c.unit->GetTypeKey() != CUnitPaintRect::kTypeKey) {
            EXPECT_EQ(c.unit->m_nLineWidth, 1) << "the picture form draws a one-pixel outline";
        }
        // The same shape again reuses the picture.
        Download(*c.unit, pool);
        EXPECT_EQ(pool.g_PicturePool.GetCount(), 1);
    }
}

TEST_F(ShapeDownload, PictureRecordFollowsThePositionBindings)
{
    auto rect = Shape<CUnitPaintRect>(10, 20, 30, 40);
    rect->m_nFillStyle = FillHatch;
    // A bound position does make the picture record dynamic: the flag becomes 255, x carries an
    // empty binding and y the variable's.
    rect->m_bindY.variable = AddVar(*rect, CUnitValue::None(VT_RUNTIME));
    EXPECT_EQ(Download(*rect, compile), HeadWithVar(0x0D, 255) + B(10, 0, 0) + B(20, 0, 1, 1, 0) + B(0, 0));
    // A second, different picture takes the next index.
    auto other = Shape<CUnitPaintRect>(0, 0, 8, 8);
    other->m_nFillStyle = FillHatch;
    // The context still holds the first rectangle's picture, so this record ends in index 1. The
    // shape has no bindings and its position is sent plain.
    EXPECT_EQ(Download(*other, compile), Head(0x0D, 0) + B(0, 0, 0, 0) + B(1, 0));
}

TEST_F(ShapeDownload, EllipseMaskKeepsTheOutlineOpaqueExceptForTheMesh)
{
    // Rows layout on a 24-bit panel: a mask bit set is transparent.
    for (int style : {FillHatch, FillDot}) {
        SCOPED_TRACE(style);
        CUnitCompileContext pool(compile.Panel());
        auto e = Shape<CUnitPaintEllipse>(0, 0, 16, 16);
        e->m_nFillStyle = style;
        Download(*e, pool);
        ASSERT_EQ(pool.g_PicturePool.GetCount(), 1);
        const std::vector<uint8_t>& mask = pool.g_PicturePool.GetAt(0)->GetMask();
        // Four bytes precede the rows, and 16 pixels at one bit each take two bytes a row.
        ASSERT_EQ(mask.size(), 4u + 16u * 2u);
        // The leftmost pixel is the highest bit. For (14, 7) the byte is 4 + 14 + 1 = 19 and the
        // shift is 7 - 6 = 1.
        auto transparent = [&](int x, int y) { return (mask[4 + size_t(y) * 2 + size_t(x / 8)] >> (7 - x % 8)) & 1; };
        EXPECT_EQ(transparent(0, 0), 1) << "corner outside the ellipse";
        EXPECT_EQ(transparent(8, 8), 0) << "centre";
        // The right pixel of the outline: opaque with the outline; the mesh's
        // mask ellipse lies one pixel further left and its outline is
        // transparent.
        EXPECT_EQ(transparent(14, 7), style == FillDot ? 1 : 0);
        EXPECT_EQ(transparent(15, 7), 1);
    }
}

TEST_F(ShapeDownload, GradientPicturesTakeTheCompilesColours)
{
    // The editor shows a black-and-white panel; the compile is for a
    // true-colour one: the picture keeps its greys.
    PanelSettings().g_ColorBits = 1;
    PanelSettings().g_PanelPalette = {0x000000, 0xFFFFFF};
    PanelSettings().g_PaletteValues = {0, 1};
    DisplayApp().PanelChanged();
    auto rect = Shape<CUnitPaintRect>(0, 0, 41, 3);
    rect->m_nFillStyle = FillLinear;
    rect->m_FillSlot = {0x000000, 0xFFFFFF, 0, 0, 0};
    Download(*rect, compile);
    ASSERT_EQ(compile.g_PicturePool.GetCount(), 1);
    const std::vector<uint8_t>& pixels = compile.g_PicturePool.GetAt(0)->GetPixels();
    // The picture is 40 by 2 for a 41 by 3 rectangle, with three bytes a pixel.
    ASSERT_EQ(pixels.size(), 40u * 2u * 3u);
    // Counts bytes well away from 0 and 255. Colours taken from the two-entry palette would leave
    // none in that range.
    int greys = 0;
    for (uint8_t b : pixels)
        greys += b > 20 && b < 235;
    EXPECT_GT(greys, 30);
    EXPECT_EQ(rect->m_bCacheStale, 1) << "the editor renders its own colours again";
}
