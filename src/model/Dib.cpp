/*
 * Checks device-independent bitmaps and converts them to and from QImage. A picture comes as two
 * blocks: the header with its masks or colour table, and the pixel rows. ToImage runs Check first
 * and relies on the sizes it has proved when it indexes the rows; FromImage24 goes the other way
 * and produces uncompressed 24-bit pictures. A positive height means the bottom row is stored
 * first, a negative one the top row.
 */
#include "model/Dib.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

#include <bit>
#include <cstdlib>

namespace Dib {

namespace {

// Returns false so that a failed check can report and leave in one statement; a null error drops
// the message.
bool FailDib(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// One channel of a bit-field pixel, scaled to 0..255.
uint8_t Channel(uint32_t pixel, uint32_t mask)
{
    // An empty mask would give a shift of 32 and a division by zero below.
    if (!mask)
        return 0;
    const int shift = std::countr_zero(mask);
    const uint32_t max = mask >> shift;
    // With mask 0x7C00 the shift is 10 and max is 31, so a channel value of 16 gives 16 * 255 / 31
    // = 131. The product is 64-bit because a wide mask times 255 overflows 32 bits.
    return uint8_t(uint64_t((pixel & mask) >> shift) * 255 / max);
}

} // namespace

bool Check(std::span<const uint8_t> header, size_t bitsSize, SInfo* info, QString* error)
{
    CByteReader r(header.data(), header.size());
    const uint32_t size = r.U32();
    SInfo i;
    i.width = r.I32();
    i.height = r.I32();
    r.U16();
    i.bitCount = r.U16();
    i.compression = r.U32();
    r.Skip(12);
    uint32_t clrUsed = r.U32();
    // One test after all the reads covers a header that ended early at any of them.
    if (!r.Ok() || size != kHeaderSize)
        return FailDib(error, QStringLiteral("the picture header is damaged (%1 bytes)").arg(header.size()));
    switch (i.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return FailDib(error, QStringLiteral("%1 bits per pixel are not a picture depth").arg(i.bitCount));
    }
    if (i.compression != kRgb && !(i.compression == kBitFields && (i.bitCount == 16 || i.bitCount == 32)))
        return FailDib(error, QStringLiteral("picture compression %1 is not supported").arg(i.compression));
    // The height is widened before abs because the lowest 32-bit value has no positive
    // counterpart. The side limits come first, so the area is computed only for sizes that passed
    // them.
    if (i.width <= 0 || i.height == 0 || i.width > kMaxSide || std::abs(int64_t(i.height)) > kMaxSide ||
        uint64_t(i.width) * uint64_t(i.Rows()) > kMaxPixels)
        return FailDib(error, QStringLiteral("picture size %1 x %2 is out of range").arg(i.width).arg(i.height));
    if (i.bitCount <= 8) {
        if (clrUsed > (1u << i.bitCount))
            return FailDib(error, QStringLiteral("%1 colours do not fit a picture of %2 bits per pixel")
                                   .arg(clrUsed)
                                   .arg(i.bitCount));
        // Zero means a full table: 16 colours at 4 bits per pixel.
        i.colours = clrUsed ? clrUsed : 1u << i.bitCount;
    }
    if (header.size() < i.TableOffset() + size_t(i.colours) * 4)
        return FailDib(error, QStringLiteral("the picture's colour table is cut short"));
    if (bitsSize < i.BitsSize())
        return FailDib(error, QStringLiteral("the picture bits are cut short (%1 of %2 bytes)")
                               .arg(bitsSize)
                               .arg(i.BitsSize()));
    if (info)
        *info = i;
    return true;
}

QImage ToImage(std::span<const uint8_t> header, std::span<const uint8_t> bits)
{
    SInfo info;
    // Guarantees that the bits hold all rows, which the unchecked indexing below depends on.
    if (!Check(header, bits.size(), &info))
        return {};
    CByteReader r(header.data(), header.size());
    r.Skip(kHeaderSize);
    // The 5-5-5 layout, used for 16-bit pictures that bring no masks of their own.
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (info.bitCount == 32 && info.compression == kRgb) {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }
    // The masks directly follow the header, so they must be read before the colour table.
    if (info.compression == kBitFields)
        for (uint32_t& m : masks)
            m = r.U32();
    std::vector<QRgb> table;
    // The fourth byte of a table entry is not a colour; it is replaced by opaque alpha.
    for (uint32_t i = 0; i < info.colours; ++i)
        table.push_back(0xFF000000u | (r.U32() & 0xFFFFFF));
    if (!r.Ok())
        return {};

    const int width = info.width, rows = info.Rows();
    const size_t stride = info.Stride();
    QImage image(width, rows, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < rows; ++y) {
        // Turns bottom-up pictures over: with 3 rows, output row 0 reads stored row 2.
        const uint8_t* src = bits.data() + stride * size_t(info.height > 0 ? rows - 1 - y : y);
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QRgb c = qRgb(0, 0, 0);
            switch (info.bitCount) {
            case 1:
            case 4:
            case 8: {
                const int perByte = 8 / info.bitCount;
                const uint8_t byte = src[x / perByte];
                // The leftmost pixel sits in the highest bits: at 4 bits per pixel, x = 0 shifts
                // by 4 and x = 1 by 0.
                const int shift = 8 - info.bitCount * (x % perByte + 1);
                const uint32_t index = (byte >> shift) & ((1u << info.bitCount) - 1);
                // An index beyond the table shows black, as the display does.
                c = index < table.size() ? table[index] : qRgb(0, 0, 0);
                break;
            }
            case 16: {
                const uint32_t p = uint32_t(src[2 * x]) | uint32_t(src[2 * x + 1]) << 8;
                c = qRgb(Channel(p, masks[0]), Channel(p, masks[1]), Channel(p, masks[2]));
                break;
            }
            case 24:
                // Pixels are stored blue, green, red, while qRgb takes red first.
                c = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                break;
            default: { // 32
                const uint8_t* p4 = src + 4 * x;
                const uint32_t p = uint32_t(p4[0]) | uint32_t(p4[1]) << 8 | uint32_t(p4[2]) << 16 |
                                   uint32_t(p4[3]) << 24;
                c = qRgb(Channel(p, masks[0]), Channel(p, masks[1]), Channel(p, masks[2]));
                break;
            }
            }
            dst[x] = c;
        }
    }
    return image;
}

void FromImage24(const QImage& source, std::vector<uint8_t>* header, std::vector<uint8_t>* bits)
{
    // Gives 32-bit pixels whatever the source format, so the scan lines below can be read as QRgb.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    SInfo info;
    info.width = image.width();
    info.height = image.height();
    info.bitCount = 24;
    // Depends on the width and bit count set just above.
    const size_t stride = info.Stride();
    CByteWriter w;
    w.U32(kHeaderSize);
    w.I32(info.width);
    w.I32(info.height);
    w.U16(1);
    w.U16(24);
    w.U32(kRgb);
    w.U32(uint32_t(stride * size_t(info.height)));
    // The four remaining header fields stay zero; 24 bytes are written so far, and 16 more make
    // the 40 of the header.
    w.Fill(16);
    *header = w.Take();
    // The zero fill also sets the padding at the row ends, which the loop does not write.
    bits->assign(stride * size_t(info.height), 0);
    for (int y = 0; y < info.height; ++y) {
        // The top row of the picture is stored last.
        uint8_t* dst = bits->data() + stride * size_t(info.height - 1 - y);
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < info.width; ++x) {
            dst[3 * x] = uint8_t(qBlue(src[x]));
            dst[3 * x + 1] = uint8_t(qGreen(src[x]));
            dst[3 * x + 2] = uint8_t(qRed(src[x]));
        }
    }
}

} // namespace Dib
