/*
 * Checks a picture unit that keeps a DIB header, its pixel bits and an optional one-bit mask.
 * Small pictures built byte by byte go through saving and reading, download into a picture pool,
 * file loading and drawing, and a group of units is turned into such a picture. Colours come in
 * two orders, 0xRRGGBB in the DIB colour table and COLORREF with red in the low byte in the unit's
 * items, and several tests depend on the swap between them. The fixture installs a function
 * library, a message recorder and, in one test, a file dialog handler, and undoes the library and
 * the handler afterwards.
 */
#include "ShapeTestSupport.h"

#include "inhouse/FunctionLibrary.h"
#include "model/Dib.h"
#include "model/ImageSource.h"
#include "model/UnitGroup.h"
#include "platform/FileDialogService.h"
#include "platform/Dc.h"
#include "platform/MessageRecorder.h"
#include "units/shapes/UnitMap.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace shapetest;

namespace {

// A 40-byte DIB header with its colour table (0x00RRGGBB entries).
Bytes DibHeader(int32_t w, int32_t h, uint16_t bits, const std::vector<uint32_t>& colours = {},
                uint32_t clrUsed = 0xFFFFFFFF)
{
    // Rows are padded to whole 32-bit words: 2 pixels at 24 bits are 48 bits, (48 + 31) / 32 = 2
    // words, so 8 bytes.
    const uint32_t stride = uint32_t(((w * bits + 31) / 32) * 4);
    // The height may be negative in a DIB, so the image size uses its absolute value. The default
    // clrUsed writes the real table length; another value lets a header claim colours it does not
    // carry.
    Bytes out = U32(40) + U32(uint32_t(w)) + U32(uint32_t(h)) + U16(1) + U16(bits) + U32(0) +
                U32(stride * uint32_t(h < 0 ? -h : h)) + U32(0) + U32(0) +
                U32(clrUsed == 0xFFFFFFFF ? uint32_t(colours.size()) : clrUsed) + U32(0);
    for (uint32_t c : colours)
        out = out + U32(c);
    return out;
}

// A BMP file of a DIB.
Bytes BmpFile(const Bytes& header, const Bytes& bits)
{
    // The file header is 14 bytes, and its last field is the offset of the pixels, which lie
    // behind the colour table. For kTrueHeader and kTrueBits the file size is 14 + 40 + 8 = 62 and
    // the offset 54.
    return B('B', 'M') + U32(uint32_t(14 + header.size() + bits.size())) + U32(0) + U32(uint32_t(14 + header.size())) +
           header + bits;
}

// Pixels of a 24-bit panel: blue, green, red.
Bytes Px(uint32_t rgb) { return {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16)}; }

// These are 0xRRGGBB values. Px writes them low byte first, so kP0 gives the bytes 1, 2, 3 that
// begin kTrueBits.
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kP0 = 0x030201, kP1 = 0x060504;

// The palette picture: 2 x 2 at one bit, index 0 red, index 1 blue; the top
// row 0 1, the bottom row 1 0 (stored first).
const Bytes kPaletteHeader = DibHeader(2, 2, 1, {kRed, kBlue});
// The high bit is the left pixel: 0x80 reads 1 0 and 0x40 reads 0 1. Each row fills four bytes.
const Bytes kPaletteBits = {0x80, 0, 0, 0, 0x40, 0, 0, 0};
// The true-colour picture: 2 x 1, pixels kP0 and kP1, the row padded to 8.
const Bytes kTrueHeader = DibHeader(2, 1, 24);
const Bytes kTrueBits = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0, 0};
// A 2 x 2 true-colour picture whose top-left pixel is transparent.
const Bytes kSquareHeader = DibHeader(2, 2, 24);
// The bottom row comes first, so the red pixel of the second row is the top-left one. Two zero
// bytes pad each row from 6 to 8.
const Bytes kSquareBits = Px(kBlue) + Px(kBlue) + B(0, 0) + Px(kRed) + Px(kBlue) + B(0, 0);
// The mask runs from the top row down, opposite to the bits, with two bytes a row; a set bit marks
// a transparent pixel.
const Bytes kSquareMask = {0x80, 0x00, 0x00, 0x00};

