// The drawing context's rules where they show on screen: rectangle and line
// edges, pens, mix modes (a rubber band drawn twice leaves no trace), the
// zoom mapping, saved states and block transfers. Pictures are compared as
// character maps: '.' white, '#' black, 'r' red, 'g' green, 'b' blue,
// 'y' yellow, '?' anything else.

#include "platform/Dc.h"

#include <gtest/gtest.h>

#include <QImage>

#include <climits>

#include <string>
#include <thread>
#include <vector>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A new QImage holds undefined pixels until it is filled.
QImage White(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The mask drops the alpha byte. A colour has to match exactly, so a blended edge pixel shows up
// as '?'.
char Code(QRgb c)
{
    switch (c & 0xFFFFFF) {
    case 0xFFFFFF: return '.';
    case 0x000000: return '#';
    case 0xFF0000: return 'r';
    case 0x00FF00: return 'g';
    case 0x0000FF: return 'b';
    case 0xFFFF00: return 'y';
    default: return '?';
    }
}

// Rows run from the top and characters from the left, so a pixel is map[y][x].
std::vector<std::string> Map(const QImage& image)
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x)
            row += Code(image.pixel(x, y));
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(DcTest, RectangleLeavesOutItsRightAndBottomEdges)
{
    QImage image = White(8, 6);
    {
        CDC dc(&image);
        dc.SelectObject(CBrush(kRed));
        // Covers columns 1 to 5 and rows 1 to 4. The default black pen takes the outermost pixels,
        // which leaves columns 2 to 4 of rows 2 and 3 to the brush.
        dc.Rectangle(1, 1, 6, 5);
    }
    EXPECT_EQ(Map(image), (std::vector<std::string>{
                              "........",
                              ".#####..",
                              ".#rrr#..",
                              ".#rrr#..",
                              ".#####..",
                              "........",
                          }));
}

TEST(DcTest, FillsAndFramesTakeTheWholeRectangleButARectangleWithoutPenOneLess)
{
    QImage image = White(8, 7);
    {
        CDC dc(&image);
        dc.FillSolidRect(QRect(0, 0, 3, 2), kRed);        // (0,0)-(3,2)
        // The brush colours a border one pixel wide inside the rectangle; the middle stays white.
        dc.FrameRect(QRect(4, 0, 4, 3), CBrush(kBlue));  // (4,0)-(8,3)
        dc.SelectObject(CPen::Null());
        dc.SelectObject(CBrush(kGreen));
        // Right 4 and bottom 7 are left out as usual, and without a pen column 3 and row 6 go too.
        dc.Rectangle(0, 3, 4, 7);                         // fills (0,3)-(3,6)
        dc.SelectObject(CPen());
        dc.SelectObject(CBrush::Null());
        dc.Rectangle(5, 4, 5, 7);                         // no width: nothing
    }
    EXPECT_EQ(Map(image), (std::vector<std::string>{
                              "rrr.bbbb",
                              "rrr.b..b",
                              "....bbbb",
                              "ggg.....",
                              "ggg.....",
                              "ggg.....",
                              "........",
                          }));
}

TEST(DcTest, LinesLeaveOutTheirLastPixelAndWidePensAreThicker)
{
    QImage image = White(10, 8);
    {
        CDC dc(&image);
        dc.MoveTo(1, 0);
        // Draws columns 1 to 4. The position still moves to (5, 0), so the next line begins there
        // and fills the corner.
        dc.LineTo(5, 0);
        EXPECT_EQ(dc.GetCurrentPosition(), QPoint(5, 0));
        dc.LineTo(5, 3);
        dc.SelectObject(CPen(PS_SOLID, 0, kRed)); // width 0 is one pixel too
        // The inner corner (9, 0) is drawn as the start of the second segment; just the end of the
        // whole run, (9, 2), is left out.
        dc.Polyline({QPoint(7, 0), QPoint(9, 0), QPoint(9, 2)});
        dc.SelectObject(CPen(PS_SOLID, 3, kBlue));
        dc.MoveTo(2, 6);
        dc.LineTo(7, 6);
    }
    const std::vector<std::string> map = Map(image);
    EXPECT_EQ(map[0], ".#####.rrr"); // (5, 0) starts the second line
    EXPECT_EQ(map[1], ".....#...r");
    EXPECT_EQ(map[2], ".....#....");
    EXPECT_EQ(map[3], "..........");
    // Three rows thick around y = 6.
    int blueRows = 0;
    // Column 4 lies well inside the line from 2 to 7, so the shape of the line's ends does not
    // affect the count.
    for (int y = 4; y < 8; ++y)
        blueRows += map[size_t(y)][4] == 'b';
    EXPECT_EQ(blueRows, 3);
}

