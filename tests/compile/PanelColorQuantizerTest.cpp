/*
 * Checks how CPanelColorQuantizer maps colours to what a panel can show, with expected values
 * worked out by hand. The helpers build either a palette panel, whose branch follows from its
 * palette size, or a panel with level tables for red, green and blue. The tests go from single
 * steps (bucket number, luma, level search) to whole colours and then to dithered QImages. Where a
 * 256-colour palette is used, BuildColorBuckets must run after the quantizer gets its panel and
 * before colours are looked up, because the palette search works on that index.
 */
#include "model/PanelColorQuantizer.h"

#include <gtest/gtest.h>

#include <QImage>

#include <random>

namespace {

// The 256-colour palette of a typical panel: 8 reds x 8 greens x 4 blues.
std::vector<uint32_t> CubePalette()
{
    std::vector<uint32_t> p;
    // Adding 3 before dividing by 7 rounds to the nearest step, so the reds and greens are 0, 36,
    // 73, 109, 146, 182, 219 and 255. The loops nest red, green, blue, which puts each entry at
    // position r * 32 + g * 4 + b, the same number as its colour bucket. Each bucket therefore
    // holds exactly one entry, and the palette tests rely on that.
    for (int r = 0; r < 8; ++r)
        for (int g = 0; g < 8; ++g)
            for (int b = 0; b < 4; ++b)
                p.push_back(MakeColorRef(uint8_t((r * 255 + 3) / 7), uint8_t((g * 255 + 3) / 7), uint8_t(b * 85)));
    return p;
}

// The palette values are simply the entry positions. They are stored as bytes, so a palette may
// have at most 256 entries before the values repeat.
PanelFormat PalettePanel(std::vector<uint32_t> palette, int bits = 8)
{
    PanelFormat f;
    f.g_ColorBits = bits;
    f.g_PaletteValues.resize(palette.size());
    for (size_t i = 0; i < palette.size(); ++i)
        f.g_PaletteValues[i] = uint8_t(i);
    // The move comes last because the resize and the loop above still read the palette's size.
    f.g_PanelPalette = std::move(palette);
    return f;
}

std::vector<uint8_t> EvenLevels(int bits)
{
    std::vector<uint8_t> levels;
    const int n = 1 << bits;
    // Levels are truncated, not rounded: with 5 bits level 1 is 255 / 31 = 8, and with 6 bits
    // level 32 is 8160 / 63 = 129. Zero bits give the single level 0, and the n == 1 test keeps
    // that case from dividing by zero.
    for (int i = 0; i < n; ++i)
        levels.push_back(uint8_t(n == 1 ? 0 : i * 255 / (n - 1)));
    return levels;
}

PanelFormat LevelPanel(int rBits, int gBits, int bBits)
{
    PanelFormat f;
    f.g_ColorBits = 16;
    f.g_RedLength = rBits;
    f.g_GreenLength = gBits;
    f.g_BlueLength = bBits;
    f.redLevelTable = EvenLevels(rBits);
    f.greenLevelTable = EvenLevels(gBits);
    f.blueLevelTable = EvenLevels(bBits);
    // The lookups are derived from the level tables, so this must follow the three assignments
    // above. The palette stays empty, which makes ToPanelColor use the levels.
    f.BuildLevelLookups();
    return f;
}

QImage Flat(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

TEST(PanelColorQuantizer, BucketsAndLuma)
{
    struct Case
    {
        uint8_t r, g, b;
        int bucket;
    };
    // A bucket number is red step * 32 + green step * 4 + blue step, with 8 steps for red and
    // green and 4 for blue. The step changes midway between two levels: 18 * 7 / 255 is 0.49 and
    // gives 0, while 19 gives 0.52 and so 1. Blue changes between 42 and 43, hence (19, 19, 43) is
    // 32 + 4 + 1 = 37.
    for (const Case& c : {Case{255, 255, 255, 255}, Case{18, 18, 42, 0}, Case{19, 19, 43, 37}, Case{0, 0, 255, 3},
                          Case{255, 0, 0, 224}, Case{0, 255, 0, 28}}) {
        SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
        EXPECT_EQ(CPanelColorQuantizer::ColorBucketOf(c.r, c.g, c.b), c.bucket);
        EXPECT_EQ(CPanelColorQuantizer::ColorBucketOfRgb(MakeColorRef(c.r, c.g, c.b)), c.bucket);
    }
    EXPECT_EQ(CPanelColorQuantizer::Luma(255, 255, 255), 255);
    EXPECT_EQ(CPanelColorQuantizer::Luma(255, 0, 0), 76);
    // The byte order is blue first, so this is pure blue and weighs 29, not the 76 of pure red.
    const uint8_t bgr[3] = {255, 0, 0};
    EXPECT_EQ(CPanelColorQuantizer::LumaOfBgr(bgr), 29);
    // Green weighs 0.587 * 255 = 149.7, and the expected 149 shows that luma is cut off, not
    // rounded.
    EXPECT_EQ(CPanelColorQuantizer::LumaOfRgb(MakeColorRef(0, 255, 0)), 149);
}

TEST(PanelColorQuantizer, MonochromeAndGreys)
{
    struct Case
    {
        uint8_t grey;
        uint8_t mono;
        uint8_t gray16;
    };
    // The 16 greys are multiples of 17 and the nearest one wins: 8 / 17 is below one half and
    // gives 0, 9 / 17 is above it and gives 17. Black and white split between 127 and 128.
    for (const Case& c : {Case{8, 0, 0}, Case{9, 0, 17}, Case{127, 0, 119}, Case{128, 255, 136}, Case{255, 255, 255},
                          Case{0, 0, 0}}) {
        SCOPED_TRACE(int(c.grey));
        uint8_t r = c.grey, g = c.grey, b = c.grey;
        CPanelColorQuantizer::ToMonochrome(r, g, b);
        EXPECT_EQ(r, c.mono);
        EXPECT_EQ(b, c.mono);
        // ToMonochrome wrote its result into the same variables, so the grey has to be set again
        // before the second conversion.
        r = g = b = c.grey;
        CPanelColorQuantizer::ToGray16(r, g, b);
        EXPECT_EQ(r, c.gray16);
        EXPECT_EQ(g, c.gray16);
    }
}

TEST(PanelColorQuantizer, LevelSearch)
{
    PanelFormat f;
    f.g_ColorBits = 16;
    f.redLevelTable = {0, 10, 20};
    f.greenLevelTable = {};
    f.blueLevelTable = {0, 50, 30, 100}; // not ascending: the search stops at the first rise
    CPanelColorQuantizer q(f);
    struct Case
    {
        uint8_t in, out, index;
    };
    // On a tie the higher level wins: 5 lies midway between 0 and 10 and becomes 10, and 15
    // becomes 20. Values above the last level take the last level.
    for (const Case& c : {Case{5, 10, 1}, Case{4, 0, 0}, Case{15, 20, 2}, Case{14, 10, 1}, Case{20, 20, 2},
                          Case{255, 20, 2}, Case{0, 0, 0}}) {
        SCOPED_TRACE(int(c.in));
        // No case expects index 99, so a call that failed to write the index would be noticed.
        uint8_t v = c.in, index = 99;
        q.QuantizeRed(v, index);
        EXPECT_EQ(v, c.out);
        EXPECT_EQ(index, c.index);
    }
    uint8_t v = 77, index = 0;
    q.QuantizeGreen(v, index);
    EXPECT_EQ(index, 255);
    EXPECT_EQ(v, 77) << "an empty level table leaves the value";
    // The distances from 90 to the blue levels are 90, 40, 60 and 10. The search gives up at 60
    // and keeps level 50, although 100 would be nearer. Level tables must therefore ascend for the
    // result to be the nearest level.
    v = 90;
    q.QuantizeBlue(v, index);
    EXPECT_EQ(v, 50);
    EXPECT_EQ(index, 1);
}

// The levels a quantizer searches are those of the panel it was given last,
// also in a copy; one given no panel leaves every value.
TEST(PanelColorQuantizer, LevelsFollowThePanel)
{
    PanelFormat coarse;
    coarse.g_ColorBits = 16;
    coarse.redLevelTable = coarse.greenLevelTable = coarse.blueLevelTable = {0, 128, 255};
    const PanelFormat fine = LevelPanel(5, 6, 5);
    CPanelColorQuantizer q(coarse);
    q.SetPanel(fine);
    // Copied after SetPanel, so the copy has to search the fine levels and not those given to the
    // constructor.
    const CPanelColorQuantizer copy = q;
    CPanelColorQuantizer none;
    for (int v = 0; v < 256; ++v) {
        SCOPED_TRACE(v);
        uint8_t x = uint8_t(v), index = 0;
        copy.QuantizeGreen(x, index);
        ASSERT_EQ(index, PanelFormat::NearestLevelIndex(fine.greenLevelTable, uint8_t(v)));
        ASSERT_EQ(x, fine.greenLevelTable[index]);
        x = uint8_t(v);
        none.QuantizeRed(x, index);
        ASSERT_EQ(index, 255);
        ASSERT_EQ(x, v);
    }
}

TEST(PanelColorQuantizer, SixteenBitLevels)
{
    const PanelFormat f = LevelPanel(5, 6, 5);
    CPanelColorQuantizer q(f);
    uint8_t r = 255, g = 130, b = 3, ri, gi, bi;
    q.QuantizeRgb(r, g, b, ri, gi, bi);
    EXPECT_EQ(ri, 31);
    EXPECT_EQ(gi, 32); // levels 129 and 133: 130 is nearer 129
    EXPECT_EQ(bi, 0);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 129);
    EXPECT_EQ(b, 0);
    // The lookup table built by BuildLevelLookups and the quantizer's own search must agree for
    // every possible input, ties included.
    for (int v = 0; v < 256; ++v) {
        uint8_t x = uint8_t(v), idx;
        q.QuantizeGreen(x, idx);
        ASSERT_EQ(f.g_GreenLevel[size_t(v)], idx) << v;
    }
    // Midway between the blue levels 0 and 8 the higher one wins.
    b = 4;
    q.QuantizeBlue(b, bi);
    EXPECT_EQ(b, 8);
    uint32_t c = MakeColorRef(200, 100, 6);
    q.ToPanelColor(c);
    // Red 200 lies between 197 and 205, green 100 between 97 and 101, and blue 6 between 0 and 8.
    EXPECT_EQ(c, MakeColorRef(197, 101, 8));
    EXPECT_EQ(q.GetContrastColor(MakeColorRef(0, 0, 0)), MakeColorRef(255, 255, 255));
    // The contrast colour is the inverse brought to the panel's levels: (55, 155, 250) inverts to
    // (200, 100, 5), which becomes (197, 101, 8).
    EXPECT_EQ(q.GetContrastColor(MakeColorRef(55, 155, 250)), MakeColorRef(197, 101, 8));
}

TEST(PanelColorQuantizer, NearestPaletteColourStopsAtTheFirstShell)
{
    // (18, 0, 0) lies in bucket 0 with (0, 0, 40); (20, 0, 0) is far nearer
    // but lies in the next shell, so the farther colour is taken.
    CPanelColorQuantizer q(PalettePanel({MakeColorRef(20, 0, 0), MakeColorRef(0, 0, 40)}));
    q.BuildColorBuckets();
    uint8_t r = 18, g = 0, b = 0;
    EXPECT_TRUE(q.FindNearestPaletteColor(r, g, b));
    EXPECT_EQ(MakeColorRef(r, g, b), MakeColorRef(0, 0, 40));
    // A colour with nothing in its own bucket finds the nearest of the next shell.
    r = 60;
    g = 0;
    b = 0;
    EXPECT_TRUE(q.FindNearestPaletteColor(r, g, b));
    EXPECT_EQ(MakeColorRef(r, g, b), MakeColorRef(20, 0, 0));
    // Without an index nothing is found and the colour stays.
    q.ClearColorBuckets();
    EXPECT_FALSE(q.IsColorBucketsBuilt());
    r = 18;
    EXPECT_FALSE(q.FindNearestPaletteColor(r, g, b));
    EXPECT_EQ(r, 18);
}

TEST(PanelColorQuantizer, BucketsGrowForCrowdedPalettes)
{
    std::vector<uint32_t> greys;
    for (int i = 0; i < 256; ++i)
        greys.push_back(MakeColorRef(uint8_t(i), uint8_t(i), uint8_t(i)));
    // Greys crowd along the diagonal of the cube: 55 to 91 all have red step 2, green step 2 and
    // blue step 1, so 37 colours share one bucket. If a bucket dropped any of them, the dropped
    // grey could not find itself in the loop below.
    CPanelColorQuantizer q(PalettePanel(greys));
    q.BuildColorBuckets();
    size_t fullest = 0;
    for (int i = 0; i < 256; ++i)
        fullest = std::max(fullest, q.Bucket(i).size());
    EXPECT_GT(fullest, 20u) << "more colours in one bucket than a fixed bucket of 20 holds";
    for (int i = 0; i < 256; ++i) {
        uint32_t c = greys[size_t(i)];
        q.ToPanelColor(c);
        ASSERT_EQ(c, greys[size_t(i)]) << "grey " << i << " must find itself";
    }
}

TEST(PanelColorQuantizer, ToPanelColorByPaletteSize)
{
    const uint32_t colour = MakeColorRef(200, 60, 10);
    struct Case
    {
        const char* name;
        PanelFormat panel;
        uint32_t expect;
    };
    const std::vector<uint32_t> cube = CubePalette();
    // The colour (200, 60, 10) has luma 96. That is below 128 and so black on two colours, and 96
    // / 17 rounds to 6, giving 6 * 17 = 102 on sixteen. The sixteen entries are all zero here, so
    // the grey is computed and not read from the palette. With the cube, red step 5 gives 182,
    // green step 2 gives 73 and blue step 0 gives 0. A palette of 4 entries matches no branch and
    // leaves the colour, yet the call still returns true.
    const Case cases[] = {
        {"monochrome", PalettePanel({0, 0xFFFFFF}, 1), MakeColorRef(0, 0, 0)},
        {"greys", PalettePanel(std::vector<uint32_t>(16, 0), 4), MakeColorRef(102, 102, 102)},
        {"palette", PalettePanel(cube), MakeColorRef(182, 73, 0)},
        {"levels", LevelPanel(1, 1, 1), MakeColorRef(255, 0, 0)},
        {"true colour", PalettePanel({}, 24), colour},
        {"other palette size", PalettePanel({0, 0xFF, 0xFF00, 0xFF0000}, 2), colour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPanelColorQuantizer q(c.panel);
        if (c.panel.g_PanelPalette.size() == 256)
            q.BuildColorBuckets();
        uint32_t v = colour;
        EXPECT_TRUE(q.ToPanelColor(v));
        EXPECT_EQ(v, c.expect);
    }
}

TEST(PanelColorQuantizer, ContrastColour)
{
    CPanelColorQuantizer trueColour(PalettePanel({}, 24));
    EXPECT_EQ(trueColour.GetContrastColor(0xFFFFFF), 0u);
    EXPECT_EQ(trueColour.GetContrastColor(MakeColorRef(1, 2, 3)), MakeColorRef(254, 253, 252));

    // Without an index: the nearest palette colour, the first one on ties.
    CPanelColorQuantizer small(PalettePanel({MakeColorRef(100, 0, 0), MakeColorRef(0, 0, 100), 0xFFFFFF}, 2));
    // The inverse is (50, 0, 50), equally far from the first two entries, so their order in the
    // palette decides.
    EXPECT_EQ(small.GetContrastColor(MakeColorRef(205, 255, 205)), MakeColorRef(100, 0, 0));
    EXPECT_EQ(small.GetContrastColor(0), 0xFFFFFFu);

    CPanelColorQuantizer indexed(PalettePanel(CubePalette()));
    indexed.BuildColorBuckets();
    // The inverse is (0, 255, 5), and blue 5 falls in step 0.
    EXPECT_EQ(indexed.GetContrastColor(MakeColorRef(255, 0, 250)), MakeColorRef(0, 255, 0));
}

TEST(PanelColorQuantizer, PaletteColoursPassThroughUnchanged)
{
    const std::vector<uint32_t> cube = CubePalette();
    CPanelColorQuantizer q(PalettePanel(cube));
    q.BuildColorBuckets();
    // The fixed seed gives the same picture on every run.
    std::mt19937 rng(3);
    QImage img(37, 23, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const uint32_t c = cube[rng() % cube.size()];
            img.setPixel(x, y, qRgb(ColorRed(c), ColorGreen(c), ColorBlue(c)));
        }
    QImage converted = img;
    EXPECT_TRUE(q.ConvertBitmapToPanelColors(converted));
    // Each pixel finds itself at distance zero, so there is no error to pass on and dithering
    // changes nothing.
    EXPECT_EQ(converted, img);
}

struct DitherCase
{
    const char* name;
    PanelFormat panel;
    QImage input;
    std::vector<QRgb> expect; // rows top to bottom
};

TEST(PanelColorQuantizer, DitheredBitmaps)
{
    PanelFormat cube = PalettePanel(CubePalette());
    // The first pixel's error decides the second. On the greys, 110 becomes 102 and the remaining
    // 8 lifts the next pixel beyond the midpoint to 119. With one bit per channel, blue 128
    // becomes 255, and the surplus pulls the next blue down to 0. On the cube, (50, 50, 50)
    // becomes (36, 36, 85), leaving +14, +14 and -35, which raises red and green to step 2 and
    // lowers blue to step 0.
    const DitherCase cases[] = {
        // Grey 100 on black and white: the error carries on serpentine rows.
        {"monochrome", PalettePanel({0, 0xFFFFFF}, 1), Flat(3, 2, qRgb(100, 100, 100)),
         {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(0, 0, 0)}},
        // Luma 110 lies between the greys 102 and 119.
        {"greys", PalettePanel(std::vector<uint32_t>(16, 0), 4), Flat(2, 2, qRgb(110, 110, 110)),
         {qRgb(102, 102, 102), qRgb(119, 119, 119), qRgb(119, 119, 119), qRgb(102, 102, 102)}},
        // One bit per channel: each channel dithers on its own.
        {"levels", LevelPanel(1, 1, 1), Flat(2, 1, qRgb(100, 200, 128)), {qRgb(0, 255, 255), qRgb(255, 255, 0)}},
        // The palette: the first pixel takes the colour of its own bucket;
        // the error moves the second into another bucket.
        {"palette", cube, Flat(2, 1, qRgb(50, 50, 50)), {qRgb(36, 36, 85), qRgb(73, 73, 0)}},
    };
    for (const DitherCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPanelColorQuantizer q(c.panel);
        if (c.panel.g_PanelPalette.size() == 256)
            q.BuildColorBuckets();
        QImage img = c.input;
        EXPECT_TRUE(q.ConvertBitmapToPanelColors(img));
        std::vector<QRgb> got;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                got.push_back(img.pixel(x, y));
        EXPECT_EQ(got, c.expect);
    }
}

TEST(PanelColorQuantizer, BitmapEdgeCases)
{
    CPanelColorQuantizer mono(PalettePanel({0, 0xFFFFFF}, 1));
    QImage single = Flat(1, 1, qRgb(100, 100, 100));
    mono.ConvertBitmapToPanelColors(single);
    EXPECT_EQ(single.pixel(0, 0), qRgb(100, 100, 100)) << "a 1 x 1 picture is left as it is";

    // With a width of one there is no neighbour in the row. The pixels become lighter than the
    // source, but the error passed on must not pull the last one below 128.
    QImage column = Flat(1, 3, qRgb(200, 200, 200));
    mono.ConvertBitmapToPanelColors(column);
    EXPECT_EQ(column.pixel(0, 2), qRgb(255, 255, 255));

    // True colour panels leave pictures alone; other formats become RGB32
    // with the same content.
    CPanelColorQuantizer trueColour(PalettePanel({}, 24));
    QImage indexed(4, 4, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(1, 2, 3)});
    indexed.fill(0);
    QImage copy = indexed;
    trueColour.ConvertBitmapToPanelColors(copy);
    // QImage equality also compares the format, so the picture must still be Indexed8 here.
    EXPECT_EQ(copy, indexed);

    QImage rgb888(3, 1, QImage::Format_RGB888);
    rgb888.fill(QColor(10, 10, 10));
    mono.ConvertBitmapToPanelColors(rgb888);
    EXPECT_EQ(rgb888.format(), QImage::Format_RGB32);
    EXPECT_EQ(rgb888.pixel(0, 0), qRgb(0, 0, 0));

    // The fourth byte of a 32-bit picture is kept.
    QImage argb(2, 1, QImage::Format_ARGB32);
    argb.fill(qRgba(250, 250, 250, 77));
    mono.ConvertBitmapToPanelColors(argb);
    // For an RGB32 picture pixel() reports alpha 255, so reading 77 shows that the ARGB32 format
    // was kept along with the byte.
    EXPECT_EQ(argb.pixel(1, 0), qRgba(255, 255, 255, 77));
}

} // namespace
