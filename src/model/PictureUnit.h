#pragma once

#include <QRect>

#include <cstdint>
#include <vector>

// Implemented by the bitmap picture unit (type key 32837): what the group
// conversion hands a new picture unit, which the model creates through the
// unit factory without knowing the class.
class IPictureUnit
{
public:
    static constexpr uint32_t kTypeKey = 32837;

    virtual ~IPictureUnit() = default;
    // Position and size from `rect`; a 40-byte header with its bits; the mask
    // at the picture's size (empty: opaque, else the unit is transparent).
    // The unit renders the picture when it is first drawn or sent.
    virtual void TakePicture(const QRect& rect, std::vector<uint8_t> header, std::vector<uint8_t> bits,
                             std::vector<uint8_t> mask) = 0;
};