TEST(DcTest, LinesLeaveOutTheLastPixelInTheirOwnDirection)
{
    QImage image = White(8, 7);
    {
        CDC dc(&image);
        dc.MoveTo(5, 0);
        dc.LineTo(1, 0); // right to left: 5..2
        dc.MoveTo(0, 2);
        // The row is 2 + x / 2, with halves staying on the upper row: x 0 and 1 on row 2, 2 and 3
        // on row 3, 4 and 5 on row 4. The end (6, 5) is left out.
        dc.LineTo(6, 5); // shallow diagonal
        dc.MoveTo(7, 6);
        dc.LineTo(7, 6); // no length: nothing
        // An inverted closed band touches each corner once.
        dc.SetROP2(R2_NOT);
        // Each segment draws its start and leaves its end to the next, so the eight pixels of
        // columns 6 and 7, rows 0 to 3, are inverted once. A corner drawn twice would turn white
        // again.
        dc.MoveTo(7, 0);
        dc.LineTo(7, 3);
        dc.LineTo(6, 3);
        dc.LineTo(6, 0);
        dc.LineTo(7, 0);
    }
    EXPECT_EQ(Map(image), (std::vector<std::string>{
                              "..######",
                              "......##",
                              "##....##",
                              "..##..##",
                              "....##..",
                              "........",
                              "........",
                          }));
}

TEST(DcTest, StyledPensFillTheirGapsOnlyInOpaqueMode)
{
    QImage image = White(30, 2);
    {
        CDC dc(&image);
        // The expected pattern is 18 pixels of dash and 6 of gap, so the 30 pixels end 6 into the
        // second dash.
        dc.SelectObject(CPen(PS_DASH, 1, 0));
        dc.SetBkMode(TRANSPARENT);
        dc.MoveTo(0, 0);
        dc.LineTo(30, 0);
        dc.SetBkMode(OPAQUE);
        // In opaque mode the gap takes the background colour, here columns 18 to 23 in red.
        dc.SetBkColor(kRed);
        dc.MoveTo(0, 1);
        dc.LineTo(30, 1);
    }
    const std::vector<std::string> map = Map(image);
    EXPECT_EQ(map[0], std::string(18, '#') + std::string(6, '.') + std::string(6, '#'));
    EXPECT_EQ(map[1], std::string(18, '#') + std::string(6, 'r') + std::string(6, '#'));
}

TEST(DcTest, LinesAreClippedToTheDeviceAndKeepTheirDashPhase)
{
    // A line two billion pixels long across a small picture: only the pixels
    // that can show are worked out (it once listed every one of them).
    QImage small = White(20, 3);
    {
        CDC dc(&small);
        dc.SelectObject(CPen(PS_SOLID, 1, 0));
        dc.MoveTo(-1000000000, 1);
        dc.LineTo(1000000000, 1);
        // The ends are four billion apart on each axis, more than a 32-bit int can hold, so their
        // difference needs wider arithmetic.
        dc.MoveTo(2000000000, 2000000000);
        dc.LineTo(-2000000000, -2000000000);
    }
    const std::vector<std::string> map = Map(small);
    EXPECT_EQ(map[1], std::string(20, '#'));
    // Row 1 is already black from the horizontal line, so the diagonal is looked for at (2, 2).
    EXPECT_EQ(map[2].substr(0, 3), "..#") << "the diagonal";

    // A dashed line drawn from outside the picture has the pattern it has
    // when the whole line shows.
    QImage whole = White(200, 1);
    QImage part = White(100, 1);
    for (QImage* image : {&whole, &part}) {
        CDC dc(image);
        dc.SelectObject(CPen(PS_DASHDOT, 1, 0));
        // The narrow picture shows the right half of the wide one: its column x is column x + 100
        // there, and the line starts 100 pixels before its left edge. Starting the pattern at the
        // edge instead would shift the dashes.
        const int shift = image == &part ? -100 : 0;
        dc.MoveTo(shift, 0);
        dc.LineTo(200 + shift, 0);
    }
    EXPECT_EQ(Map(part)[0], Map(whole)[0].substr(100));
    // Zoomed and scrolled far away from the picture: nothing shows.
    QImage far = White(10, 10);
    {
        CDC dc(&far);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(4, 4);
        // At a zoom of 4 the far end is 131068 pixels from the origin, which still leaves it at x
        // = -2147352579.
        dc.SetViewportOrg(-2147483647, 0);
        dc.SelectObject(CPen(PS_SOLID, 1, 0));
        dc.MoveTo(0, 0);
        dc.LineTo(32767, 32767);
    }
    EXPECT_EQ(Map(far), std::vector<std::string>(10, std::string(10, '.')));
}

