#pragma once

#include <cstdint>

class CByteWriter;
struct PanelFormat;

// Numbers and colours in download records take the panel's own widths.

// A coordinate, size or count in the panel's value width (g_CoordBits / 8
// bytes, little-endian, truncated); nothing for a width other than 1, 2 or 4
// bytes.
void WriteDownValue(CByteWriter& out, int32_t value, const PanelFormat& panel);

// The numbers the value form carries whole: those of the panel's value width
// taken as signed (-32768 .. 32767 for 16 bits); false for a width the form
// writes nothing in.
bool PanelValueRange(const PanelFormat& panel, long long& low, long long& high);

// A colour in the panel's colour format: up to 8 bits the palette code of
// the nearest palette entry (0 without a palette); 24 bits blue, green, red;
// 32 bits blue, green, red, 0; otherwise (16 bits) a u16 of the channels'
// level numbers, red in the low bits for the model family, else blue.
void WriteDownColor(CByteWriter& out, uint32_t colour, const PanelFormat& panel);
