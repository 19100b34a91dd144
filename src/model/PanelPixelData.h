#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CByteWriter;
class QImage;
struct PanelFormat;

// Pictures in the panel's own pixel format. A unit draws its picture into a
// QImage; these functions turn the top-left width x height pixels of it into
// the bytes the panel copies to its screen, and build the one-bit
// transparency mask. Pixels beyond the image's own size read as black and
// are never transparent.
//
// Rows layout (pixelLayout 0): rows top to bottom, each starting on a byte;
// up to 8 bits the palette code of each pixel packed most significant bit
// first; 16 bits a little-endian level word; 24 bits blue, green, red; 32
// bits blue, green, red, 0. Columns layout (1, for 1-bit panels): bands of 8
// rows, one byte per band and column, bit k the row band * 8 + k.

// Bytes of pixel data: rows h * ((w * bpp + 7) / 8), columns
// w * ((h * bpp + 7) / 8); 0 for another layout or a negative size.
size_t GetImageDataSize(const PanelFormat& panel, int width, int height, int bitsPerPixel);

// The panel's code byte for a colour: the first palette entry equal to it,
// else the nearest by squared RGB distance (the first on ties). The invalid
// colour 0xFFFFFFFF counts as black; an empty palette gives 0.
uint8_t NearestPaletteIndex(uint32_t colour, const PanelFormat& panel);

// Pixel data of the picture for the panel's colour depth and layout.
std::vector<uint8_t> ConvertImageToPanel(const QImage& image, int width, int height, const PanelFormat& panel);

// The mask record: u32 n = GetImageDataSize(w, h, 1), then n bytes with a bit
// set where the pixel equals `transparent` exactly, in the panel's layout.
std::vector<uint8_t> MakeColorMask(uint32_t transparent, const QImage& image, int width, int height,
                                   const PanelFormat& panel);
void WriteColorMask(CByteWriter& out, uint32_t transparent, const QImage& image, int width, int height,
                    const PanelFormat& panel);
