#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <QImage>
#include <QString>

// Device-independent bitmaps as the picture units keep them: a header (the
// 40-byte BITMAPINFOHEADER, then for bit-field pictures the three u32 channel
// masks, then the colour table of RGBQUAD entries) and the bits (rows padded
// to 4 bytes, bottom row first unless the height is negative).
//
// Pictures are held to what a panel can show: at most 32767 pixels on a side
// and 16 million pixels in all.
namespace Dib {

constexpr int64_t kMaxSide = 32767;
constexpr uint64_t kMaxPixels = 16u << 20;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kHeaderSize = 40;

// The fields of a header that the units read.
struct SInfo
{
    int32_t width = 0;
    int32_t height = 0; // negative: top row first
    uint16_t bitCount = 0;
    uint32_t compression = kRgb;
    uint32_t colours = 0; // entries of the colour table (0 above 8 bits)

    int Rows() const { return height < 0 ? -height : height; }
    size_t Stride() const { return size_t(((int64_t(width) * bitCount + 31) / 32) * 4); }
    size_t BitsSize() const { return Stride() * size_t(Rows()); }
    // Where the colour table starts in the header.
    size_t TableOffset() const { return kHeaderSize + (compression == kBitFields ? 12 : 0); }
};

// Reads and checks a header with its bits: a 40-byte header, a picture
// depth, a size inside the limits, no more colours than the depth holds, a
// header long enough for its masks and colour table, and bits for every row.
// False and a message a user can act on otherwise.
bool Check(std::span<const uint8_t> header, size_t bitsSize, SInfo* info, QString* error = nullptr);

// The picture as a 32-bit image, top row first; a null image when the header
// or the bits do not describe one.
QImage ToImage(std::span<const uint8_t> header, std::span<const uint8_t> bits);

// A 24-bit bottom-up DIB of an image (header of 40 bytes, no colour table).
void FromImage24(const QImage& image, std::vector<uint8_t>* header, std::vector<uint8_t>* bits);

// Size of a 1-bit mask of a picture: rows of ((width + 15) / 16) * 2 bytes,
// top row first, the leftmost pixel in the most significant bit.
inline size_t MaskRowBytes(int width) { return size_t((int64_t(width) + 15) / 16) * 2; }
inline size_t MaskSize(int width, int height) { return MaskRowBytes(width) * size_t(height < 0 ? -height : height); }

} // namespace Dib
