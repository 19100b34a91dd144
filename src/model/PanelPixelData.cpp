/*
 * Converts a picture to panel bytes in three steps: GetImageDataSize fixes the buffer's length,
 * PixelSource gives access to the pixels, and one converter, picked by layout and then depth,
 * fills the buffer. The converters do not check the buffer's length, so size and converter must
 * come from the same panel, width and height. Palette depths and the column layout look colours up
 * through PaletteCodes. The transparency mask shares the size rule and the column packing, but
 * compares the picture's own colours, before any reduction to the palette.
 */
#include "model/PanelPixelData.h"

#include "model/PanelFormat.h"
#include "platform/ByteWriter.h"

#include <QImage>

#include <algorithm>
#include <unordered_map>

namespace {

constexpr uint32_t kInvalidColor = 0xFFFFFFFF;

// The picture's pixels as COLORREF values, read in one block: the image is
// brought to 32 bits per pixel once and every row taken from its own start.
class PixelSource
{
public:
    // constBits reads without detaching, so a picture already at 32 bits per pixel is shared
    // rather than copied.
    explicit PixelSource(const QImage& image)
        : m_Image(image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                      ? image
                      : image.convertToFormat(QImage::Format_RGB32)),
          m_bits(m_Image.constBits()), m_stride(size_t(m_Image.bytesPerLine())), m_width(m_Image.width()),
          m_height(m_Image.height())
    {
    }

    // kInvalidColor outside the picture, as a device context answers there.
    uint32_t At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height)
            return kInvalidColor;
        const QRgb p = reinterpret_cast<const QRgb*>(m_bits + m_stride * size_t(y))[x];
        // Alpha is dropped and the top byte is 0, so no pixel inside the picture can be mistaken
        // for kInvalidColor.
        return MakeColorRef(uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p)));
    }

    // The pixel's colour for conversion: outside the picture black.
    uint32_t ColourAt(int x, int y) const
    {
        const uint32_t c = At(x, y);
        return c == kInvalidColor ? 0 : c;
    }

private:
    // Must stay the first member: members are initialised in declaration order and the others are
    // read from it. It also holds on to the pixel block that m_bits points into.
    QImage m_Image;
    // Read once: a pixel is read many times over.
    const uchar* m_bits;
    size_t m_stride;
    int m_width;
    int m_height;
};

// Pictures hold few distinct colours; remembering their codes saves the
// palette search for every pixel.
class PaletteCodes
{
public:
    explicit PaletteCodes(const PanelFormat& panel) : m_Panel(panel) {}
    uint8_t Code(uint32_t colour)
    {
        auto it = m_Codes.find(colour);
        if (it != m_Codes.end())
            return it->second;
        const uint8_t code = NearestPaletteIndex(colour, m_Panel);
        m_Codes.emplace(colour, code);
        return code;
    }

private:
    // Kept by reference, so the panel must outlive this object, and its palette must not change
    // meanwhile or remembered codes go stale.
    const PanelFormat& m_Panel;
    std::unordered_map<uint32_t, uint8_t> m_Codes;
};

void ConvertImageIndexed(uint8_t* out, const PixelSource& src, int width, int height, const PanelFormat& panel)
{
    // Between 1 and 8 here: a depth of 0 or less gives an empty buffer, on which
    // ConvertImageToPanel returns before converting.
    const int d = panel.g_ColorBits;
    const size_t rowBytes = (size_t(width) * size_t(d) + 7) / 8;
    // A code wider than the depth would spill into the neighbouring pixel.
    const unsigned mask = (1u << d) - 1;
    PaletteCodes codes(panel);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = out + rowBytes * size_t(y);
        size_t written = 0;
        unsigned acc = 0;
        int bits = 0;
        for (int x = 0; x < width; ++x) {
            const unsigned c = codes.Code(src.ColourAt(x, y)) & mask;
            if (bits + d <= 8) {
                acc = (acc << d) | c;
                bits += d;
                if (bits == 8) {
                    row[written++] = uint8_t(acc);
                    acc = 0;
                    bits = 0;
                }
            } else {
                // The pixel straddles two bytes: its top bits end this one.
                const int free = 8 - bits;
                // At depth 3, codes 5, 3, 6 are the bits 101 011 110. The first two fill 6 bits,
                // so free is 2: the third gives its top two bits to this byte, 0xAF, and its last
                // bit, 0, starts the next.
                row[written++] = uint8_t((acc << free) | (c >> (d - free)));
                acc = c & ((1u << (d - free)) - 1);
                bits = d - free;
            }
        }
        // Bits are left over when the row does not end on a byte; they move to the top and the
        // rest is 0. Three pixels of 4 bits leave the last code in the high half of the second
        // byte.
        if (written < rowBytes)
            row[written] = uint8_t(acc << (8 - bits));
    }
}