// A rubber band drawn with a self-inverse mix mode and drawn again at the same
// place leaves the picture exactly as it was.
TEST(DcTest, TrackingDrawnTwiceRestoresTheImage)
{
    for (int rop : {R2_NOT, R2_XORPEN, R2_NOTXORPEN}) {
        SCOPED_TRACE(rop);
        QImage image = White(40, 30);
        CDC dc(&image);
        dc.FillSolidRect(QRect(5, 5, 20, 10), kRed);
        dc.SelectObject(CBrush(RGB(10, 200, 30)));
        dc.Ellipse(15, 8, 35, 28);
        // copy() makes a deep copy, so later drawing cannot show up in it.
        const QImage before = image.copy();

        dc.SetROP2(rop);
        dc.SelectObject(CPen(PS_SOLID, 1, RGB(90, 60, 200)));
        // Without a brush the band's rectangle is just its frame.
        dc.SelectObject(CBrush::Null());
        // The lines cross the rectangle's frame at (30, 10) and (10, 20), where one pass mixes the
        // pixel twice. After two passes every pixel has been mixed an even number of times, which
        // is what brings it back.
        auto band = [&] {
            dc.MoveTo(3, 4);
            dc.LineTo(30, 4);
            dc.LineTo(30, 20);
            dc.LineTo(3, 20);
            dc.LineTo(3, 4);
            dc.Rectangle(10, 10, 38, 25);
        };
        band();
        // Without this check a band that draws nothing would pass too.
        EXPECT_NE(image, before);
        band();
        EXPECT_EQ(image, before);
    }
}

TEST(DcTest, MixModesCombinePenAndScreen)
{
    struct Case
    {
        int rop;
        COLORREF pen, screen, result;
    };
    // The colours are mixed bit by bit in each channel. For the first channel of the XOR row, F0
    // with FF gives 0F, and NOTXOR gives its inverse F0; MASKPEN keeps the common bits, F0 and 3C
    // giving 30, and MERGEPEN joins them, F0 and 0C giving FC. R2_NOT inverts the screen and
    // ignores the pen, so 12 becomes ED.
    const Case cases[] = {
        {R2_COPYPEN, kRed, kBlue, kRed},
        {R2_NOT, kRed, RGB(0x12, 0x34, 0x56), RGB(0xED, 0xCB, 0xA9)},
        {R2_XORPEN, RGB(0xF0, 0x0F, 0xFF), RGB(0xFF, 0xFF, 0x00), RGB(0x0F, 0xF0, 0xFF)},
        {R2_NOTXORPEN, RGB(0xF0, 0x0F, 0xFF), RGB(0xFF, 0xFF, 0x00), RGB(0xF0, 0x0F, 0x00)},
        {R2_MASKPEN, RGB(0xF0, 0x0F, 0xFF), RGB(0x3C, 0x3C, 0x3C), RGB(0x30, 0x0C, 0x3C)},
        {R2_MERGEPEN, RGB(0xF0, 0x0F, 0x00), RGB(0x0C, 0x30, 0x00), RGB(0xFC, 0x3F, 0x00)},
        {R2_NOP, kRed, kBlue, kBlue},
        {R2_BLACK, kRed, kBlue, 0},
        {R2_WHITE, kRed, kBlue, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rop);
        QImage image = White(4, 1);
        CDC dc(&image);
        dc.FillSolidRect(QRect(0, 0, 4, 1), c.screen);
        dc.SetROP2(c.rop);
        dc.SelectObject(CPen(PS_SOLID, 1, c.pen));
        // Draws pixels 0 to 2. Pixel 3 keeps the screen colour and is checked as the untouched
        // neighbour.
        dc.MoveTo(0, 0);
        dc.LineTo(3, 0);
        EXPECT_EQ(dc.GetPixel(1, 0), c.result);
        EXPECT_EQ(dc.GetPixel(3, 0), c.screen) << "the last pixel is left out";
    }
}