class ShapeMap : public ShapeTest
{
protected:
    void SetUp() override
    {
        ShapeTest::SetUp();
        PanelFormat panel;
        panel.g_ColorBits = 24;
        panel.g_CoordBits = 16;
        compile.SetPanel(panel);
        library = CFunctionLibrary::Load(CFunctionLibrary::kDefaultFile);
        // SetCurrent takes a plain pointer while the fixture keeps the ownership, so TearDown has
        // to clear it before the library member is destroyed.
        CFunctionLibrary::SetCurrent(library.get());
        messages.Install();
    }
    void TearDown() override
    {
        // The handler a test installs captures that test's local variables by reference, so it
        // must not outlive the test body.
        CFileDialogService::Install({});
        CFunctionLibrary::SetCurrent(nullptr);
        ShapeTest::TearDown();
    }

    // Fills in the header and the bits directly, without loading a file. Mask, transparency and
    // tiling are left for the test to set.
    static std::unique_ptr<CUnitMap> Picture(int x, int y, int w, int h, const Bytes& header, const Bytes& bits)
    {
        auto u = PlacedUnit<CUnitMap>(x, y, w, h);
        u->m_pHeader = header;
        u->m_pBits = bits;
        return u;
    }

    QString WriteFile(const QString& name, const Bytes& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a path. The file is flushed and closed when f goes out of scope.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return path;
    }

    CUnitCompileContext compile;
    std::unique_ptr<CFunctionLibrary> library;
    CMessageRecorder messages;
    QTemporaryDir dir;
};

// Gives null when the record is refused; the reason is then in error if the caller passed one.
std::unique_ptr<CUnitMap> Reread(const Bytes& record, std::string* error = nullptr)
{
    auto unit = CUnitRecord::FromBytes(record, ShapeUnitFactory, error);
    return std::unique_ptr<CUnitMap>(dynamic_cast<CUnitMap*>(unit.release()));
}

} // namespace

TEST_F(ShapeMap, RecordsByHand)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<CUnitMap> unit;
        Bytes own;
    };
    // The cases are pushed one at a time because they own their units, and an initializer list
    // would have to copy them.
    std::vector<Case> cases;
    // The order is version, the word 0xF1A3, header length and header, bits length and bits, the
    // tile and transparent bytes, the binding, then the mask flag. The header length 48 is 40
    // bytes plus two colours of four.
    cases.push_back({"palette picture", Picture(10, 20, 2, 2, kPaletteHeader, kPaletteBits),
                     U16(3) + U16(0xF1A3) + U32(48) + kPaletteHeader + U32(8) + kPaletteBits + B(0, 0) + kUnbound +
                         B(0)});
    cases.push_back({"24-bit picture", Picture(0, 0, 4, 1, kTrueHeader, kTrueBits),
                     U16(3) + U16(0xF1A3) + U32(40) + kTrueHeader + U32(8) + kTrueBits + B(0, 0) + kUnbound + B(0)});
    {
        auto u = Picture(0, 0, 4, 4, kSquareHeader, kSquareBits);
        u->m_pMask = kSquareMask;
        u->m_bTransparent = 1;
        // The mask follows its flag without a length, so a reader has to work out the size from
        // the picture: two rows of two bytes here.
        cases.push_back({"masked picture", std::move(u),
                         U16(3) + U16(0xF1A3) + U32(40) + kSquareHeader + U32(16) + kSquareBits + B(0, 1) + kUnbound +
                             B(1) + kSquareMask});
    }
    {
        auto u = Picture(0, 0, 3, 2, kTrueHeader, kTrueBits);
        u->m_bTile = 1;
        cases.push_back({"tiled picture", std::move(u),
                         U16(3) + U16(0xF1A3) + U32(40) + kTrueHeader + U32(8) + kTrueBits + B(1, 0) + kUnbound +
                             B(0)});
    }
    cases.push_back({"new unit without a picture", PlacedUnit<CUnitMap>(0, 0, 5, 5),
                     U16(3) + U16(0xF1A3) + U32(0) + U32(0) + B(0, 0) + kUnbound + B(0)});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OwnPart(*c.unit), c.own);
        const Bytes record = CUnitRecord::ToBytes(*c.unit);
        // GetSaveSize must agree with what is really written, and reading the record and writing
        // it again must give the same bytes.
        EXPECT_EQ(int(record.size()), c.unit->GetSaveSize());
        std::string error;
        auto back = Reread(record, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(CUnitRecord::ToBytes(*back), record);
    }
}

