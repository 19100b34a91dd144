#pragma once

#include "model/FontTableEntry.h"

#include <cstddef>

// The compile's font table as the text units fill it: each distinct font
// once, referred to by its position. The compiler's table
// (CDownloadFontTable) implements it and builds the font section from it.
class IFontTable
{
public:
    virtual ~IFontTable() = default;

    // Appends the font; its position.
    virtual int AddFont(const FontTableEntry& entry) = 0;
    virtual size_t GetCount() const = 0;
    virtual const FontTableEntry& GetAt(size_t index) const = 0;
};
