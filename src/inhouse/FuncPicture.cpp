/*
 * Decodes picture files into what the picture units hold: BMP bytes become a rewritten info header
 * and plain rows, other pictures a 32-bit QImage. LoadDib reads the file and hands its bytes to
 * ReadDib. There ReadInfo fills a DibInfo and checks it before the pixel buffer is sized from it,
 * the rows are copied or unpacked, and WriteHeader builds the new header from the same DibInfo. A
 * step that fails returns false with the reason, and the caller's vectors are filled only when all
 * steps have succeeded.
 */
#include "inhouse/FuncPicture.h"

#include "model/Dib.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRect>

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

// The compression codes of a BMP info header. ReadInfo accepts kRle8 only at 8 bits per pixel,
// kRle4 only at 4 and kBitFields only at 16 or 32.
constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;

// Pictures the panel shows are small; a header asking for more than this is
// damaged, and must not drive an allocation. A picture unit is at most 32767
// pixels on a side and, like every picture a panel holds, no more than 16
// million pixels (64 MB as the 32-bit picture it becomes); the bits of that
// many pixels at 32 bits are the largest a file may unpack to, however few
// bytes its runs take.
constexpr int64_t kMaxSide = Dib::kMaxSide;
constexpr uint64_t kMaxPixels = Dib::kMaxPixels;
constexpr uint64_t kMaxBits = kMaxPixels * 4;