TEST_F(ShapeMap, PaletteColoursBecomeItems)
{
    // Picture sets only the header and the bits, so the unit is saved and read back before its
    // colour items are checked.
    auto u = Reread(CUnitRecord::ToBytes(*Picture(0, 0, 2, 2, kPaletteHeader, kPaletteBits)));
    ASSERT_TRUE(u);
    // COLORREFs: red in the low byte.
    EXPECT_EQ(u->m_crItem[0], 0x0000FFu);
    EXPECT_EQ(u->m_crItem[1], 0xFF0000u);
    EXPECT_EQ(u->m_crItem[2], 0u) << "a 1-bit picture has two items";
    // Item 1 becomes green: the colour table follows.
    u->m_crItem[1] = 0x00FF00;
    u->ApplyPaletteColors();
    // The table starts after the 40 header bytes. Item 0 is the COLORREF 0x0000FF and must come
    // back as 0xFF0000, which shows the swap; green reads the same in both orders.
    EXPECT_EQ(Bytes(u->m_pHeader.begin() + 40, u->m_pHeader.end()), U32(0xFF0000) + U32(0x00FF00));
    // A true-colour picture has no table: nothing changes.
    auto t = Picture(0, 0, 2, 1, kTrueHeader, kTrueBits);
    t->m_crItem[0] = 0x123456;
    t->ApplyPaletteColors();
    EXPECT_EQ(t->m_pHeader, kTrueHeader);

    std::vector<std::string> names;
    std::vector<int> kinds;
    u->ListProperties(names, kinds);
    EXPECT_EQ(names, (std::vector<std::string>{"#111", "#112", "#132", "#133", "#1300", "#1301", "#1302", "#1303"}));
    EXPECT_EQ(kinds, std::vector<int>(8, 1));
}

TEST_F(ShapeMap, DownloadRecordsAndPooledPictures)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<CUnitMap> unit;
        Bytes pixels;
        Bytes mask; // the pooled mask record, empty: none
    };
    std::vector<Case> cases;
    // Pooled pixels run from the top row down without padding, so the four pixels take 12 bytes
    // and the stored row order is reversed.
    cases.push_back({"palette picture", Picture(10, 20, 2, 2, kPaletteHeader, kPaletteBits),
                     Px(kRed) + Px(kBlue) + Px(kBlue) + Px(kRed), {}});
    cases.push_back(
        {"24-bit picture stretched", Picture(10, 20, 4, 1, kTrueHeader, kTrueBits), Px(kP0) + Px(kP0) + Px(kP1) + Px(kP1), {}});
    {
        auto u = Picture(10, 20, 3, 2, kTrueHeader, kTrueBits);
        u->m_bTile = 1;
        cases.push_back({"tiled picture: the last column cut", std::move(u),
                         Px(kP0) + Px(kP1) + Px(kP0) + Px(kP0) + Px(kP1) + Px(kP0), {}});
    }
    {
        auto u = Picture(10, 20, 4, 4, kSquareHeader, kSquareBits);
        u->m_pMask = kSquareMask;
        u->m_bTransparent = 1;
        Bytes pixels;
        // Each source pixel covers a 2 x 2 block. The transparent block still sends its red
        // pixels; only the mask tells that they are not shown.
        for (uint32_t row : {0u, 0u, 1u, 1u})
            for (uint32_t col : {0u, 0u, 1u, 1u})
                pixels = pixels + Px(row == 0 && col == 0 ? kRed : kBlue);
        // The mask stretched over the unit: the top-left 2 x 2 transparent.
        cases.push_back({"masked picture", std::move(u), pixels, U32(4) + B(0xC0, 0xC0, 0x00, 0x00)});
    }
    {
        // The mask is set but m_bTransparent stays 0, and that flag decides whether a mask is
        // pooled.
        auto u = Picture(10, 20, 2, 2, kSquareHeader, kSquareBits);
        u->m_pMask = kSquareMask;
        cases.push_back({"a mask of an opaque picture is not sent", std::move(u),
                         Px(kRed) + Px(kBlue) + Px(kBlue) + Px(kBlue), {}});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pool for each case keeps the picture at index 0 and the count at 1.
        CUnitCompileContext pool(compile.Panel());
        // The record is the same for all cases: it holds the position, while the size and pixels
        // are found in the pooled picture.
        EXPECT_EQ(Download(*c.unit, pool), Head(0x0D, 0) + B(10, 0, 20, 0) + B(0, 0));
        ASSERT_EQ(pool.g_PicturePool.GetCount(), 1);
        const CImageSource* picture = pool.g_PicturePool.GetAt(0);
        EXPECT_EQ(picture->GetWidth(), c.unit->m_width);
        EXPECT_EQ(picture->GetHeight(), c.unit->m_height);
        EXPECT_EQ(picture->GetPixels(), c.pixels);
        EXPECT_EQ(picture->HasMask(), !c.mask.empty());
        if (!c.mask.empty()) {
            EXPECT_EQ(picture->GetMask(), c.mask);
        }
        // The editor's picture was not touched by the compile.
        EXPECT_TRUE(c.unit->m_bmpCache.isNull());
    }
}