TEST(DcTest, ZoomMappingScalesAndRoundsHalvesAwayFromZero)
{
    CDC dc; // maps without a device
    EXPECT_EQ(dc.LPtoDP(QPoint(7, -3)), QPoint(7, -3));
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(800, 600);
    dc.SetViewportExt(1200, 900); // 150 %
    dc.SetViewportOrg(-10, -20);  // scrolled
    // 3 * 1200 / 800 is 4.5, rounded to 5, and the origin -10 makes it -5; likewise 5 - 20 is -15
    // down.
    EXPECT_EQ(dc.LPtoDP(QPoint(3, 3)), QPoint(-5, -15));   // 4.5 -> 5
    EXPECT_EQ(dc.LPtoDP(QPoint(-3, 0)), QPoint(-15, -20)); // -4.5 -> -5
    // (-5 + 10) * 800 / 1200 is 3.33, which rounds back to the 3 it came from.
    EXPECT_EQ(dc.DPtoLP(QPoint(-5, -15)), QPoint(3, 3));
    // The corners are mapped, not the size: (2, 2) goes to (-7, -17) and the far corner (6, 4) to
    // (-1, -14), which leaves 6 by 3.
    EXPECT_EQ(dc.LPtoDP(QRect(2, 2, 4, 2)), QRect(-7, -17, 6, 3));
    EXPECT_EQ(dc.DPtoLP(QRect(-10, -20, 300, 150)), QRect(0, 0, 200, 100));
    // A zero extent would divide by zero: refused, the previous one stays.
    EXPECT_EQ(dc.SetWindowExt(0, 600), QSize(800, 600));
    EXPECT_EQ(dc.GetWindowExt(), QSize(800, 600));
    // Back to one to one.
    dc.SetMapMode(MM_TEXT);
    dc.SetViewportOrg(0, 0);
    EXPECT_EQ(dc.LPtoDP(QPoint(3, 3)), QPoint(3, 3));
}

TEST(DcTest, ZoomedRectangleCoversItsScaledCorners)
{
    QImage image = White(12, 8);
    {
        CDC dc(&image);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(2, 2);
        // Width 0 stays one device pixel at any zoom; the frame below is one pixel thick though
        // the factor is 2.
        dc.SelectObject(CPen(PS_SOLID, 0, 0));
        dc.SelectObject(CBrush(kRed));
        dc.Rectangle(1, 1, 5, 4); // device (2,2)-(10,8)
    }
    EXPECT_EQ(Map(image), (std::vector<std::string>{
                              "............",
                              "............",
                              "..########..",
                              "..#rrrrrr#..",
                              "..#rrrrrr#..",
                              "..#rrrrrr#..",
                              "..#rrrrrr#..",
                              "..########..",
                          }));
}

TEST(DcTest, SelectingReturnsThePreviousObjectAndRestoreDCReturnsToASavedState)
{
    CDC dc;
    const CPen pen(PS_DOT, 1, kRed);
    // A fresh context holds the default pen, and a pen compares by its value.
    EXPECT_EQ(dc.SelectObject(pen), CPen());
    EXPECT_EQ(dc.SelectObject(CPen()), pen);
    const int first = dc.SaveDC();
    dc.SetROP2(R2_NOT);
    dc.SelectObject(CBrush(kBlue));
    // The second saved state holds R2_NOT and the blue brush; the text colour and position below
    // are set after it.
    dc.SaveDC();
    dc.SetTextColor(kRed);
    dc.MoveTo(4, 5);
    // -1 takes the latest saved state: the text colour goes back to 0, while R2_NOT stays because
    // it was set before that save.
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetTextColor(), 0u);
    EXPECT_EQ(dc.GetROP2(), R2_NOT);
    // A number from SaveDC goes back to that very state, here the defaults, and uses it up.
    EXPECT_TRUE(dc.RestoreDC(first));
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(dc.GetCurrentBrush(), CBrush());
    EXPECT_FALSE(dc.RestoreDC(-1)) << "nothing saved any more";
    EXPECT_FALSE(dc.RestoreDC(5));
}

