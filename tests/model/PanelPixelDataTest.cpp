/*
 * Checks the conversion of pictures to panel bytes: how large the data gets, which palette code a
 * colour takes, how codes and direct colours are packed, and how transparency masks are built.
 * Pictures are made from colour rows by Picture, converted for a PanelFormat set up in the test,
 * and compared with bytes worked out by hand. GreyPalette gives exact matches, so the packing
 * tests do not depend on the colour search. The layout field of the format decides whether bits
 * run along rows or down columns in bands of eight.
 */
#include "PanelFormatTestSupport.h"

#include "model/PanelFormat.h"
#include "model/PanelPixelData.h"

#include "platform/ByteWriter.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// A palette whose entry i is the grey (i, i, i) and whose code byte is i.
PanelFormat GreyPalette(int bits, int entries)
{
    // The lookup tables are left unbuilt here; the palette and its code list must stay the same
    // length, since entry i of one belongs to entry i of the other.
    PanelFormat f;
    f.g_ColorBits = bits;
    for (int i = 0; i < entries; ++i) {
        f.g_PanelPalette.push_back(MakeColorRef(uint8_t(i), uint8_t(i), uint8_t(i)));
        f.g_PaletteValues.push_back(uint8_t(i));
    }
    return f;
}

// A picture from rows of COLORREF values.
QImage Picture(const std::vector<std::vector<uint32_t>>& rows)
{
    // The first row sets the width, so there must be at least one row, and no row may be longer
    // than the first.
    QImage img(int(rows.front().size()), int(rows.size()), QImage::Format_RGB32);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) {
            const uint32_t c = rows[y][x];
            // A COLORREF keeps red in its low byte while QRgb keeps blue there, so the channels
            // are taken apart and put together again instead of copying the number.
            img.setPixel(int(x), int(y), qRgb(ColorRed(c), ColorGreen(c), ColorBlue(c)));
        }
    return img;
}

uint32_t Grey(int code) { return MakeColorRef(uint8_t(code), uint8_t(code), uint8_t(code)); }

