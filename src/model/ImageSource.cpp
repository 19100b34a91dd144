/*
 * Holds one picture that is filled by Set, matched against candidates by Equals and serialised by
 * WriteDownload.
 */
#include "model/ImageSource.h"

#include "model/DownEncoders.h"
#include "platform/ByteWriter.h"

#include <algorithm>

void CImageSource::Set(int width, int height, std::span<const uint8_t> pixels, std::span<const uint8_t> mask)
{
    // A second Set is dropped, so a filled entry keeps meaning the same picture.
    if (m_bSet)
        return;
    m_bSet = true;
    m_nWidth = width;
    m_nHeight = height;
    m_Pixels.assign(pixels.begin(), pixels.end());
    m_bHasMask = !mask.empty();
    m_Mask.assign(mask.begin(), mask.end());
}

bool CImageSource::Equals(int width, int height, std::span<const uint8_t> pixels, std::span<const uint8_t> mask) const
{
    if (width != m_nWidth || height != m_nHeight)
        return false;
    // The four-iterator form also compares lengths, so a buffer of another size is unequal instead
    // of being read past its end.
    if (!std::equal(pixels.begin(), pixels.end(), m_Pixels.begin(), m_Pixels.end()))
        return false;
    if (mask.empty() != !m_bHasMask)
        return false;
    return std::equal(mask.begin(), mask.end(), m_Mask.begin(), m_Mask.end());
}

void CImageSource::WriteDownload(CByteWriter& out, const PanelFormat& panel) const
{
    WriteDownValue(out, m_nWidth, panel);
    WriteDownValue(out, m_nHeight, panel);
    // The mask record starts with its own size, so only the pixels need a count here.
    out.U32(uint32_t(m_Pixels.size()));
    out.U8(m_bHasMask ? 1 : 0);
    out.Bytes(m_Pixels.data(), m_Pixels.size());
    if (m_bHasMask)
        out.Bytes(m_Mask.data(), m_Mask.size());
}

std::vector<uint8_t> CImageSource::WriteDownload(const PanelFormat& panel) const
{
    CByteWriter out;
    WriteDownload(out, panel);
    return out.Take();
}