TEST(DcTest, BlockTransfersCopyAndInvert)
{
    QImage sourceImage = White(4, 3);
    CDC source(&sourceImage);
    source.FillSolidRect(QRect(0, 0, 2, 3), kRed);
    source.SetPixel(3, 2, kBlue);

    QImage image = White(6, 4);
    CDC dc(&image);
    dc.FillSolidRect(QRect(0, 0, 6, 4), kGreen);
    const QImage green = image.copy();
    // Source column c lands in column c + 1 and row r in row r + 1, so the blue pixel (3, 2) shows
    // up at (4, 3). White source pixels are copied as well and cover the green.
    ASSERT_TRUE(dc.BitBlt(1, 1, 4, 3, &source, 0, 0, SRCCOPY));
    EXPECT_EQ(Map(image), (std::vector<std::string>{
                              "gggggg",
                              "grr..g",
                              "grr..g",
                              "grr.bg",
                          }));
    // SRCINVERT twice gives the picture back; DSTINVERT likewise.
    dc.FillSolidRect(QRect(0, 0, 6, 4), kGreen);
    // SRCINVERT combines source and target by exclusive or, which undoes itself when the same
    // source is applied again.
    dc.BitBlt(0, 0, 4, 3, &source, 0, 0, SRCINVERT);
    EXPECT_NE(image, green);
    dc.BitBlt(0, 0, 4, 3, &source, 0, 0, SRCINVERT);
    EXPECT_EQ(image, green);
    dc.InvertRect(QRect(1, 1, 2, 2));
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(255, 0, 255));
    dc.InvertRect(QRect(1, 1, 2, 2));
    EXPECT_EQ(image, green);
    // Stretched to twice the size.
    dc.StretchBlt(0, 0, 4, 2, &source, 2, 1, 2, 1, SRCCOPY);
    // The source piece is columns 2 and 3 of row 1, both white; the blue pixel lies one row lower.
    // Doubled, it covers columns 0 to 3 of rows 0 and 1.
    EXPECT_EQ(Map(image)[0], "....gg");
    EXPECT_EQ(Map(image)[1], "....gg");
    EXPECT_FALSE(dc.BitBlt(0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
}

TEST(DcTest, PixelsOffTheDeviceDrawNothing)
{
    QImage image = White(4, 3);
    CDC dc(&image);
    // The extreme values would overflow if anything were added to or taken from them on the wrong
    // side; the others are the nearest pixels off the left, right and bottom edges.
    for (const QPoint p : {QPoint(INT_MAX, INT_MAX), QPoint(INT_MIN, 0), QPoint(-1, 0), QPoint(4, 0), QPoint(0, 3)})
        dc.SetPixel(p.x(), p.y(), kRed);
    EXPECT_EQ(Map(image), std::vector<std::string>(3, "...."));
    dc.SetPixel(3, 2, kRed);
    EXPECT_EQ(Map(image)[2], "...r");
    // Zoomed, the device pixel is the one that counts.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(2, 2);
    // (1, 1) maps to (2, 2) and colours that one pixel, not a block of two by two: the red pixel
    // at (3, 2) stays.
    dc.SetPixel(1, 1, kBlue);
    // (2, 0) would lie inside the picture unscaled, but it maps to column 4, just off the right
    // edge.
    dc.SetPixel(2, 0, kBlue);
    EXPECT_EQ(Map(image), (std::vector<std::string>{"....", "....", "..br"}));
}

TEST(DcTest, TextIsDrawnFromItsTopLeftCornerWithAnOpaqueCell)
{
    QImage image = White(80, 30);
    CDC dc(&image);
    dc.SelectObject(CFont(QString(), -12));
    // The cell is measured rather than written down, since its size depends on the fonts
    // installed.
    const QSize extent = dc.GetTextExtent(QStringLiteral("NOP"));
    ASSERT_GT(extent.width(), 0);
    ASSERT_GT(extent.height(), 0);
    EXPECT_EQ(dc.GetTextExtent(std::string("NOP")), extent);
    dc.SetBkColor(kGreen);
    dc.SetTextColor(kRed);
    dc.TextOut(10, 5, QStringLiteral("NOP"));
    // The cell is green where no glyph covers it, and nothing lies outside it.
    EXPECT_EQ(dc.GetPixel(10, 5), kGreen);
    // These three are the first pixels outside the cell on the left, the right and below.
    EXPECT_EQ(dc.GetPixel(9, 5), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(10 + extent.width(), 5), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(10, 5 + extent.height()), RGB(255, 255, 255));
    // Just pure red counts, so softened glyph edges are left out; the low limit leaves room for
    // different fonts.
    int red = 0;
    for (int y = 5; y < 5 + extent.height(); ++y)
        for (int x = 10; x < 10 + extent.width(); ++x)
            red += dc.GetPixel(x, y) == kRed;
    EXPECT_GT(red, 10);
}

// Lines drawn from the pictures a thread keeps give the pixels of shaping and
// drawing them every time: transparent and opaque, in several faces, styles
// and colours, at zooms and scrolls of the view, on a target of many colours
// (a pixel the text leaves alone must stay as it was), on the first and the
// later draws of the same line, and for equal lines in other colours.
TEST(DcTest, KeptTextPicturesDrawAsShapingEveryTime)
{
    struct Line
    {
        CFont font;
        QString text;
        COLORREF fore, back;
        int bkMode;
        QPoint at;
    };
    // Several entries share font and text but differ in colour or background mode, and the last
    // differs from the one before it in font height by one. A picture kept for one and used for
    // another would show. The one at x = -4 starts off the left edge.
    const std::vector<Line> lines = {
        {CFont(QStringLiteral("Arial"), -14), QStringLiteral("Motor 12 speed"), kRed, kGreen, TRANSPARENT, {3, 2}},
        {CFont(QStringLiteral("Arial"), -14), QStringLiteral("Motor 12 speed"), kBlue, kGreen, OPAQUE, {5, 20}},
        {CFont(QStringLiteral("Arial"), -14), QStringLiteral("Motor 12 speed"), kBlue, kRed, OPAQUE, {-4, 33}},
        {CFont(QStringLiteral("Courier New"), -20, FW_BOLD, true), QStringLiteral("jWgQ_"), RGB(1, 2, 3), kRed,
         TRANSPARENT, {60, 40}},
        {CFont(QStringLiteral("Times New Roman"), -11, FW_NORMAL, false, true, true), QStringLiteral("Ab -0000.0"),
         kGreen, kBlue, OPAQUE, {90, 5}},
        {CFont(QString(), 0), QStringLiteral("Jump"), RGB(200, 100, 50), kBlue, TRANSPARENT, {120, 60}},
        {CFont(QStringLiteral("Arial"), -14), QStringLiteral("Motor 12 speed"), kRed, kGreen, TRANSPARENT, {140, 70}},
        {CFont(QStringLiteral("Arial"), -14), QStringLiteral("Motor 12 speed"), kBlue, kGreen, TRANSPARENT, {3, 85}},
        {CFont(QStringLiteral("Arial"), -15), QStringLiteral("Motor 12 speed"), kBlue, kGreen, TRANSPARENT, {120, 88}},
    };
    struct Mapping
    {
        const char* name;
        int window, viewport;
        QPoint viewportOrg;
    };
    // The factor is viewport over window, so 2 and 3 give 1.5 and 4 and 3 give 0.75.
    const Mapping mappings[] = {
        {"one to one", 1, 1, {0, 0}},
        {"scrolled", 1, 1, {-9, 7}},
        {"zoom 2", 1, 2, {0, 0}},
        {"zoom 1.5, scrolled", 2, 3, {-5, -11}},
        {"zoom 0.75", 4, 3, {1, 0}},
    };
    QImage::Format format = QImage::Format_RGB32;
    // Reads `format` by reference at each call. In formats with alpha every fifth diagonal is
    // fully transparent, so drawing onto clear pixels is compared too.
    auto target = [&] {
        QImage image(240, 110, format);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y,
                               image.hasAlphaChannel() && (x + y) % 5 == 0
                                   ? qRgba(0, 0, 0, 0)
                                   : qRgb((x * 7) & 0xFF, (y * 13) & 0xFF, ((x + y) * 5) & 0xFF));
        return image;
    };
    // The switch is static and outlives the call, so it is set before drawing and turned on again
    // at the end.
    auto draw = [&](const Mapping& m, bool keep) {
        CDC::KeepTextPictures(keep);
        QImage image = target();
        {
            CDC dc(&image);
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(m.window, m.window);
            dc.SetViewportExt(m.viewport, m.viewport);
            dc.SetViewportOrg(m.viewportOrg.x(), m.viewportOrg.y());
            // The second round draws the same lines one unit further right and down, so kept
            // pictures are used at other places within one image.
            for (int round = 0; round < 2; ++round)
                for (const Line& line : lines) {
                    dc.SelectObject(line.font);
                    dc.SetTextColor(line.fore);
                    dc.SetBkColor(line.back);
                    dc.SetBkMode(line.bkMode);
                    dc.TextOut(line.at.x() + round, line.at.y() + round, line.text);
                }
        }
        CDC::KeepTextPictures(true);
        return image;
    };
    // Extents are kept too: each line's extent is what a context that
    // measured nothing before measures.
    {
        CDC measured;
        // In the second round `measured` is asked for extents it has already given, while `fresh`
        // is a new context each time and measures with keeping turned off.
        for (int round = 0; round < 2; ++round)
            for (const Line& line : lines) {
                measured.SelectObject(line.font);
                CDC fresh;
                fresh.SelectObject(line.font);
                CDC::KeepTextPictures(false);
                const QSize first = fresh.GetTextExtent(line.text);
                CDC::KeepTextPictures(true);
                EXPECT_EQ(measured.GetTextExtent(line.text), first) << line.text.toStdString();
            }
    }
    for (const Mapping& m : mappings) {
        SCOPED_TRACE(m.name);
        const QImage shaped = draw(m, false);
        // If the text drew nothing, the comparisons below would hold without showing anything.
        ASSERT_NE(shaped, target());
        EXPECT_EQ(draw(m, true), shaped);
        EXPECT_EQ(draw(m, true), shaped) << "drawn again from the kept pictures";
    }
    // Targets of other pixel formats, with a clear background among them.
    for (QImage::Format other : {QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32, QImage::Format_RGB16}) {
        SCOPED_TRACE(int(other));
        // This changes what `target`, and through it `draw`, makes from here on.
        format = other;
        const QImage shaped = draw(mappings[1], false);
        EXPECT_EQ(draw(mappings[1], true), shaped);
    }
}

