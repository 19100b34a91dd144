#pragma once

#include <cstdint>

// Number of hatch styles a hatch fill offers (0 .. kHatchStyleCount - 1).
constexpr int kHatchStyleCount = 53;

// The 8 x 8 cell of a hatch style: eight rows top to bottom, bit 7 the
// leftmost pixel, a 1 bit painted in the fore colour and a 0 bit in the back
// colour. A style outside the range gives the first style's cell.
const uint8_t* HatchPattern(int style);
