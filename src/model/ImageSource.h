#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CByteWriter;
struct PanelFormat;

// One pooled picture: its size, its panel pixel data and, for a picture
// with transparent pixels, its whole mask record (u32 size and bits).
class CImageSource
{
public:
    CImageSource() = default;
    virtual ~CImageSource() = default;

    // Copies a picture into an empty entry; `pixels` and `mask` hold exactly
    // the picture's pixel data and mask record. Ignored once the entry holds
    // a picture.
    void Set(int width, int height, std::span<const uint8_t> pixels, std::span<const uint8_t> mask);
    // Same size, same pixel bytes, and either no mask on both sides or two
    // masks equal byte for byte.
    bool Equals(int width, int height, std::span<const uint8_t> pixels, std::span<const uint8_t> mask) const;

    // The picture record the panel reads: width and height in the value
    // width, u32 pixel byte count, mask flag, pixels, and the mask record.
    void WriteDownload(CByteWriter& out, const PanelFormat& panel) const;
    std::vector<uint8_t> WriteDownload(const PanelFormat& panel) const;

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    const std::vector<uint8_t>& GetPixels() const { return m_Pixels; }
    bool HasMask() const { return m_bHasMask; }
    const std::vector<uint8_t>& GetMask() const { return m_Mask; }

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<uint8_t> m_Pixels;
    bool m_bHasMask = false;
    bool m_bSet = false;
    std::vector<uint8_t> m_Mask;
};
