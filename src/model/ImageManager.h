#pragma once

#include "model/PanelFormat.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CImageSource;

// The picture pool of one compile: every distinct picture (size, pixel data
// and mask) is stored once and referred to by its index, its position in
// insertion order. Pictures are compared byte for byte, without hashing.
class CImageManager
{
public:
    // Out of line: cleaning up the pool needs CImageSource complete, which
    // this header does not include.
    CImageManager();
    explicit CImageManager(const PanelFormat& panel);
    virtual ~CImageManager();

    // The panel format that decides the sizes of pixel data and masks.
    void SetPanel(const PanelFormat& panel) { m_Panel = panel; }
    const PanelFormat& Panel() const { return m_Panel; }

    // The index of an equal pooled picture, else of a newly pooled copy.
    // `pixels` must hold the picture's pixel data (GetImageDataSize for the
    // panel's colour depth) and `mask`, when not empty, a mask record
    // (4 + GetImageDataSize(w, h, 1) bytes); only those bytes are taken.
    // -1 when a buffer is shorter than the picture needs.
    int AddImage(int width, int height, std::span<const uint8_t> pixels, std::span<const uint8_t> mask = {});

    int GetCount() const { return int(m_Images.size()); }
    // Null for an index outside 0 .. count - 1.
    CImageSource* GetAt(int index) const;
    void RemoveAll();

private:
    PanelFormat m_Panel;
    std::vector<std::unique_ptr<CImageSource>> m_Images;
};
