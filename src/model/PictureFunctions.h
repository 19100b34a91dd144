#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class QImage;
class QRect;
class QString;

// What the model and the units take from the function library (an in-house
// library above them): BMP and JPEG pictures, the nearest colour of a
// palette and the fitting of a picture into an area.
// The function library in use installs itself (CFunctionLibrary::SetCurrent);
// none installed: no JPEG pictures and colours left as they are.
class IPictureFunctions
{
public:
    virtual ~IPictureFunctions() = default;

    virtual bool HasExport(std::string_view name) const = 0;
    // "_LoadJPG@8": decodes a JPEG file into a 32-bit picture.
    virtual bool LoadJPG(const QString& path, QImage* picture) const = 0;
    // "_LoadDib@20": a BMP file as a DIB header (with colour table) and bits
    // of the file's own depth. False and the reason when it cannot be read.
    virtual bool LoadDib(const QString& path, std::vector<uint8_t>* header, std::vector<uint8_t>* bits,
                         QString* error = nullptr) const = 0;
    // "_GetMaxRect@12": the largest area centred in `area` with the
    // proportions of a width x height picture.
    virtual QRect GetMaxRect(const QRect& area, int width, int height) const = 0;
    // "_TransformPixel@16": the three channels replaced by the nearest colour
    // of the palette (COLORREF entries).
    virtual void TransformPixel(uint8_t* red, uint8_t* green, uint8_t* blue,
                                const std::vector<uint32_t>& palette) const = 0;
};

// The installed functions (not owned; null: none).
const IPictureFunctions* PictureFunctions();
void SetPictureFunctions(const IPictureFunctions* functions);
