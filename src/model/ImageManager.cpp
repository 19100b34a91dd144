/*
 * Pools pictures by content: AddImage trims both buffers to the exact sizes the panel format
 * gives, scans the pool in order for an equal entry and appends a copy only when none matches.
 * Entries are only appended or dropped all at once, so an index stays valid until RemoveAll.
 */
#include "model/ImageManager.h"

#include "model/ImageSource.h"
#include "model/PanelPixelData.h"

CImageManager::CImageManager() = default;
CImageManager::CImageManager(const PanelFormat& panel) : m_Panel(panel) {}

CImageManager::~CImageManager() = default;

int CImageManager::AddImage(int width, int height, std::span<const uint8_t> pixels, std::span<const uint8_t> mask)
{
    const size_t pixelBytes = GetImageDataSize(m_Panel, width, height, m_Panel.g_ColorBits);
    const size_t maskBytes = mask.empty() ? 0 : 4 + GetImageDataSize(m_Panel, width, height, 1);
    // A short buffer would be read past its end.
    if (pixels.size() < pixelBytes || mask.size() < maskBytes)
        return -1;
    // Equals compares whole buffers, so surplus bytes from the caller would make equal pictures
    // look different.
    pixels = pixels.first(pixelBytes);
    mask = mask.first(maskBytes);

    for (size_t i = 0; i < m_Images.size(); ++i)
        if (m_Images[i]->Equals(width, height, pixels, mask))
            return int(i);
    auto source = std::make_unique<CImageSource>();
    source->Set(width, height, pixels, mask);
    m_Images.push_back(std::move(source));
    return int(m_Images.size() - 1);
}

CImageSource* CImageManager::GetAt(int index) const
{
    if (index < 0 || size_t(index) >= m_Images.size())
        return nullptr;
    return m_Images[size_t(index)].get();
}

void CImageManager::RemoveAll() { m_Images.clear(); }