TEST_F(ShapeMap, BoundPositionMakesTheRecordDynamic)
{
    auto u = Picture(10, 20, 2, 1, kTrueHeader, kTrueBits);
    u->m_bindY.variable = AddVar(*u, CUnitValue::None(VT_RUNTIME));
    // The bound y carries the mark 1, 1, 0 after its value 20, while the unbound x carries a
    // single 0.
    EXPECT_EQ(Download(*u, compile), B(0x0D, 255, 0, 0, 1, 0, 0, 0, 0, 0) + B(10, 0, 0) + B(20, 0, 1, 1, 0) + B(0, 0));
}

TEST_F(ShapeMap, PcSimulationPicturesCarryTheMarks)
{
    auto u = Picture(0, 0, 60, 30, kTrueHeader, kTrueBits);
    // Two contexts with separate pools differ only in the simulation flag, so index 0 in each
    // holds the same unit built both ways.
    CUnitCompileContext panel(compile.Panel()), pc(compile.Panel());
    pc.g_PcSimulationBuild = true;
    Download(*u, panel);
    Download(*u, pc);
    EXPECT_NE(panel.g_PicturePool.GetAt(0)->GetPixels(), pc.g_PicturePool.GetAt(0)->GetPixels());
}

TEST_F(ShapeMap, OlderRecordsRead)
{
    // The records of versions 1 and 2 are put together by hand behind a current base part. Neither
    // has the word 0xF1A3 that follows the version number in version 3.
    const Bytes base = BasePart(*PlacedUnit<CUnitMap>(0, 0, 2, 2));
    // Version 1: no fill mode, a transparent colour, a second binding; the
    // mask comes from the colour (red: the top-left pixel).
    const Bytes v1 = base + U16(1) + U32(40) + kSquareHeader + U32(16) + kSquareBits + B(1) + U32(0x0000FF) +
                     kUnbound + kUnbound;
    std::string error;
    auto u = Reread(v1, &error);
    ASSERT_TRUE(u) << error;
    EXPECT_EQ(u->m_bTile, 0);
    EXPECT_EQ(u->m_pMask, kSquareMask);
    // Version 2: the mask flag 0 gives no mask.
    const Bytes v2 = base + U16(2) + U32(40) + kSquareHeader + U32(16) + kSquareBits + B(1, 0) + kUnbound + B(0);
    u = Reread(v2, &error);
    ASSERT_TRUE(u) << error;
    EXPECT_EQ(u->m_bTile, 1);
    EXPECT_TRUE(u->m_pMask.empty());
}