// Within a straight-text scope a line drawn again and again makes no
// picture and draws what it draws without one; the scope's end brings the
// pictures back, for this thread only.
TEST(DcTest, AStraightTextScopeMakesNoPicturesOfLines)
{
    const CFont font(QStringLiteral("Arial"), -14);
    const QString text = QStringLiteral("Straight 12.5");
    auto draw = [&] {
        QImage image(160, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            CDC dc(&image);
            dc.SelectObject(font);
            dc.SetTextColor(kBlue);
            dc.SetBkMode(TRANSPARENT);
            dc.TextOut(4, 6, text);
        }
        return image;
    };
    // Tests run earlier in this thread may have left pictures, so the counts below are taken
    // relative to this one.
    const size_t before = CDC::KeptTextPictureCount();
    // A line's first draw makes no picture; it takes a second one outside a scope. That is why the
    // count is still `before` further down.
    const QImage first = draw();
    {
        CDC::CStraightTextScope straight;
        {
            // The end of the inner scope must not end the outer one: the three draws after it
            // still add no picture.
            CDC::CStraightTextScope inner;
            EXPECT_EQ(draw(), first);
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(draw(), first) << i;
        EXPECT_EQ(CDC::KeptTextPictureCount(), before);
        size_t otherThread = 0;
        // Started inside the scope, yet its second draw makes a picture. The join comes before
        // `otherThread` is read, so the two threads do not touch it at once.
        std::thread([&] {
            draw();
            draw();
            otherThread = CDC::KeptTextPictureCount();
        }).join();
        EXPECT_EQ(otherThread, 1u) << "another thread keeps its pictures";
    }
    // The second draw outside the scope, so now the picture is made and the count goes up by one.
    EXPECT_EQ(draw(), first);
    EXPECT_EQ(CDC::KeptTextPictureCount(), before + 1);
}