uint16_t LevelWord(uint32_t c, const PanelFormat& panel, bool family)
{
    // Depends on the lookups BuildLevelLookups fills; while they still hold their initial zeros,
    // every colour packs to word 0.
    return panel.LevelWord(panel.g_RedLevel[ColorRed(c)], panel.g_GreenLevel[ColorGreen(c)], panel.g_BlueLevel[ColorBlue(c)],
                           family);
}

void ConvertImage16Words(uint8_t* out, const PixelSource& src, int width, int height, const PanelFormat& panel,
                         bool family)
{
    // One running index serves the whole picture: pixels of whole bytes leave no padding at the
    // end of a row.
    size_t i = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint16_t v = LevelWord(src.ColourAt(x, y), panel, family);
            out[i++] = uint8_t(v);
            out[i++] = uint8_t(v >> 8);
        }
}

// Red in the low bits of the pixel word.
void ConvertImage16Family(uint8_t* out, const PixelSource& src, int width, int height, const PanelFormat& panel)
{
    ConvertImage16Words(out, src, width, height, panel, true);
}

// Blue in the low bits of the pixel word.
void ConvertImage16(uint8_t* out, const PixelSource& src, int width, int height, const PanelFormat& panel)
{
    ConvertImage16Words(out, src, width, height, panel, false);
}

void ConvertImageTrue(uint8_t* out, const PixelSource& src, int width, int height, bool fourBytes)
{
    size_t i = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = src.ColourAt(x, y);
            out[i++] = ColorBlue(c);
            out[i++] = ColorGreen(c);
            out[i++] = ColorRed(c);
            if (fourBytes)
                out[i++] = 0;
        }
}

void ConvertImage24(uint8_t* out, const PixelSource& src, int width, int height)
{
    ConvertImageTrue(out, src, width, height, false);
}

void ConvertImage32(uint8_t* out, const PixelSource& src, int width, int height)
{
    ConvertImageTrue(out, src, width, height, true);
}

// Bands of 8 rows; byte band * width + x; bit k the row band * 8 + k.
template <typename Bit>
void PackColumns(uint8_t* out, int width, int height, Bit bit)
{
    // Rounded up so that a last, partial band gets its bytes too. A height of 12 makes two bands;
    // in the second, k stops after row 11 and bits 4 to 7 stay 0.
    const int bands = (height + 7) / 8;
    for (int band = 0; band < bands; ++band)
        for (int x = 0; x < width; ++x) {
            uint8_t v = 0;
            for (int k = 0; k < 8 && band * 8 + k < height; ++k)
                if (bit(x, band * 8 + k))
                    v |= uint8_t(1u << k);
            out[size_t(band) * size_t(width) + size_t(x)] = v;
        }
}

void ConvertImageColumns(uint8_t* out, const PixelSource& src, int width, int height, const PanelFormat& panel)
{
    PaletteCodes codes(panel);
    // The lowest bit of the palette code, not the colour's brightness, decides whether the pixel's
    // bit is set.
    PackColumns(out, width, height, [&](int x, int y) { return (codes.Code(src.ColourAt(x, y)) & 1) != 0; });
}

} // namespace

