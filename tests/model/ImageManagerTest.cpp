/*
 * Covers the way pictures reach a panel download: CImageManager hands out one index per distinct
 * picture, and the picture behind an index writes its own record. Pictures are made from raw bytes
 * or converted from a QImage first, and equality is judged on the panel bytes, not on the source.
 * The last test loads JPEG files, which works only while a function library is set as current.
 */
#include "inhouse/FunctionLibrary.h"
#include "model/ImageManager.h"
#include "model/ImageSource.h"
#include "model/JpegPicture.h"
#include "model/PanelPixelData.h"

#include "platform/ByteWriter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

namespace {

using Bytes = std::vector<uint8_t>;

// At depth 8 a pixel takes one byte, so a 4 x 4 picture needs 16.
PanelFormat Depth8Width16()
{
    PanelFormat f;
    f.g_ColorBits = 8;
    f.g_CoordBits = 16;
    return f;
}

TEST(ImageManager, PoolsEqualPicturesOnce)
{
    CImageManager pool(Depth8Width16());
    const Bytes pixels(16, 7);
    Bytes other = pixels;
    other[15] = 8;
    // 4 x 4 at depth 1 of the mask: 4 rows of 1 byte.
    const Bytes mask = {4, 0, 0, 0, 0x80, 0, 0, 0x10};
    Bytes maskLast = mask;
    maskLast.back() = 0x20;

    struct Step
    {
        const char* name;
        int w, h;
        Bytes pixels, mask;
        int index;
    };
    // The steps share one pool, so each index depends on the steps before it. Size, pixels and
    // mask all count for equality: 4 x 4 and 2 x 8 have the same 16 bytes but get separate
    // entries. The short buffers are one byte below what is needed, 15 of 16 pixels and 7 of 8
    // mask bytes, and give -1.
    const Step steps[] = {
        {"first picture", 4, 4, pixels, {}, 0},
        {"the same again", 4, 4, pixels, {}, 0},
        {"the same pixels with a mask", 4, 4, pixels, mask, 1},
        {"the same with the same mask", 4, 4, pixels, mask, 1},
        {"masks differing in their last byte", 4, 4, pixels, maskLast, 2},
        {"other pixels", 4, 4, other, {}, 3},
        {"same bytes, other shape", 2, 8, pixels, {}, 4},
        {"longer buffers: only the picture's bytes count", 4, 4, Bytes(20, 7), {}, 0},
        {"short pixel buffer", 4, 4, Bytes(15, 7), {}, -1},
        {"short mask", 4, 4, pixels, Bytes(7, 0), -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(pool.AddImage(s.w, s.h, s.pixels, s.mask), s.index);
    }
    // Indexes 0 to 4; the two refused pictures took no place.
    EXPECT_EQ(pool.GetCount(), 5);
    EXPECT_EQ(pool.GetAt(-1), nullptr);
    EXPECT_EQ(pool.GetAt(5), nullptr);
    ASSERT_NE(pool.GetAt(2), nullptr);
    EXPECT_TRUE(pool.GetAt(2)->HasMask());
    EXPECT_EQ(pool.GetAt(2)->GetMask(), maskLast);
    pool.RemoveAll();
    EXPECT_EQ(pool.GetCount(), 0);
    // The same picture had index 3 before, so the numbering starts again after RemoveAll.
    EXPECT_EQ(pool.AddImage(4, 4, other), 0);
}

TEST(ImageManager, SetTakesOnlyTheFirstPicture)
{
    CImageSource s;
    s.Set(1, 1, Bytes{9}, {});
    // Differs in width, pixels and mask, so each check below would notice if any part of this
    // second call got through.
    s.Set(2, 1, Bytes{1, 2}, Bytes{1, 0, 0, 0, 0});
    EXPECT_EQ(s.GetWidth(), 1);
    EXPECT_EQ(s.GetPixels(), Bytes{9});
    EXPECT_FALSE(s.HasMask());
}

TEST(ImageManager, PictureRecords)
{
    struct Case
    {
        const char* name;
        int coordBits;
        bool mask;
        Bytes head; // width, height, pixel count, mask flag
    };
    // g_CoordBits sets the width of the picture's width and height only. The pixel count stays at
    // four bytes, even in the 8-bit case: 4, 4, then 16 0 0 0, then the flag.
    for (const Case& c : {Case{"16-bit values, no mask", 16, false, {4, 0, 4, 0, 16, 0, 0, 0, 0}},
                          Case{"8-bit values, mask", 8, true, {4, 4, 16, 0, 0, 0, 1}},
                          Case{"32-bit values", 32, false, {4, 0, 0, 0, 4, 0, 0, 0, 16, 0, 0, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        PanelFormat f = Depth8Width16();
        f.g_CoordBits = c.coordBits;
        CImageManager pool(f);
        Bytes pixels(16);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i);
        const Bytes mask = {4, 0, 0, 0, 1, 2, 3, 4};
        const int index = pool.AddImage(4, 4, pixels, c.mask ? mask : Bytes{});
        ASSERT_EQ(index, 0);
        Bytes expect = c.head;
        expect.insert(expect.end(), pixels.begin(), pixels.end());
        // The mask follows the pixels together with its four length bytes.
        if (c.mask)
            expect.insert(expect.end(), mask.begin(), mask.end());
        const Bytes record = pool.GetAt(index)->WriteDownload(f);
        EXPECT_EQ(record, expect);
        CByteWriter counter = CByteWriter::Counter();
        pool.GetAt(index)->WriteDownload(counter, f);
        EXPECT_EQ(counter.Size(), record.size());
    }
    // The smallest case: 4 x 4 at depth 8, value width 16, no mask.
    PanelFormat f = Depth8Width16();
    CImageManager pool(f);
    pool.AddImage(4, 4, Bytes(16, 1));
    // Two bytes each for width and height, four for the count, one for the flag and 16 pixels make
    // 25.
    EXPECT_EQ(pool.GetAt(0)->WriteDownload(f).size(), 25u);
}

TEST(ImageManager, ConvertedPicturesPoolByContent)
{
    PanelFormat f;
    f.g_ColorBits = 1;
    f.g_PanelPalette = {0x000000, 0xFFFFFF};
    f.g_PaletteValues = {0, 1};
    CImageManager pool(f);
    QImage a(10, 3, QImage::Format_RGB32);
    a.fill(Qt::white);
    QImage b = a.copy();
    b.setPixel(9, 2, qRgb(250, 250, 250)); // nearest palette colour is still white
    QImage c = a.copy();
    c.setPixel(0, 0, qRgb(0, 0, 0));
    const uint32_t key = 0x000000;
    // a is added twice. The changed pixel of b still maps to white and is not the key colour, so b
    // falls together with a; the black pixel of c changes its panel bytes and makes the second
    // entry.
    for (const QImage* img : {&a, &b, &c, &a}) {
        const Bytes pixels = ConvertImageToPanel(*img, 10, 3, f);
        pool.AddImage(10, 3, pixels, MakeColorMask(key, *img, 10, 3, f));
    }
    EXPECT_EQ(pool.GetCount(), 2) << "a and b give the same panel bytes";
}

TEST(JpegPicture, LoadsJpegFiles)
{
    QTemporaryDir dir;
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(qRgb(200, 40, 40));
    const QString path = dir.filePath("red.jpg");
    ASSERT_TRUE(img.save(path, "JPEG", 100));

    CJpegPicture picture;
    EXPECT_FALSE(picture.IsLoaded());
    EXPECT_TRUE(picture.GetBitmap().isNull());
    // Without the function library nothing decodes.
    const CFunctionLibrary* before = CFunctionLibrary::SetCurrent(nullptr);
    EXPECT_FALSE(picture.Load(path));
    auto library = CFunctionLibrary::Load(CFunctionLibrary::kDefaultFile);
    ASSERT_TRUE(library);
    CFunctionLibrary::SetCurrent(library.get());
    // Puts the previous library back on every way out from here, failed assertions included. It is
    // declared after library and so destroyed first, which means the current pointer no longer
    // refers to the library when that is freed.
    struct Restore
    {
        const CFunctionLibrary* previous;
        ~Restore() { CFunctionLibrary::SetCurrent(previous); }
    } restore{before};

    ASSERT_TRUE(picture.Load(path));
    const QImage bitmap = picture.GetBitmap();
    EXPECT_EQ(bitmap.size(), QSize(20, 10));
    EXPECT_EQ(bitmap.format(), QImage::Format_RGB32);
    // JPEG is lossy even at quality 100, hence the tolerance of 6.
    EXPECT_NEAR(qRed(bitmap.pixel(5, 5)), 200, 6);
    EXPECT_NEAR(qGreen(bitmap.pixel(5, 5)), 40, 6);

    // A damaged file fails and keeps the picture already held.
    QFile bad(dir.filePath("bad.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Starts with genuine JPEG marker bytes, so a look at the first bytes is not enough to refuse
    // it.
    bad.write("\xFF\xD8\xFF\xE0 not really a jpeg");
    bad.close();
    EXPECT_FALSE(picture.Load(bad.fileName()));
    EXPECT_FALSE(picture.Load(dir.filePath("missing.jpg")));
    EXPECT_EQ(picture.GetBitmap().size(), QSize(20, 10));
}

} // namespace