TEST_F(ShapeMap, DamagedPicturesInARecordAreRefused)
{
    const Bytes base = BasePart(*PlacedUnit<CUnitMap>(0, 0, 2, 2));
    // The lengths are taken from the actual parts, so the outer record stays consistent and the
    // damage lies in the header, the bits or the mask.
    auto record = [&](const Bytes& header, const Bytes& bits, const Bytes& rest = B(0, 0) + kUnbound + B(0)) {
        return base + U16(3) + U16(0xF1A3) + U32(uint32_t(header.size())) + header + U32(uint32_t(bits.size())) +
               bits + rest;
    };
    Bytes shortHeader = kTrueHeader;
    shortHeader.resize(12);
    Bytes header13 = kTrueHeader;
    // Changes the low byte of the header's own size field from 40 to 13 and leaves its real length
    // alone.
    header13[0] = 13;
    // Some of the sums: 4 x 4 pixels at 24 bits need four rows of 12 bytes, 48 in all, against the
    // 8 given. The mask of a 2 x 2 picture needs four bytes and the cut one has a single byte. The
    // last record claims 0x7FFFFFF0 header bytes and ends there.
    const struct
    {
        const char* name;
        Bytes record;
    } cases[] = {
        {"depth 7", record(DibHeader(2, 1, 7), kTrueBits)},
        {"header size field 13", record(header13, kTrueBits)},
        {"header of 12 bytes", record(shortHeader, kTrueBits)},
        {"300 colours at 8 bits", record(DibHeader(2, 1, 8, std::vector<uint32_t>(300, 0)), kTrueBits)},
        {"colour table missing", record(DibHeader(2, 1, 8, {}, 16), kTrueBits)},
        {"bits short of width x height", record(DibHeader(4, 4, 24), kTrueBits)},
        {"zero width", record(DibHeader(0, 1, 24), kTrueBits)},
        {"over 16 million pixels", record(DibHeader(4097, 4096, 1, {0, 0}), kTrueBits)},
        {"bits without a header", record({}, kTrueBits)},
        {"mask cut short", record(kSquareHeader, kSquareBits, B(0, 1) + kUnbound + B(1, 0x80))},
        {"mask without a picture", record({}, {}, B(0, 1) + kUnbound + B(1, 0, 0, 0, 0))},
        {"unknown version", base + U16(4) + U16(0xF1A3) + U32(0) + U32(0) + B(0, 0) + kUnbound + B(0)},
        {"header size beyond the record", base + U16(3) + U16(0xF1A3) + U32(0x7FFFFFF0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Reread(c.record, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(ShapeMap, BmpFilesKeepTheirDepth)
{
    struct Case
    {
        uint16_t bits;
        std::vector<uint32_t> colours;
        Bytes row; // one row of 2 pixels, padded
        QRgb left, right;
    };
    // Each row is one red and one blue pixel. At 4 bits 0x12 holds index 1 in the high half and 2
    // in the low half; at 16 bits the words are 0x7C00 and 0x001F, five bits per colour with red
    // on top.
    const Case cases[] = {
        {1, {kRed, kBlue}, {0x40, 0, 0, 0}, 0xFFFF0000, 0xFF0000FF},
        {4, {0, kRed, kBlue}, {0x12, 0, 0, 0}, 0xFFFF0000, 0xFF0000FF},
        {8, {0, kRed, kBlue}, {1, 2, 0, 0}, 0xFFFF0000, 0xFF0000FF},
        {16, {}, {0x00, 0x7C, 0x1F, 0x00}, 0xFFFF0000, 0xFF0000FF},
        {24, {}, Px(kRed) + Px(kBlue) + B(0, 0), 0xFFFF0000, 0xFF0000FF},
        {32, {}, Px(kRed) + B(0) + Px(kBlue) + B(0), 0xFFFF0000, 0xFF0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        const Bytes header = DibHeader(2, 1, c.bits, c.colours);
        const QString path = WriteFile(QStringLiteral("p%1.bmp").arg(c.bits), BmpFile(header, c.row));
        CUnitMap u;
        QString error;
        ASSERT_TRUE(u.LoadPictureFile(path, &error)) << error.toStdString();
        Dib::SInfo info;
        ASSERT_TRUE(u.DibInfo(&info));
        // The picture must stay at the depth of the file, with its row bytes unchanged, and not be
        // turned into 24 bits.
        EXPECT_EQ(info.bitCount, c.bits);
        EXPECT_EQ(u.m_pBits, c.row);
        const QImage image = Dib::ToImage(u.m_pHeader, u.m_pBits);
        EXPECT_EQ(image.pixel(0, 0), c.left);
        EXPECT_EQ(image.pixel(1, 0), c.right);
        // Palette pictures give their first colours as items.
        if (c.bits <= 8) {
            // Only the 1-bit table begins with red, which becomes the COLORREF 0x0000FF; the 4-bit
            // and 8-bit tables begin with black.
            EXPECT_EQ(u.m_crItem[0], c.colours[0] == kRed ? 0x0000FFu : 0u);
        } else {
            EXPECT_EQ(u.m_crItem[0], 0u);
        }
    }
    // Damaged or oversized files are refused with a reason.
    for (const Bytes& file : {Bytes{'B', 'M', 1, 2}, BmpFile(DibHeader(40000, 1, 1, {0, 0}), Bytes(5000, 0)),
                              BmpFile(DibHeader(2, 1, 24), B(1, 2, 3))}) {
        // The 40000 pixel row is complete, since 40000 bits are exactly 5000 bytes, so that file
        // is refused for its size and not for missing data. The third file has 3 bytes where its
        // row needs 8.
        const QString path = WriteFile(QStringLiteral("bad.bmp"), file);
        CUnitMap u;
        QString error;
        EXPECT_FALSE(u.LoadPictureFile(path, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(u.HasDib());
    }
}

TEST_F(ShapeMap, JpegFilesByExtension)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(200, 100, 50));
    const QString jpg = dir.filePath(QStringLiteral("a.JPG"));
    ASSERT_TRUE(image.save(jpg, "JPG"));
    CUnitMap u;
    ASSERT_TRUE(u.LoadPictureFile(jpg));
    Dib::SInfo info;
    ASSERT_TRUE(u.DibInfo(&info));
    // JPEG changes colours slightly, so only the depth and the size are compared, not the pixels.
    EXPECT_EQ(info.bitCount, 24);
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 2);

    const QString jpeg = dir.filePath(QStringLiteral("a.jpeg"));
    // The same bytes are refused under ".jpeg", so the extension decides, and its case does not
    // matter since "a.JPG" was read.
    ASSERT_TRUE(QFile::copy(jpg, jpeg));
    CUnitMap other;
    QString error;
    EXPECT_FALSE(other.LoadPictureFile(jpeg, &error));
    EXPECT_FALSE(error.isEmpty());

    const QString broken = WriteFile(QStringLiteral("b.jpg"), Bytes(20, 7));
    EXPECT_FALSE(other.LoadPictureFile(broken, &error));
    // Exactly one message: the broken file raises it, while the refused extension only fills in
    // error.
    ASSERT_EQ(messages.Calls().size(), 1u);
    EXPECT_EQ(messages.Calls()[0].text, QStringLiteral("JPG File Data Format Error !"));
}

TEST_F(ShapeMap, ToolAsksForTheFileAndCancelRemovesTheUnit)
{
    const QString path = WriteFile(QStringLiteral("p.bmp"), BmpFile(kTrueHeader, kTrueBits));
    QString answer = path;
    // The answer is captured by reference, so clearing it later makes the same handler act as a
    // cancelled dialog.
    CFileDialogService::Install([&](const SOpenFileRequest& request) {
        EXPECT_EQ(request.filter, QStringLiteral("picture file (*.bmp *.jpg)"));
        return answer;
    });
    auto u = PlacedUnit<CUnitMap>(5, 5, 8, 4);
    int mode = CUnit::kTrackCreate;
    u->EndTrack(nullptr, 13, 9, &mode);
    EXPECT_EQ(mode, CUnit::kTrackIdle);
    EXPECT_TRUE(u->HasDib());
    // The cache has the size of the unit, 8 x 4, although the picture is only 2 x 1.
    EXPECT_EQ(u->m_bmpCache.size(), QSize(8, 4));

    answer.clear();
    auto cancelled = PlacedUnit<CUnitMap>(5, 5, 8, 4);
    mode = CUnit::kTrackCreate;
    cancelled->EndTrack(nullptr, 13, 9, &mode);
    // After a cancel the mode is -1 and not idle, which tells the caller that the unit is not to
    // be kept.
    EXPECT_EQ(mode, -1);
}

TEST_F(ShapeMap, DrawShowsTheBackgroundThroughTheMask)
{
    auto u = Picture(0, 0, 2, 2, kSquareHeader, kSquareBits);
    u->m_pMask = kSquareMask;
    u->m_bTransparent = 1;
    QImage screen(4, 4, QImage::Format_RGB32);
    screen.fill(qRgb(0, 255, 0));
    CDC dc(&screen);
    u->Draw(&dc, false);
    // The red top-left pixel is masked, so the green of the screen stays there.
    EXPECT_EQ(screen.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(screen.pixel(1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(screen.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(screen.pixel(2, 2), qRgb(0, 255, 0)) << "outside the unit";
}

TEST_F(ShapeMap, BuildMaskTakesTheTopLeftColour)
{
    auto u = Picture(0, 0, 2, 2, kSquareHeader, kSquareBits);
    // The unit starts without a mask; the call takes red from the top-left pixel, marks the pixels
    // of that colour and sets the transparent flag.
    u->BuildMask();
    EXPECT_EQ(u->m_pMask, kSquareMask);
    EXPECT_EQ(u->m_bTransparent, 1);
}

TEST_F(ShapeMap, GroupBecomesAPictureWithItsHoles)
{
    // This colour is used by none of the rectangles below.
    PanelSettings().g_InvalidColor = 0xFEFEFE;
    CUnitGroup group;
    // The rectangles cover columns 0 to 3 and 6 to 9, which makes the group 10 wide. Line and fill
    // share one colour, so a covered pixel is red wherever it lies.
    for (int x : {0, 6}) {
        auto r = PlacedUnit<CUnitPaintRect>(x, 0, 4, 3);
        r->m_crLineColor = 0x0000FF;
        r->m_crFill = 0x0000FF;
        group.AddSubUnit(std::move(r));
    }
    auto unit = group.ConvertToPicture();
    auto* picture = dynamic_cast<CUnitMap*>(unit.get());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->FieldRect(), QRect(0, 0, 10, 3));
    Dib::SInfo info;
    ASSERT_TRUE(picture->DibInfo(&info));
    EXPECT_EQ(info.bitCount, 24);
    EXPECT_EQ(info.width, 10);
    EXPECT_EQ(info.height, 3);
    EXPECT_EQ(picture->m_pHeader.size(), 40u);
    EXPECT_EQ(picture->m_bTransparent, 1);
    // Rows of 2 bytes: columns 4 and 5 between the rectangles are holes.
    EXPECT_EQ(picture->m_pMask, Bytes({0x0C, 0x00, 0x0C, 0x00, 0x0C, 0x00}));
    // Red where the rectangles are, stored bottom-up as blue, green, red.
    EXPECT_EQ(Bytes(picture->m_pBits.begin(), picture->m_pBits.begin() + 3), Px(kRed));
    // The picture saves and reads back like any other.
    const Bytes record = CUnitRecord::ToBytes(*picture);
    // The mask is stored without a length, so reading it back also checks that its row size fits a
    // width of 10.
    auto back = Reread(record);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_pMask, picture->m_pMask);

    // Members that cover the whole rectangle give no mask.
    CUnitGroup full;
    // One rectangle fills the whole group, so no pixel is left uncovered.
    auto r = PlacedUnit<CUnitPaintRect>(2, 2, 5, 5);
    r->m_crLineColor = r->m_crFill = 0x00FF00;
    full.AddSubUnit(std::move(r));
    auto solid = full.ConvertToPicture();
    auto* solidPicture = dynamic_cast<CUnitMap*>(solid.get());
    ASSERT_TRUE(solidPicture);
    EXPECT_TRUE(solidPicture->m_pMask.empty());
    EXPECT_EQ(solidPicture->m_bTransparent, 0);
}