size_t GetImageDataSize(const PanelFormat& panel, int width, int height, int bitsPerPixel)
{
    // Checked before the casts below, where a negative number would turn into a huge size_t.
    if (width <= 0 || height <= 0 || bitsPerPixel <= 0)
        return 0;
    const size_t w = size_t(width), h = size_t(height), b = size_t(bitsPerPixel);
    switch (panel.imageDataLayout) {
    case 0:
        // Each row is rounded up to whole bytes: 10 x 3 pixels at 1 bit take 3 * 2 = 6 bytes.
        return h * ((w * b + 7) / 8);
    case 1:
        // Here each column is rounded up instead: the same 10 x 3 pixels take 10 * 1 = 10 bytes.
        return w * ((h * b + 7) / 8);
    default:
        return 0;
    }
}

uint8_t NearestPaletteIndex(uint32_t colour, const PanelFormat& panel)
{
    const size_t entry = panel.NearestPaletteEntry(colour == kInvalidColor ? 0 : colour);
    // The bounds check covers both an empty palette, where the entry equals the palette's size,
    // and a list of code bytes shorter than the palette.
    return entry < panel.g_PaletteValues.size() ? panel.g_PaletteValues[entry] : 0;
}

std::vector<uint8_t> ConvertImageToPanel(const QImage& image, int width, int height, const PanelFormat& panel)
{
    // Zero-filled because a depth above 8 other than 16, 24 or 32 has no converter in the rows
    // layout and leaves the bytes as they are.
    std::vector<uint8_t> out(GetImageDataSize(panel, width, height, panel.g_ColorBits), 0);
    if (out.empty())
        return out;
    const PixelSource src(image);
    // The layout is tested before the depth, so columns never reach the row converters.
    if (panel.imageDataLayout == 1) {
        ConvertImageColumns(out.data(), src, width, height, panel);
    } else if (panel.g_ColorBits <= 8) {
        ConvertImageIndexed(out.data(), src, width, height, panel);
    } else if (panel.g_ColorBits == 16) {
        if (panel.IsPixelFamily())
            ConvertImage16Family(out.data(), src, width, height, panel);
        else
            ConvertImage16(out.data(), src, width, height, panel);
    } else if (panel.g_ColorBits == 24) {
        ConvertImage24(out.data(), src, width, height);
    } else if (panel.g_ColorBits == 32) {
        ConvertImage32(out.data(), src, width, height);
    }
    return out;
}

std::vector<uint8_t> MakeColorMask(uint32_t transparent, const QImage& image, int width, int height,
                                   const PanelFormat& panel)
{
    // One bit per pixel whatever the panel's colour depth. If the size is 0, the record is just
    // the four-byte count.
    const size_t n = GetImageDataSize(panel, width, height, 1);
    CByteWriter w;
    w.U32(uint32_t(n));
    std::vector<uint8_t> bits(n, 0);
    const PixelSource src(image);
    // At answers kInvalidColor outside the picture, so the second test keeps those pixels opaque
    // even when `transparent` is that very value.
    auto isTransparent = [&](int x, int y) { return src.At(x, y) == transparent && transparent != kInvalidColor; };
    if (n && panel.imageDataLayout == 1) {
        PackColumns(bits.data(), width, height, isTransparent);
    } else if (n) {
        // The leftmost pixel is the top bit, as in the indexed rows: x = 10 sets 0x20 in the row's
        // second byte.
        const size_t rowBytes = (size_t(width) + 7) / 8;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (isTransparent(x, y))
                    bits[rowBytes * size_t(y) + size_t(x) / 8] |= uint8_t(0x80u >> (x % 8));
    }
    w.Bytes(bits.data(), bits.size());
    return w.Take();
}

void WriteColorMask(CByteWriter& out, uint32_t transparent, const QImage& image, int width, int height,
                    const PanelFormat& panel)
{
    // The record already begins with its count, so it is appended as it is.
    const std::vector<uint8_t> record = MakeColorMask(transparent, image, width, height, panel);
    out.Bytes(record.data(), record.size());
}
