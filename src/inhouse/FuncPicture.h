#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <QString>

class QImage;
class QRect;

// The picture part of the function library: loading BMP and JPEG files for
// the picture units.
//
// A DIB is a picture as the units store it: a header (a 40-byte
// BITMAPINFOHEADER, then for bit-field pictures the three u32 channel masks,
// then the colour table of RGBQUAD entries) and the bits (rows padded to 4
// bytes, bottom row first unless the height is negative). LoadDib keeps the
// file's own bit depth and colour table; run-length packed files are
// unpacked to plain rows of the same depth, and the small OS/2 header
// becomes the 40-byte one.
class CFuncPicture
{
public:
    // "_LoadJPG@8": decodes a JPEG file (or another picture the image
    // readers know) into a 32-bit picture. False when it cannot be decoded.
    static bool LoadJPG(const QString& path, QImage* picture);

    // "_LoadDib@20": reads a BMP file into a DIB header and bits.
    static bool LoadDib(const QString& path, std::vector<uint8_t>* header, std::vector<uint8_t>* bits,
                        QString* error = nullptr);
    // The same from the bytes of a BMP file.
    static bool ReadDib(std::span<const uint8_t> file, std::vector<uint8_t>* header, std::vector<uint8_t>* bits,
                        QString* error = nullptr);

    // "_GetMaxRect@12": the largest area centred in `area` (left, top, width,
    // height) with the proportions of a width x height picture; `area`
    // itself for a picture without pixels.
    static QRect GetMaxRect(const QRect& area, int width, int height);

    // A DIB as a 32-bit picture, top row first; a null picture when the
    // header or the bits do not describe one.
    static QImage DibToImage(std::span<const uint8_t> header, std::span<const uint8_t> bits);
};
