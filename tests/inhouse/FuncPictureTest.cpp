/*
 * Checks the BMP reader against files assembled in memory. Build turns a Bmp description into file
 * bytes, ReadDib splits those into a DIB header and pixel bits, Parse takes the header apart, and
 * Pixels flattens the image DibToImage makes from the two. The table from Cases drives both the
 * reading test and the truncation test, so a new case is also cut at its possible lengths. The
 * last test goes through real files and compares the direct calls with the same functions reached
 * through the function library.
 */
#include "inhouse/FuncPicture.h"
#include "inhouse/FunctionLibrary.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <functional>

namespace {

using Bytes = std::vector<uint8_t>;

// Describes a BMP file for Build, which writes the values unchecked, so a test can describe a
// damaged file as easily as a good one.
struct Bmp
{
    int headerSize = 40; // 12 for the OS/2 header
    int32_t width = 0, height = 0;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t clrUsed = 0;
    std::vector<uint32_t> masks;   // written after a 40-byte header
    std::vector<uint32_t> colours; // 0x00RRGGBB
    Bytes bits;
    // Writes 0 as the offset of the bits, so the reader has to work out where they start.
    bool zeroOffset = false;
};

Bytes Build(const Bmp& b)
{
    CByteWriter w;
    // A colour takes 3 bytes after the 12-byte header and 4 after the others; a mask takes 4. Two
    // colours in the OS/2 case give 6 bytes, so its bits start at 14 + 12 + 6 = 32.
    const size_t tableBytes = b.colours.size() * (b.headerSize == 12 ? 3 : 4) + b.masks.size() * 4;
    const uint32_t off = uint32_t(14 + b.headerSize + tableBytes);
    w.U8('B');
    w.U8('M');
    w.U32(uint32_t(off + b.bits.size()));
    w.U32(0);
    w.U32(b.zeroOffset ? 0 : off);
    w.U32(uint32_t(b.headerSize));
    if (b.headerSize == 12) {
        // The 12-byte header holds its sizes in 16 bits and has no compression or colour count.
        w.U16(uint16_t(b.width));
        w.U16(uint16_t(b.height));
        w.U16(1);
        w.U16(b.bitCount);
        for (uint32_t c : b.colours) {
            // 0x00RRGGBB goes out low byte first, as blue, green, red.
            w.U8(uint8_t(c));
            w.U8(uint8_t(c >> 8));
            w.U8(uint8_t(c >> 16));
        }
    } else {
        w.I32(b.width);
        w.I32(b.height);
        w.U16(1);
        w.U16(b.bitCount);
        w.U32(b.compression);
        w.U32(uint32_t(b.bits.size()));
        w.I32(2835);
        w.I32(2835);
        w.U32(b.clrUsed);
        w.U32(0);
        // Pads a longer header up to its stated size: 84 bytes for 124, 1 byte for the damaged
        // size 41. A size below 40 other than 12 would turn negative here and wrap to a huge
        // count.
        w.Fill(size_t(b.headerSize - 40));
        for (uint32_t m : b.masks)
            w.U32(m);
        for (uint32_t c : b.colours)
            w.U32(c);
    }
    w.Bytes(b.bits.data(), b.bits.size());
    return w.Take();
}

struct DibHeader
{
    uint32_t size;
    int32_t width, height;
    uint16_t bitCount;
    uint32_t compression, sizeImage, clrUsed;
    std::vector<uint32_t> rest; // masks and colour table
};

// Reads the fields in file order, passing over the planes, the 8 bytes of resolution and the last
// colour field. What follows the 40 bytes is taken in whole 32-bit values, which covers masks and
// colours alike.
DibHeader Parse(const Bytes& h)
{
    CByteReader r(h);
    DibHeader d{};
    d.size = r.U32();
    d.width = r.I32();
    d.height = r.I32();
    r.U16();
    d.bitCount = r.U16();
    d.compression = r.U32();
    d.sizeImage = r.U32();
    r.Skip(8);
    d.clrUsed = r.U32();
    r.U32();
    while (r.Remaining() >= 4)
        d.rest.push_back(r.U32());
    return d;
}

// Lists the pixels top row first, left to right. The alpha byte is forced to 0xFF so that pictures
// compare by colour only, whether or not their format carries alpha.
std::vector<QRgb> Pixels(const QImage& img)
{
    std::vector<QRgb> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            out.push_back(img.pixel(x, y) | 0xFF000000u);
    return out;
}

// A file and what must come out of it. The expected bits are listed apart from those in the file
// because run-length data is unpacked on the way.
struct DibCase
{
    const char* name;
    Bmp bmp;
    uint16_t bitCount;          // kept in the DIB
    std::vector<uint32_t> rest; // masks and colour table in the DIB header
    Bytes bits;                 // DIB bits
    std::vector<QRgb> pixels;   // top row first
};

const QRgb R = qRgb(255, 0, 0), G = qRgb(0, 255, 0), B = qRgb(0, 0, 255), K = qRgb(0, 0, 0), W = qRgb(255, 255, 255);

std::vector<DibCase> Cases()
{
    std::vector<DibCase> cases;
    {
        Bmp b;
        b.width = 3;
        b.height = 2;
        b.bitCount = 1;
        b.colours = {0x000000, 0xFFFFFF};
        // The highest bit is the leftmost pixel, so 0xA0 starts 1 0 1. Three pixels need only 3
        // bits, yet each row fills 4 bytes.
        b.bits = {0xA0, 0, 0, 0, 0x40, 0, 0, 0}; // bottom row 1 0 1, top row 0 1 0
        cases.push_back({"1 bit", b, 1, {0x000000, 0xFFFFFF}, b.bits, {K, W, K, W, K, W}});
    }
    {
        Bmp b;
        b.width = 3;
        b.height = 1;
        b.bitCount = 4;
        // Three colours instead of the 16 that 4 bits could address; the DIB must keep the short
        // table.
        b.clrUsed = 3;
        b.colours = {0xFF0000, 0x00FF00, 0x0000FF};
        // The high half of a byte comes first: 0x21, 0x00 is 2, 1, 0, which the table makes blue,
        // green, red.
        b.bits = {0x21, 0x00, 0, 0};
        cases.push_back({"4 bits, short table", b, 4, {0xFF0000, 0x00FF00, 0x0000FF}, b.bits, {B, G, R}});
    }
    {
        Bmp b;
        b.width = 2;
        // The negative height stays in the DIB header, and the expected pixels follow the rows in
        // file order.
        b.height = -2; // top row first
        b.bitCount = 8;
        b.clrUsed = 2;
        b.colours = {0x00FF00, 0x0000FF};
        b.bits = {0, 1, 0, 0, 1, 1, 0, 0};
        cases.push_back({"8 bits, top-down", b, 8, {0x00FF00, 0x0000FF}, b.bits, {G, B, B, B}});
    }
    {
        Bmp b;
        b.width = 2;
        b.height = 1;
        b.bitCount = 16; // 5-5-5
        // Low byte first, the words are 0x7C00, the five red bits, and 0x001F, the five blue ones.
        b.bits = {0x00, 0x7C, 0x1F, 0x00};
        cases.push_back({"16 bits, 5-5-5", b, 16, {}, b.bits, {R, B}});
    }
    {
        Bmp b;
        b.width = 2;
        b.height = 1;
        b.bitCount = 16;
        b.compression = 3;
        // The masks come before any colours and stay in the DIB header, where compression remains
        // 3. The first word, 0x07E0, is exactly the green mask.
        b.masks = {0xF800, 0x07E0, 0x001F};
        b.bits = {0xE0, 0x07, 0xFF, 0xFF};
        cases.push_back({"16 bits, 5-6-5 fields", b, 16, {0xF800, 0x07E0, 0x001F}, b.bits, {G, W}});
    }
    {
        Bmp b;
        b.width = 1;
        b.height = 2;
        b.bitCount = 24;
        // A pixel is blue, green, red, with one byte to fill the row to 4. The bottom row is blue,
        // so red comes first in the expected pixels.
        b.bits = {0xFF, 0, 0, 0, 0, 0, 0xFF, 0};
        cases.push_back({"24 bits", b, 24, {}, b.bits, {R, B}});
    }
    {
        Bmp b;
        b.width = 2;
        b.height = 1;
        b.bitCount = 32;
        // The fourth byte, 0x55 in the first pixel, is kept in the bits but has no effect on the
        // expected colour.
        b.bits = {0, 0xFF, 0, 0x55, 0xFF, 0xFF, 0xFF, 0};
        cases.push_back({"32 bits", b, 32, {}, b.bits, {G, W}});
    }
    {
        Bmp b;
        // The DIB still gets a 40-byte header, and nothing from the extra 84 bytes shows up behind
        // it.
        b.headerSize = 124; // V5 header with the masks inside it
        b.width = 1;
        b.height = 1;
        b.bitCount = 32;
        b.bits = {0, 0, 0xFF, 0};
        cases.push_back({"32 bits, V5 header", b, 32, {}, b.bits, {R}});
    }
    {
        Bmp b;
        b.headerSize = 12;
        b.width = 2;
        b.height = 1;
        b.bitCount = 1;
        // These are 3-byte entries in the file and 4-byte entries in the DIB, whose header also
        // grows from 12 to 40 bytes.
        b.colours = {0x0000FF, 0xFFFFFF};
        b.bits = {0x40, 0, 0, 0};
        cases.push_back({"OS/2 header", b, 1, {0x0000FF, 0xFFFFFF}, b.bits, {B, W}});
    }
    {
        Bmp b;
        b.width = 4;
        b.height = 2;
        b.bitCount = 8;
        b.compression = 1;
        b.clrUsed = 3;
        b.colours = {0x000000, 0xFF0000, 0x00FF00};
        // bottom: run of 3 x 1, then 2; end of line; top: literal 2 1 0, end.
        b.bits = {3, 1, 1, 2, 0, 0, 0, 3, 2, 1, 0, 0, 0, 1};
        // The bottom row unpacks to 1 1 1 2. The literal fills three pixels of the top row, and
        // the fourth, never written, stays 0 and shows as black.
        cases.push_back({"8-bit run-length", b, 8, {0x000000, 0xFF0000, 0x00FF00},
                         {1, 1, 1, 2, 2, 1, 0, 0}, {G, R, K, K, R, R, R, G}});
    }
    {
        Bmp b;
        b.width = 5;
        b.height = 2;
        b.bitCount = 4;
        b.compression = 2;
        b.clrUsed = 2;
        b.colours = {0x000000, 0xFFFFFF};
        // bottom: 5 pixels alternating 1 0; end of line; move one right;
        // a literal of 3 pixels (2 bytes, already 16-bit aligned); end.
        b.bits = {5, 0x10, 0, 0, 0, 2, 1, 0, 0, 3, 0x10, 0x10, 0, 1};
        // Five pixels take 3 bytes, filled to 4. The move skips the first top pixel, so the
        // literal 1 0 1 lands on pixels 1 to 3 and the row packs as 0x01, 0x01, 0x00.
        cases.push_back({"4-bit run-length with a move", b, 4, {0x000000, 0xFFFFFF},
                         {0x10, 0x10, 0x10, 0x00, 0x01, 0x01, 0x00, 0x00}, {K, W, K, W, K, W, K, W, K, W}});
    }
    {
        Bmp b;
        b.width = 1;
        b.height = 1;
        b.bitCount = 24;
        b.zeroOffset = true;
        b.bits = {1, 2, 3, 0};
        cases.push_back({"bits offset left 0", b, 24, {}, b.bits, {qRgb(3, 2, 1)}});
    }
    return cases;
}

TEST(FuncPicture, ReadsBmpKeepingDepthAndColourTable)
{
    for (const DibCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        Bytes header, bits;
        QString error;
        ASSERT_TRUE(CFuncPicture::ReadDib(Build(c.bmp), &header, &bits, &error)) << error.toStdString();
        const DibHeader h = Parse(header);
        EXPECT_EQ(h.size, 40u);
        EXPECT_EQ(h.width, c.bmp.width);
        EXPECT_EQ(h.height, c.bmp.height);
        EXPECT_EQ(h.bitCount, c.bitCount);
        // Unpacked run-length pictures are marked uncompressed; only the mask form, 3, survives.
        EXPECT_EQ(h.compression, c.bmp.compression == 3 ? 3u : 0u);
        // The size is that of the unpacked bits: 8 for the 8-bit run-length case, whose file holds
        // 14 bytes of data.
        EXPECT_EQ(h.sizeImage, bits.size());
        EXPECT_EQ(h.rest, c.rest);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(Pixels(CFuncPicture::DibToImage(header, bits)), c.pixels);
    }
}

TEST(FuncPicture, TruncatedFilesFailCleanly)
{
    for (const DibCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Bytes file = Build(c.bmp);
        const bool rle = c.bmp.compression == 1 || c.bmp.compression == 2;
        // Run-length data may end early (the rest stays 0); everything before
        // the bits must be whole.
        const size_t mustHave = rle ? file.size() - c.bmp.bits.size() : file.size();
        // Tries each shorter length. The 24-bit case is 14 + 40 + 8 = 62 bytes, so cuts of 0 to 61
        // must fail.
        for (size_t cut = 0; cut < mustHave; ++cut) {
            Bytes header, bits;
            QString error;
            EXPECT_FALSE(CFuncPicture::ReadDib({file.data(), cut}, &header, &bits, &error)) << cut;
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

TEST(FuncPicture, RejectsDamagedHeaders)
{
    struct Damage
    {
        const char* name;
        std::function<void(Bmp&)> apply;
    };
    // Each entry spoils an otherwise good picture, so a refusal can be put down to that one
    // change.
    const Damage damages[] = {
        {"depth 7", [](Bmp& b) { b.bitCount = 7; }},
        {"depth 0", [](Bmp& b) { b.bitCount = 0; }},
        {"zero width", [](Bmp& b) { b.width = 0; }},
        {"negative width", [](Bmp& b) { b.width = -4; }},
        {"zero height", [](Bmp& b) { b.height = 0; }},
        {"huge", [](Bmp& b) { b.width = 1 << 30; }},
        // A tiny run-length file that unpacks to more pixels than a picture holds.
        {"run-length 32767 x 32767",
         [](Bmp& b) {
             b.bitCount = 8, b.compression = 1, b.width = 32767, b.height = 32767;
             b.colours = {0, 0xFFFFFF};
             // Just the end mark: the file's length says nothing about the unpacked size, which
             // has to be judged from the header.
             b.bits = {0, 1};
         }},
        {"over 16 million pixels", [](Bmp& b) { b.width = 4097, b.height = 4096; }},
        {"side of 32768", [](Bmp& b) { b.width = 32768, b.height = 1; }},
        {"JPEG inside", [](Bmp& b) { b.compression = 4; }},
        {"run-length on 24 bits", [](Bmp& b) { b.compression = 1; }},
        {"header size 41", [](Bmp& b) { b.headerSize = 41; }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        Bmp b;
        b.width = 2;
        b.height = 2;
        b.bitCount = 24;
        // Two 24-bit pixels are 6 bytes, filled to 8, so two rows make 16 and the undamaged
        // picture is complete.
        b.bits = Bytes(16, 0x33);
        d.apply(b);
        Bytes header, bits;
        QString error;
        EXPECT_FALSE(CFuncPicture::ReadDib(Build(b), &header, &bits, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // Without the leading "BM" the data is refused, here with no error string passed.
    Bytes header, bits;
    EXPECT_FALSE(CFuncPicture::ReadDib(Bytes{'P', 'K', 3, 4}, &header, &bits));
}

TEST(FuncPicture, LargestPictureReads)
{
    // 4096 x 4096 at one bit: 16 million pixels, two megabytes of bits.
    Bmp b;
    // One column more, 4097 x 4096, is refused above, so the two tests fix the limit at 16,777,216
    // pixels from both sides.
    b.width = 4096;
    b.height = 4096;
    b.bitCount = 1;
    b.colours = {0, 0xFFFFFF};
    b.bits = Bytes(4096 / 8 * 4096, 0x55);
    Bytes header, bits;
    QString error;
    ASSERT_TRUE(CFuncPicture::ReadDib(Build(b), &header, &bits, &error)) << error.toStdString();
    EXPECT_EQ(CFuncPicture::DibToImage(header, bits).size(), QSize(4096, 4096));
}

TEST(FuncPicture, DibToImageRefusesShortBits)
{
    Bmp b;
    b.width = 2;
    b.height = 2;
    b.bits = Bytes(16, 0);
    Bytes header, bits;
    ASSERT_TRUE(CFuncPicture::ReadDib(Build(b), &header, &bits));
    // The header asks for 16 bytes; with 15 the image must be null, not read past the end. The
    // 12-byte header below is too short to hold the fields.
    bits.pop_back();
    EXPECT_TRUE(CFuncPicture::DibToImage(header, bits).isNull());
    EXPECT_TRUE(CFuncPicture::DibToImage(Bytes(12, 0), bits).isNull());
}

// Files written by Qt's own writer read back with the same pixels.
TEST(FuncPicture, LoadsBmpFilesWrittenByAnotherWriter)
{
    QTemporaryDir dir;
    QImage img(13, 7, QImage::Format_RGB32);
    // The largest values are 12 * 19 = 228 and 6 * 35 = 210, so no colour part overflows a byte.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 19, y * 35, (x * y) % 256));
    const QString path = dir.filePath("pic.bmp");
    ASSERT_TRUE(img.save(path, "BMP"));

    Bytes header, bits;
    QString error;
    ASSERT_TRUE(CFuncPicture::LoadDib(path, &header, &bits, &error)) << error.toStdString();
    const QImage back = CFuncPicture::DibToImage(header, bits);
    // Compares with Qt's own reading of the file, not with the image in memory.
    EXPECT_EQ(Pixels(back), Pixels(QImage(path)));

    QImage loaded;
    ASSERT_TRUE(CFuncPicture::LoadJPG(path, &loaded)) << "the picture reader takes what it can decode";
    EXPECT_EQ(Pixels(loaded), Pixels(img));
    // A missing file must fail although the outputs still hold the picture read before.
    EXPECT_FALSE(CFuncPicture::LoadDib(dir.filePath("missing.bmp"), &header, &bits, &error));

    // The function library offers both under their export names.
    auto library = CFunctionLibrary::Load(CFunctionLibrary::kDefaultFile);
    ASSERT_TRUE(library);
    EXPECT_TRUE(library->HasExport("_LoadJPG@8"));
    EXPECT_TRUE(library->HasExport("_LoadDib@20"));
    Bytes header2, bits2;
    ASSERT_TRUE(library->LoadDib(path, &header2, &bits2));
    EXPECT_EQ(header2, header);
    EXPECT_EQ(bits2, bits);
    QImage viaLibrary;
    EXPECT_TRUE(library->LoadJPG(path, &viaLibrary));
    EXPECT_FALSE(library->LoadJPG(dir.filePath("missing.jpg"), &viaLibrary));
}

} // namespace
