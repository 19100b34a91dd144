#pragma once

// Implemented by the bitmap unit: after a named item has written new colour
// values into it, it rebuilds its picture so that the new colours show.
class CUnitPaletteColors
{
public:
    // Type key of the bitmap unit, the only class that answers this.
    static constexpr unsigned kBitmapUnitTypeKey = 32837;

    virtual ~CUnitPaletteColors() = default;
    virtual void ApplyPaletteColors() = 0;
};