TEST(PanelPixelData, DataSizes)
{
    PanelFormat rows, cols, other;
    cols.imageDataLayout = 1;
    other.imageDataLayout = 2;
    struct Case
    {
        int w, h, bpp;
        size_t rows, cols;
    };
    // Rows are padded to whole bytes in layout 0, columns in layout 1. For 5 x 3 at 3 bits a row
    // needs 15 bits, so 2 bytes times 3 rows is 6, while a column needs 9 bits, so 2 bytes times 5
    // columns is 10. A zero or negative width, or a depth of zero, gives size 0.
    for (const Case& c : {Case{10, 2, 1, 4, 10}, Case{3, 10, 1, 10, 6}, Case{3, 1, 4, 2, 3}, Case{5, 3, 3, 6, 10},
                          Case{7, 2, 16, 28, 28}, Case{4, 4, 8, 16, 16}, Case{2, 3, 24, 18, 18}, Case{2, 3, 32, 24, 24},
                          Case{0, 5, 8, 0, 0}, Case{-3, 5, 8, 0, 0}, Case{4, 4, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "@" << c.bpp);
        EXPECT_EQ(GetImageDataSize(rows, c.w, c.h, c.bpp), c.rows);
        EXPECT_EQ(GetImageDataSize(cols, c.w, c.h, c.bpp), c.cols);
        // A layout other than 0 and 1 has no size, even for dimensions that are valid.
        EXPECT_EQ(GetImageDataSize(other, c.w, c.h, c.bpp), 0u);
    }
}

TEST(PanelPixelData, NearestPaletteIndex)
{
    // The codes start at 0x10 so that a result shows the entry's code was returned and not its
    // position.
    PanelFormat f;
    f.g_ColorBits = 8;
    f.g_PanelPalette = {kBlack, kWhite, MakeColorRef(255, 0, 0), kWhite, MakeColorRef(0, 0, 100), MakeColorRef(0, 0, 120)};
    f.g_PaletteValues = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
    EXPECT_EQ(NearestPaletteIndex(kWhite, f), 0x11) << "the first equal entry";
    EXPECT_EQ(NearestPaletteIndex(MakeColorRef(200, 0, 0), f), 0x12);
    // Blue 110 is 10 away from both 100 and 120, so the order of the palette decides.
    EXPECT_EQ(NearestPaletteIndex(MakeColorRef(0, 0, 110), f), 0x14) << "ties go to the earlier entry";
    EXPECT_EQ(NearestPaletteIndex(0xFFFFFFFF, f), 0x10) << "the invalid colour counts as black";
    // An empty palette must give 0 and not read a first entry that does not exist.
    EXPECT_EQ(NearestPaletteIndex(kWhite, PanelFormat{}), 0);
}

struct IndexedCase
{
    const char* name;
    int bits;
    std::vector<std::vector<int>> codes; // palette codes per row
    Bytes expect;
};

class IndexedPixels : public ::testing::TestWithParam<IndexedCase>
{
};

// Each code is drawn as the grey of the same number, found again by exact match, and packed from
// the top bit down. With 3 bits, 5, 6, 7 is 101 110 111, which fills 0xBB and leaves one bit for
// 0x80. The next row starts on a new byte.
TEST_P(IndexedPixels, PackMostSignificantBitFirst)
{
    const IndexedCase& c = GetParam();
    PanelFormat f = GreyPalette(c.bits, 1 << c.bits);
    std::vector<std::vector<uint32_t>> rows;
    for (const auto& r : c.codes) {
        rows.emplace_back();
        for (int code : r)
            rows.back().push_back(Grey(code));
    }
    const int w = int(c.codes.front().size()), h = int(c.codes.size());
    const Bytes out = ConvertImageToPanel(Picture(rows), w, h, f);
    EXPECT_EQ(out, c.expect);
    // The size function and the converter must agree, since the padding at the end of a row is
    // counted separately by each.
    EXPECT_EQ(out.size(), GetImageDataSize(f, w, h, c.bits));
}

INSTANTIATE_TEST_SUITE_P(
    Depths, IndexedPixels,
    ::testing::Values(IndexedCase{"OneBit10x2", 1, {{1, 0, 1, 0, 1, 0, 1, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 1, 0, 1}},
                                  {0xAA, 0xC0, 0x01, 0x40}},
                      IndexedCase{"TwoBits", 2, {{3, 0, 1, 2, 3}}, {0xC6, 0xC0}},
                      IndexedCase{"ThreeBitsStraddle", 3, {{5, 6, 7}, {1, 1, 1}}, {0xBB, 0x80, 0x24, 0x80}},
                      IndexedCase{"FourBits", 4, {{1, 2, 3}}, {0x12, 0x30}},
                      IndexedCase{"FiveBitsStraddle", 5, {{31, 1}}, {0xF8, 0x40}},
                      IndexedCase{"EightBits", 8, {{1, 15, 9}, {0, 2, 3}}, {1, 15, 9, 0, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PanelPixelData, CodeWiderThanTheDepthStaysInItsPixel)
{
    PanelFormat f;
    f.g_ColorBits = 1;
    f.g_PanelPalette = {kBlack, kWhite};
    // At 1 bit only the lowest bit of 0xFF may be used. White, black, white is then 101, or 0xA0;
    // the unmasked code would also set the bits of neighbouring pixels.
    f.g_PaletteValues = {0x00, 0xFF};
    const Bytes out = ConvertImageToPanel(Picture({{kWhite, kBlack, kWhite}}), 3, 1, f);
    EXPECT_EQ(out, (Bytes{0xA0}));
}

struct DirectCase
{
    const char* name;
    PanelFormat panel;
    uint32_t colour;
    Bytes expect; // one pixel
};

// At 16 bits the model name decides which end red takes, and the low byte is stored first. Red
// level 31 in the low bits gives 1F 00; in the high bits it is 0xF800, stored as 00 F8. Green 130
// falls to level 32 (129 in the table), and 32 shifted by 5 is 0x0400. At 24 and 32 bits the order
// is blue, green, red, with a zero fourth byte at 32.
TEST(PanelPixelData, DirectColourPixels)
{
    PanelFormat true24, true32;
    true24.g_ColorBits = 24;
    true32.g_ColorBits = 32;
    const uint32_t red = MakeColorRef(255, 0, 0);
    const DirectCase cases[] = {
        {"16 bits, family: red low", Levels565("RE85T"), red, {31, 0}},
        {"16 bits, family by lower-case name", Levels565("kv85-a"), red, {31, 0}},
        {"16 bits, other model: blue low", Levels565("HM43"), red, {0x00, 0xF8}},
        {"16 bits, other model: blue", Levels565("HM43"), MakeColorRef(0, 0, 255), {31, 0}},
        {"16 bits, white", Levels565("RD85"), kWhite, {0xFF, 0xFF}},
        {"16 bits, green", Levels565("X"), MakeColorRef(0, 130, 0), {0x00, 0x04}},
        {"24 bits", true24, MakeColorRef(1, 2, 3), {3, 2, 1}},
        {"32 bits", true32, MakeColorRef(1, 2, 3), {3, 2, 1, 0}},
    };
    for (const DirectCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes out = ConvertImageToPanel(Picture({{c.colour, c.colour}}), 2, 1, c.panel);
        // Two equal pixels are converted so that a wrong step from one pixel to the next shows up
        // as well.
        Bytes twice = c.expect;
        twice.insert(twice.end(), c.expect.begin(), c.expect.end());
        EXPECT_EQ(out, twice);
    }
}

TEST(PanelPixelData, PixelsBeyondThePictureReadBlack)
{
    PanelFormat f;
    f.g_ColorBits = 24;
    // The panel area is 3 x 2 but the picture only 2 x 1: six white bytes, then one black pixel
    // ending the first row and three more for the second, 18 bytes in all.
    const Bytes out = ConvertImageToPanel(Picture({{kWhite, kWhite}}), 3, 2, f);
    EXPECT_EQ(out, (Bytes{255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Any picture format is read as its colours.
    QImage indexed(2, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(10, 20, 30), qRgb(40, 50, 60)});
    // The indices are swapped against the colour table, so the first pixel is (40, 50, 60) and
    // comes out as 60, 50, 40.
    indexed.setPixel(0, 0, 1);
    indexed.setPixel(1, 0, 0);
    EXPECT_EQ(ConvertImageToPanel(indexed, 2, 1, f), (Bytes{60, 50, 40, 30, 20, 10}));
}

TEST(PanelPixelData, ColumnsLayoutInBandsOfEightRows)
{
    PanelFormat f = GreyPalette(1, 2);
    // Only the colours change; the codes stay 0 and 1, so white sets a bit and black leaves it
    // clear.
    f.g_PanelPalette = {kBlack, kWhite};
    f.imageDataLayout = 1;
    // 3 x 10: white at (0,0), (1,7), (1,8), (2,9).
    std::vector<std::vector<uint32_t>> rows(10, std::vector<uint32_t>(3, kBlack));
    rows[0][0] = kWhite;
    rows[7][1] = kWhite;
    rows[8][1] = kWhite;
    rows[9][2] = kWhite;
    const Bytes out = ConvertImageToPanel(Picture(rows), 3, 10, f);
    // The first three bytes are rows 0 to 7 of the columns, the last three rows 8 and 9. The top
    // row of a band is the lowest bit: row 7 gives 0x80, row 8 gives 0x01 and row 9 gives 0x02.
    EXPECT_EQ(out, (Bytes{0x01, 0x80, 0x00, 0x00, 0x01, 0x02}));
}

struct MaskCase
{
    const char* name;
    int layout;
    std::vector<std::vector<uint32_t>> rows;
    int width, height;
    Bytes expect;
};

// A mask is a four-byte count, low byte first, followed by that many bytes with one bit per pixel,
// set where the pixel has the key colour. Rows fill from the top bit, so pixels 8 and 9 of ten
// give 0x00, 0xC0; columns fill from the lowest bit. An empty picture still has its count of 0.
TEST(PanelPixelData, TransparencyMasks)
{
    const uint32_t key = MakeColorRef(255, 0, 255);
    const uint32_t o = kBlack, T = key;
    const MaskCase cases[] = {
        {"rows: last two of ten", 0, {{o, o, o, o, o, o, o, o, T, T}}, 10, 1, {2, 0, 0, 0, 0x00, 0xC0}},
        {"rows: each row on its own bytes", 0, {{T, o, o}, {o, T, T}}, 3, 2, {2, 0, 0, 0, 0x80, 0x60}},
        {"rows: beyond the picture never transparent", 0, {{T}}, 2, 2, {2, 0, 0, 0, 0x80, 0x00}},
        {"columns: bands of eight rows", 1, {{T, o}, {o, o}, {o, o}, {o, o}, {o, o}, {o, o}, {o, o}, {o, o}, {o, T}},
         2, 9, {4, 0, 0, 0, 0x01, 0x00, 0x00, 0x01}},
        {"empty picture", 0, {{T}}, 0, 0, {0, 0, 0, 0}},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        PanelFormat f;
        f.imageDataLayout = c.layout;
        const QImage img = Picture(c.rows);
        EXPECT_EQ(MakeColorMask(key, img, c.width, c.height, f), c.expect);
        CByteWriter w;
        // The leading byte shows that WriteColorMask appends to what the writer already holds.
        w.U8(0xEE);
        WriteColorMask(w, key, img, c.width, c.height, f);
        Bytes withLead = {0xEE};
        withLead.insert(withLead.end(), c.expect.begin(), c.expect.end());
        EXPECT_EQ(w.Buffer(), withLead);
    }
    // The invalid colour as the key matches nothing, not even outside pixels.
    PanelFormat f;
    EXPECT_EQ(MakeColorMask(0xFFFFFFFF, Picture({{kWhite}}), 2, 1, f), (Bytes{1, 0, 0, 0, 0x00}));
}

} // namespace