// Returns false so that a caller can report and leave in one statement. The error pointer may be
// null.
bool FailFuncPicture(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// Bytes in one row, rounded up to a multiple of 4: 5 pixels at 24 bits are 120 bits, (120 + 31) /
// 32 gives 4 words, so 16 bytes. The 64-bit width keeps the product from overflowing.
size_t Stride(int64_t width, int bitCount) { return size_t(((width * bitCount + 31) / 32) * 4); }

// The header values that are carried over into the stored DIB, whichever header form they came
// from. The height keeps its sign, since a negative one means top row first.
struct DibInfo
{
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitCount = 0;
    uint32_t compression = kRgb;
    int32_t xPels = 0;
    int32_t yPels = 0;
    uint32_t clrImportant = 0;
    // Written out only when compression is kBitFields.
    uint32_t masks[3] = {0, 0, 0};
    std::vector<uint32_t> colours; // 0x00RRGGBB as in an RGBQUAD read little-endian
};

// Unpacks run-length rows into plain bottom-up rows of the same depth.
// Pixels outside the picture are dropped; a stream that ends early leaves
// the rest 0, as the panel tools do.
bool UnpackRle(CByteReader& r, const DibInfo& info, std::vector<uint8_t>& bits, QString* error)
{
    const bool four = info.compression == kRle4;
    const size_t stride = Stride(info.width, info.bitCount);
    // Row 0 is the bottom row. Both counters are 64 bits wide, so runs that go on past the edge
    // can keep counting.
    int64_t x = 0, y = 0;
    // Stores one pixel and steps right, even when the pixel is dropped. At 4 bits two pixels share
    // a byte with the even one in the high half, so pixel 5 lands in the low half of byte 2.
    auto put = [&](uint8_t v) {
        if (x >= 0 && x < info.width && y >= 0 && y < info.height) {
            uint8_t& b = bits[size_t(y) * stride + size_t(four ? x / 2 : x)];
            if (!four)
                b = v;
            else if (x % 2 == 0)
                b = uint8_t((b & 0x0F) | (v << 4));
            else
                b = uint8_t((b & 0xF0) | (v & 0x0F));
        }
        ++x;
    };
    // Each pass consumes at least two bytes, so the loop ends with the data even if y never
    // reaches the top.
    while (y < info.height) {
        if (r.Remaining() < 2)
            return true;
        const uint8_t count = r.U8();
        const uint8_t value = r.U8();
        if (count > 0) {
            // At 4 bits a run alternates the two halves of its value: count 3 with 0x1A gives the
            // pixels 1, 10, 1.
            for (int i = 0; i < count; ++i)
                put(four ? uint8_t(i % 2 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        // A zero count is an escape, and the second byte says which one.
        switch (value) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of picture
            return true;
        case 2: { // move
            const uint8_t dx = r.U8();
            const uint8_t dy = r.U8();
            if (!r.Ok())
                return FailFuncPicture(error, QStringLiteral("run-length data cut short"));
            // Both offsets are unsigned, so a move goes only right and up. The pixels it skips
            // keep their 0.
            x += dx;
            y += dy;
            break;
        }
        default: { // value literal pixels, padded to a 16-bit boundary
            // At 4 bits 5 pixels take 3 bytes, and one pad byte makes 4. Checking for all of them
            // first lets the loop index the data directly, and the reader moves only in the Skip
            // after it.
            const size_t bytes = four ? (size_t(value) + 1) / 2 : value;
            if (!r.CanHold(bytes + (bytes & 1), 1))
                return FailFuncPicture(error, QStringLiteral("run-length data cut short"));
            for (int i = 0; i < value; ++i) {
                if (four) {
                    const uint8_t b = r.Data()[r.Pos() + size_t(i / 2)];
                    put(i % 2 ? b & 0x0F : b >> 4);
                } else {
                    put(r.Data()[r.Pos() + size_t(i)]);
                }
            }
            r.Skip(bytes + (bytes & 1));
            break;
        }
        }
    }
    return true;
}

// Reads the info header that follows the file header, in any of its sizes.
bool ReadInfo(CByteReader& r, DibInfo& info, QString* error)
{
    // The header's size counts from its own first byte, so the Seek below needs this position to
    // get past the fields of longer headers that are not read.
    const size_t start = r.Pos();
    const uint32_t size = r.U32();
    if (!r.Ok())
        return FailFuncPicture(error, QStringLiteral("the picture header is cut short"));
    bool core = false;
    // The OS/2 header has 16-bit sizes and no compression field, and its colours take 3 bytes
    // each, which is why core is remembered for the table below.
    if (size == 12) {
        core = true;
        info.width = r.U16();
        info.height = r.U16();
        r.U16();
        info.bitCount = r.U16();
    } else if (size == 40 || size == 52 || size == 56 || size == 108 || size == 124) {
        info.width = r.I32();
        info.height = r.I32();
        r.U16();
        info.bitCount = r.U16();
        info.compression = r.U32();
        r.U32(); // image size: computed, never trusted
        info.xPels = r.I32();
        info.yPels = r.I32();
        const uint32_t clrUsed = r.U32();
        info.clrImportant = r.U32();
        if (size >= 52) {
            for (uint32_t& m : info.masks)
                m = r.U32();
        }
        if (!r.Ok())
            return FailFuncPicture(error, QStringLiteral("the picture header is cut short"));
        r.Seek(start + size);
        // A 40-byte header has its masks behind it, before the colour table. The longer ones hold
        // them inside, where they were read above.
        if (info.compression == kBitFields && size < 52)
            for (uint32_t& m : info.masks)
                m = r.U32();
        // A count of 0, or one not below the maximum for the depth, means a full table: at 4 bits,
        // 10 gives 10 entries, while 0 or 300 gives 16. Above 8 bits no table is kept. The depth
        // itself is checked further down, but the shift here is never more than 8.
        info.colours.resize(info.bitCount <= 8 ? (clrUsed && clrUsed < (1u << info.bitCount) ? clrUsed
                                                                                            : (1u << info.bitCount))
                                               : 0);
    } else {
        return FailFuncPicture(error, QStringLiteral("unknown picture header of %1 bytes").arg(size));
    }
    if (!r.Ok())
        return FailFuncPicture(error, QStringLiteral("the picture header is cut short"));

    switch (info.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return FailFuncPicture(error, QStringLiteral("%1 bits per pixel are not a picture depth").arg(info.bitCount));
    }
    const bool compressionFits = info.compression == kRgb ||
                                 (info.compression == kRle8 && info.bitCount == 8) ||
                                 (info.compression == kRle4 && info.bitCount == 4) ||
                                 (info.compression == kBitFields && (info.bitCount == 16 || info.bitCount == 32));
    if (!compressionFits)
        return FailFuncPicture(error, QStringLiteral("picture compression %1 is not supported").arg(info.compression));
    // Widened before the sign is changed, because the smallest int32_t has no positive
    // counterpart.
    const int64_t rows = info.height < 0 ? -int64_t(info.height) : info.height;
    if (info.width <= 0 || rows == 0 || info.width > kMaxSide || rows > kMaxSide ||
        uint64_t(info.width) * uint64_t(rows) > kMaxPixels)
        return FailFuncPicture(error, QStringLiteral("picture size %1 x %2 is out of range").arg(info.width).arg(info.height));
    if (info.compression != kRgb && info.compression != kBitFields && info.height < 0)
        return FailFuncPicture(error, QStringLiteral("a run-length picture cannot be stored top row first"));

    if (core) {
        info.colours.resize(info.bitCount <= 8 ? (1u << info.bitCount) : 0);
        if (!r.CanHold(info.colours.size(), 3))
            return FailFuncPicture(error, QStringLiteral("the colour table is cut short"));
        for (uint32_t& c : info.colours) {
            // Declarators are evaluated from left to right, which keeps the file's order of blue,
            // green, red. The result has the same layout as a 4-byte entry.
            const uint8_t b = r.U8(), g = r.U8(), red = r.U8();
            c = uint32_t(b) | uint32_t(g) << 8 | uint32_t(red) << 16;
        }
    } else {
        if (!r.CanHold(info.colours.size(), 4))
            return FailFuncPicture(error, QStringLiteral("the colour table is cut short"));
        // The fourth byte of an entry is cleared, so WriteHeader stores it as 0.
        for (uint32_t& c : info.colours)
            c = r.U32() & 0xFFFFFF;
    }
    return true;
}

// Writes the 40-byte form whatever header was read. Everything but bit fields is marked kRgb, so
// the bits that go with it must already be plain rows.
void WriteHeader(CByteWriter& w, const DibInfo& info, size_t bitsSize)
{
    const bool fields = info.compression == kBitFields;
    w.U32(40);
    w.I32(info.width);
    w.I32(info.height);
    w.U16(1);
    w.U16(info.bitCount);
    w.U32(fields ? kBitFields : kRgb);
    w.U32(uint32_t(bitsSize));
    w.I32(info.xPels);
    w.I32(info.yPels);
    w.U32(uint32_t(info.colours.size()));
    // A count larger than the table would point at colours that are not there. It becomes 0, which
    // in a DIB means that all colours matter.
    w.U32(info.clrImportant <= info.colours.size() ? info.clrImportant : 0);
    if (fields)
        for (uint32_t m : info.masks)
            w.U32(m);
    for (uint32_t c : info.colours)
        w.U32(c);
}

} // namespace

bool CFuncPicture::LoadJPG(const QString& path, QImage* picture)
{
    QImageReader reader(path);
    // The content decides the format, not the file name, so a PNG named .jpg still loads.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        return false;
    *picture = image.convertToFormat(QImage::Format_RGB32);
    return true;
}

bool CFuncPicture::LoadDib(const QString& path, std::vector<uint8_t>* header, std::vector<uint8_t>* bits,
                           QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FailFuncPicture(error, QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    // Allows the largest pixel data plus 1 MB for headers and colours. Testing the size before
    // readAll keeps an oversized file out of memory.
    if (file.size() > qint64(kMaxBits) + (1 << 20))
        return FailFuncPicture(error, QStringLiteral("%1 is too large for a picture").arg(path));
    const QByteArray bytes = file.readAll();
    return ReadDib({reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())}, header, bits, error);
}

// header and bits must not be null, while error may be.
bool CFuncPicture::ReadDib(std::span<const uint8_t> file, std::vector<uint8_t>* header, std::vector<uint8_t>* bits,
                           QString* error)
{
    CByteReader r(file.data(), file.size());
    const uint8_t b0 = r.U8(), b1 = r.U8();
    // These two fields are passed over. If the file ends within its header, the single Ok() test
    // below catches it for all the reads.
    r.U32();
    r.U32();
    const uint32_t offBits = r.U32();
    if (!r.Ok() || b0 != 'B' || b1 != 'M')
        return FailFuncPicture(error, QStringLiteral("not a BMP file"));

    DibInfo info;
    if (!ReadInfo(r, info, error))
        return false;
    // The bits lie where the file header says; files that leave the offset
    // 0 have them right behind the colour table.
    if (offBits != 0 && !r.Seek(offBits))
        return FailFuncPicture(error, QStringLiteral("the picture bits lie outside the file"));

    const int64_t rows = info.height < 0 ? -int64_t(info.height) : info.height;
    // ReadInfo has limited the sides and the pixel count, and a padded row takes at most 4 bytes a
    // pixel, so this cannot exceed kMaxBits.
    const size_t size = Stride(info.width, info.bitCount) * size_t(rows);
    std::vector<uint8_t> out;
    if (info.compression == kRle8 || info.compression == kRle4) {
        out.assign(size, 0);
        if (!UnpackRle(r, info, out, error))
            return false;
        info.compression = kRgb;
    } else {
        if (!r.CanHold(size, 1))
            return FailFuncPicture(error, QStringLiteral("the picture bits are cut short"));
        out = r.ByteRun(size);
    }

    CByteWriter w;
    WriteHeader(w, info, out.size());
    *header = w.Take();
    *bits = std::move(out);
    return true;
}

QImage CFuncPicture::DibToImage(std::span<const uint8_t> header, std::span<const uint8_t> bits)
{
    return Dib::ToImage(header, bits);
}

QRect CFuncPicture::GetMaxRect(const QRect& area, int width, int height)
{
    if (width <= 0 || height <= 0 || area.width() <= 0 || area.height() <= 0)
        return area;
    // Fit by the side that limits: the picture scaled to the area's width
    // when that keeps it inside the area's height, else to its height.
    int64_t w = area.width(), h = int64_t(area.width()) * height / width;
    // A 400 x 300 picture in a 200 x 100 area would be 150 high at full width. That is too much,
    // so it becomes 133 x 100 and starts 33 from the left.
    if (h > area.height()) {
        h = area.height();
        w = std::max<int64_t>(1, int64_t(area.height()) * width / height);
    }
    // A very flat picture still gets one row: 1000 x 1 in a 100 x 100 area comes to a height of 0
    // before this.
    h = std::max<int64_t>(1, h);
    return QRect(area.x() + int((area.width() - w) / 2), area.y() + int((area.height() - h) / 2), int(w), int(h));
}
